/*
 * Routes each window message through the registered hooks and falls back to the default procedure
 * when none ends it. ApplicationWindowProc packs its arguments into one record that travels by
 * reference, so a hook sees what earlier ones changed. The map stores bare pointers and owns no
 * hook: a hook must be unregistered, with the same window value, before it is destroyed.
 */
#include "vexa/FrameWork/Windows/CMessageHookMap.h"

#include "vexa/FrameWork/Windows/IMessageHook.h"

#include "platform/window/Window.h"

#include <vector>

namespace Vexa
{

namespace
{
CMessageHookMap* g_Instance = nullptr;
}

CMessageHookMap::CMessageHookMap()
{
    g_Instance = this;
}

CMessageHookMap::~CMessageHookMap()
{
    // A map constructed later has taken over the pointer, and destroying the older one must leave
    // that in place.
    if (g_Instance == this)
        g_Instance = nullptr;
}

CMessageHookMap* CMessageHookMap::GetInstance()
{
    return g_Instance;
}

void CMessageHookMap::Register(IMessageHook* hook, HWND window)
{
    if (window == 0)
        m_AllWindowHooks.push_back(hook);
    else
        m_WindowHooks[window].push_back(hook);
}

void CMessageHookMap::Unregister(IMessageHook* hook, HWND window)
{
    if (window == 0)
    {
        // remove drops every equal entry, so one call undoes repeated registrations.
        m_AllWindowHooks.remove(hook);
        return;
    }
    const auto found = m_WindowHooks.find(window);
    if (found != m_WindowHooks.end())
        found->second.remove(hook);
}

LRESULT CMessageHookMap::Dispatch(CWindowsMessage& message)
{
    // A hook may unregister itself or others while it runs, so each list is walked on a copy.
    const std::vector<IMessageHook*> all(m_AllWindowHooks.begin(), m_AllWindowHooks.end());
    for (IMessageHook* hook : all)
    {
        if (!hook->OnMessage(message))
            return 0;
    }
    // Looked up only after the first pass, so changes those hooks made to the window's list or to
    // message.window already count.
    const auto found = m_WindowHooks.find(message.window);
    if (found != m_WindowHooks.end())
    {
        const std::vector<IMessageHook*> own(found->second.begin(), found->second.end());
        for (IMessageHook* hook : own)
        {
            if (!hook->OnMessage(message))
                return 0;
        }
    }
    platform::window::WindowMessage record;
    record.window = message.window;
    record.message = message.message;
    record.wParam = message.wParam;
    record.lParam = message.lParam;
    return platform::window::DefWindowProc(record);
}

LRESULT ApplicationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWindowsMessage record;
    record.window = window;
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    CMessageHookMap* map = CMessageHookMap::GetInstance();
    if (map == nullptr)
    {
        // Before the map exists and after it is gone, messages still need the default handling.
        platform::window::WindowMessage plain{window, message, wParam, lParam};
        return platform::window::DefWindowProc(plain);
    }
    return map->Dispatch(record);
}

} // namespace Vexa
