// Layers drawn through the whole drawing path: the layer list's draw with a test drawable that shows
// its picture as the background drawable does (one quad through DrawTexture3DMatrix with the layer's
// world matrix), under the scene camera, recorded by the front end and run by the graphics core on the
// Direct3D 9 driver and the software device. Each picture is checked where the placement promises
// something exact and as a whole against its reference, a hash of the frame that was looked at once
// (VEXA_KEEP_CAPTURE=dir writes the frames as PNG files to look at).

#include "LayerFrame.h"
#include "TestDrawable.h"

#include "fixtures/GraphicsFixtures.h"
#include "game/adv/layer/CSceneCamera.h"
#include "game/adv/layer/CScriptLayerList.h"
#include "support/GoldenFrame.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace Vexa;
using layertest::CTestDraw;

constexpr int W = 800;
constexpr int H = 600;

using layertest::Backdrop;

// The card: 64 x 32, a yellow frame, a red left half and a blue right half, a white top-left corner.
std::uint32_t Card(int x, int y)
{
    if (x < 4 && y < 4)
        return 0xFFFFFFFFu;
    if (x < 2 || y < 2 || x > 61 || y > 29)
        return 0xFFFFD000u;
    return x < 32 ? 0xFFE02020u : 0xFF2040E0u;
}

class LayerPicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Stack.Attach(m_Graphic);
        m_Graphic.RegistTexture(m_Backdrop.GetName(), vexatest::MemoryPicture(W, H, &Backdrop));
        m_Graphic.RegistTexture(m_Card.GetName(), vexatest::MemoryPicture(64, 32, &Card));
        m_Graphic.m_TextureFilter = TEXTUREFILTER_POINT;
    }

    boost::shared_ptr<CScriptLayer> AddLayer(const char* name, vexatest::NamedTexture& texture, int priority)
    {
        return layertest::AddPictureLayer(m_List, name, texture, priority);
    }
    // The backdrop covering the screen at rest.
    void AddBackdrop() { AddLayer("bg", m_Backdrop, 100); }

    // One frame: clear, camera, the layers, then the driver's side; the presented pixels are kept.
    void DrawFrame()
    {
        m_Graphic.ClearColor(COLOR_R8G8B8{0, 0, 0});
        m_Graphic.ClearZ(1.0f);
        m_Graphic.SetCamera(m_Camera.GetCamera());
        m_List.Draw(m_Graphic, 0);
        m_Stack.Execute();
        ASSERT_EQ(m_Stack.driver->GetDevice()->FrontBuffer().Width(), static_cast<unsigned>(W));
        layertest::ReadFrontBuffer(m_Stack, m_Pixels);
    }
    std::uint32_t At(int x, int y) const { return m_Pixels[static_cast<std::size_t>(y) * W + x]; }
    vexatest::Image Frame() const { return vexatest::ImageFromXrgb(m_Pixels, W, H); }

    vexatest::DriverStack m_Stack{SCREENMODE{2, W, H, 60, false, true, true}, 1920, 1080};
    CGraphic m_Graphic;
    vexatest::NamedTexture m_Backdrop{"backdrop", W, H};
    vexatest::NamedTexture m_Card{"card", 64, 32};
    CScriptLayerList m_List;
    CSceneCamera m_Camera;
    std::vector<std::uint32_t> m_Pixels;
};

TEST_F(LayerPicturesTest, AtRestAScreenSizedPictureIsTheScreen)
{
    AddBackdrop();
    DrawFrame();
    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            wrong += At(x, y) != (Backdrop(x, y) & 0xFFFFFFu);
    EXPECT_EQ(wrong, 0);
}

TEST_F(LayerPicturesTest, CardsAtRestAndInPriorityOrder)
{
    AddBackdrop();
    // Offset (0, 0): the card hangs below its position, its top-left corner at screen (100, 100).
    auto plain = AddLayer("plain", m_Card, 0);
    plain->SetOffset(0, 0);
    plain->SetPosition(100, 500, 0);
    // Two cards overlapping at equal priority: the earlier one is on top.
    auto first = AddLayer("first", m_Card, 5);
    first->SetOffset(0, 0);
    first->SetPosition(300, 500, 0);
    auto second = AddLayer("second", m_Card, 5);
    second->SetOffset(0, 0);
    second->SetPosition(340, 510, 0);
    second->SetColorG(0, 0);
    // A smaller priority goes on top of both.
    auto top = AddLayer("top", m_Card, -1);
    top->SetOffset(32, 16);
    top->SetPosition(360, 500, 0);
    top->SetAlpha(50, 0);
    DrawFrame();
    EXPECT_EQ(At(100, 100), 0xFFFFFFu);
    EXPECT_EQ(At(99, 100), Backdrop(99, 100) & 0xFFFFFFu);
    EXPECT_EQ(At(100, 99), Backdrop(100, 99) & 0xFFFFFFu);
    EXPECT_EQ(At(163, 131), 0xFFD000u);
    EXPECT_EQ(At(164, 131), Backdrop(164, 131) & 0xFFFFFFu);
    EXPECT_EQ(At(110, 110), 0xE02020u);
    // Where first and second overlap, first shows (screen (345, 125) is first's (45, 25)).
    EXPECT_EQ(At(345, 125), 0x2040E0u);
    // Second, green off, shows beside it and beneath the half-transparent top card.
    EXPECT_EQ(At(398, 118), 0x2000E0u);
    EXPECT_NE(At(380, 105), 0x2000E0u);
    EXPECT_NE(At(380, 105), Backdrop(380, 105) & 0xFFFFFFu);
    vexatest::ExpectFrame(Frame(), 0x80c3625b9d12028aull, "layers_rest_priority");
}

