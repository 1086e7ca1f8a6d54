// The numbered effects 4 to 7 drawn through the whole drawing path: their files loaded from a working
// folder on the storage thread, the scene camera at rest, recorded by the front end and run by the graphics
// core on the Direct3D 9 driver and the software device. Each effect at two fixed frames is its reference
// picture (looked at once); a few pixels say what the picture must show.

#include "EffectFiles.h"
#include "LayerFrame.h"

#include "fixtures/GraphicsFixtures.h"
#include "game/adv/layer/CLayerDrawEffect004.h"
#include "game/adv/layer/CLayerDrawEffect005.h"
#include "game/adv/layer/CLayerDrawEffect006.h"
#include "game/adv/layer/CLayerDrawEffect007.h"
#include "game/adv/layer/CSceneCamera.h"
#include "support/GoldenFrame.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Graphic/CGraphicEx.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vexa;
using effecttest::A;

constexpr int W = 800;
constexpr int H = 600;

class NumberedEffectPicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Stack.Attach(m_Graphic);
        m_Graphic.m_TextureFilter = TEXTUREFILTER_POINT;
        SeedRandom(1);
    }

    void WaitLoaded(CLayerDrawEffectBase& effect)
    {
        effecttest::WaitLoaded(effect);
        m_Stack.Execute(); // the registrations of the loaded pictures and models
    }
    // Draws the effect alone over a dark grey screen and checks the frame against its reference.
    void ExpectFrame(CLayerDrawEffectBase& effect, std::uint64_t hash, const std::string& name)
    {
        m_Graphic.ClearColor(COLOR_R8G8B8{0x20, 0x20, 0x20});
        m_Graphic.ClearZ(1.0f);
        m_Graphic.SetCamera(m_Camera.GetCamera());
        effect.Draw(m_Graphic);
        m_Stack.Execute();
        layertest::ReadFrontBuffer(m_Stack, m_Pixels);
        vexatest::ExpectFrame(vexatest::ImageFromXrgb(m_Pixels, W, H), hash, name);
    }
    std::uint32_t At(int x, int y) const { return m_Pixels[static_cast<std::size_t>(y) * W + x]; }
    int CountNot(std::uint32_t colour) const
    {
        int n = 0;
        for (std::uint32_t p : m_Pixels)
            n += p != colour ? 1 : 0;
        return n;
    }

    effecttest::EffectFiles m_Files;
    vexatest::DriverStack m_Stack{SCREENMODE{2, W, H, 60, false, true, true}, 1920, 1080};
    CGraphicEx m_Graphic;
    CSceneCamera m_Camera;
    std::vector<std::uint32_t> m_Pixels;
};

constexpr std::uint32_t GREY = 0x202020u;

TEST_F(NumberedEffectPicturesTest, RushingStrips)
{
    CLayerDrawEffect004 effect;
    effect.Setup();
    WaitLoaded(effect);
    effect.Update();
    ExpectFrame(effect, 0x22619bded81570f2ull, "effect4-frame1");
    EXPECT_GT(CountNot(GREY), 0) << "the first strip shows on the first frame";
    for (int i = 1; i < 90; ++i)
        effect.Update();
    ExpectFrame(effect, 0xf58d77a353668afeull, "effect4-frame90");
    EXPECT_GT(effect.GetLines().size(), 4u);
}

TEST_F(NumberedEffectPicturesTest, ModelOnAPath)
{
    std::vector<PATHKEY> keys(3);
    keys[0] = {150, 250, 0, 0};
    keys[1] = {400, 350, 200, 60};
    keys[2] = {650, 250, 0, 120};
    CLayerDrawEffect005 effect;
    effect.Setup(keys);
    WaitLoaded(effect);
    ExpectFrame(effect, 0x81bbe24c086c15caull, "effect5-frame0");
    EXPECT_EQ(At(150, 600 - 250), 0xFF9933u & 0xFFFFFFu) << "the wedge stands at the path's start";
    for (int i = 0; i < 90; ++i)
        effect.Update();
    ExpectFrame(effect, 0x097b1c0c922657a2ull, "effect5-frame90");
}

TEST_F(NumberedEffectPicturesTest, IconRowBurstingAndFading)
{
    CLayerDrawEffect006 effect;
    effect.Setup(3);
    WaitLoaded(effect);
    for (int i = 0; i < 1 + 18; ++i)
        effect.Update();
    ExpectFrame(effect, 0x7eb912547931daeaull, "effect6-sliding");
    for (int i = 0; i < 18 + 60 + 20; ++i)
        effect.Update();
    ASSERT_EQ(effect.GetState(), CLayerDrawEffect006::STATE_BURST);
    ExpectFrame(effect, 0x9dff2e8afab18dd5ull, "effect6-burst20");
    // The veil at 127 over grey; the two icons left, unmoved, their red quarter top left.
    EXPECT_EQ(At(400, 580), 0x101010u);
    EXPECT_EQ(At(727 - 10, 67 - 10), 0xFF0000u);
    EXPECT_EQ(At(772 + 10, 67 + 10), 0xFFFFFFu);
}

TEST_F(NumberedEffectPicturesTest, CardsRisingAndTurning)
{
    CLayerDrawEffect007 effect;
    effect.Setup({A("card\\a.png"), A("card\\b.png"), A("card\\a.png")});
    WaitLoaded(effect);
    for (int i = 0; i < 30; ++i)
        effect.Update();
    ExpectFrame(effect, 0x4c1f2f6b419374f9ull, "effect7-frame30");
    for (int i = 0; i < 30; ++i)
        effect.Update();
    ExpectFrame(effect, 0x4808092fdfeb4c12ull, "effect7-frame60");
    // At rest in the middle facing the viewer: 120 x 172 cards centred at (270, 400, 530; 300).
    EXPECT_EQ(At(270, 300) & 0xFF0000u, 0xC00000u | 0x800000u) << "card a's lighter middle";
    EXPECT_EQ(At(400 - 58, 300), 0x2040C0u) << "card b's frame";
    EXPECT_EQ(At(335, 300), GREY) << "between the cards";
}

} // namespace
