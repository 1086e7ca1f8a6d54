// The field map and the field select through the game program on the demo data set: a quick save made
// on the scene, its bytes changed where a run needs another countdown, exit setting or set of markers,
// loaded back with the quick-load key, then scripted input, the scene log and captured frames.

#include "support/GoldenFrame.h"
#include "support/ProgramRun.h"

#include "game/app/save/CSystemData.h"
#include "game/field/select/CSceneFieldSelect.h"
#include "game/story/records/CSceneFieldSelectInput.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#ifdef VEXA_CONTENT_GAME_DIR
namespace
{
namespace fs = std::filesystem;
using vexatest::Image;
using vexatest::ReadFile;
using vexatest::WriteFile;

// The game-state record: the hero's point, then the story variables, 32 bits each.
constexpr std::size_t HERO_AT = 8, VARIABLES_AT = 20;
constexpr int FIELD_COUNTDOWN = 220;
// The field map's resume record: the map, the music, the exit setting.
constexpr std::size_t EXITS_AT = 8;
// The field select's resume record: the countdown.
constexpr std::size_t SELECT_COUNTDOWN_AT = 4;

std::int32_t IntAt(const std::string& bytes, std::size_t at)
{
    std::int32_t v = 0;
    if (bytes.size() >= at + 4)
        std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

void PutInt(std::string& bytes, std::size_t at, std::int32_t v)
{
    ASSERT_GE(bytes.size(), at + 4);
    std::memcpy(bytes.data() + at, &v, 4);
}

// Input lines at frames of a run.
class Script
{
public:
    Script& Move(int frame, int x, int y)
    {
        return Line(frame, "move " + std::to_string(x) + " " + std::to_string(y));
    }
    // The pointer there two frames before, the button down and up.
    Script& Click(int frame, int x, int y, const char* button = "left")
    {
        Move(frame - 2, x, y);
        Line(frame, std::string("down ") + button);
        return Line(frame + 1, std::string("up ") + button);
    }
    Script& Key(int frame, const std::string& name)
    {
        Line(frame, "keydown " + name);
        return Line(frame + 1, "keyup " + name);
    }
    // Keys that go down in the same frame.
    Script& Keys(int frame, const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            Line(frame, "keydown " + name);
        for (const std::string& name : names)
            Line(frame + 1, "keyup " + name);
        return *this;
    }
    const std::string& Text() const { return m_Text; }

private:
    Script& Line(int frame, const std::string& what)
    {
        m_Text += std::to_string(frame) + " " + what + "\n";
        return *this;
    }
    std::string m_Text;
};

// A box of pixels: [x, x + w) by [y, y + h).
struct BOX
{
    int x, y, w, h;
};

BOX Around(int x, int y, int half)
{
    return BOX{x - half, y - half, 2 * half, 2 * half};
}

bool SameIn(const Image& a, const Image& b, const BOX& box)
{
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x)
        {
            const std::size_t p = (static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)) * 4;
            if (std::memcmp(&a.rgba[p], &b.rgba[p], 4) != 0)
                return false;
        }
    return true;
}

// Every pixel where the pictures differ lies inside one of the boxes.
bool DifferOnlyIn(const Image& a, const Image& b, const std::vector<BOX>& boxes)
{
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
        {
            const std::size_t p = (static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)) * 4;
            if (std::memcmp(&a.rgba[p], &b.rgba[p], 4) == 0)
                continue;
            bool inside = false;
            for (const BOX& box : boxes)
                inside = inside || (box.x <= x && x < box.x + box.w && box.y <= y && y < box.y + box.h);
            if (!inside)
            {
                ADD_FAILURE() << "differs at " << x << "," << y;
                return false;
            }
        }
    return true;
}

// One run of the program in a data folder of its own (kept across runs of the same object: the quick
// save of one run is loaded by the next).
struct FIELDRUN
{
    vexatest::TempDir data;
    vexatest::TempDir captures;
    vexatest::PROGRAMRUN run;

