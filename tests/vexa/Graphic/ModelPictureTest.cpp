// Models drawn through the whole path: model files loaded through the storage core, render messages of the
// front end under a perspective camera, the graphics core and the Direct3D 9 driver on the software device.
// Each picture is checked at the pixels that show what the drawing promises (tones, outline, texture, depth)
// and as a whole against its reference, a hash of the frame that was looked at once (see
// support/GoldenFrame.h; VEXA_KEEP_CAPTURE=dir writes the frames as PNG files to look at).

#include "fixtures/GraphicsFixtures.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "platform/d3dx9/Math.h"
#include "support/GoldenFrame.h"
#include "tools/lwowriter/LwoSphere.h"
#include "tools/lwowriter/LwoWriter.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CCamera.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CModelFile.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Graphic/Core/CGraphicCore.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CVideoCardDriverD3D9.h"
#include "vexa/Graphic/LIGHTINFO.h"
#include "vexa/Graphic/LoadLWO.h"
#include "vexa/Graphic/MatrixMath.h"
#include "vexa/Graphic/ScopedSurfaceLock.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

namespace
{
using namespace Vexa;

constexpr int W = 800;
constexpr int H = 600;

using vexatest::MemoryPicture;

// The model images, made by name instead of read from files.
boost::shared_ptr<StorageFunction::IReturnParam>
MadeTexture(const mstring& name, const boost::shared_ptr<StorageFunction::IFunctionParam>&)
{
    boost::shared_ptr<LoadTextureReturn> r(new LoadTextureReturn());
    if (name == Mstr("ball.png")) // vertical stripes, orange and pale blue
        r->m_Texture =
            MemoryPicture(64, 64, [](int x, int) { return (x / 8) % 2 ? 0xFFFF9020u : 0xFFC0E0FFu; });
    else // quarters: red, green above blue, yellow
        r->m_Texture = MemoryPicture(
            64, 64,
            [](int x, int y)
            {
                static const std::uint32_t quarters[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
                return quarters[(y >= 32 ? 2 : 0) + (x >= 32 ? 1 : 0)];
            });
    return r;
}

struct RGB
{
    int r, g, b;
    bool operator==(const RGB&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RGB& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class ModelPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Storage.RegisterFunction(STORAGEFUNCTION_LOADLWO, &LoadLWO);
        m_Storage.RegisterFunction(STORAGEFUNCTION_LOADTEXTURE, &MadeTexture);
        m_Storage.Initialize();
        m_Stack.Attach(m_Graphic);
        m_Graphic.RegistTexture(m_Ramp.GetName(), MemoryPicture(256, 16,
                                                                [](int x, int) {
                                                                    return x < 96    ? 0xFF505050u
                                                                           : x < 176 ? 0xFFA0A0A0u
                                                                                     : 0xFFFFFFFFu;
                                                                }));

        vexatest::WriteFile(m_Dir / "ball.lwo",
                            lwowriter::Write(lwowriter::MakeSphere(1.2f, 16, 10, "ball.png")));
        vexatest::WriteFile(m_Dir / "cube.lwo", lwowriter::Write(lwowriter::MakeCube(1.4f)));
        // An upright square of edge 2 around the origin, facing the camera, its image the right way up.
        lwowriter::Model panel = lwowriter::MakeTexturedQuad(1, 1, "C:\\art\\panel.png");
        panel.layers[0].points = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
        panel.layers[0].uvMaps[0].values = {{0, {0, 0}}, {1, {0, 1}}, {2, {1, 1}}, {3, {1, 0}}};
        vexatest::WriteFile(m_Dir / "panel.lwo", lwowriter::Write(panel));
    }

    void Load(CModelFile& model, const char* name)
    {
        model.LoadFile(Mstr(name));
        for (int i = 0; i < 10000 && model.IsLoading(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(model.IsLoading());
    }

    // Runs the recorded frame on the window thread's side and keeps the presented pixels.
    void Execute()
    {
        m_Stack.Execute();
        platform::d3d9::Surface& front = m_Stack.driver->GetDevice()->FrontBuffer();
        ASSERT_EQ(front.Width(), static_cast<unsigned>(W));
        ASSERT_EQ(front.Height(), static_cast<unsigned>(H));
        m_Pixels.assign(static_cast<std::size_t>(W) * H, 0);
        for (int y = 0; y < H; ++y)
            std::memcpy(&m_Pixels[static_cast<std::size_t>(y) * W], front.Row(y), W * 4);
        for (std::uint32_t& p : m_Pixels)
            p &= 0xFFFFFFu;
    }

    void BeginDrawing()
    {
        m_Graphic.ClearColor(COLOR_R8G8B8{120, 90, 60});
        m_Graphic.ClearZ(1.0f);
        m_Graphic.SetCamera(m_Camera);
    }

    RGB At(int x, int y) const
    {
        const std::uint32_t p = m_Pixels[static_cast<std::size_t>(y) * W + x];
        return RGB{static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                   static_cast<int>(p & 0xFF)};
    }

    // Where a point of the world lands on the screen, in pixels.
    POINT2DI Project(const VECTOR3DF& p)
    {
        const MATRIX4DF vp = MultiplyMatrix(m_Camera.m_View, m_Camera.m_Projection);
        float in[4] = {p.x, p.y, p.z, 1}, out[4];
        TransformVector(in, vp, out);
        return POINT2DI{static_cast<int>(std::lround((out[0] / out[3] + 1) * 0.5f * W)),
                        static_cast<int>(std::lround((1 - out[1] / out[3]) * 0.5f * H))};
    }

    vexatest::Image Frame() const { return vexatest::ImageFromXrgb(m_Pixels, W, H); }

    // With VEXA_KEEP_CAPTURE=<folder>, a frame no hash covers is written there to look at.
    void Keep(const char* name) const
    {
        if (const char* dir = std::getenv("VEXA_KEEP_CAPTURE"))
            imagewriter::WriteBytes(std::filesystem::path(dir) / name,
                                    imagewriter::EncodePNG(Frame(), false));
    }

    int Count(const RGB& c, int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += At(x, y) == c;
        return n;
    }

    static constexpr RGB BACKGROUND{60, 90, 120};
    static constexpr RGB BLACK{0, 0, 0};

    vexatest::ScopedWorkingDir m_Dir;
    CStorageCore m_Storage;
    vexatest::DriverStack m_Stack{SCREENMODE{2, W, H, 60, false, true, true}, 1920, 1080};
    CGraphic m_Graphic;
    CCamera m_Camera = vexatest::ModelCamera(-6);
    // Three tones: dark, middle and light grey, light on the right.
    vexatest::NamedTexture m_Ramp{"ramp", 256, 16};
    std::vector<std::uint32_t> m_Pixels;
};

// The light of the Yama stone: right, a little down and away from the viewer.
LIGHTINFO YamaLight()
{
    LIGHTINFO light;
    const float length = std::sqrt(1 + 0.04f + 1.69f);
    light.direction = {1 / length, -0.2f / length, 1.3f / length};
    return light;
}

TEST_F(ModelPictureTest, ToneShadedModelsWithTheirOutlines)
{
    CModelFile ball, cube;
    Load(ball, "ball.lwo");
    Load(cube, "cube.lwo");
    BeginDrawing();
    const LIGHTINFO light = YamaLight();
    m_Graphic.DrawModelToneRotated({-1.5f, 0, 0}, {1, 1, 1}, ball, m_Ramp, light, 5, 0.4f, {0, 1, 0}, 255);
    m_Graphic.DrawModelToneRotated({1.6f, 0, 0}, {1, 1, 1}, cube, m_Ramp, light, 5, 0.7f, {1, 1, 0}, 255);
    Execute();

    // The ball: its image times the three tones of the ramp, the light tone on the viewer's left (where the
    // light comes from) and the dark one on the right.
    const POINT2DI centre = Project({-1.5f, 0, 0});
    const POINT2DI right = Project({-1.5f + 1.2f, 0, 0});
    const POINT2DI left = Project({-1.5f - 1.2f, 0, 0});
    const int radius = right.x - centre.x;
    long sumX[3] = {}, count[3] = {};
    for (int y = centre.y - radius; y <= centre.y + radius; ++y)
        for (int x = left.x; x <= right.x; ++x)
            for (int t = 0; t < 3; ++t)
            {
                const int grey = t == 0 ? 0x50 : t == 1 ? 0xA0 : 0xFF;
                for (const RGB& stripe : {RGB{255, 144, 32}, RGB{192, 224, 255}})
                {
                    const RGB c = At(x, y);
                    const RGB want{stripe.r * grey / 255, stripe.g * grey / 255, stripe.b * grey / 255};
                    if (std::abs(c.r - want.r) + std::abs(c.g - want.g) + std::abs(c.b - want.b) <= 6)
                    {
                        sumX[t] += x;
                        ++count[t];
                    }
                }
            }
    for (int t = 0; t < 3; ++t)
        EXPECT_GT(count[t], 300) << "tone " << t;
    EXPECT_GT(sumX[0] / std::max(count[0], 1L), centre.x + radius / 3);
    EXPECT_LT(sumX[2] / std::max(count[2], 1L), centre.x - radius / 3);

    // The outline: a run of black pixels all round the silhouette, with the background beyond it. Its width
    // is five screen pixels across and 5 x 600 / 800 up and down, since one clip-space width serves both
    // axes.
    for (const auto& [dx, dy] :
         {std::array<int, 2>{1, 0}, std::array<int, 2>{-1, 0}, std::array<int, 2>{0, -1},
          std::array<int, 2>{0, 1}, std::array<int, 2>{1, 1}, std::array<int, 2>{-1, -1}})
    {
        SCOPED_TRACE(testing::Message() << "direction " << dx << "," << dy);
        int step = 0;
        while (step < 2 * radius && At(centre.x + dx * step, centre.y + dy * step) != BLACK)
            ++step;
        int run = 0;
        while (At(centre.x + dx * (step + run), centre.y + dy * (step + run)) == BLACK)
            ++run;
        EXPECT_GT(step * std::hypot(dx, dy), radius * 0.8);
        EXPECT_GE(run, 3);
        EXPECT_LE(run, 6);
        EXPECT_EQ(At(centre.x + dx * (step + run), centre.y + dy * (step + run)), BACKGROUND);
    }

    // The cube is untextured: its faces keep their flat colour (0.8, 0.6, 0.4) whatever the light.
    const POINT2DI cubeCentre = Project({1.6f, 0, 0});
    EXPECT_GT(
        Count(RGB{204, 153, 102}, cubeCentre.x - 30, cubeCentre.y - 30, cubeCentre.x + 30, cubeCentre.y + 30),
        3000);
    EXPECT_EQ(At(5, 5), BACKGROUND);
    vexatest::ExpectFrame(Frame(), 0x6e20a5ed3c7eef33ull, "model_tone");
}

TEST_F(ModelPictureTest, PlainTexturedModelInFrontOfAnUntexturedOne)
{
    CModelFile panel, cube;
    Load(panel, "panel.lwo");
    Load(cube, "cube.lwo");
    BeginDrawing();
    // The cube stands behind the right edge of the panel; drawn after it, it stays hidden where the panel is
    // nearer.
    m_Graphic.DrawModel(
        panel, MultiplyMatrix(MakeRotationAxisMatrix({0, 1, 0}, 0.3f), MakeTranslateMatrix(-0.3f, 0, 0)));
    m_Graphic.DrawModel(
        cube, MultiplyMatrix(MakeRotationAxisMatrix({1, 1, 0}, 0.7f), MakeTranslateMatrix(1.2f, 0, 1.5f)));
    Execute();

    // The four quarters of the image, the right way up; no light and no outline.
    const MATRIX4DF world =
        MultiplyMatrix(MakeRotationAxisMatrix({0, 1, 0}, 0.3f), MakeTranslateMatrix(-0.3f, 0, 0));
    auto onPanel = [&](float x, float y)
    {
        float in[4] = {x, y, 0, 1}, out[4];
        TransformVector(in, world, out);
        const POINT2DI p = Project({out[0], out[1], out[2]});
        return At(p.x, p.y);
    };
    EXPECT_EQ(onPanel(-0.5f, 0.5f), (RGB{255, 0, 0}));
    EXPECT_EQ(onPanel(0.5f, 0.5f), (RGB{0, 255, 0}));
    EXPECT_EQ(onPanel(-0.5f, -0.5f), (RGB{0, 0, 255}));
    EXPECT_EQ(onPanel(0.5f, -0.5f), (RGB{255, 255, 0}));
    EXPECT_EQ(Count(BLACK, 0, 0, W, H), 0);
    // The cube shows its flat colour right of the panel, and not through it.
    const POINT2DI cubeCentre = Project({1.2f, 0, 1.5f});
    EXPECT_GT(
        Count(RGB{204, 153, 102}, cubeCentre.x, cubeCentre.y - 20, cubeCentre.x + 40, cubeCentre.y + 20),
        400);
    EXPECT_EQ(onPanel(0.9f, 0.1f), (RGB{0, 255, 0}));
    EXPECT_EQ(At(5, 5), BACKGROUND);
    vexatest::ExpectFrame(Frame(), 0x9569e461f4b39000ull, "model_plain");
}

TEST_F(ModelPictureTest, OutlineOfAFaceSeenEdgeOnInScreenDirectionStaysOnTheFace)
{
    // The panel turned away from the viewer: the model pass culls it, the outline pass draws it. Its normals
    // point straight away from the viewer, so their screen direction has zero length; the outline program's
    // reciprocal square root of zero times zero stays zero, and the face is drawn black where it is,
    // neither spread nor lost to NaN positions.
    CModelFile panel;
    Load(panel, "panel.lwo");
    BeginDrawing();
    // Half a turn about the y axis, exactly.
    m_Graphic.DrawModelToneMatrix(panel, m_Ramp, YamaLight(), 5, MakeScaleMatrix(-1, 1, -1), 255);
    Execute();
    Keep("edge.png");
    const POINT2DI topLeft = Project({-1, 1, 0});
    const POINT2DI bottomRight = Project({1, -1, 0});
    const int inside = (bottomRight.x - topLeft.x - 4) * (bottomRight.y - topLeft.y - 4);
    EXPECT_EQ(Count(BLACK, topLeft.x + 2, topLeft.y + 2, bottomRight.x - 2, bottomRight.y - 2), inside);
    EXPECT_EQ(Count(BLACK, 0, 0, W, H),
              Count(BLACK, topLeft.x - 1, topLeft.y - 1, bottomRight.x + 2, bottomRight.y + 2));
    EXPECT_EQ(At(topLeft.x - 3, topLeft.y - 3), BACKGROUND);
}

TEST_F(ModelPictureTest, AToneModelWithoutItsTonePictureHoldsBackNoLaterDraw)
{
    // The tone picture is not on the device (still loading, or never loaded): the tone pass is left out,
    // while the outline, which reads no picture, and every picture drawn after the model, in this frame and
    // the next, still draw.
    CModelFile ball;
    Load(ball, "ball.lwo");
    vexatest::NamedTexture unfiled{"unfiled", 256, 16};
    // The ramp picture itself as a strip below the ball, one hundredth of a unit a pixel.
    const MATRIX4DF below =
        MultiplyMatrix(MakeScaleMatrix(0.01f, 0.01f, 1), MakeTranslateMatrix(0, -2.5f, 0));
    const COLOR_A8R8G8B8 white{255, 255, 255, 255};
    const auto drawStrip = [&] {
        m_Graphic.DrawTexture3DMatrix(m_Ramp, below, {0, 0, 256, 16}, {128, 8, 0}, white, white, white,
                                      white);
    };

    BeginDrawing();
    const POINT2DI strip = Project({0, -2.5f, 0});
    const POINT2DI centre = Project({0, 0.5f, 0});
    const POINT2DI edge = Project({1.2f, 0.5f, 0});
    m_Graphic.DrawModelToneRotated({0, 0.5f, 0}, {1, 1, 1}, ball, unfiled, YamaLight(), 5, 0, {0, 1, 0}, 255);
    drawStrip();
    Execute();
    Keep("unfiled_ramp.png");
    EXPECT_EQ(At(strip.x, strip.y), (RGB{160, 160, 160}));
    EXPECT_EQ(At(strip.x - 100, strip.y), (RGB{80, 80, 80}));
    // Without the front faces the outline pass shows the turned-away faces, black, out to just past the
    // silhouette; the rest of the frame is untouched.
    EXPECT_EQ(At(centre.x, centre.y), BLACK);
    EXPECT_EQ(At(edge.x + 2, centre.y), BLACK);
    EXPECT_EQ(At(edge.x + 10, centre.y), BACKGROUND);
    EXPECT_EQ(At(5, 5), BACKGROUND);

    BeginDrawing();
    drawStrip();
    Execute();
    EXPECT_EQ(At(strip.x, strip.y), (RGB{160, 160, 160}));
    EXPECT_EQ(Count(BLACK, 0, 0, W, H), 0);
}

} // namespace
