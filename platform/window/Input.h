#pragma once
// Input state of the window that any thread may read. The window thread samples the mouse once per
// pump (SDL video calls stay on that thread) into atomics.

#include <cstdint>

struct SDL_Window;

namespace platform::window
{

struct MouseSample
{
    int x = 0; // client coordinates, not clamped to the window
    int y = 0;
    std::uint32_t buttons = 0; // bit 0 left, 1 right, 2 middle
};

MouseSample GetMouseSample();

// Window thread, once per pump.
void SampleMouse(SDL_Window* window);

void StartTextInput();
void StopTextInput();

} // namespace platform::window