    fs::path Saves() const { return data.Path() / "TORVENIK" / "Pemmick" / "Larkspin2 Trial"; }
    std::string Game() const { return ReadFile(Saves() / "game999.dat"); }
    std::string Resume() const { return ReadFile(Saves() / "resume999.dat"); }
    void WriteResume(const std::string& bytes) const { WriteFile(Saves() / "resume999.dat", bytes); }
    void WriteGame(const std::string& bytes) const { WriteFile(Saves() / "game999.dat", bytes); }

    Image Picture(int frame) const
    {
        char name[32];
        std::snprintf(name, sizeof(name), "frame%05d.png", frame);
        const std::optional<Image> image = vexatest::ReadPng(captures.Path() / name);
        EXPECT_TRUE(image) << "no capture of frame " << frame;
        return image ? *image : Image{800, 600, std::vector<std::uint8_t>(800 * 600 * 4, 0)};
    }
    fs::path CaptureOf(int frame) const
    {
        char name[32];
        std::snprintf(name, sizeof(name), "frame%05d.png", frame);
        return captures.Path() / name;
    }

    // The settings and saves another run left.
    void CopySaves(const FIELDRUN& from) const
    {
        fs::create_directories(Saves());
        fs::copy(from.Saves(), Saves(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    // Window mode at 800 x 600, so that the input's points are the screen's.
    void WriteSettings() const
    {
        fs::create_directories(Saves());
        auto settings = std::make_unique<CSystemData>();
        settings->m_Record.isSupportReport = 0;
        settings->m_Record.screenMode = 2;
        WriteFile(Saves() / "system.dat",
                  std::string(reinterpret_cast<const char*>(settings->Bytes()), CSystemData::RECORD_SIZE));
    }

    // The program from the start scene with the input, the frames captured and the scene log kept.
    void Start(int scene, int map, int clock, int frameLimit, const Script& script,
               const std::set<int>& frames)
    {
        std::map<std::string, std::string> options = {{"XDG_DATA_HOME", data.Path().string()},
                                                      {"VEXA_START_SCENE", std::to_string(scene)},
                                                      {"VEXA_START_MAP", std::to_string(map)},
                                                      {"VEXA_START_CLOCK", std::to_string(clock)}};
        std::string list;
        for (const int f : frames)
        {
            // Piece by piece: in Release GCC 12 warns falsely (-Wrestrict) on a literal plus
            // std::to_string.
            if (!list.empty())
                list += ',';
            list += std::to_string(f);
        }
        if (!list.empty())
        {
            options["VEXA_CAPTURE_FRAMES"] = list;
            options["VEXA_CAPTURE_DIR"] = captures.Path().string();
        }
        run = vexatest::RunProgram(VEXA_CONTENT_GAME_DIR, frameLimit, script.Text(), options);
        ASSERT_EQ(run.code, 0) << run.console;
    }
};

constexpr int SCENE_FIELDMAP = 8, SCENE_FIELDSELECT = 9;
// The quick save on a started scene, and the quick load on the field map of a run started at pass 0.
constexpr int SAVE_AT = 150, LOAD_AT = 150;

// A quick save of the scene of a start (the field map of map 1, or the field select of the clock).
void QuickSave(FIELDRUN& run, int scene, int clock)
{
    run.WriteSettings();
    run.Start(scene, 1, clock, SAVE_AT + 20, Script().Key(SAVE_AT, "F5"), {});
    ASSERT_TRUE(fs::exists(run.Saves() / "resume999.dat")) << run.run.console;
}

// The saved scene loaded at LOAD_AT on a field map started on the night yard, then the input.
void QuickLoad(FIELDRUN& run, int frameLimit, Script script, const std::set<int>& frames)
{
    script.Key(LOAD_AT, "F6");
    run.Start(SCENE_FIELDMAP, 31, 0, frameLimit, script, frames);
}

// Where the field map of map 1 stands after the load (settled: faded in, the countdown row slid down).
constexpr int SETTLED = 240;
// On the front yard with the hero at (532, 1524) the view is at the bottom of the map: exit cells at
// (400, 545), walls along the bottom edge, open ground at (300, 300).
constexpr int NEAR_EXIT_X = 532, NEAR_EXIT_Y = 1524;
constexpr Vexa::POINT2DI WALL{400, 580}, EXIT{400, 545}, GROUND{300, 300};

// The cursor's arrow hangs right and below the pointer.
BOX CursorBox(const Vexa::POINT2DI& point)
{
    return BOX{point.x, point.y, std::min(34, 800 - point.x), std::min(34, 600 - point.y)};
}

// The cursor's marks are centred on the pointer: animation 1's red cross over a wall or an exit not to be
// used, animation 2's green arrow into a door over a usable exit.
BOX MarkBox(const Vexa::POINT2DI& point)
{
    const int x = std::max(0, point.x - 17), y = std::max(0, point.y - 17);
    return BOX{x, y, std::min(800, point.x + 17) - x, std::min(600, point.y + 17) - y};
}
constexpr std::uint8_t CROSS_RED[3] = {224, 58, 48}, DOOR_GREEN[3] = {72, 196, 96};

// The points of the box (as offsets from its corner) whose pixel has the colour.
std::set<std::pair<int, int>> PointsOf(const Image& image, const BOX& box, const std::uint8_t (&rgb)[3])
{
    std::set<std::pair<int, int>> points;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x)
        {
            const std::size_t p = (static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)) * 4;
            if (std::memcmp(&image.rgba[p], rgb, 3) == 0)
                points.insert({x - box.x, y - box.y});
        }
    return points;
}

TEST(FieldMapRun, AWallOrAClosedExitTakesNoClickUnderTheCrossAndAnOpenExitShowsTheDoor)
{
    FIELDRUN save;
    QuickSave(save, SCENE_FIELDMAP, 0);
    std::string game = save.Game();
    PutInt(game, HERO_AT, NEAR_EXIT_X);
    PutInt(game, HERO_AT + 4, NEAR_EXIT_Y);
    const std::string resume = save.Resume();
    ASSERT_EQ(resume.size(), 12u);
    ASSERT_EQ(resume[EXITS_AT], 1);

    const Script script = Script()
                              .Move(SETTLED, WALL.x, WALL.y)
                              .Click(SETTLED + 10, WALL.x, WALL.y)
                              .Move(SETTLED + 20, EXIT.x, EXIT.y)
                              .Click(SETTLED + 30, EXIT.x, EXIT.y)
                              .Move(SETTLED + 40, GROUND.x, GROUND.y)
                              .Key(SETTLED + 60, "F5");
    const int overWall = SETTLED + 4, overExit = SETTLED + 24, overGround = SETTLED + 44;
    for (const bool exits : {false, true})
    {
        SCOPED_TRACE(exits);
        FIELDRUN run;
        run.CopySaves(save);
        run.WriteGame(game);
        std::string bytes = resume;
        bytes[EXITS_AT] = exits ? 1 : 0;
        run.WriteResume(bytes);
        QuickLoad(run, SETTLED + 200, script, {overWall, overExit, overGround});
        const Image wall = run.Picture(overWall), exit = run.Picture(overExit);
        // A wall shows the cross whatever the exit setting.
        const auto crossOverWall = PointsOf(wall, MarkBox(WALL), CROSS_RED);
        EXPECT_GE(crossOverWall.size(), 60u);
        EXPECT_TRUE(PointsOf(wall, MarkBox(WALL), DOOR_GREEN).empty());
        if (exits)
        {
            // Over the usable exit the door, not the cross; the same click walks the hero onto the exit and
            // the field select follows.
            EXPECT_GE(PointsOf(exit, MarkBox(EXIT), DOOR_GREEN).size(), 40u);
            EXPECT_TRUE(PointsOf(exit, MarkBox(EXIT), CROSS_RED).empty());
            vexatest::ExpectFrame(exit, 0xda019a1480b99492, "fieldmap_over_open_exit");
            EXPECT_EQ(run.run.sceneLog.find(" 8 -> 9"), run.run.sceneLog.find(' ')) << run.run.sceneLog;
            continue;
        }
        // Nothing was decided and the hero stands where he was loaded.
        EXPECT_EQ(run.run.sceneLog, "");
        const std::string after = run.Game();
        EXPECT_EQ(IntAt(after, HERO_AT), NEAR_EXIT_X);
        EXPECT_EQ(IntAt(after, HERO_AT + 4), NEAR_EXIT_Y);
        // The closed exit shows the very cross of the wall; with the pointer on the ground the arrow is
        // there and neither mark is anywhere near the wall or the exit.
        EXPECT_EQ(PointsOf(exit, MarkBox(EXIT), CROSS_RED), crossOverWall);
        EXPECT_TRUE(PointsOf(exit, MarkBox(EXIT), DOOR_GREEN).empty());
        const Image ground = run.Picture(overGround);
        for (const Vexa::POINT2DI& point : {WALL, EXIT})
        {
            EXPECT_TRUE(PointsOf(ground, MarkBox(point), CROSS_RED).empty());
            EXPECT_TRUE(PointsOf(ground, MarkBox(point), DOOR_GREEN).empty());
        }
        EXPECT_FALSE(SameIn(ground, wall, CursorBox(GROUND)));
        vexatest::ExpectFrame(wall, 0xf06d01fba14d8e18, "fieldmap_over_wall");
        vexatest::ExpectFrame(exit, 0xfd52b8e45348b435, "fieldmap_over_closed_exit");
    }
}

// The field map's countdown row: the label, then one icon a unit from x 775 leftward by 40, centred at
// y 70, 48 pixels square; at most 20 icons whatever the story variable holds, which is kept.
TEST(FieldMapRun, TheCountdownShowsOneIconAUnitFromTheRightAndNoMoreThanFit)
{
    FIELDRUN save;
    QuickSave(save, SCENE_FIELDMAP, 0);
    const std::string game = save.Game();
    ASSERT_EQ(IntAt(game, VARIABLES_AT + 4 * FIELD_COUNTDOWN), 0);
    const BOX label{635, 10, 160, 48};
    // The icon boxes below the label's bottom.
    const auto icon = [](int k) { return BOX{775 - 40 * k - 8, 62, 16, 28}; };
    const auto iconArea = [](int k) { return BOX{775 - 40 * k - 24, 46, 48, 48}; };
    std::map<int, Image> shown;
    std::map<int, std::string> kept;
    for (const int countdown : {0, 3, 1000000000})
    {
        FIELDRUN run;
        run.CopySaves(save);
        std::string bytes = game;
        PutInt(bytes, VARIABLES_AT + 4 * FIELD_COUNTDOWN, countdown);
        run.WriteGame(bytes);
        QuickLoad(run, SETTLED + 30, Script().Key(SETTLED + 10, "F5"), {SETTLED});
        shown[countdown] = run.Picture(SETTLED);
        kept[countdown] = run.Game();
    }
    const struct
    {
        int countdown, icons;
        std::uint64_t hash;
    } cases[] = {{3, 3, 0x99acc3779add3e55}, {1000000000, 20, 0x24153a1e97d33db1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.countdown);
        const Image& picture = shown[c.countdown];
        std::vector<BOX> drawn = {label};
        for (int k = 0; k < c.icons; ++k)
        {
            EXPECT_FALSE(SameIn(picture, shown[0], icon(k))) << "icon " << k;
            drawn.push_back(iconArea(k));
        }
        if (c.icons < 20)
        {
            EXPECT_TRUE(SameIn(picture, shown[0], icon(c.icons)));
        }
        EXPECT_TRUE(DifferOnlyIn(picture, shown[0], drawn));
        EXPECT_EQ(IntAt(kept[c.countdown], VARIABLES_AT + 4 * FIELD_COUNTDOWN), c.countdown);
        vexatest::ExpectFrame(picture, c.hash, "fieldmap_countdown_" + std::to_string(c.icons));
    }
}

// ---- The field select

using SelectImpl = CSceneFieldSelectImpl;

// The pass that draws the first frame of the field select started at pass 0 (its frame 1).
constexpr int SELECT_FIRST_PASS = 62;
// The loaded field select has slid its characters and countdown in by then.
constexpr int SELECT_SETTLED = 260;

CSceneFieldSelectInput RecordInput(const std::string& bytes)
{
    CSceneFieldSelectInput input;
    EXPECT_TRUE(SelectImpl::FromBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()), input));
    return input;
}

