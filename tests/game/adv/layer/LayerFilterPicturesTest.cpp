// The filters' pictures through the whole drawing path: the layers (a reference picture with a
// gradient, a one-pixel grid and a diagonal edge, drawn as the background drawable does, under the
// scene camera at rest) captured by the filter and drawn back, recorded by the front end and run by the
// graphics core on the Direct3D 9 driver and the software device. Filters that must leave the picture
// alone are compared pixel for pixel with the unfiltered frame; the others by exact pixel properties and
// as a whole against references looked at once (VEXA_KEEP_CAPTURE=dir writes the frames to look at).

#include "LayerFrame.h"
#include "TestDrawable.h"

#include "fixtures/GraphicsFixtures.h"
#include "game/adv/layer/CSceneCamera.h"
#include "game/adv/layer/CScriptFilter.h"
#include "game/adv/layer/CScriptLayerList.h"
#include "game/adv/layer/LayerFilters.h"
#include "support/GoldenFrame.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"

#include <boost/make_shared.hpp>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
using namespace Vexa;
using layertest::CTestDraw;

constexpr int W = 800;
constexpr int H = 600;

// The gradient in red and green, a white one-pixel grid every 16 pixels and a blue edge along the
// diagonal x = 4y / 3.
std::uint32_t Reference(int x, int y)
{
    if (x % 16 == 5 || y % 16 == 5)
        return 0xFFFFFFFFu;
    const std::uint32_t r = static_cast<std::uint32_t>(x * 255 / 799),
                        g = static_cast<std::uint32_t>(y * 255 / 599);
    const std::uint32_t b = 3 * x > 4 * y ? 0xE0u : 0x10u;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// The picture a scene fade leaves: the reference's negative.
std::uint32_t Negative(int x, int y)
{
    return Reference(x, y) ^ 0x00FFFFFFu;
}

std::uint32_t White(int, int)
{
    return 0xFFFFFFFFu;
}

int Channel(std::uint32_t p, int shift)
{
    return static_cast<int>(p >> shift & 0xFF);
}

class LayerFilterPicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Stack.Attach(m_Graphic);
        m_Graphic.RegistTexture(m_Picture.GetName(), vexatest::MemoryPicture(W, H, &Reference));
        m_Graphic.RegistTexture(m_Block.GetName(), vexatest::MemoryPicture(40, 40, &White));
        m_Graphic.RegistTexture(m_Old.GetName(), vexatest::MemoryPicture(W, H, &Negative));
        m_Filter.SetScreenSize(W, H);
        AddLayer("bg", m_Picture, 100);
        m_Stack.Execute();
    }

    boost::shared_ptr<CScriptLayer> AddLayer(const char* name, vexatest::NamedTexture& texture, int priority)
    {
        return layertest::AddPictureLayer(m_List, name, texture, priority);
    }

    // The blur zooming out from (100, 50) over a block at (300, 300), six frames.
    void ZoomBlockBlur()
    {
        auto block = AddLayer("block", m_Block, 0);
        block->SetOffset(0, 0);
        block->SetPosition(300, 300, 0);
        m_Filter.BeginBlur();
        m_Filter.SetState({1, 1, 1500, 1500, 100, 50});
        for (int frame = 0; frame < 6; ++frame)
            Frame();
    }

    // One engine frame: the filter's step, then the screen cleared, the capture, the layers and the
    // filter's picture; the presented pixels are kept.
    void Frame()
    {
        if (ILayerFilter* f = m_Filter.GetFilter())
            f->Update();
        m_List.Update();
        m_Graphic.ClearColor(COLOR_R8G8B8{0, 0, 0});
        m_Graphic.ClearZ(1.0f);
        // A scene fade, as the engine draws it: the old layers into a picture of their own first, laid
        // over the current layers at the fade's alpha.
        if (m_FadeAlpha >= 0)
        {
            m_Graphic.SetRenderTargetTexture(m_FadeTexture);
            m_Graphic.SetDepthStencil(m_FadeDepth);
            m_Graphic.ClearColor(COLOR_R8G8B8{0, 0, 0});
            m_Graphic.ClearZ(1.0f);
            m_Graphic.SetCamera(m_Camera.GetCamera());
            m_OldList.Draw(m_Graphic, 0);
            m_Graphic.ResetRenderTarget();
            m_Graphic.ResetDepthStencil();
        }
        ILayerFilter* filter = m_Filter.GetFilter();
        if (filter)
            filter->BeginCapture(m_Graphic);
        m_Graphic.SetCamera(m_Camera.GetCamera());
        m_List.Draw(m_Graphic, 0);
        if (m_FadeAlpha >= 0)
            m_Graphic.DrawTexture(m_FadeTexture, POINT2DF{0, 0}, RECT2DI{0, 0, W, H}, POINT2DF{0, 0},
                                  static_cast<std::uint8_t>(m_FadeAlpha));
        if (filter)
            filter->Apply(m_Graphic);
        m_Stack.Execute();
        layertest::ReadFrontBuffer(m_Stack, m_Pixels);
    }
    std::uint32_t At(int x, int y) const { return m_Pixels[static_cast<std::size_t>(y) * W + x]; }
    vexatest::Image Image() const { return vexatest::ImageFromXrgb(m_Pixels, W, H); }

    // The frame without a filter.
    std::vector<std::uint32_t> Unfiltered()
    {
        const auto kept = m_Filter.GetType();
        EXPECT_EQ(kept, FILTERTYPE_NONE);
        Frame();
        return m_Pixels;
    }
    // Pixels with a channel more than tolerance off.
    int Differences(const std::vector<std::uint32_t>& expected, int tolerance = 0)
    {
        int wrong = 0;
        const auto off = [tolerance](std::uint32_t a, std::uint32_t b)
        {
            for (const int shift : {0, 8, 16})
                if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance)
                    return true;
            return false;
        };
        for (std::size_t i = 0; i < m_Pixels.size(); ++i)
            if (off(m_Pixels[i], expected[i]) && wrong++ == 0)
            {
                std::ostringstream where;
                where << "first difference at (" << i % W << ", " << i / W << "): " << std::hex << m_Pixels[i]
                      << " for " << expected[i];
                m_FirstDifference = where.str();
            }
        return wrong;
    }

    vexatest::DriverStack m_Stack{SCREENMODE{2, W, H, 60, false, true, true}, 1920, 1080};
    CGraphic m_Graphic;
    vexatest::NamedTexture m_Picture{"reference", W, H};
    vexatest::NamedTexture m_Block{"block", 40, 40};
    CScriptLayerList m_List;
    CSceneCamera m_Camera;
    CScriptFilter m_Filter;
    // Starts a scene fade from the negative picture at the alpha.
    void BeginSceneFade(int alpha)
    {
        layertest::AddPictureLayer(m_OldList, "old", m_Old, 100);
        m_FadeTexture.Create(SIZE2DI{W, H});
        m_FadeDepth.Create(m_FadeTexture.GetTextureSize(), PIXELFORMAT_D16);
        m_FadeAlpha = alpha;
    }

    std::vector<std::uint32_t> m_Pixels;
    std::string m_FirstDifference;
    vexatest::NamedTexture m_Old{"negative", W, H};
    CScriptLayerList m_OldList;
    CTextureRenderTarget m_FadeTexture;
    CSurfaceRenderTarget m_FadeDepth;
    int m_FadeAlpha = -1;
};

