#pragma once
// A small modal window before or beside the game window (the launch dialog): it shows a picture its
// content draws and hands the content mouse, key and close events until the content is finished. The
// window lives on the window thread; a call from another thread (the game thread during set-up) waits
// for it there.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/Geometry.h"

#include <cstdint>
#include <string>

namespace Vexa
{

struct MODALEVENT
{
    enum KIND
    {
        KIND_MOUSEMOVE,
        KIND_BUTTONDOWN, // the left button
        KIND_BUTTONUP,
        KIND_KEYDOWN,
        KIND_CLOSE,
    };
    int kind = KIND_MOUSEMOVE;
    int x = 0; // client coordinates, mouse events
    int y = 0;
    int key = 0; // virtual-key code, KIND_KEYDOWN
    bool shift = false;
};

class IModalWindowContent
{
public:
    virtual ~IModalWindowContent() = default;
    virtual void OnEvent(const MODALEVENT& event) = 0;
    virtual bool IsFinished() const = 0;
    // size.w x size.h pixels 0x00RRGGBB, rows top-down; valid until the next call.
    virtual const std::uint32_t* GetPicture() = 0;
};

// Shows the window, centred on the desktop, until the content is finished. False, with the reason, when
// no window can be shown (no display, or no window thread to show it on).
bool RunModalWindow(const mstring& caption, const SIZE2DI& size, IModalWindowContent& content,
                    std::string& error);

} // namespace Vexa
