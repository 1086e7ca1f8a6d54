// Showing frames in an SDL window (the dummy video driver in tests) and the letterbox rule.

#include "DeviceFixture.h"

#include "platform/d3d9/WindowPresenter.h"

#include <SDL.h>

namespace d3d9test
{
namespace
{
// Checks how a virtual screen is fitted into a desktop, and that a frame presented by the device
// arrives in an SDL window. The second test connects a WindowPresenter to the device, presents a
// filled frame and reads a pixel back from the window's renderer.
TEST(LetterboxTest, TheVirtualScreenKeepsItsAspectOnEveryDesktop)
{
    struct Case
    {
        int sw, sh;
        LetterboxRect expected;
    } cases[] = {{1920, 1080, {240, 0, 1440, 1080}},
                 {1280, 1024, {0, 32, 1280, 960}},
                 {1024, 768, {0, 0, 1024, 768}},
                 {1366, 768, {171, 0, 1024, 768}}};
    for (const Case& c : cases)
    {
        // The smaller ratio sets the scale: for 1366x768 it is 768 / 600 = 1.28, giving 1024
        // columns with (1366 - 1024) / 2 = 171 on the left.
        const LetterboxRect r = Letterbox(800, 600, c.sw, c.sh);
        EXPECT_EQ(c.expected.x, r.x) << c.sw;
        EXPECT_EQ(c.expected.y, r.y) << c.sw;
        EXPECT_EQ(c.expected.width, r.width) << c.sw;
        EXPECT_EQ(c.expected.height, r.height) << c.sw;
    }
}

class WindowPresenterTest : public DeviceTest
{
};

TEST_F(WindowPresenterTest, PresentedFramesReachTheWindow)
{
    // Headless whatever the environment says.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 256, 128, SDL_WINDOW_HIDDEN);
    ASSERT_NE(nullptr, window) << SDL_GetError();
    {
        // The inner block ends the presenter's life before the window it draws to is destroyed.
        WindowPresenter presenter(window, true);
        ASSERT_TRUE(presenter.IsReady());
        m_Dev->SetPresentTarget(&presenter);
        Fill(0xFF3366CC);
        ASSERT_EQ(D3D_OK, m_Dev->Present(nullptr, nullptr, nullptr, nullptr));
        // Detached while the presenter still exists, so the device is not left pointing at a dead
        // object.
        m_Dev->SetPresentTarget(nullptr);
        SDL_Renderer* renderer = SDL_GetRenderer(window);
        ASSERT_NE(nullptr, renderer);
        // The dummy driver's software renderer keeps the last frame readable.
        std::uint32_t pixel = 0;
        const SDL_Rect one{100, 60, 1, 1};
        ASSERT_EQ(0, SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4))
            << SDL_GetError();
        EXPECT_EQ(0x3366CCu, pixel & 0xFFFFFF);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
} // namespace d3d9test