struct PASSCASE
{
    const char* name;
    std::function<void(CScriptFilter&)> begin;
    // The raster's long strip triangles interpolate texture coordinates a hair off the texel
    // centres: a channel may be 1 off.
    int tolerance = 0;
};

// Filters in settings that must leave the picture as it is.
const std::vector<PASSCASE>& PassThrough()
{
    static const std::vector<PASSCASE> cases = {
        {"blur type 0", [](CScriptFilter& f) { f.BeginBlur(); }},
        {"blur type 1 at scale 1",
         [](CScriptFilter& f)
         {
             f.BeginBlur();
             f.SetState({1, 1, 1000, 1000, 100, 50});
         }},
        {"blur type 2 at alpha 0",
         [](CScriptFilter& f)
         {
             f.BeginBlur();
             f.SetState({1, 2, 1500, 1500});
             f.SetState({2, 0});
         }},
        {"fish-eye depth 0", [](CScriptFilter& f) { f.BeginFishEye(); }},
        {"glow divisor 1",
         [](CScriptFilter& f)
         {
             f.BeginGlow();
             f.SetState({0, 1});
         }},
        {"mosaic 1", [](CScriptFilter& f) { f.BeginMosaic(); }},
        {"TV noise bure 0", [](CScriptFilter& f) { f.BeginTVNoise(); }},
        {"raster height 0",
         [](CScriptFilter& f)
         {
             f.BeginLaster(30 * 0.01745329238474369f);
             f.SetState({0, 300});
         },
         1},
        {"wave, flat and opaque",
         [](CScriptFilter& f)
         {
             f.BeginWave();
             f.SetState({4, 255, 0});
         }},
    };
    return cases;
}

