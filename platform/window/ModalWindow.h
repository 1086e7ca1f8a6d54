#pragma once
// A small modal window of its own beside (or before) the game window: a window of a given size, centred
// on the desktop, that shows a picture its content draws and hands the content mouse, key and close
// events, until the content says it is done. The launch dialog runs in one. Window thread only.
//
// In the test mode its events come from the script named by VEXA_DIALOG_SCRIPT (the input script's
// line format, frames counted from the window's first frame at 60 a second), and the frames listed in
// VEXA_CAPTURE_FRAMES are written as "dialog%05d.png" into VEXA_CAPTURE_DIR.

#include <cstdint>
#include <string>

namespace platform::window
{

struct ModalEvent
{
    enum class Kind
    {
        MouseMove,
        ButtonDown, // the left button
        ButtonUp,
        KeyDown,
        Close,
    };
    Kind kind = Kind::MouseMove;
    int x = 0; // client coordinates, mouse events
    int y = 0;
    int virtualKey = 0; // Windows virtual-key code, KeyDown
    bool shift = false;
};

class IModalContent
{
public:
    virtual ~IModalContent() = default;
    virtual void OnEvent(const ModalEvent& event) = 0;
    virtual bool IsFinished() const = 0;
    // width x height pixels 0x00RRGGBB (the top byte unused), rows top-down; valid until the next call.
    virtual const std::uint32_t* GetPicture() = 0;
};

// Frames a test-mode dialog runs at most before it is closed as if by its close box, so a script that
// never ends the dialog does not hang the run.
inline constexpr int MODAL_TEST_FRAME_LIMIT = 3600;

// Shows the window until the content is finished. False, with the reason in error, when no window can
// be shown (no display; outside the test mode an invisible driver the user did not ask for counts as
// none); the content then saw no event.
bool RunModalWindow(const std::string& captionUtf8, int width, int height, IModalContent& content,
                    std::string& error);

} // namespace platform::window
