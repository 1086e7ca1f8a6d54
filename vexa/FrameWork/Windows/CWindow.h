#pragma once
// The main window: a message hook that maps message ids to handlers of the application, and the
// platform window it stands for.

#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/FrameWork/Windows/IMessageHook.h"

#include <boost/function.hpp>
#include <map>

namespace Vexa
{

class CWindow : public IMessageHook
{
public:
    enum CALLBACKCODE
    {
        CALLBACKCODE_HANDLED = 0,
        CALLBACKCODE_CONTINUE = 1
    };
    using Handler = boost::function<CALLBACKCODE(CWindowsMessage&)>;

    // The x or y that lets the window system place the window.
    static constexpr int USE_DEFAULT = static_cast<int>(0x80000000u);

    CWindow();
    ~CWindow() override;
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    bool OnMessage(CWindowsMessage& message) override;

    void SetClientSize(const SIZE2DI& size);
    // 0 fixed frame with caption and boxes, 1 sizable frame, 2 no frame, 3 a list box (sizable).
    void SetStyle(int kind);
    void SetCaption(const mstring& caption) { m_Caption = caption; }
    void SetPosition(int x, int y);
    void Create();
    void AddHandler(UINT message, const Handler& handler);

    HWND GetHandle() const { return m_Handle; }
    const mstring& GetCaption() const { return m_Caption; }
    SIZE2DI GetClientSize() const { return m_ClientSize; }
    int GetStyle() const { return m_Style; }
    bool IsShown() const { return m_Shown; }
    void SetShown(bool shown) { m_Shown = shown; }

private:
    void Destroy();

    mstring m_Caption;
    int m_X = USE_DEFAULT;
    int m_Y = USE_DEFAULT;
    SIZE2DI m_ClientSize{320, 240};
    int m_Style = 0;
    HWND m_Handle = 0;
    bool m_Shown = false;
    std::map<UINT, Handler> m_Handlers;
};

} // namespace Vexa