TEST_F(LayerFilterPicturesTest, FiltersThatMustLeaveThePictureAloneDoSoFrameAfterFrameAlsoUnderASceneFade)
{
    for (const bool fade : {false, true})
    {
        SCOPED_TRACE(fade);
        if (fade)
            BeginSceneFade(100);
        const std::vector<std::uint32_t> plain = Unfiltered();
        // Without a fade every pixel of the reference picture reaches the screen unchanged; the fade's
        // negative shows through it.
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                wrong += At(x, y) != (Reference(x, y) & 0xFFFFFFu);
        if (fade)
            EXPECT_GT(wrong, 400000);
        else
            ASSERT_EQ(wrong, 0);

        for (const PASSCASE& c : PassThrough())
        {
            SCOPED_TRACE(c.name);
            c.begin(m_Filter);
            for (int frame = 0; frame < (fade ? 3 : 8); ++frame)
            {
                Frame();
                ASSERT_EQ(Differences(plain, c.tolerance), 0)
                    << "frame " << frame << ", " << m_FirstDifference;
            }
            m_Filter.End();
        }
    }
}

TEST_F(LayerFilterPicturesTest, BlurTrailOfAMovingBlock)
{
    // A white block moving 50 pixels a frame to the right over the picture's top band.
    auto block = AddLayer("block", m_Block, 0);
    block->SetOffset(0, 0);
    m_Filter.BeginBlur();
    for (int frame = 0; frame <= 10; ++frame)
    {
        block->SetPosition(static_cast<float>(20 + 50 * frame), 580, 0);
        Frame();
    }
    // Each shown frame is the layers with the previous shown frame over them at alpha a = 127 / 255:
    // where the block was j frames ago (now at x 520) the picture's own value P is off by
    // a^j (1 - a) (255 - P).
    const auto expected = [&](int x, int y, int j, int shift)
    {
        const double a = 127.0 / 255, p = Channel(Reference(x, y), shift);
        double aj = 1;
        for (int k = 0; k < j; ++k)
            aj *= a;
        return p + aj * (1 - a) * (255 - p);
    };
    for (int j = 0; j <= 3; ++j)
    {
        const int x = 530 - 50 * j, y = 30;
        for (const int shift : {0, 16})
            EXPECT_NEAR(Channel(At(x, y), shift), expected(x, y, j, shift), 2.0 + j) << j << " " << shift;
    }
    // Beside the trail the picture is unchanged.
    EXPECT_EQ(At(530, 100), Reference(530, 100) & 0xFFFFFFu);
    vexatest::ExpectFrame(Image(), 0x1989cc9532c36bf8, "filter_blur_trail_frame10");
}

TEST_F(LayerFilterPicturesTest, BlurZoomAndShake)
{
    ZoomBlockBlur();
    // The zoom streams the trail out from (100, 50): the block's copy 1.5 times as far from it.
    vexatest::ExpectFrame(Image(), 0xfd0c5461f924869c, "filter_blur_zoom");

    m_Filter.BeginBlur();
    m_Filter.SetState({1, 2, 1020, 1020});
    SeedRandom(1);
    for (int frame = 0; frame < 6; ++frame)
        Frame();
    vexatest::ExpectFrame(Image(), 0x103224c11515a844, "filter_blur_shake_seed1");
}

TEST_F(LayerFilterPicturesTest, FishEyeBulgesAndPinches)
{
    m_Filter.BeginFishEye();
    m_Filter.SetState({0, 100, 0});
    Frame();
    vexatest::ExpectFrame(Image(), 0xa0026c1401fa9b38, "filter_fisheye_100");
    m_Filter.SetState({0, -100, 0});
    Frame();
    vexatest::ExpectFrame(Image(), 0x80136f7e0a614cc8, "filter_fisheye_minus100");
}

