// The roster: entry states from the story variables, the cell layout, and the screen and overlay uses.

#include "game/app/scene/LoadPoll.h"
#include "game/app/scene/SceneRecords.h"
#include "game/system/roster/CSceneMeibo.h"

#include "support/ScreenTestApp.h"
#include "tools/imagewriter/ImageWriter.h"
#include "vexa/Graphic/DrawingTestSupport.h"

#include <boost/make_shared.hpp>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace
{
constexpr int ESC = 27;

boost::shared_ptr<CSceneMeibo> Open(vexatest::ScreenTestApp& app, bool overlay)
{
    auto input = boost::make_shared<CSceneMeiboInput>();
    input->m_IsOverlay = overlay ? 1 : 0;
    auto scene = boost::make_shared<CSceneMeibo>();
    app.Open(scene, input);
    return scene;
}

TEST(Roster, EntryCornersFollowTheCellTable)
{
    const struct
    {
        int entry, x, y;
    } cases[] = {{0, 72, 61},   {3, 558, 61},   {4, 72, 151},  {8, 72, 241},  {16, 234, 241},
                 {9, 396, 241}, {10, 558, 241}, {11, 72, 331}, {15, 72, 421}, {19, 558, 421}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(CSceneMeiboImpl::EntryCorner(c.entry).x, c.x);
        EXPECT_EQ(CSceneMeiboImpl::EntryCorner(c.entry).y, c.y);
    }
    // The 20 entries fill the 4 x 5 grid once.
    std::set<std::pair<int, int>> cells;
    for (int i = 0; i < CSceneMeiboImpl::ENTRY_COUNT; ++i)
        cells.insert({CSceneMeiboImpl::EntryCorner(i).x, CSceneMeiboImpl::EntryCorner(i).y});
    EXPECT_EQ(cells.size(), 20u);
}

TEST(Roster, StatesAreASnapshotOfStoryVariables200To219)
{
    vexatest::ScreenTestApp app;
    auto& variables = app.m_Routine.GetImpl().m_StoryVariables;
    for (int i = 0; i < 20; ++i)
        variables[200 + i] = i % 4 == 3 ? -1 : i % 3;
    variables[199] = 2;
    variables[220] = 2;
    auto scene = Open(app, false);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(scene->GetImpl().m_States[i], i % 4 == 3 ? -1 : i % 3) << i;
    variables[200] = 2;
    app.Frames(3);
    EXPECT_EQ(scene->GetImpl().m_States[0], 0);
}

TEST(Roster, TheScreenOpensWithTheMenuSoundAndClosesThreeWays)
{
    for (int way = 0; way < 3; ++way)
    {
        SCOPED_TRACE(way);
        vexatest::ScreenTestApp app;
        auto scene = Open(app, false);
        EXPECT_EQ(app.TakeSounds(), std::vector<int>{3});
        if (way == 0)
            app.Press({ESC});
        else if (way == 1)
            app.RightClick();
        else
        {
            // The close button at (683, 566), 180 x 70: the hit box ends 5 inside each half.
            app.MoveTo(683 - 86, 566);
            EXPECT_TRUE(app.TakeSounds().empty());
            app.MoveTo(683 - 85, 566);
            EXPECT_EQ(app.TakeSounds(), std::vector<int>{0});
            app.Click();
        }
        EXPECT_TRUE(scene->m_IsFinished);
        EXPECT_EQ(app.TakeSounds(), std::vector<int>{2});
    }
}

TEST(Roster, TheOverlayTakesNoInputAndPlaysNothing)
{
    vexatest::ScreenTestApp app;
    auto scene = Open(app, true);
    EXPECT_TRUE(scene->GetImpl().m_Buttons.empty());
    app.Press({ESC});
    app.RightClick();
    app.MoveTo(683, 566);
    app.Click();
    EXPECT_FALSE(scene->m_IsFinished);
    EXPECT_TRUE(app.TakeSounds().empty());
}

// The parts picture in the test's working folder, where the storage finds it.
void PlaceRosterPicture(vexatest::ScreenTestApp& app)
{
    imagewriter::Image image;
    image.width = 940;
    image.height = 990;
    image.rgba.assign(static_cast<std::size_t>(940 * 990 * 4), 255);
    const std::filesystem::path path = app.m_Folder / "system/Meibo/Parts01.png";
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(imagewriter::WriteBytes(path, imagewriter::EncodePNG(image, true)));
}

// The primitives one Draw of the scene posts.
int DrawCalls(vexatest::ScreenTestApp& app, CSceneMeibo& scene)
{
    app.m_Frame.messages.clear();
    scene.Draw(app.GetGraphic());
    int calls = 0;
    for (const std::string& line : drawingtest::Describe(app.m_Frame))
        calls += line.rfind("DP ", 0) == 0 ? 1 : 0;
    return calls;
}

TEST(Roster, EachStateDrawsItsPicturesAndTheOverlayOnlyTheSheetAndEntries)
{
    // States 0 (blank face), 1 (blank, face, plate), 2 (and the stamp), 3 and -1 (nothing); the other
    // fifteen entries blank.
    const int states[5] = {0, 1, 2, 3, -1};
    const int entries = 1 + 3 + 4 + 0 + 0 + 15;
    for (const bool overlay : {true, false})
    {
        SCOPED_TRACE(overlay);
        vexatest::ScreenTestApp app;
        PlaceRosterPicture(app);
        for (int i = 0; i < 5; ++i)
            app.m_Routine.GetImpl().m_StoryVariables[200 + i] = states[i];
        auto scene = Open(app, overlay);
        ASSERT_FALSE(IsStillLoading(scene->GetImpl().m_Parts));
        ASSERT_EQ(scene->GetImpl().m_Parts.GetSize().w, 940);
        // The sheet and the entries; the screen use adds the dimming and the close button.
        EXPECT_EQ(DrawCalls(app, *scene), 1 + entries + (overlay ? 0 : 2));
    }
}

} // namespace
