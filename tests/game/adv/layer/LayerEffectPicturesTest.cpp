// The particle and streak effects drawn through the whole drawing path: their pictures loaded on a
// storage thread from memory pictures, the effect layer in the layer list under the scene camera at
// rest, recorded by the front end and run by the graphics core on the Direct3D 9 driver and the software
// device. Placement is checked pixel by pixel where it is exact; whole frames against golden hashes.

#include "EffectStorage.h"
#include "LayerFrame.h"

#include "fixtures/GraphicsFixtures.h"
#include "game/adv/layer/CLayerDrawEffect.h"
#include "game/adv/layer/CLayerDrawEffect001.h"
#include "game/adv/layer/CLayerDrawEffect002.h"
#include "game/adv/layer/CSceneCamera.h"
#include "game/adv/layer/CScriptLayerList.h"
#include "support/GoldenFrame.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphicEx.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{
using namespace Vexa;

constexpr int W = 800;
constexpr int H = 600;

// 25 x 21, a colour a quadrant (red, green / blue, yellow) with a one-texel white frame, so that a
// flipped, shifted or stretched quad shows.
std::uint32_t Quadrants(int x, int y)
{
    if (x == 0 || y == 0 || x == 24 || y == 20)
        return 0xFFFFFFFFu;
    if (y < 10)
        return x < 12 ? 0xFFFF0000u : 0xFF00FF00u;
    return x < 12 ? 0xFF0000FFu : 0xFFFFFF00u;
}
// A soft dot: opaque in the middle, fading to nothing at the rim.
std::uint32_t Dot(int x, int y)
{
    const int dx = x - 16, dy = y - 16, d2 = dx * dx + dy * dy;
    const int a = d2 >= 256 ? 0 : 255 - d2;
    return static_cast<std::uint32_t>(a) << 24 | 0xFFE0F0u;
}
// A streak: white at its head, dimming along its length.
std::uint32_t Streak(int x, int)
{
    const std::uint32_t a = static_cast<std::uint32_t>(255 - x * 2);
    return a << 24 | 0xFFFFFFu;
}
std::uint32_t White(int, int)
{
    return 0xFFFFFFFFu;
}

class LayerEffectPicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Vexa::SeedRandom(1);
        m_Stack.Attach(m_Graphic);
        m_Graphic.m_TextureFilter = TEXTUREFILTER_POINT;
    }
    void TearDown() override
    {
        m_List.Clear();
        layertest::EffectStorage::Hold(false);
    }

    // The effect layer showing a made effect (through the built-in maker when arguments are given).
    boost::shared_ptr<CLayerDrawEffect> AddEffect(int number, const CDataTag& arguments)
    {
        auto holder = boost::make_shared<CLayerDrawEffect>();
        holder->Create(number, arguments);
        m_List.SetPriority(String::FromASCII("fx"), 0);
        m_List.FindOrCreate(String::FromASCII("fx"))->SetDrawable(LAYERTYPE_EFFECT, holder);
        return holder;
    }
    static CDataTag Arguments(std::initializer_list<int> values)
    {
        CDataTag tag;
        for (int v : values)
            tag.AddInt(v);
        return tag;
    }
    void WaitLoaded(ILayerDraw& d)
    {
        for (int i = 0; i < 5000 && d.IsLoading(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(d.IsLoading());
        m_Stack.Execute(); // the registrations of the loaded pictures
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            m_List.Update();
    }
    void DrawFrame(int flag = 0)
    {
        m_Graphic.ClearColor(COLOR_R8G8B8{0, 0, 0});
        m_Graphic.ClearZ(1.0f);
        m_Graphic.SetCamera(m_Camera.GetCamera());
        m_List.Draw(m_Graphic, flag);
        m_Stack.Execute();
        layertest::ReadFrontBuffer(m_Stack, m_Pixels);
    }
    std::uint32_t At(int x, int y) const { return m_Pixels[static_cast<std::size_t>(y) * W + x]; }
    int Lit() const
    {
        int lit = 0;
        for (std::uint32_t p : m_Pixels)
            lit += p != 0;
        return lit;
    }
    vexatest::Image Image() const { return vexatest::ImageFromXrgb(m_Pixels, W, H); }

    layertest::EffectStorage m_Storage;
    vexatest::DriverStack m_Stack{SCREENMODE{2, W, H, 60, false, true, true}, 1920, 1080};
    CGraphicEx m_Graphic;
    CScriptLayerList m_List;
    CSceneCamera m_Camera;
    std::vector<std::uint32_t> m_Pixels;
};

// One particle aged 100 standing at (400, 300, 0), size 1: its 25 x 21 picture, upright, centred there
// (the picture's part of its 32 x 32 device texture only).
TEST_F(LayerEffectPicturesTest, AParticleIsItsPictureCentredOnItsPosition)
{
    m_Storage.Shelve("adv\\effect\\001\\parts01.png", 25, 21, &Quadrants);
    // Mode 1 from a point box, speed 0, one particle every 100 frames, 100 frames of prewarm.
    auto holder = AddEffect(1, Arguments({400, 300, 0, 0, 0, 0, 0, 0, 1000, -100, 1, 100}));
    ASSERT_NE(holder->GetEffect(), nullptr);
    WaitLoaded(*holder);
    DrawFrame();
    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            const bool inside = x >= 388 && x <= 412 && y >= 290 && y <= 310;
            const std::uint32_t want = inside ? Quadrants(x - 388, y - 290) & 0xFFFFFFu : 0u;
            if (At(x, y) != want && wrong++ < 5)
                ADD_FAILURE() << x << "," << y << ": " << std::hex << At(x, y) << " want " << want;
        }
    EXPECT_EQ(wrong, 0);
}