// The device's shading threads change no pixel: the heaviest filters' frames on four threads (their
// full-screen meshes and quads shared out while the next draws are queued) match the one-thread
// references above.
TEST_F(LayerFilterPicturesTest, FourShadingThreadsDrawTheSameFilterFrames)
{
    m_Stack.driver->GetDevice()->SetShadingWorkers(4);
    m_Filter.BeginFishEye();
    m_Filter.SetState({0, 100, 0});
    Frame();
    vexatest::ExpectFrame(Image(), 0xa0026c1401fa9b38, "filter_fisheye_100_threads");
    m_Filter.SetState({0, -100, 0});
    Frame();
    vexatest::ExpectFrame(Image(), 0x80136f7e0a614cc8, "filter_fisheye_minus100_threads");
    m_Filter.BeginGlow();
    m_Filter.SetState({1, 24 * 100 / 255});
    Frame();
    vexatest::ExpectFrame(Image(), 0xc0d4f9a0cddeff16, "filter_glow_24_threads");
}

// Three threads and two cut the target into other bands than four do: the blur's zoom (the last frame
// fed back through a texture, frame after frame) and the wave's mesh drawn on them match the one-thread
// references above.
TEST_F(LayerFilterPicturesTest, ThreeShadingThreadsDrawTheSameBlurZoom)
{
    m_Stack.driver->GetDevice()->SetShadingWorkers(3);
    ZoomBlockBlur();
    vexatest::ExpectFrame(Image(), 0xfd0c5461f924869c, "filter_blur_zoom_threads");
}

TEST_F(LayerFilterPicturesTest, TwoShadingThreadsDrawTheSameWave)
{
    m_Stack.driver->GetDevice()->SetShadingWorkers(2);
    m_Filter.BeginWave();
    m_Filter.SetState({4, 255, 0});
    m_Filter.SetState({0, 400, 300, 5000});
    for (int frame = 1; frame <= 10; ++frame)
        Frame();
    vexatest::ExpectFrame(Image(), 0x6419d8545226aef9, "filter_wave_frame10_threads");
}

TEST_F(LayerFilterPicturesTest, GlowIsNeverDarkerThanThePicture)
{
    const std::vector<std::uint32_t> plain = Unfiltered();
    m_Filter.BeginGlow();
    for (const int strength : {0, 24})
    {
        SCOPED_TRACE(strength);
        m_Filter.SetState({1, strength * 100 / 255});
        Frame();
        int darker = 0, brighter = 0;
        for (std::size_t i = 0; i < plain.size(); ++i)
            for (const int shift : {0, 8, 16})
            {
                darker += Channel(m_Pixels[i], shift) < Channel(plain[i], shift);
                brighter += Channel(m_Pixels[i], shift) > Channel(plain[i], shift);
            }
        EXPECT_EQ(darker, 0);
        EXPECT_GT(brighter, 10000);
        vexatest::ExpectFrame(Image(), strength == 0 ? 0xbea7b168701bf896 : 0xc0d4f9a0cddeff16,
                              strength == 0 ? "filter_glow_0" : "filter_glow_24");
    }
}

TEST_F(LayerFilterPicturesTest, MosaicBlocksOfEightAreUniformAlsoUnderASceneFade)
{
    m_Filter.BeginMosaic();
    m_Filter.SetState({0, 8, 0});
    for (const bool fade : {false, true})
    {
        SCOPED_TRACE(fade);
        if (fade)
            BeginSceneFade(100);
        Frame();
        int mixed = 0;
        for (int by = 0; by < H / 8; ++by)
            for (int bx = 0; bx < W / 8; ++bx)
            {
                const std::uint32_t first = At(bx * 8, by * 8);
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        mixed += At(bx * 8 + x, by * 8 + y) != first;
                // The block shows the colour of its own part of the picture.
                const std::uint32_t centre = Reference(bx * 8 + 4, by * 8 + 4);
                if (!fade && (centre & 0xFFFFFF) != 0xFFFFFF && (bx * 8 + 4) % 16 != 5)
                {
                    EXPECT_NEAR(Channel(first, 16), Channel(centre, 16), 40) << bx << " " << by;
                }
            }
        EXPECT_EQ(mixed, 0);
    }
}