std::string RecordBytes(const CSceneFieldSelectInput& input)
{
    const std::vector<unsigned char> bytes = SelectImpl::ToBytes(input, input.m_BGMNo);
    return std::string(bytes.begin(), bytes.end());
}

// The field select of clock 9999 quick-saved, then loaded as the input says.
struct SelectLoad
{
    SelectLoad()
    {
        QuickSave(save, SCENE_FIELDSELECT, 9999);
        offered = RecordInput(save.Resume());
    }
    void Load(FIELDRUN& run, const CSceneFieldSelectInput& input, int frameLimit, const Script& script,
              const std::set<int>& frames)
    {
        run.CopySaves(save);
        run.WriteResume(RecordBytes(input));
        QuickLoad(run, frameLimit, script, frames);
    }

    FIELDRUN save;
    CSceneFieldSelectInput offered;
};

TEST(FieldSelectRun, ButtonIOfTheTwentyOneOfClock9999StartsGrowingAtFrame31Plus10I)
{
    SelectLoad saved;
    ASSERT_EQ(saved.offered.m_Markers.size(), 21u);
    const int buttons[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    std::set<int> frames;
    const auto passOf = [](int frame) { return SELECT_FIRST_PASS + frame - 1; };
    for (const int i : buttons)
        for (const int d : {-1, 0, 1})
            frames.insert(passOf(31 + 10 * i + d));
    FIELDRUN run;
    run.WriteSettings();
    run.Start(SCENE_FIELDSELECT, 1, 9999, passOf(31 + 10 * 20 + 10), Script(), frames);
    for (const int i : buttons)
    {
        SCOPED_TRACE(i);
        const int slot = saved.offered.m_Markers[static_cast<std::size_t>(i)].placeSlot;
        const Vexa::POINT2DI at = SelectImpl::SLOT_POSITIONS[slot];
        const BOX box = Around(at.x, at.y, 5);
        const int begin = passOf(31 + 10 * i);
        // Nothing until its growth begins at scale 0; a frame later it shows.
        EXPECT_TRUE(SameIn(run.Picture(begin), run.Picture(begin - 1), box));
        EXPECT_FALSE(SameIn(run.Picture(begin + 1), run.Picture(begin), box));
    }
    vexatest::ExpectFrame(run.Picture(passOf(31 + 10 * 13 + 1)), 0xb8735325b619a3fb,
                          "fieldselect_popping_13");
}

// Four buttons at slots 21, 4, 22 and 20: (428, 533), (420, 430), (428, 585), (428, 486). The pointer
// on a button gives it the focus; the arrow keys move it; Return chooses the focused one.
TEST(FieldSelectRun, TheArrowKeysMoveTheFocusInTheirOrdersAndReturnChoosesIt)
{
    SelectLoad saved;
    CSceneFieldSelectInput input = saved.offered;
    input.m_Markers.resize(4);
    const int slots[] = {21, 4, 22, 20};
    for (std::size_t k = 0; k < 4; ++k)
    {
        input.m_Markers[k].placeSlot = slots[k];
        input.m_Markers[k].picture = 0;
        input.m_Markers[k].flag2 = 0;
    }
    const auto destinationAt = [&input](int slot)
    {
        for (const auto& m : input.m_Markers)
            if (m.placeSlot == slot)
                return m.destination;
        return -1;
    };
    const struct
    {
        const char* name;
        Vexa::POINT2DI hover;
        std::vector<std::vector<std::string>> keys; // the keys going down together, frame after frame
        int chosenSlot;
    } cases[] = {
        {"right twice", {420, 430}, {{"Right"}, {"Right"}}, 21},
        {"right on the greatest x wraps", {428, 585}, {{"Right"}}, 4},
        {"left and right together move right", {420, 430}, {{"Left", "Right"}}, 20},
        {"down then up", {420, 430}, {{"Down"}, {"Up"}, {"Up"}}, 22},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Script script;
        script.Move(SELECT_SETTLED, c.hover.x, c.hover.y);
        int frame = SELECT_SETTLED + 10;
        for (const auto& keys : c.keys)
        {
            script.Keys(frame, keys);
            frame += 6;
        }
        script.Key(frame + 6, "Return");
        FIELDRUN run;
        saved.Load(run, input, frame + 40, script, {});
        const std::string& log = run.run.sceneLog;
        const std::string chosen = " 9 " + std::to_string(destinationAt(c.chosenSlot)) + " -> ";
        EXPECT_NE(log.find(chosen), std::string::npos) << log;
        EXPECT_EQ(std::stoi(log), frame + 8) << log; // the frame after Return went up
    }
}

// The characters' row along the bottom ends with the last at x 730, 80 apart; the countdown marks go from
// x 772 leftward by 45, centred at y 67, 40 pixels square.
TEST(FieldSelectRun, TheCharacterRowAndTheCountdownMarksStandWhereTheyEnd)
{
    SelectLoad saved;
    const auto loaded = [&saved](const std::vector<int>& ids, int countdown)
    {
        CSceneFieldSelectInput input = saved.offered;
        input.m_CharaIds = ids;
        input.m_FieldCountdown = countdown;
        FIELDRUN run;
        saved.Load(run, input, SELECT_SETTLED + 10, Script(), {SELECT_SETTLED});
        return run.Picture(SELECT_SETTLED);
    };
    const Image none = loaded({}, 0);
    const struct
    {
        std::vector<int> ids;
        std::vector<int> xs;
        std::uint64_t hash;
    } rows[] = {{{0, 1}, {650, 730}, 0xf217aa76f4208b7a},
                {{0, 1, 2, 3, 4}, {410, 490, 570, 650, 730}, 0xa16944e986502e79}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.ids.size());
        const Image picture = loaded(row.ids, 0);
        std::vector<BOX> drawn;
        for (const int x : row.xs)
        {
            EXPECT_FALSE(SameIn(picture, none, BOX{x - 4, 500, 8, 60})) << x;
            drawn.push_back(BOX{x - 40, 420, 80, 180});
        }
        EXPECT_TRUE(SameIn(picture, none, BOX{row.xs.front() - 84, 500, 8, 60}));
        EXPECT_TRUE(DifferOnlyIn(picture, none, drawn));
        vexatest::ExpectFrame(picture, row.hash, "fieldselect_row_" + std::to_string(row.ids.size()));
    }
    const Image marks = loaded({}, 3);
    const auto mark = [](int k) { return BOX{772 - 45 * k - 6, 60, 12, 24}; };
    std::vector<BOX> drawn = {BOX{635, 10, 160, 40}};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_FALSE(SameIn(marks, none, mark(k))) << k;
        drawn.push_back(Around(772 - 45 * k, 67, 20));
    }
    EXPECT_TRUE(SameIn(marks, none, mark(3)));
    EXPECT_TRUE(DifferOnlyIn(marks, none, drawn));
    vexatest::ExpectFrame(marks, 0x6bb8dae1987bc5e5, "fieldselect_countdown_3");
}

// The story offers no place at clock 0: no button takes the click, and the right button still opens the
// menu.
TEST(FieldSelectRun, WithoutMarkersNothingIsChosenAndTheRightButtonOpensTheMenu)
{
    FIELDRUN run;
    run.WriteSettings();
    const int click = SELECT_FIRST_PASS + 60, menu = click + 20;
    const Script script = Script().Click(click, 420, 430).Click(menu, 420, 430, "right");
    run.Start(SCENE_FIELDSELECT, 1, 0, menu + 80, script, {menu - 1, menu + 60});
    EXPECT_EQ(run.run.sceneLog, "");
    const Image before = run.Picture(menu - 1);
    const Image underMenu = run.Picture(menu + 60);
    EXPECT_FALSE(SameIn(before, underMenu, BOX{0, 0, 800, 600}));
    vexatest::ExpectFrame(underMenu, 0xe177cc693871793, "fieldselect_empty_menu");
}

} // namespace
#endif
