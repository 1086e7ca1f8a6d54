/*
 * Ties a hook's registration to its lifetime and remembers the window it was registered for, since
 * Unregister needs the same value.
 */
#include "vexa/FrameWork/Windows/IMessageHook.h"

#include "vexa/FrameWork/Windows/CMessageHookMap.h"

namespace Vexa
{

IMessageHook::~IMessageHook()
{
    UnregisterHook();
}

void IMessageHook::RegisterHook(HWND window)
{
    UnregisterHook();
    CMessageHookMap* map = CMessageHookMap::GetInstance();
    // Without a registry the hook just stays unregistered, and UnregisterHook then does nothing.
    if (map == nullptr)
        return;
    map->Register(this, window);
    m_Registered = true;
    m_Window = window;
}

void IMessageHook::UnregisterHook()
{
    if (!m_Registered)
        return;
    if (CMessageHookMap* map = CMessageHookMap::GetInstance())
        map->Unregister(this, m_Window);
    m_Registered = false;
    m_Window = 0;
}

} // namespace Vexa
