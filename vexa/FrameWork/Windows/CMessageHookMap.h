#pragma once
// The registry of message hooks: hooks for all windows are asked first, in registration order, then
// the hooks of the message's window; the first that answers handled ends the dispatch. When all pass
// it on, the default window procedure gets the message as the hooks left it. One per process (a field
// of the application object); its constructor makes it the process-wide registry.

#include "vexa/FrameWork/Windows/CWindowsMessage.h"

#include <list>
#include <map>

namespace Vexa
{

class IMessageHook;

class CMessageHookMap
{
public:
    CMessageHookMap();
    ~CMessageHookMap();
    CMessageHookMap(const CMessageHookMap&) = delete;
    CMessageHookMap& operator=(const CMessageHookMap&) = delete;

    // The process-wide registry, null while none exists.
    static CMessageHookMap* GetInstance();

    void Register(IMessageHook* hook, HWND window);
    void Unregister(IMessageHook* hook, HWND window);
    LRESULT Dispatch(CWindowsMessage& message);

private:
    std::map<HWND, std::list<IMessageHook*>> m_WindowHooks;
    std::list<IMessageHook*> m_AllWindowHooks;
};

// The window procedure of the class "Vexa_application": dispatches through the process-wide registry.
LRESULT ApplicationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace Vexa