TEST_F(LayerPicturesTest, ScaledAndTurnedCards)
{
    AddBackdrop();
    auto scaled = AddLayer("scaled", m_Card, 0);
    scaled->SetOffset(0, 0);
    scaled->SetPosition(50, 550, 0);
    scaled->Scale(2000, 3000, 0);
    auto turnedZ = AddLayer("turnedz", m_Card, 0);
    turnedZ->SetOffset(32, 16);
    turnedZ->SetPosition(400, 450, 0);
    turnedZ->Rotate(0, 0, 1, 90, 0);
    auto turnedY = AddLayer("turnedy", m_Card, 0);
    turnedY->SetOffset(32, 16);
    turnedY->SetPosition(600, 300, 0);
    turnedY->Scale(3000, 3000, 0);
    turnedY->Rotate(0, 1, 0, 60, 0);
    auto leaning = AddLayer("leaning", m_Card, 0);
    leaning->SetOffset(0, 32);
    leaning->SetPosition(150, 150, 0);
    leaning->DefaultRotate(0, 0, 1, 30);
    leaning->Scale(2000, 1000, 0);
    DrawFrame();
    // Scaled 2 x 3 from its top-left corner at (50, 50).
    EXPECT_EQ(At(50, 50), 0xFFFFFFu);
    EXPECT_EQ(At(57, 61), 0xFFFFFFu);
    EXPECT_EQ(At(177, 145), 0xFFD000u);
    EXPECT_EQ(At(178, 145), Backdrop(178, 145) & 0xFFFFFFu);
    // A quarter turn about z (x toward y) around the card's centre at screen (400, 150): 32 wide,
    // 64 high, its right half on top.
    EXPECT_EQ(At(400, 125), 0x2040E0u);
    EXPECT_EQ(At(400, 175), 0xE02020u);
    EXPECT_EQ(At(380, 150), Backdrop(380, 150) & 0xFFFFFFu);
    // Turned 60 degrees about y, 192 wide becomes 96 wide at depth -83 to 83 seen from the screen's
    // centre: its left edge at x 530.6, its right one, nearer, at 694.6 (and taller).
    EXPECT_EQ(At(529, 300), Backdrop(529, 300) & 0xFFFFFFu);
    EXPECT_EQ(At(533, 300), 0xFFD000u);
    EXPECT_EQ(At(692, 300), 0xFFD000u);
    EXPECT_EQ(At(696, 300), Backdrop(696, 300) & 0xFFFFFFu);
    EXPECT_EQ(At(690, 250), 0xFFD000u);
    EXPECT_EQ(At(535, 250), Backdrop(535, 250) & 0xFFFFFFu);
    vexatest::ExpectFrame(Frame(), 0x6c4c26f3f3308dd4ull, "layers_scaled_turned");
}

TEST_F(LayerPicturesTest, UnderAScrolledAndARolledCamera)
{
    AddBackdrop();
    auto card = AddLayer("card", m_Card, 0);
    card->SetOffset(0, 0);
    card->SetPosition(400, 300, 0);
    // Scrolled 100 right and 50 up: the world moves 100 left and 50 down on the screen.
    m_Camera.ScrollTo(500, 350, 0, 0);
    DrawFrame();
    EXPECT_EQ(At(300, 350), 0xFFFFFFu);
    EXPECT_EQ(At(0, 50), Backdrop(100, 0) & 0xFFFFFFu);
    EXPECT_EQ(At(699, 599), Backdrop(799, 549) & 0xFFFFFFu);
    EXPECT_EQ(At(750, 300), 0u);
    vexatest::ExpectFrame(Frame(), 0xf773e8f53c374de2ull, "layers_camera_scrolled");

    // Rolled a quarter turn about the screen's centre: the world's left is up.
    m_Camera.ScrollTo(400, 300, 0, 0);
    m_Camera.RotateTo(90 * 0.017453292f, 0);
    DrawFrame();
    // The card's top-left corner (world (400, 300)) stays at the centre; its width runs down the
    // screen and its height to the left.
    EXPECT_EQ(At(399, 300), 0xFFFFFFu);
    EXPECT_EQ(At(385, 310), 0xE02020u);
    EXPECT_EQ(At(385, 350), 0x2040E0u);
    // Screen (405, 310) shows world (410, 305): picture pixel (410, 295).
    EXPECT_EQ(At(405, 310), Backdrop(410, 295) & 0xFFFFFFu);
    EXPECT_EQ(At(0, 0), 0u);
    vexatest::ExpectFrame(Frame(), 0xe55072f6be9d95e2ull, "layers_camera_rolled");
}

} // namespace
