#pragma once
// A receiver of window messages, registered in the process-wide CMessageHookMap either for all windows
// (window 0) or for one window. Hooks are not owned by the registry: a hook removes itself when it is
// destroyed.

#include "vexa/FrameWork/Windows/CWindowsMessage.h"

namespace Vexa
{

class IMessageHook
{
public:
    IMessageHook() = default;
    virtual ~IMessageHook();
    // A copy is a hook of its own and starts unregistered.
    IMessageHook(const IMessageHook&) {}
    IMessageHook& operator=(const IMessageHook&) { return *this; }

    // false: handled (the dispatch stops and the window procedure returns 0); true: pass it on.
    virtual bool OnMessage(CWindowsMessage& message) = 0;

    // Registers with the process-wide registry (window 0: all windows), unregistering first.
    void RegisterHook(HWND window);
    void UnregisterHook();
    bool IsRegistered() const { return m_Registered; }
    HWND GetHookWindow() const { return m_Window; }

private:
    bool m_Registered = false;
    HWND m_Window = 0;
};

} // namespace Vexa
