#pragma once
// Shows presented frames in an SDL window: the front buffer is copied into a streaming texture and
// drawn 1:1 at the top-left, or, when scaled, stretched over the window keeping its aspect ratio
// with black bars. The window belongs to the caller; all calls must come from its thread.

#include "platform/d3d9/Device.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform::d3d9
{

struct LetterboxRect
{
    int x, y, width, height;
};

// Where a width x height picture lands on a screenWidth x screenHeight output, in integer arithmetic:
// it fills the height when the width-filling picture would be too tall, else it fills the width, and
// is centred on the other axis.
LetterboxRect Letterbox(int width, int height, int screenWidth, int screenHeight);

class WindowPresenter : public IPresentTarget
{
public:
    explicit WindowPresenter(SDL_Window* window, bool scaled = false);
    ~WindowPresenter() override;
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    bool IsReady() const { return m_Renderer != nullptr; }
    void SetScaled(bool scaled) { m_Scaled = scaled; }
    void Show(Surface& frontBuffer) override;

private:
    SDL_Window* m_Window;
    SDL_Renderer* m_Renderer = nullptr;
    SDL_Texture* m_Texture = nullptr;
    int m_TextureWidth = 0;
    int m_TextureHeight = 0;
    bool m_Scaled;
};

} // namespace platform::d3d9
