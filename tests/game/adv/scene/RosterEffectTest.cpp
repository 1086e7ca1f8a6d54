// Effect 3: the roster screen run as an overlay inside an effect layer, made through the roster maker that
// this floor gives the layers.

#include "game/adv/layer/CLayerDrawEffect.h"
#include "game/adv/layer/CLayerErase.h"
#include "game/adv/layer/LayerEffects3To7.h"
#include "game/adv/scene/CLayerDrawEffect003.h"
#include "game/system/roster/CSceneMeibo.h"

#include "fixtures/GameAppFixture.h"
#include "fixtures/GraphicsFixtures.h"
#include "fixtures/WorkingDir.h"
#include "support/GoldenFrame.h"
#include "support/ScreenTestApp.h"
#include "tools/imagewriter/ImageWriter.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/DrawingTestSupport.h"
#include "vexa/Storage/CStorage.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace
{
vexatest::ScreenTestApp* g_App = nullptr;

// The roster's parts picture in the folder where the storage finds it: a ramp in x and y with a checker, so
// that every region the sheet shows is its own.
void PlaceRosterPicture(const std::filesystem::path& folder)
{
    imagewriter::Image image;
    image.width = 940;
    image.height = 990;
    image.rgba.resize(static_cast<std::size_t>(940 * 990 * 4));
    for (int y = 0; y < 990; ++y)
        for (int x = 0; x < 940; ++x)
        {
            std::uint8_t* p = &image.rgba[static_cast<std::size_t>((y * 940 + x) * 4)];
            p[0] = static_cast<std::uint8_t>(x * 255 / 939);
            p[1] = static_cast<std::uint8_t>(y * 255 / 989);
            p[2] = (x / 40 + y / 40) % 2 ? 0xC0 : 0x30;
            p[3] = 255;
        }
    std::filesystem::create_directories(folder / "system/Meibo");
    ASSERT_TRUE(
        imagewriter::WriteBytes(folder / "system/Meibo/Parts01.png", imagewriter::EncodePNG(image, true)));
}

boost::shared_ptr<CLayerDrawEffectBase> MakeForTheTestApp()
{
    return MakeRosterEffect(g_App);
}

class RosterEffectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_App = &m_App;
        m_Before = SetRosterEffectMaker(&MakeForTheTestApp);
        PlaceRosterPicture(m_App.m_Folder.Path());
    }
    void TearDown() override
    {
        SetRosterEffectMaker(m_Before);
        g_App = nullptr;
    }

    void WaitLoaded(ILayerDraw& holder)
    {
        const auto start = std::chrono::steady_clock::now();
        while (holder.IsLoading() && std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(holder.IsLoading());
    }

    vexatest::ScreenTestApp m_App;
    RosterEffectMaker m_Before = nullptr;
};

TEST_F(RosterEffectTest, TheHolderShowsTheRosterAsAnOverlayOfTheApplication)
{
    m_App.m_Routine.GetImpl().m_StoryVariables[200] = 2; // entry 0 stamped
    CLayerDrawEffect holder;
    holder.Create(3, Vexa::CDataTag());
    auto* effect = dynamic_cast<CLayerDrawEffect003*>(holder.GetEffect().get());
    ASSERT_NE(effect, nullptr);
    CSceneMeibo& roster = *effect->GetScene();
    EXPECT_EQ(roster.m_pApp, &m_App);
    EXPECT_EQ(roster.GetImpl().m_IsOverlay, 1);
    EXPECT_EQ(roster.GetImpl().m_States[0], 2);
    WaitLoaded(holder);
    EXPECT_EQ(roster.GetImpl().m_Parts.GetSize().w, 940);

    // The overlay plays nothing and never finishes; the holder steps and draws it.
    for (int i = 0; i < 5; ++i)
        holder.Update();
    EXPECT_FALSE(roster.m_IsFinished);
    EXPECT_TRUE(m_App.TakeSounds().empty());
    m_App.m_Frame.messages.clear();
    CLayerErase erase;
    holder.Draw(erase, LAYERDRAWINFO(), m_App.GetGraphic(), 1);
    int calls = 0;
    for (const std::string& line : drawingtest::Describe(m_App.m_Frame))
        calls += line.rfind("DP ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(calls, 1 + 4 + 19) << "the sheet, the stamped entry (blank, face, plate, stamp), 19 blanks";
}

TEST_F(RosterEffectTest, WithoutAnApplicationOrAMakerThereIsNoEffect)
{
    EXPECT_EQ(MakeRosterEffect(nullptr), nullptr);
    SetRosterEffectMaker(nullptr);
    CLayerDrawEffect holder;
    holder.Create(3, Vexa::CDataTag());
    EXPECT_EQ(holder.GetEffect(), nullptr);
    EXPECT_FALSE(holder.IsLoading());
}

// The overlay drawn through the software device: the sheet and its entries in screen pixels, nothing else.
TEST(RosterEffectPicture, TheSheetAndItsEntriesOverTheScreen)
{
    vexatest::ScopedWorkingDir folder;
    PlaceRosterPicture(folder.Path());
    Vexa::CStorage storage;
    storage.Initialize();
    vexatest::StoryGameApp app;
    for (int i = 0; i < 20; ++i)
        app.m_Routine.GetImpl().m_StoryVariables[200 + i] = i % 3;
    // Made last, the drawing front end is the one the loaded pictures register with.
    vexatest::DriverStack stack{Vexa::SCREENMODE{2, 800, 600, 60, false, true, true}, 1920, 1080};
    Vexa::CGraphicEx graphic;
    stack.Attach(graphic);
    graphic.m_TextureFilter = Vexa::TEXTUREFILTER_POINT;

    CLayerDrawEffect003 effect;
    effect.Setup(&app);
    const auto start = std::chrono::steady_clock::now();
    while (effect.IsLoading() && std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(effect.IsLoading());
    stack.Execute();
    std::vector<std::uint32_t> pixels(800u * 600u);
    for (const int frame : {0, 60})
    {
        for (int i = 0; i < frame; ++i)
            effect.Update();
        graphic.ClearColor(Vexa::COLOR_R8G8B8{0x20, 0x20, 0x20});
        graphic.ClearZ(1.0f);
        effect.Draw(graphic);
        stack.Execute();
        platform::d3d9::Surface& front = stack.driver->GetDevice()->FrontBuffer();
        for (int y = 0; y < 600; ++y)
            std::memcpy(&pixels[static_cast<std::size_t>(y) * 800], front.Row(y), 800 * 4);
        for (std::uint32_t& p : pixels)
            p &= 0xFFFFFFu;
        // The sheet stands still: the same picture after a second of frames.
        vexatest::ExpectFrame(vexatest::ImageFromXrgb(pixels, 800, 600), 0xf907b146b4d68990ull,
                              "effect3-frame" + std::to_string(frame));
    }
}

} // namespace
