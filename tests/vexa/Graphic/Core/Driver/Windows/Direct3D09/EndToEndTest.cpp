// A test game drawing coloured and textured quads with every blend state and a rotated 3D sprite
// through a fixed vertex shader, run through the real frame hand-over (game thread, window thread,
// graphics core, Direct3D 9 driver, software device). The captured frame must equal the reference
// picture; the same run under Xvfb with SDL's X11 driver must show the same pixels in its window.

#include "fixtures/TestSupport.h"
#include "support/GoldenFrame.h"
#include "support/HeadlessRun.h"
#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CTexture.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Graphic/ScopedSurfaceLock.h"

#include "vexa/Auxiliary/String.h"

#include "platform/system/Clock.h"
#include "platform/system/Paths.h"
#include "platform/window/FramePresenter.h"
#include "platform/window/Window.h"
#include "platform/window/WindowThread.h"

#include <boost/make_shared.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace
{
using namespace Vexa;

// Describes the texture to the engine without holding pixels; those come from MakePattern and are
// tied to it by the name. Size and format must agree with the picture made there.
struct PatternTexture : CTexture
{
    SIZE2DI GetSize() override { return {64, 64}; }
    PIXELFORMAT GetFormat() override { return PIXELFORMAT_A8R8G8B8; }
    mstring GetName() override { return String::FromASCII("e2e\\pattern"); }
};

// A 64 x 64 picture: a checkerboard of 8-texel squares whose alpha falls from left to right.
boost::shared_ptr<CTextureBufferMemory> MakePattern()
{
    auto picture = boost::make_shared<CTextureBufferMemory>();
    picture->Create(SIZE2DI{64, 64}, PIXELFORMAT_A8R8G8B8);
    ScopedSurfaceLock lock(*picture->GetSurface(0));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            std::uint8_t* p = lock.View()->GetLinePointer(y) + x * 4;
            // Adding the column and row numbers of the squares makes neighbours differ: texel (8,
            // 0) gives 1 and is dark, texel (8, 8) gives 2 and is light.
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            // A8R8G8B8 is stored as blue, green, red, alpha. Green rises from 0 to 252 and alpha
            // falls from 255 to 255 - 63 * 3 = 66, so both stay within a byte.
            p[0] = light ? 240 : 30;
            p[1] = static_cast<std::uint8_t>(x * 4);
            p[2] = light ? 60 : 200;
            p[3] = static_cast<std::uint8_t>(255 - x * 3);
        }
    return picture;
}

// Appends raw bytes without padding, so the pieces put in for one vertex must add up to the stride
// of its draw message.
void Put(RenderMessage::ByteArray& bytes, const void* value, std::size_t size)
{
    const auto* p = static_cast<const unsigned char*>(value);
    bytes.insert(bytes.end(), p, p + size);
}