// The particle's alpha is its fade x the effect's alpha / 255: a white picture at alpha 50% of 255 over
// black.
TEST_F(LayerEffectPicturesTest, AParticleIsBlendedByItsFadeAndTheEffectAlpha)
{
    m_Storage.Shelve("adv\\effect\\001\\parts01.png", 25, 21, &White);
    auto holder = AddEffect(1, Arguments({400, 300, 0, 0, 0, 0, 0, 0, 1000, -100, 1, 100, 50}));
    WaitLoaded(*holder);
    DrawFrame();
    EXPECT_NEAR(static_cast<int>(At(400, 300) & 0xFF), 127, 1);
    // Aged 30 instead: half faded in, a quarter of full white at 50%.
    auto young = AddEffect(1, Arguments({400, 300, 0, 0, 0, 0, 0, 0, 1000, -30, 1, 30, 50}));
    WaitLoaded(*young);
    DrawFrame();
    EXPECT_NEAR(static_cast<int>(At(400, 300) & 0xFF), 63, 1);
}

// One standing streak from (0, 0, 0) pointing along +x: 124 x 5 units moved to (400, 300), screen
// columns 400 to 523 and rows 295 to 299; turned a half turn about z it lies on the other side of the
// same point (its edges then carry the rotation's rounding, so only its box is checked).
TEST_F(LayerEffectPicturesTest, AStreakIsAQuadAlongItsDirectionMovedToTheMiddle)
{
    m_Storage.Shelve("adv\\effect\\002\\parts01.png", 16, 4, &White);
    auto holder = AddEffect(2, Arguments({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, -1000}));
    ASSERT_NE(holder->GetEffect(), nullptr);
    WaitLoaded(*holder);
    DrawFrame();
    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            const bool inside = x >= 400 && x <= 523 && y >= 295 && y <= 299;
            if ((At(x, y) == 0xFFFFFFu) != inside && wrong++ < 5)
                ADD_FAILURE() << x << "," << y << ": " << std::hex << At(x, y);
        }
    EXPECT_EQ(wrong, 0);

    auto turned = AddEffect(2, Arguments({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 180, 0, 0, -1000}));
    WaitLoaded(*turned);
    DrawFrame();
    int lit = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (At(x, y) != 0)
            {
                ++lit;
                EXPECT_TRUE(x >= 275 && x <= 400 && y >= 299 && y <= 305) << x << "," << y;
            }
    EXPECT_GE(lit, 123 * 4);
    EXPECT_LE(lit, 125 * 6);
}

