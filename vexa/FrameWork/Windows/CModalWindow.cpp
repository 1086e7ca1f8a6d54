/*
 * Runs the platform's modal window on the window thread for content written against this program's
 * own interface. Events go to the content through an adapter, and the finished state and the
 * pixels are read back through it.
 */
#include "vexa/FrameWork/Windows/CModalWindow.h"

#include "vexa/Auxiliary/String.h"

#include "platform/text/ShiftJis.h"
#include "platform/window/ModalWindow.h"
#include "platform/window/WindowThread.h"

namespace Vexa
{

namespace
{
// Holds only a reference, so the content must outlive the adapter; the picture pointer is passed
// on without a copy.
class Adapter : public platform::window::IModalContent
{
public:
    explicit Adapter(IModalWindowContent& content) : m_Content(content) {}
    void OnEvent(const platform::window::ModalEvent& event) override
    {
        MODALEVENT e;
        switch (event.kind)
        {
        case platform::window::ModalEvent::Kind::MouseMove:
            e.kind = MODALEVENT::KIND_MOUSEMOVE;
            break;
        case platform::window::ModalEvent::Kind::ButtonDown:
            e.kind = MODALEVENT::KIND_BUTTONDOWN;
            break;
        case platform::window::ModalEvent::Kind::ButtonUp:
            e.kind = MODALEVENT::KIND_BUTTONUP;
            break;
        case platform::window::ModalEvent::Kind::KeyDown:
            e.kind = MODALEVENT::KIND_KEYDOWN;
            break;
        case platform::window::ModalEvent::Kind::Close:
            e.kind = MODALEVENT::KIND_CLOSE;
            break;
        }
        // Copied whatever the kind is; the content decides by kind which fields matter.
        e.x = event.x;
        e.y = event.y;
        e.key = event.virtualKey;
        e.shift = event.shift;
        m_Content.OnEvent(e);
    }
    bool IsFinished() const override { return m_Content.IsFinished(); }
    const std::uint32_t* GetPicture() override { return m_Content.GetPicture(); }

private:
    IModalWindowContent& m_Content;
};
} // namespace

bool RunModalWindow(const mstring& caption, const SIZE2DI& size, IModalWindowContent& content,
                    std::string& error)
{
    const std::string utf8 = platform::text::SjisToUtf8(String::ToSJIS(caption));
    Adapter adapter(content);
    // The lambda writes to this local by reference, which works because the call waits until the
    // window is done.
    bool shown = false;
    const bool ran = platform::window::RunOnWindowThread(
        [&] { shown = platform::window::RunModalWindow(utf8, size.w, size.h, adapter, error); });
    // The lambda did not run, so the reason has to be set here; otherwise error is left to the
    // inner call.
    if (!ran)
    {
        error = "no window thread";
        return false;
    }
    return shown;
}

} // namespace Vexa