// Draws the same picture in each frame, so a frame captured early can be compared with the
// window's content much later. The public members are results that the test reads after the run
// has ended.
class DrawingGame : public IGameThread
{
public:
    int frames = 0;
    int readWidth = 0;
    int readHeight = 0;
    std::vector<std::uint32_t> windowPixels;
    bool readWindow = false;
    std::string videoDriver;

protected:
    void LocalSetup(DEFAULTCONFIG& config) override { config.caption = String::FromASCII("e2e"); }
    void LocalInitialize(const DEFAULTDRIVER& drivers) override
    {
        m_Graphic = std::make_unique<CGraphic>();
        m_Graphic->Initialize(GetConfig().screen, drivers.frame, drivers.font, drivers.frameSink);
        m_Graphic->RegistTexture(m_Texture.GetName(), MakePattern());
        m_Fill.Create(1);
        m_Sprite.Create(2);
        m_Sprite3D.Create(4);
        // Blend state i has shader number 1 + i for plain quads and 7 + i for textured ones, so
        // the two sets take 1 to 6 and 7 to 12 without overlap.
        for (int i = 0; i < 6; ++i)
        {
            m_FillBlend[i].Create(1 + i);
            m_SpriteBlend[i].Create(7 + i);
        }
    }
    void LocalUpdateFrame() override
    {
        Draw();
        m_Graphic->EndFrame();
        ++frames;
        // The window belongs to the window thread, so its pixels are read there. The test for
        // equality makes this happen once, and ten more frames follow before the game asks to
        // exit.
        if (frames == 30 && readWindow)
            platform::window::RunOnWindowThread(
                [this]
                {
                    const auto handle =
                        CSingleWindowAppWindows::GetSingleWindowApp()->GetMainWindow().GetHandle();
                    platform::window::ReadWindowPixels(handle, readWidth, readHeight, windowPixels);
                    videoDriver = platform::window::GetVideoDriverName();
                });
        if (frames >= 40)
            SetExitRequest(true);
        platform::system::Sleep(2);
    }
    void LocalFinalize() override
    {
        // The texture has to be removed while the graphics object still exists.
        m_Graphic->DeleteTexture(m_Texture.GetName());
        m_Graphic.reset();
    }

private:
    // Takes pixel coordinates with y growing downwards. The colours belong to the corners in strip
    // order: top left, top right, bottom left, bottom right.
    void Quad2D(bool textured, float x, float y, float w, float h, const std::uint32_t colors[4])
    {
        auto draw = boost::make_shared<RenderMessage::DrawPrimitiveUP>();
        draw->primitive = PRIMITIVE_TRIANGLESTRIP;
        // Four floats and a colour make 16 + 4 = 20 bytes; two texture coordinates add 8 for 28.
        draw->stride = textured ? 28 : 20;
        draw->primitiveCount = 2;
        const float xs[4] = {x, x + w, x, x + w};
        const float ys[4] = {y, y, y + h, y + h};
        for (int i = 0; i < 4; ++i)
        {
            // Direct3D 9 puts pixel centres on whole coordinates, so moving the quad by half a
            // pixel lines its edges up with pixel edges. A quad at x = 10 starts at 9.5 and covers
            // pixel 10 fully.
            const float position[4] = {xs[i] - 0.5f, ys[i] - 0.5f, 0.0f, 1.0f};
            Put(draw->vertices, position, sizeof(position));
            Put(draw->vertices, &colors[i], 4);
            if (textured)
            {
                // Bit 0 of the corner number means right and bit 1 means bottom, matching the
                // order of xs and ys.
                const float uv[2] = {(i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f};
                Put(draw->vertices, uv, sizeof(uv));
            }
        }
        m_Graphic->Post(draw);
    }

    void Draw()
    {
        CGraphic& g = *m_Graphic;
        g.ClearColor(COLOR_R8G8B8{40, 30, 20});
        // Without a depth test later quads cover earlier ones, so each row's background must be
        // posted before the six quads on it.
        g.SetZTest(false);
        auto cull = boost::make_shared<RenderMessage::SetRenderState>();
        cull->state = RENDERSTATE_CULLMODE;
        cull->value = 0;
        g.Post(cull);
        // The filters are set in each frame because the 3D sprite at the end of the previous one
        // left them at 1.
        g.SetMagFilter(0, 0);
        g.SetMinFilter(0, 0);

        const std::uint32_t white[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
        const std::uint32_t ramp[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
        const std::uint32_t half[4] = {0x80FF8040, 0x8040FF80, 0x808040FF, 0x80FFFFFF};
        // Row 1: the pattern behind six coloured quads, one for each blend state.
        g.SetVertexShader(m_Sprite);
        g.SetPixelShader(m_SpriteBlend[0]);
        g.SetTexture(m_Texture, 0);
        Quad2D(true, 10, 10, 780, 120, white);
        g.UnsetTexture(0);
        g.SetVertexShader(m_Fill);
        for (int i = 0; i < 6; ++i)
        {
            g.SetPixelShader(m_FillBlend[i]);
            // The quads start at 20, 148 and so on up to 660, and the last ends at 760, inside the
            // background that runs from 10 to 790.
            Quad2D(false, 20.0f + 128 * i, 30, 100, 80, half);
        }
        // Row 2: a colour ramp behind six textured quads, one for each blend state.
        g.SetPixelShader(m_FillBlend[0]);
        Quad2D(false, 10, 150, 780, 120, ramp);
        g.SetVertexShader(m_Sprite);
        g.SetTexture(m_Texture, 0);
        for (int i = 0; i < 6; ++i)
        {
            g.SetPixelShader(m_SpriteBlend[i]);
            Quad2D(true, 20.0f + 128 * i, 170, 100, 80, half);
        }
        // Row 3: a 3D sprite, rotated, through the fixed 3D shader: the matrix goes in the constants.
        const float angle = 0.5f;
        const float c = std::cos(angle) * 0.4f;
        const float s = std::sin(angle) * 0.4f;
        // Rotation by 0.5 and scaling by 0.4 in one matrix, with the move in row 3 as for row
        // vectors. Corner (1, 1) goes to x = 0.351 - 0.192 = 0.159 and y = 0.192 + 0.351 - 0.45 =
        // 0.093.
        MATRIX4DF world = IdentityMatrix();
        world.m[0][0] = c;
        world.m[0][1] = s;
        world.m[1][0] = -s;
        world.m[1][1] = c;
        world.m[3][1] = -0.45f;
        // Turning rows into columns puts the factors for one output coordinate side by side in a
        // row; the move of -0.45 ends up in m[1][3].
        MATRIX4DF transposed{};
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                transposed.m[r][k] = world.m[k][r];
        m_Sprite3D.SetConstMatrix(0, transposed);
        g.SetVertexShader(m_Sprite3D);
        g.SetPixelShader(m_SpriteBlend[0]);
        g.SetMagFilter(0, 1);
        g.SetMinFilter(0, 1);
        auto draw = boost::make_shared<RenderMessage::DrawPrimitiveUP>();
        draw->primitive = PRIMITIVE_TRIANGLESTRIP;
        // Three position floats, a colour and two texture coordinates: 12 + 4 + 8 bytes.
        draw->stride = 24;
        draw->primitiveCount = 2;
        for (int i = 0; i < 4; ++i)
        {
            // Here y points up, so the corners with bit 1 set get -1, yet their texture coordinate
            // is still 1, the bottom of the picture.
            const float position[3] = {(i & 1) ? 1.0f : -1.0f, (i & 2) ? -1.0f : 1.0f, 0.5f};
            const std::uint32_t color = 0xFFFFFFFF;
            const float uv[2] = {(i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f};
            Put(draw->vertices, position, sizeof(position));
            Put(draw->vertices, &color, 4);
            Put(draw->vertices, uv, sizeof(uv));
        }
        g.Post(draw);
        g.UnsetTexture(0);
    }

    std::unique_ptr<CGraphic> m_Graphic;
    PatternTexture m_Texture;
    CVertexShaderDefault m_Fill, m_Sprite, m_Sprite3D;
    CPixelShaderDefault m_FillBlend[6], m_SpriteBlend[6];
};

// The reference frame, looked at once: the hash of its pixels.
constexpr std::uint64_t REFERENCE_FRAME = 0xe24ca108f8cb527aull;

void RunDrawingGame(bool readWindow)
{
    vexatest::TempDir dir;
    auto game = boost::make_shared<DrawingGame>();
    game->readWindow = readWindow;
    // The results in the game object are read after this call has returned. The list names the
    // frame to capture, and its number appears in the file name below.
    EXPECT_EQ(vexatest::RunGameCapturing(game, {2}, dir.Path()), 0);

    const std::string path = (dir / "frame00002.png").string();
    vexatest::ExpectFrame(path, REFERENCE_FRAME, "end_to_end_frame2");
    if (readWindow)
    {
        int w = 0, h = 0;
        const std::vector<std::uint32_t> captured = vexatest::ReadPngPixels(path, w, h);
        EXPECT_EQ(game->videoDriver, "x11");
        // The sizes are checked first, since a pixel comparison says little when they differ.
        ASSERT_EQ(game->readWidth, w);
        ASSERT_EQ(game->readHeight, h);
        EXPECT_TRUE(game->windowPixels == captured);
    }
}

TEST(EndToEndTest, CapturedFrameEqualsTheReferencePicture)
{
    // With the variable set, the process is the one started for the window test, and this test
    // passes without a run of its own.
    if (std::getenv("VEXA_UNDER_XVFB") != nullptr)
        return;
    RunDrawingGame(false);
}

TEST(EndToEndTest, TheSameFrameShowsInARealWindowUnderXvfb)
{
    // This test plays two parts. Started normally it launches its own executable under Xvfb with
    // the variable set; in that second process this branch does the real work, and without it each
    // process would start another.
    if (std::getenv("VEXA_UNDER_XVFB") != nullptr)
    {
        RunDrawingGame(true);
        return;
    }
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    const std::string self = platform::system::GetModulePath();
    vexatest::TempDir dir;
    // Leaks inside the D-Bus library would otherwise make the leak checker end the child with a
    // failing exit code.
    vexatest::WriteFile(dir / "lsan.supp", "leak:libdbus-1.so\n");
    // The single quotes keep paths with spaces in one piece, and -a lets xvfb-run choose a free
    // display number, so parallel runs don't collide.
    const std::string command = "LSAN_OPTIONS=suppressions='" + (dir / "lsan.supp").string() +
                                "':print_suppressions=0 VEXA_UNDER_XVFB=1 SDL_VIDEODRIVER=x11 xvfb-run -a -s "
                                "'-screen 0 1024x768x24' '" +
                                self +
                                "' --gtest_filter=EndToEndTest.TheSameFrameShowsInARealWindowUnderXvfb";
    const int status = std::system(command.c_str());
    // system() returns a wait status and not an exit code, so a normal exit must be confirmed
    // before the code is taken out of it. A child killed by a signal fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}
} // namespace
