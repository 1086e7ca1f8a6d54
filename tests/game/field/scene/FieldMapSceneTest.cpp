// The field map scene: its frame order, mouse and keys, pace button, footsteps, countdown, captions and
// resume record, driven frame by frame on the scene manager.

#include "FieldSceneApp.h"

#include "game/app/save/CSystemData.h"
#include "game/field/location/CFieldMapBase.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace
{
using fieldscenetest::FieldSceneApp;
using Impl = CSceneFieldMapImpl;
using Vexa::POINT2DI;

// The field map scene is run on a test application, one frame at a time, with mouse and keys set
// by the tests. The usual course is to start a story, place characters in it, open the map on it,
// feed input for a frame and then look at the hero, the cursor, the sounds, the scene stack or the
// recorded draws. Story changes made before opening are what the scene is built from; later ones
// reach it through its frames or through Resume. Small helpers translate between screen points,
// drawing space (screen plus scroll) and map cells of 8 units.
constexpr int VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;
// The map most tests open. Tests that need the record and the story to disagree use map 31 beside
// it.
constexpr int START_MAP = 1;

// Turns a text into the hex digits of its Shift-JIS bytes, so the expected captions can be written
// in plain ASCII and do not depend on the encoding of the source.
std::string Hex(const Vexa::mstring& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The byte has to be unsigned: as a negative char, c >> 4 would be negative and index in front
    // of the table.
    for (const unsigned char c : Vexa::String::ToSJIS(text))
    {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The drawing-space point of a map cell's centre.
POINT2DI DrawPointOfCell(POINT2DI cell)
{
    // Cell (3, 7) has its centre at (3 * 8 + 4, 7 * 8 + 4) = (28, 60), which is drawn at (28 + 60,
    // (60 - 28) / 2) = (88, 16).
    const int u = cell.x * 8 + 4, v = cell.y * 8 + 4;
    return POINT2DI{u + v, (v - u) / 2};
}

// A screen point (away from the pace button and every character) whose cell passes the test.
std::optional<POINT2DI> FindScreenCell(FieldSceneApp& app, const std::function<bool(POINT2DI)>& wanted)
{
    Impl& scene = app.FieldMap();
    // The scan goes in steps of 4 pixels and returns the first hit from the top. x stops below
    // 680, which keeps clear of the pace button that begins at 710.
    for (int y = 20; y < 580; y += 4)
        for (int x = 20; x < 680; x += 4)
        {
            // The result is a screen point, but the cell depends on the scroll, so a point found
            // here holds only while the map has not scrolled on.
            const POINT2DI draw{scene.m_Scroll.x + x, scene.m_Scroll.y + y};
            const POINT2DI cell = Impl::CellOf(draw);
            // A character in front would take the click instead of the ground, so such points are
            // passed over.
            if (wanted(cell) && scene.PickCharacter(draw) == nullptr)
                return POINT2DI{x, y};
        }
    return std::nullopt;
}

class FieldMapTest : public ::testing::Test
{
protected:
    // The story has to exist before the map is opened, since the scene is built on its hero and
    // hit map. Calling Open again gives a fresh story with an idle hero.
    void Open(bool exits = true)
    {
        app.NewStory(START_MAP);
        app.OpenFieldMap(START_MAP, -1, exits);
    }
    // Fetched from the story at each use and not kept, so it follows a new story or another map.
    const CQuarterMapFile& Hits() { return app.Story().m_HitMap.GetHitMap(); }
    CCharaHero& Hero() { return app.Story().m_Hero; }

    FieldSceneApp app;
};

TEST(FieldMapCaptions, MapsOneToSixteenHaveTheirPlaceNames)
{
    // Places 8 and 9 share one name. The rows from 0 on lie outside 1 to 16 and give an empty
    // caption instead of an error.
    const std::pair<int, const char*> cases[] = {
        {1, "914F92EB"},      // 前庭
        {2, "8D5A8EC997A0"},  // 校舎裏
        {3, "8BB38EBA"},      // 教室
        {8, "959093B98AD9"},  // 武道館
        {9, "959093B98AD9"},  // 武道館
        {11, "82518261"},     // ２Ｂ
        {16, "95948EBA938F"}, // 部室棟
        {0, ""},
        {17, ""},
        {42, ""},
        {-1, ""},
    };
    for (const auto& [map, hex] : cases)
        EXPECT_EQ(Hex(Impl::CaptionOf(map)), hex) << map;
    EXPECT_EQ(Hex(CSceneFieldSelectImpl::GetCaption()), "83748342815B838B8368835A838C834E8367");
}

TEST(FieldMapCells, TheCellUnderAPointHalvesTowardZero)
{
    // The cell is ((x / 2 - y) / 8, (x / 2 + y) / 8) in integers. For (1360, 40) that is 640 / 8 =
    // 80 and 720 / 8 = 90. For (-3, 5) it is -6 / 8 and 4 / 8, both 0, where rounding down would
    // have given -1 for the first.
    const struct
    {
        POINT2DI draw, cell;
    } cases[] = {
        {{0, 0}, {0, 0}},  {{16, 0}, {1, 1}},    {{17, 0}, {1, 1}},      {{0, 8}, {-1, 1}},
        {{-3, 5}, {0, 0}}, {{-17, 0}, {-1, -1}}, {{1360, 40}, {80, 90}},
    };
    for (const auto& c : cases)
    {
        const POINT2DI cell = Impl::CellOf(c.draw);
        EXPECT_EQ(cell.x, c.cell.x) << c.draw.x << "," << c.draw.y;
        EXPECT_EQ(cell.y, c.cell.y) << c.draw.x << "," << c.draw.y;
    }
    // A cell's centre maps back to the cell.
    for (const POINT2DI cell : {POINT2DI{3, 7}, POINT2DI{40, 12}, POINT2DI{100, 95}})
    {
        // Cell (3, 7) is drawn at (88, 16) and comes back as (44 - 16) / 8 = 3 and (44 + 16) / 8 =
        // 7, the remainder of 4 being cut off both times.
        const POINT2DI back = Impl::CellOf(DrawPointOfCell(cell));
        EXPECT_EQ(back.x, cell.x);
        EXPECT_EQ(back.y, cell.y);
    }
}

TEST_F(FieldMapTest, TheFadeRunsOver36FramesAfterReady)
{
    Open();
    const auto fadeAlpha = [this]() -> int
    {
        // Searched from the back, because an earlier fill may cover the screen too. A frame
        // without such a fill counts as alpha 0, so the fade may end by drawing nothing.
        const auto draws = app.DrawnFrame();
        // The fade is the last full-screen fill.
        for (auto d = draws.rbegin(); d != draws.rend(); ++d)
            if (d->texture.empty() && d->v.size() >= 4 && d->v[1].x - d->v[0].x > 700)
                return d->Alpha();
        return 0;
    };
    EXPECT_EQ(fadeAlpha(), 255);
    app.Frames(18);
    // Half of the 36 frames are over: 255 * 18 / 36 = 127.5, cut to 127.
    EXPECT_EQ(fadeAlpha(), 127);
    app.Frames(18);
    EXPECT_EQ(fadeAlpha(), 0);
}

TEST_F(FieldMapTest, FootstepsEvery16WalkingFramesKeptWhileStanding)
{
    Open();
    Impl& scene = app.FieldMap();
    // A walk long enough; the countdown is 15 exactly in the frames the footstep plays.
    std::optional<POINT2DI> far =
        FindScreenCell(app, [this](POINT2DI c) { return !Hits().IsWall(c) && !Hits().IsExit(c); });
    ASSERT_TRUE(far);
    std::vector<int> played;
    int walking = 0;
    app.Story().WalkHeroTo(POINT2DI{scene.m_Scroll.x + 20, scene.m_Scroll.y + 560});
    // The walk has to yield 40 walking frames within 200; the limit keeps a hero who does not move
    // from hanging the test.
    for (int f = 0; f < 200 && walking < 40; ++f)
    {
        const int before = scene.m_FootstepCountdown;
        app.Frame();
        // Pattern 0 is standing. Such frames are left out, since the rhythm is counted in walking
        // frames.
        if (Hero().m_Info.m_Pattern == 0)
            continue;
        // A footstep shows as the countdown going from 0 back to its full value. Running from 15
        // down to 0 and restarting takes 16 frames, hence 0, 16 and 32.
        if (before == 0 && scene.m_FootstepCountdown == Impl::FOOTSTEP_INTERVAL)
            played.push_back(walking);
        ++walking;
    }
    ASSERT_GE(walking, 40);
    EXPECT_EQ(played, (std::vector<int>{0, 16, 32}));
    // Standing keeps the count: it goes on where it stopped when he walks again.
    for (int f = 0; f < 3000 && Hero().m_Info.m_Pattern != 0; ++f)
        app.Frame();
    ASSERT_EQ(Hero().m_Info.m_Pattern, 0);
    // The count is neither reset nor run down while he stands, so short stops do not change the
    // rhythm of the steps.
    const int kept = scene.m_FootstepCountdown;
    app.Frames(10);
    EXPECT_EQ(scene.m_FootstepCountdown, kept);
}

TEST_F(FieldMapTest, ARightClickOpensTheMenuBeforeTheFieldStep)
{
    Open();
    Impl& scene = app.FieldMap();
    app.Story().WalkHeroTo(POINT2DI{scene.m_Scroll.x + 100, scene.m_Scroll.y + 500});
    // A few frames of walking first: a hero who stood still anyway would prove nothing about the
    // order within the frame.
    app.Frames(3);
    const POINT2DI before = Hero().m_Info.GetPoint();
    ASSERT_NE(Hero().m_Info.m_Pattern, 0);
    // The button is down for a single frame, so the menu is asked for once.
    app.m_MouseDriver->right = true;
    app.Frame();
    app.m_MouseDriver->right = false;
    // The menu is pushed in that frame and the hero did not move in it.
    EXPECT_EQ(app.StackIds().back(), SCENE_FADEOUT);
    EXPECT_EQ(app.m_Sounds, (std::vector<int>{3}));
    // He was in the middle of a walk, so the same position means that the click was handled before
    // the walking step and the rest of the frame was left out.
    EXPECT_EQ(Hero().m_Info.GetPoint().x, before.x);
    EXPECT_EQ(Hero().m_Info.GetPoint().y, before.y);
    // Under the menu the field map stands still.
    app.Frames(10);
    EXPECT_EQ(Hero().m_Info.GetPoint().x, before.x);
    EXPECT_EQ(Hero().m_Info.GetPoint().y, before.y);
}

TEST_F(FieldMapTest, WallsAndClosedExitsTakeNoClickAndShowCursorOne)
{
    for (const bool exits : {false, true})
    {
        SCOPED_TRACE(exits);
        Open(exits);
        // The points are looked up again after each Open, as they depend on the scroll of the
        // scene just opened.
        const auto wall = FindScreenCell(app, [this](POINT2DI c) { return Hits().IsWall(c); });
        const auto exit =
            FindScreenCell(app, [this](POINT2DI c) { return !Hits().IsWall(c) && Hits().IsExit(c); });
        const auto ground =
            FindScreenCell(app, [this](POINT2DI c) { return !Hits().IsWall(c) && !Hits().IsExit(c); });
        // Wall and ground are required. An exit need not be in view, so its checks below run only
        // when one was found.
        ASSERT_TRUE(wall && ground);
        app.Click(wall->x, wall->y);
        // The last cursor mode set is 1 where a click is refused, 2 over an open exit and 0 over
        // ground.
        EXPECT_EQ(app.m_Cursor.m_Mode.back(), 1);
        EXPECT_TRUE(Hero().GetPath().empty());
        EXPECT_EQ(Hero().GetWalkMode(), CCharaHero::WALKMODE_IDLE);
        if (exit)
        {
            app.MoveTo(exit->x, exit->y);
            EXPECT_EQ(app.m_Cursor.m_Mode.back(), exits ? 2 : 1);
            app.Click(exit->x, exit->y);
            // Both sides are truth values: the hero stays idle exactly when the exits are closed.
            EXPECT_EQ(Hero().GetWalkMode() == CCharaHero::WALKMODE_IDLE, !exits);
        }
        app.Click(ground->x, ground->y);
        EXPECT_EQ(app.m_Cursor.m_Mode.back(), 0);
        EXPECT_NE(Hero().GetWalkMode(), CCharaHero::WALKMODE_IDLE);
        // A click just outside the screen is never taken.
        Open(exits);
        // x = 800 is the first column past the right edge and y = -1 the first row above the top.
        // The map was opened anew because the ground click had set the hero walking.
        app.Click(800, 300);
        app.Click(300, -1);
        EXPECT_EQ(Hero().GetWalkMode(), CCharaHero::WALKMODE_IDLE);
    }
}

// A character id whose talk script at clock 0 passes the test.
int TalkId(CGameRoutineImpl& story, const std::function<bool(int)>& wanted)
{
    // Starts at 1 because 0 is the hero's own id. The first match is returned, or -1 if no id
    // below 500 fits, which callers check before they use it.
    for (int id = 1; id < 500; ++id)
        if (wanted(story.GetTalkScript(id)))
            return id;
    return -1;
}

TEST_F(FieldMapTest, AClickOnATalkingCharacterWalksUpToItAndPlaysTheTalkSound)
{
    app.NewStory(START_MAP);
    CGameRoutineImpl& story = app.Story();
    // For the mouse script 0 already counts as talking; only a negative number means silent. The
    // arrow keys draw this line differently.
    const int talker = TalkId(story, [](int s) { return s >= 0; });
    const int silent = TalkId(story, [](int s) { return s < 0; });
    ASSERT_GT(talker, 0);
    ASSERT_GT(silent, 0);
    const POINT2DI hero = story.m_Hero.m_Info.GetEndPoint();
    // The characters are added before the map is opened, because the scene makes its list of
    // character objects from the story at that moment. They stand 48 units away on different axes,
    // so their rectangles can be pointed at separately.
    story.AddNpc(hero.x + 48, hero.y, 0, talker, 0, 0, 0, 4);
    story.AddNpc(hero.x, hero.y + 48, 0, silent, 0, 0, 0, 4);
    app.OpenFieldMap(START_MAP);
    Impl& scene = app.FieldMap();
    CharaObject* talking = nullptr;
    CharaObject* mute = nullptr;
    // Taken by reference, as the addresses of the scene's own objects are kept. They hold until
    // that list is rebuilt.
    for (CharaObject& c : scene.m_Charas)
    {
        if (c.m_pChara->m_CharaId == talker)
            talking = &c;
        if (c.m_pChara->m_CharaId == silent)
            mute = &c;
    }
    ASSERT_TRUE(talking && mute);
    const auto centreOf = [&scene](CharaObject& c)
    {
        // The hit rectangle is in drawing space; taking off the scroll gives the screen point the
        // mouse needs.
        const Vexa::RECT2DI r = c.GetHitRect();
        return POINT2DI{r.x + r.w / 2 - scene.m_Scroll.x, r.y + r.h / 2 - scene.m_Scroll.y};
    };
    // The silent one is never highlighted.
    const POINT2DI m = centreOf(*mute);
    app.MoveTo(m.x, m.y);
    EXPECT_NE(scene.m_pHovered, mute);
    EXPECT_EQ(mute->m_IsBlink, 0);
    // Worked out only now, after the first move has run, so that it uses the current scroll.
    const POINT2DI t = centreOf(*talking);
    app.MoveTo(t.x, t.y);
    EXPECT_EQ(scene.m_pHovered, talking);
    EXPECT_EQ(talking->m_IsBlink, 1);
    EXPECT_EQ(app.m_Cursor.m_Mode.back(), 0);
    app.Click(t.x, t.y);
    // The walk is aimed at the character and not at the ground cell under the mouse.
    EXPECT_EQ(Hero().GetWalkMode(), CCharaHero::WALKMODE_CHARA);
}

TEST_F(FieldMapTest, AnArrowKeyStepsOrWalksToATalkingNpcInTheProbeSquare)
{
    const int keys[] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
    // One offset for each key in the same order, 16 units or two cells away in the direction the
    // key walks.
    const POINT2DI offsets[] = {{-16, 0}, {0, -16}, {16, 0}, {0, 16}};
    int tested = 0;
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        app.NewStory(START_MAP);
        CGameRoutineImpl& story = app.Story();
        const POINT2DI hero = story.m_Hero.m_Info.GetEndPoint();
        const POINT2DI at{hero.x + offsets[k].x, hero.y + offsets[k].y};
        // A wall there would stop both the step and the walk, so this direction is skipped. The
        // count at the end makes sure that at least one was tested.
        if (story.m_HitMap.GetHitMap().IsWall(POINT2DI{at.x / 8, at.y / 8}))
            continue;
        // A key needs a script above 0, while the mouse is content with 0. Ids of both sorts are
        // looked up to test the border between them.
        const int talker = TalkId(story, [](int s) { return s > 0; });
        const int zero = TalkId(story, [](int s) { return s == 0; });
        ASSERT_GT(talker, 0);
        story.AddNpc(at.x, at.y, 0, zero > 0 ? zero : talker, 0, 0, 0, 4);
        app.OpenFieldMap(START_MAP);
        // Script 0 is not enough for a key: he steps instead.
        story.m_HeroMoved = 0;
        app.Hold({keys[k]});
        app.Frame();
        app.Release();
        // The flag is set for a plain step and for a walk up to an NPC alike. Only the walk mode
        // tells the two apart.
        EXPECT_EQ(story.m_HeroMoved, 1);
        // Without an id of script 0 a talker stands there instead, and the walk mode is then left
        // unchecked.
        if (zero > 0)
        {
            EXPECT_NE(Hero().GetWalkMode(), CCharaHero::WALKMODE_CHARA);
        }
        // A talking NPC there is walked to.
        app.NewStory(START_MAP);
        // The same place with a fresh story, so the NPC from the first half is gone and the hero
        // is idle again. The reference taken above is used on, so NewStory has to renew the story
        // in place.
        story.AddNpc(at.x, at.y, 0, talker, 0, 0, 0, 4);
        app.OpenFieldMap(START_MAP);
        story.m_HeroMoved = 0;
        app.Hold({keys[k]});
        app.Frame();
        app.Release();
        EXPECT_EQ(story.m_HeroMoved, 1);
        EXPECT_EQ(Hero().GetWalkMode(), CCharaHero::WALKMODE_CHARA);
        ++tested;
    }
    EXPECT_GT(tested, 0);
}

TEST_F(FieldMapTest, ThePaceButtonTogglesTheWalkAndBlocksTheField)
{
    Open();
    Impl& scene = app.FieldMap();
    CSystemData& settings = app.GetSystemData();
    // A new story begins with the slow walk, 4 frames for a cell; the fast one takes 2.
    ASSERT_EQ(settings.m_Record.fieldSlowWalk, 1);
    EXPECT_EQ(Hero().m_Info.m_FramesPerCell, 4);
    // The middle of the button, whose area starts at (710, 502): 710 + 70 / 2 = 745 and 502 + 86 /
    // 2 = 545.
    app.MoveTo(745, 545);
    EXPECT_EQ(scene.m_OverButton, 1);
    // Over the button the arrow keys do nothing.
    app.Story().m_HeroMoved = 0;
    app.Hold({VK_LEFT});
    app.Frame();
    app.Release();
    EXPECT_EQ(app.Story().m_HeroMoved, 0);
    // One click has to change four places together: the scene's flag, the saved setting, the
    // hero's speed and the look of the button. If one is left behind, they disagree until the next
    // Resume.
    app.Click(745, 545);
    EXPECT_EQ(scene.m_SlowWalk, 0);
    EXPECT_EQ(settings.m_Record.fieldSlowWalk, 0);
    EXPECT_EQ(Hero().m_Info.m_FramesPerCell, 2);
    EXPECT_EQ(scene.PaceLook().m_Highlight, 0);
    EXPECT_EQ(Hero().GetWalkMode(), CCharaHero::WALKMODE_IDLE); // the click never reached the ground
    // The edges of the 70 x 86 area.
    const struct
    {
        // Left and top edge belong to the area, right and bottom edge do not: 710 + 70 = 780 and
        // 502 + 86 = 588 are the first points outside.
        int x, y;
        bool over;
    } edges[] = {{710, 545, true}, {709, 545, false}, {779, 545, true}, {780, 545, false},
                 {745, 502, true}, {745, 501, false}, {745, 587, true}, {745, 588, false}};
    for (const auto& e : edges)
    {
        app.MoveTo(e.x, e.y);
        EXPECT_EQ(scene.m_OverButton, e.over ? 1 : 0) << e.x << "," << e.y;
    }
    // Resume takes the setting the config screen may have changed.
    settings.m_Record.fieldSlowWalk = 1;
    // Only the saved setting was changed, so the scene, the hero and the button can learn of it
    // from this call alone.
    scene.Resume();
    EXPECT_EQ(scene.m_SlowWalk, 1);
    EXPECT_EQ(Hero().m_Info.m_FramesPerCell, 4);
    EXPECT_EQ(scene.PaceLook().m_Highlight, 1);
}

// The countdown icons drawn: their centres' x.
std::vector<int> CountdownIcons(FieldSceneApp& app, int* headers)
{
    std::vector<int> xs;
    *headers = 0;
    for (const fieldtest::DRAW& d : app.DrawnFrame())
    {
        // The size check comes before vertices 1 and 2 are read. Other parts of the same picture
        // are told apart by their size further down.
        if (d.texture != "system\\fieldmap\\parts01.png" || d.v.size() < 4)
            continue;
        // The half rounds to the nearest pixel. Without it a difference of 47.999 would be cut to
        // 47 and the icon missed.
        const int w = static_cast<int>(d.v[1].x - d.v[0].x + 0.5f);
        const int h = static_cast<int>(d.v[2].y - d.v[0].y + 0.5f);
        if (w == 48 && h == 48)
            xs.push_back(static_cast<int>(d.X()) + 24);
        if (w == 160 && h == 48)
            ++*headers;
    }
    return xs;
}

TEST_F(FieldMapTest, TheCountdownShowsItsIconsUpToTwenty)
{
    // The picture has to be there before the map is opened, and large enough for the parts cut out
    // of it.
    app.m_Bench.PutPicture("system\\FieldMap\\Parts01.png", 512, 512);
    Open();
    // More than the 36 frames of the opening fade, so the frame is looked at in its settled state.
    app.Frames(40);
    const struct
    {
        // The icons run leftward from 775, 40 pixels apart: a countdown of 3 gives 775, 735 and
        // 695. At 0 or below the header goes too.
        int countdown;
        std::vector<int> icons;
        int headers;
    } cases[] = {
        {0, {}, 0},
        {-5, {}, 0},
        {3, {775, 735, 695}, 1},
        {1000000000, {}, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.countdown);
        app.Story().m_StoryVariables[CGameRoutineImpl::VAR_FIELD_COUNTDOWN] = c.countdown;
        int headers = 0;
        const std::vector<int> icons = CountdownIcons(app, &headers);
        EXPECT_EQ(headers, c.headers);
        if (c.countdown == 1000000000)
        {
            ASSERT_EQ(icons.size(), static_cast<std::size_t>(Impl::MAX_COUNTDOWN_ICONS));
            // With the limit of 20 the last icon stands at 775 - 760 = 15, still on the screen.
            // Without a limit this countdown would ask for a thousand million draws.
            EXPECT_EQ(icons.back(), 775 - 40 * 19);
        }
        else
        {
            EXPECT_EQ(icons, c.icons);
        }
    }
    // The limit applies to the drawing; the story's own value is left as it was.
    EXPECT_EQ(app.Story().m_StoryVariables[CGameRoutineImpl::VAR_FIELD_COUNTDOWN], 1000000000);
}

TEST_F(FieldMapTest, TheResumeRecordRoundTripsAndBadRecordsRebuildFromTheGame)
{
    app.NewStory(31);
    // The story says closed while the map is opened with open exits. This shows later which source
    // a value came from: 1 from the scene or its record, 0 from the story.
    app.Story().m_ExitsEnabled = 0;
    app.OpenFieldMap(31, 7, true);
    std::vector<unsigned char> bytes;
    app.FieldMap().SaveState(bytes);
    // Three 32-bit numbers, lowest byte first: the map, the music and the exit flag.
    EXPECT_EQ(bytes, (std::vector<unsigned char>{31, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0}));

    const auto restore = [this](const std::vector<unsigned char>& data)
    {
        // The scene is made outside the scene manager, so the application pointer has to be set by
        // hand before LoadState can reach the story.
        auto scene = boost::make_shared<CSceneFieldMap>();
        scene->m_pApp = &app;
        scene->LoadState(data);
        return scene;
    };
    // Another place of the record is built as it says, whatever the game state holds.
    bytes[0] = 1;
    auto again = restore(bytes);
    EXPECT_EQ(again->GetImpl().m_MapIndex, 1);
    EXPECT_EQ(again->GetImpl().m_BGMNo, 7);
    EXPECT_EQ(again->GetImpl().m_ExitsEnabled, 1);

    const int fieldBgm = app.Story().GetFieldBGM(31);
    // An empty record, one that is a byte short of 12, and two of full length whose map has no
    // location.
    const std::vector<unsigned char> bad[] = {
        {},
        {1, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0},
        {42, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0},
        {23, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0},
    };
    for (const auto& data : bad)
    {
        SCOPED_TRACE(data.size());
        // Each bad record has to add a warning of its own, so the lines are counted before every
        // restore.
        const std::size_t warned = app.m_Warnings.Lines().size();
        auto rebuilt = restore(data);
        // The values come from the story now: its place 31, the music that belongs to it and the
        // closed exits, and nothing of the record is mixed in.
        EXPECT_EQ(rebuilt->GetImpl().m_MapIndex, 31);
        EXPECT_EQ(rebuilt->GetImpl().m_BGMNo, fieldBgm);
        EXPECT_EQ(rebuilt->GetImpl().m_ExitsEnabled, 0);
        EXPECT_GT(app.m_Warnings.Lines().size(), warned);
    }
}

TEST_F(FieldMapTest, AMapWithoutALocationIsRefusedNamingTheIndex)
{
    app.NewStory(START_MAP);
    // 23 lies between usable numbers, so a plain range check would let it through.
    for (const int map : {0, 42, 23, -1, 99})
    {
        auto input = boost::make_shared<CSceneFieldMapInput>();
        input->m_MapIndex = map;
        auto scene = boost::make_shared<CSceneFieldMap>();
        scene->m_pApp = &app;
        try
        {
            // Unlike a bad resume record, a bad index given on opening is not replaced by the
            // story's place but thrown.
            scene->Initialize(input);
            ADD_FAILURE() << map;
        }
        catch (const Vexa::CException& e)
        {
            EXPECT_NE(Vexa::String::ToSJIS(e.GetMessage()).find(std::to_string(map)), std::string::npos);
        }
    }
}

TEST_F(FieldMapTest, ResumedAfterTheGameStateWasGivenBackItDrawsTheCharactersThatAreThere)
{
    // A failed load under the menu gives the story state back from a copy: the characters the scene
    // held are gone, and Resume binds it to the ones there are.
    app.NewStory(START_MAP);
    CGameRoutineImpl& story = app.Story();
    const POINT2DI hero = story.m_Hero.m_Info.GetEndPoint();
    story.AddNpc(hero.x + 48, hero.y, 0, 120, 0, 0, 0, 4);
    // The copy is made between the two additions, so it holds the hero and the first NPC, while
    // the scene is opened with three characters.
    const boost::shared_ptr<IGameRoutine> kept = app.m_Routine.Clone();
    story.AddNpc(hero.x - 48, hero.y, 0, 121, 0, 0, 0, 4);
    app.OpenFieldMap(START_MAP);
    Impl& scene = app.FieldMap();
    ASSERT_EQ(scene.m_Charas.size(), 3u);
    // From here until Resume the scene's objects may point at characters that are gone, so no
    // frame is run in between.
    app.m_Routine.Assign(*kept);
    scene.Resume();
    std::vector<CHARAINFO*> list;
    story.GetCharaList(list);
    ASSERT_EQ(scene.m_Charas.size(), list.size());
    // Addresses are compared and not ids: an object bound to an old character with the same id
    // would be wrong.
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(scene.m_Charas[i].m_pChara, list[i]);
    ASSERT_NE(scene.m_pHero, nullptr);
    EXPECT_EQ(scene.m_pHero->m_pChara->m_CharaId, 0);
    // Updating and drawing go through the new pointers, the hero's included.
    app.Frames(5);
    app.DrawnFrame();
}

TEST_F(FieldMapTest, APendingSceneEndsTheFieldMapInItsFrameBeforeInput)
{
    Open();
    Impl& scene = app.FieldMap();
    // The request is made before the frame and the key is held in that same frame, so the two
    // compete for it.
    app.Story().SetNextSceneFieldSelect();
    app.Story().m_HeroMoved = 0;
    app.Hold({VK_DOWN});
    app.Frame();
    app.Release();
    EXPECT_TRUE(scene.m_pOwner->m_IsFinished);
    EXPECT_EQ(app.Story().m_HeroMoved, 0);
    // The HUD has not moved on either, so the frame was left before that step as well.
    EXPECT_EQ(scene.m_HudOffset.nowstep, 0);
    // The finished scene is replaced in the next frame, not in the one that ended it.
    app.Frame();
    EXPECT_EQ(app.StackIds().front(), SCENE_FIELDSELECT);
}

} // namespace