TEST_F(LayerFilterPicturesTest, TVNoiseShiftsEveryRowWithMirroredGapsAlsoUnderASceneFade)
{
    for (const bool fade : {false, true})
    {
        SCOPED_TRACE(fade);
        if (fade)
            BeginSceneFade(100);
        m_Filter.End();
        const std::vector<std::uint32_t> plain = Unfiltered();
        m_Filter.BeginTVNoise();
        m_Filter.SetState({0, 4, 0});
        SeedRandom(1);
        std::vector<int> shifts(H);
        for (int& s : shifts)
            s = GetRandomRange(4, -4);
        SeedRandom(1);
        Frame();
        int wrong = 0;
        for (int y = 0; y < H; ++y)
        {
            const int s = shifts[static_cast<std::size_t>(y)];
            ASSERT_TRUE(s >= -4 && s <= 3);
            for (int x = 0; x < W; ++x)
            {
                int source = x - s;
                if (source < 0)
                    source = -1 - source; // the left gap: the row's first texels mirrored
                else if (source >= W)
                    source = 2 * W - 1 - source; // the right gap: its last texels mirrored
                wrong += At(x, y) != plain[static_cast<std::size_t>(y) * W + source];
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(LayerFilterPicturesTest, WaveRingsAfterAnImpulse)
{
    const std::vector<std::uint32_t> plain = Unfiltered();
    m_Filter.BeginWave();
    m_Filter.SetState({4, 255, 0});
    m_Filter.SetState({0, 400, 300, 5000});
    for (int frame = 1; frame <= 60; ++frame)
    {
        Frame();
        if (frame == 10)
        {
            // The ripple bends the picture about the middle and leaves the corners as they are.
            EXPECT_GT(Differences(plain), 100);
            EXPECT_EQ(At(5, 5), plain[5 * W + 5]);
            vexatest::ExpectFrame(Image(), 0x6419d8545226aef9, "filter_wave_frame10");
        }
    }
    vexatest::ExpectFrame(Image(), 0xcb807bf3d1006599, "filter_wave_frame60");
}

} // namespace

namespace
{
TEST_F(LayerFilterPicturesTest, VisibleFiltersTakeTheSceneFadeWithTheLayers)
{
    BeginSceneFade(100);
    const std::vector<std::uint32_t> faded = Unfiltered();
    struct CASE
    {
        const char* name;
        const char* id;
        std::function<void(CScriptFilter&)> begin;
        std::uint64_t hash;
    };
    const CASE cases[] = {
        {"fish-eye 100", "fisheye100",
         [](CScriptFilter& f)
         {
             f.BeginFishEye();
             f.SetState({0, 100, 0});
         },
         0x1017dc330abec396},
        {"glow 24", "glow24", [](CScriptFilter& f) { f.BeginGlow(); }, 0xbc214d01b5427375},
        {"raster 30 degrees, height 20", "raster30",
         [](CScriptFilter& f)
         {
             f.BeginLaster(30 * 0.01745329238474369f);
             f.SetState({0, 200});
             f.SetState({1, 20000});
         },
         0x18efafc5ba92dd56},
        {"wave after an impulse", "wave",
         [](CScriptFilter& f)
         {
             f.BeginWave();
             f.SetState({4, 255, 0});
             f.SetState({0, 400, 300, 5000});
         },
         0x86642060bc093ccd},
        {"blur type 2", "blur2",
         [](CScriptFilter& f)
         {
             f.BeginBlur();
             f.SetState({1, 2, 1020, 1020});
         },
         0xaddff85e05adc735},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        SeedRandom(1);
        c.begin(m_Filter);
        for (int frame = 0; frame < 10; ++frame)
            Frame();
        // The fade's picture goes through the filter with the layers.
        EXPECT_GT(Differences(faded), 200);
        vexatest::ExpectFrame(Image(), c.hash, std::string("filter_under_fade_") + c.id);
        m_Filter.End();
    }
}
} // namespace

namespace
{
TEST_F(LayerFilterPicturesTest, BlurFeedbackOfAStillPictureNeverDriftsOver600Frames)
{
    // Each frame feeds the one before back in: any rounding that does not give back equal values
    // would creep in frame by frame.
    const std::vector<std::uint32_t> plain = Unfiltered();
    const std::vector<std::vector<int>> states[] = {
        {}, {{1, 1, 1000, 1000, 100, 50}}, {{1, 2, 1500, 1500}, {2, 0}}};
    for (const auto& rows : states)
    {
        SCOPED_TRACE(rows.empty() ? 0 : rows[0][1]);
        m_Filter.BeginBlur();
        for (const auto& row : rows)
            m_Filter.SetState(row);
        for (int frame = 0; frame < 600; ++frame)
        {
            Frame();
            ASSERT_EQ(Differences(plain), 0) << "frame " << frame << ", " << m_FirstDifference;
        }
    }
}
} // namespace