TEST_F(LayerEffectPicturesTest, ParticlesAndStreaksAreNotDrawnUnderTheSnapshotFlag)
{
    m_Storage.Shelve("adv\\effect\\001\\parts01.png", 32, 32, &Dot);
    m_Storage.Shelve("adv\\effect\\002\\parts01.png", 64, 8, &Streak);
    for (int number : {1, 2})
    {
        auto holder = AddEffect(number, Arguments({0}));
        WaitLoaded(*holder);
        Steps(60);
        DrawFrame(1);
        EXPECT_EQ(Lit(), 0) << number;
        DrawFrame(0);
        EXPECT_GT(Lit(), 50) << number;
    }
}

// Both effects step from their set-up on while their picture loads, and draw nothing until it has.
TEST_F(LayerEffectPicturesTest, EffectsStepWhileTheirPictureLoadsButDrawNothing)
{
    m_Storage.Shelve("adv\\effect\\001\\parts01.png", 32, 32, &Dot);
    m_Storage.Shelve("adv\\effect\\002\\parts01.png", 64, 8, &Streak);
    layertest::EffectStorage::Hold(true);
    auto one = boost::make_shared<CLayerDrawEffect>();
    one->Create(1, Arguments({0}));
    auto two = boost::make_shared<CLayerDrawEffect>();
    two->Create(2, Arguments({0}));
    m_List.FindOrCreate(String::FromASCII("one"))->SetDrawable(LAYERTYPE_EFFECT, one);
    m_List.FindOrCreate(String::FromASCII("two"))->SetDrawable(LAYERTYPE_EFFECT, two);
    Steps(30);
    EXPECT_TRUE(one->IsLoading());
    EXPECT_TRUE(two->IsLoading());
    EXPECT_EQ(static_cast<CLayerDrawEffect001&>(*one->GetEffect()).GetFrame(), 30);
    EXPECT_EQ(static_cast<CLayerDrawEffect002&>(*two->GetEffect()).GetFrame(), 50);
    EXPECT_FALSE(static_cast<CLayerDrawEffect001&>(*one->GetEffect()).GetParticles().empty());
    DrawFrame();
    EXPECT_EQ(Lit(), 0);
    layertest::EffectStorage::Hold(false);
    WaitLoaded(*one);
    WaitLoaded(*two);
    DrawFrame();
    EXPECT_GT(Lit(), 100);
}

// Golden frames, seed 1: preset 0's particles along the top edge at frames 120 and 300; preset 10's
// particles in depth at frame 200; the streaks of preset 0 right after set-up and 30 frames on.
TEST_F(LayerEffectPicturesTest, PresetFramesMatchTheirReferences)
{
    m_Graphic.m_TextureFilter = TEXTUREFILTER_LINEAR;
    m_Storage.Shelve("adv\\effect\\001\\parts01.png", 32, 32, &Dot);
    m_Storage.Shelve("adv\\effect\\002\\parts01.png", 64, 8, &Streak);
    struct FRAME
    {
        int steps; // from the previous frame
        std::uint64_t hash;
        const char* name;
    };
    struct CASE
    {
        int number, preset;
        std::vector<FRAME> frames;
    };
    const CASE cases[] = {
        {1,
         0,
         {{120, 0x7d836fa069473a80, "effect1_preset0_frame120"},
          {180, 0x8fc3766edc7c46e6, "effect1_preset0_frame300"}}},
        {1, 10, {{200, 0xa432b19b09ab8da8, "effect1_preset10_frame200"}}},
        {2,
         0,
         {{0, 0xbe34bb9f5cc4dd81, "effect2_preset0_frame20"},
          {30, 0xb7d4e0cba64a5175, "effect2_preset0_frame50"}}},
    };
    for (const CASE& c : cases)
    {
        Vexa::SeedRandom(1);
        auto holder = AddEffect(c.number, Arguments({c.preset}));
        WaitLoaded(*holder);
        for (const FRAME& f : c.frames)
        {
            Steps(f.steps);
            DrawFrame();
            EXPECT_GT(Lit(), 0) << f.name;
            vexatest::ExpectFrame(Image(), f.hash, f.name);
        }
    }
}

} // namespace
