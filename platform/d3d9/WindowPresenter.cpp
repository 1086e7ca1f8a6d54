/*
 * Puts a surface's pixels into an SDL window. The constructor settles once on a renderer; if it
 * gets none, the presenter stays inert and Show returns at once. Otherwise Show converts the
 * surface row by row into a cached texture, clears the output, picks a destination rectangle and
 * presents.
 */
#include "platform/d3d9/WindowPresenter.h"

#include "platform/d3d9/Diagnostics.h"
#include "platform/d3d9/PixelFormat.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace platform::d3d9
{

// For 640x480 on 1920x1080, filling the width would take 1440 rows, so the height is filled
// instead: 1440 columns starting at x = 240.
LetterboxRect Letterbox(int width, int height, int screenWidth, int screenHeight)
{
    if (width <= 0 || height <= 0)
        return {0, 0, screenWidth, screenHeight};
    // The products are formed in 64 bits, since two large int dimensions could overflow before the
    // division.
    const long long scaledHeight = (long long)screenWidth * height / width;
    const long long scaledWidth = (long long)screenHeight * width / height;
    if (scaledHeight > screenHeight)
        return {int((screenWidth - scaledWidth) / 2), 0, int(scaledWidth), screenHeight};
    return {0, int((screenHeight - scaledHeight) / 2), screenWidth, int(scaledHeight)};
}

WindowPresenter::WindowPresenter(SDL_Window* window, bool scaled) : m_Window(window), m_Scaled(scaled)
{
    if (!window)
        return;
    // Without a display (the dummy and offscreen drivers) there is no GPU to ask for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool headless = driver && (std::string(driver) == "dummy" || std::string(driver) == "offscreen");
    if (!headless)
        m_Renderer = SDL_CreateRenderer(window, -1, 0);
    // Software rendering serves both the headless drivers and a display whose default renderer
    // could not be created.
    if (!m_Renderer)
        m_Renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_Renderer)
        Warn(std::string("the window cannot show frames: ") + SDL_GetError());
}

WindowPresenter::~WindowPresenter()
{
    // The texture goes first because destroying a renderer also frees its textures.
    if (m_Texture)
        SDL_DestroyTexture(m_Texture);
    if (m_Renderer)
        SDL_DestroyRenderer(m_Renderer);
}

void WindowPresenter::Show(Surface& front)
{
    if (!m_Renderer)
        return;
    const int w = int(front.Width()), h = int(front.Height());
    // The texture is rebuilt only when the size changes or when an earlier creation failed and
    // left it null.
    if (!m_Texture || w != m_TextureWidth || h != m_TextureHeight)
    {
        if (m_Texture)
            SDL_DestroyTexture(m_Texture);
        m_Texture =
            SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        m_TextureWidth = w;
        m_TextureHeight = h;
        if (!m_Texture)
            return;
        SDL_SetTextureScaleMode(m_Texture, SDL_ScaleModeLinear);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_Texture, nullptr, &pixels, &pitch) != 0)
        return;
    // ARGB words in memory are the byte order of X8R8G8B8; other formats are widened first.
    for (int y = 0; y < h; ++y)
    {
        // Rows are stepped by the locked pitch, which is in bytes and may exceed w * 4.
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + std::size_t(y) * pitch);
        ReadRow(front.Format(), front.Row(UINT(y)), row, std::size_t(w));
    }
    SDL_UnlockTexture(m_Texture);
    SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_Renderer);
    SDL_Rect dest{0, 0, w, h};
    if (m_Scaled)
    {
        // Asking for the output size on each scaled frame keeps the picture fitted after the
        // window is resized.
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(m_Renderer, &ow, &oh);
        const LetterboxRect r = Letterbox(w, h, ow, oh);
        dest = SDL_Rect{r.x, r.y, r.width, r.height};
    }
    SDL_RenderCopy(m_Renderer, m_Texture, nullptr, &dest);
    SDL_RenderPresent(m_Renderer);
}

} // namespace platform::d3d9
