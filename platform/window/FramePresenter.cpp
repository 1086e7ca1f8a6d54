/*
 * Copies a device surface into the SDL window's own framebuffer and reads that framebuffer back as
 * RGB words. The window is held as an id and looked up again on each call, so a destroyed window
 * or a stopped video system ends in an early return instead of a stale pointer. The output
 * parameters are written only on success.
 */
#include "platform/window/FramePresenter.h"

#include <SDL.h>

namespace platform::window
{

namespace d3d = platform::d3d9;

namespace
{
// Zero means no window, and SDL returns null for an id it does not know, so callers must check the
// result.
SDL_Window* Find(std::uintptr_t window)
{
    if (window == 0 || SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return nullptr;
    return SDL_GetWindowFromID(static_cast<Uint32>(window));
}

Uint32 SdlFormat(d3d::D3DFORMAT format)
{
    switch (format)
    {
    case d3d::D3DFMT_X8R8G8B8:
        return SDL_PIXELFORMAT_RGB888;
    case d3d::D3DFMT_A8R8G8B8:
        return SDL_PIXELFORMAT_ARGB8888;
    case d3d::D3DFMT_R5G6B5:
        return SDL_PIXELFORMAT_RGB565;
    case d3d::D3DFMT_X1R5G5B5:
        return SDL_PIXELFORMAT_RGB555;
    // SDL names this format by byte order in memory, Direct3D by significance; blue is the first
    // byte, so it leads the SDL name.
    case d3d::D3DFMT_R8G8B8:
        return SDL_PIXELFORMAT_BGR24;
    default:
        return SDL_PIXELFORMAT_UNKNOWN;
    }
}
} // namespace

void FramePresenter::Show(d3d::Surface& frontBuffer)
{
    SDL_Window* window = Find(m_Window);
    const Uint32 format = SdlFormat(frontBuffer.Format());
    if (!window || format == SDL_PIXELFORMAT_UNKNOWN)
        return;
    // The window's own framebuffer, not one drawn through a GPU renderer: nothing to load, and the
    // pixels arrive unchanged.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The surface belongs to the window and a resize invalidates it, so it is fetched for each
    // frame and not freed here.
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target)
        return;
    // Wraps the front buffer's memory without copying it, so that buffer must stay alive until
    // SDL_FreeSurface, which leaves the pixels alone.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        frontBuffer.Row(0), static_cast<int>(frontBuffer.Width()), static_cast<int>(frontBuffer.Height()),
        SDL_BITSPERPIXEL(format), static_cast<int>(frontBuffer.Pitch()), format);
    if (!source)
        return;
    // Without this, an ARGB source would be blended by its alpha instead of copied.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    if (source->w == target->w && source->h == target->h)
        SDL_BlitSurface(source, nullptr, target, nullptr);
    else
        SDL_BlitScaled(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(window);
}

bool GetDesktopSize(int& width, int& height)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

void SetDesktopFullScreen(std::uintptr_t window, bool fullScreen, int clientWidth, int clientHeight)
{
    SDL_Window* sdlWindow = Find(window);
    if (!sdlWindow)
        return;
    // Full screen ends before the size is set, because the size is meant for the windowed state.
    SDL_SetWindowFullscreen(sdlWindow, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullScreen)
        SDL_SetWindowSize(sdlWindow, clientWidth, clientHeight);
}

bool ReadWindowPixels(std::uintptr_t window, int& width, int& height, std::vector<std::uint32_t>& pixels)
{
    SDL_Window* sdlWindow = Find(window);
    SDL_Surface* surface = sdlWindow ? SDL_GetWindowSurface(sdlWindow) : nullptr;
    if (!surface)
        return false;
    // The converted copy has 32-bit pixels whatever the framebuffer's format, so its rows can be
    // read as words.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0);
    if (!converted)
        return false;
    width = converted->w;
    height = converted->h;
    pixels.resize(static_cast<std::size_t>(width) * height);
    SDL_LockSurface(converted);
    for (int y = 0; y < height; ++y)
    {
        // Rows are found through pitch, which may be larger than width * 4.
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(converted->pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * converted->pitch);
        // The top byte carries no colour in this format and is cleared to give 0x00RRGGBB.
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] = row[x] & 0xFFFFFFu;
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return true;
}

} // namespace platform::window
