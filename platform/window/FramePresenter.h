#pragma once
// Shows the device's presented frames in the SDL window, stretched to the window's client area, and
// puts the window into or out of desktop full screen (no display-mode switch).

#include "platform/d3d9/Device.h"

#include <cstdint>
#include <vector>

namespace platform::window
{

class FramePresenter : public platform::d3d9::IPresentTarget
{
public:
    // window: the window's handle (its SDL window id).
    explicit FramePresenter(std::uintptr_t window) : m_Window(window) {}
    void Show(platform::d3d9::Surface& frontBuffer) override;

private:
    std::uintptr_t m_Window;
};

// The desktop's size; false when no display is open.
bool GetDesktopSize(int& width, int& height);
// Desktop full screen on or off; off restores the client size given.
void SetDesktopFullScreen(std::uintptr_t window, bool fullScreen, int clientWidth, int clientHeight);

// What the window shows: its client-area pixels as 0x00RRGGBB words, rows top to bottom (window thread;
// false when the window has no framebuffer).
bool ReadWindowPixels(std::uintptr_t window, int& width, int& height, std::vector<std::uint32_t>& pixels);

} // namespace platform::window
