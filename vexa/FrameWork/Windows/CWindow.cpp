/*
 * Keeps the caption, position, client size and style as plain values and turns them into a
 * platform window in Create. Size and style changes also go to a window that already exists, while
 * caption and position wait for the next Create. Messages come in through the hook registry to
 * OnMessage, which looks up one handler per message id.
 */
#include "vexa/FrameWork/Windows/CWindow.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include "platform/text/ShiftJis.h"
#include "platform/window/Window.h"

namespace Vexa
{

namespace
{
platform::window::WindowStyle StyleOf(int kind)
{
    switch (kind)
    {
    case 1:
    case 3:
        return platform::window::WindowStyle::Resizable;
    case 2:
        return platform::window::WindowStyle::Borderless;
    default:
        return platform::window::WindowStyle::Fixed;
    }
}
} // namespace

CWindow::CWindow() : m_Caption(String::FromASCII("window")) {}

CWindow::~CWindow()
{
    Destroy();
}

void CWindow::Destroy()
{
    // The platform window goes first, while the hook is still registered, so messages sent during
    // its destruction can still reach the handlers.
    if (m_Handle != 0)
        platform::window::DestroyMainWindow(m_Handle);
    UnregisterHook();
    m_Handle = 0;
    m_Shown = false;
}

bool CWindow::OnMessage(CWindowsMessage& message)
{
    const auto found = m_Handlers.find(message.message);
    // A message without a handler, or with an empty one, is passed on; only CALLBACKCODE_HANDLED
    // stops the dispatch.
    if (found == m_Handlers.end() || !found->second)
        return true;
    return found->second(message) != CALLBACKCODE_HANDLED;
}

void CWindow::SetClientSize(const SIZE2DI& size)
{
    m_ClientSize = size;
    if (m_Handle != 0)
        platform::window::SetClientSize(m_Handle, size.w, size.h);
}

void CWindow::SetStyle(int kind)
{
    m_Style = kind;
    if (m_Handle != 0)
    {
        platform::window::SetStyle(m_Handle, StyleOf(kind));
        // The stored client size is applied again after the new style, so the drawing area keeps
        // m_ClientSize whatever frame surrounds it.
        platform::window::SetClientSize(m_Handle, m_ClientSize.w, m_ClientSize.h);
    }
}

void CWindow::SetPosition(int x, int y)
{
    m_X = x;
    m_Y = y;
}

void CWindow::Create()
{
    Destroy();
    // Registered for all windows while the window is made, so that messages sent during creation
    // reach the handler map.
    RegisterHook(0);
    const std::string caption = platform::text::SjisToUtf8(String::ToSJIS(m_Caption));
    const HWND handle = platform::window::CreateMainWindow(caption, m_X, m_Y, m_ClientSize.w, m_ClientSize.h,
                                                           StyleOf(m_Style));
    // The hook for all windows is removed before the failure check, so a throw leaves the object
    // unregistered, with m_Handle still 0 from Destroy.
    UnregisterHook();
    if (handle == 0)
    {
        const std::string reason = platform::window::GetCreateError();
        mstring message = Mstr("ウィンドウの作成に失敗");
        if (!reason.empty())
            message += String::FromASCII((" " + reason).c_str());
        throw CException(".\\FrameWork\\Windows\\CWindow", message, 253);
    }
    RegisterHook(handle);
    m_Handle = handle;
}

void CWindow::AddHandler(UINT message, const Handler& handler)
{
    m_Handlers[message] = handler;
}

} // namespace Vexa
