// The route player's reading of route files and its choices on small fixtures: which choice, which
// cell, which point of a character, which button.

#include "game/app/RoutePlayer.h"

#include "game/app/scene/SceneId.h"
#include "game/field/select/CSceneFieldSelect.h"
#include "game/system/placeholder/CScenePlaceholder.h"

#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/GUI/CGUIButton.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
using namespace RoutePlay;
using Vexa::POINT2DI;
using Vexa::RECT2DI;

std::pair<int, int> P(POINT2DI p)
{
    return {p.x, p.y};
}

STEP Step(STEPKIND kind, int value, std::vector<std::pair<int, int>> variables = {}, int line = 0)
{
    STEP s;
    s.kind = kind;
    s.value = value;
    s.variables = std::move(variables);
    s.line = line;
    return s;
}

TEST(RoutePlayer, ReadsTheActionStepsAndSkipsExpectationsAndComments)
{
    std::istringstream in("# a comment\n"
                          "new\n"
                          "expect next 3 100\n"
                          "end 100   # trailing comment\n"
                          "end 105 V221=1 V240=28\n"
                          "\n"
                          "talk 516\n"
                          "event 940\n"
                          "exit\n"
                          "choose 9\n"
                          "mini 0\n"
                          "movie\n");
    std::vector<STEP> steps;
    std::string error;
    ASSERT_TRUE(ReadRoute(in, steps, error)) << error;
    const std::vector<STEP> expected = {
        Step(STEPKIND::NEW, 0, {}, 2),
        Step(STEPKIND::END, 100, {}, 4),
        Step(STEPKIND::END, 105, {{221, 1}, {240, 28}}, 5),
        Step(STEPKIND::TALK, 516, {}, 7),
        Step(STEPKIND::EVENT, 940, {}, 8),
        Step(STEPKIND::EXIT, 0, {}, 9),
        Step(STEPKIND::CHOOSE, 9, {}, 10),
        Step(STEPKIND::MINI, 0, {}, 11),
        Step(STEPKIND::MOVIE, 0, {}, 12),
    };
    EXPECT_EQ(steps, expected);
}

TEST(RoutePlayer, ALineItCannotReadNamesItsLine)
{
    for (const char* bad : {"talk\n", "talk x\n", "mini 2\n", "end 105 V221\n", "end 105 X1=2\n",
                            "end 105 V-1=2\n", "exit 3\n", "walk 4\n", "end\n", "choose 1 2\n"})
    {
        std::istringstream in(std::string("new\n") + bad);
        std::vector<STEP> steps;
        std::string error;
        EXPECT_FALSE(ReadRoute(in, steps, error)) << bad;
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << bad << " -> " << error;
    }
}

TEST(RoutePlayer, EachStepEndsWithTheDecisionAfterItsOwnScene)
{
    struct CASE
    {
        STEPKIND kind;
        std::vector<int> ending;
    };
    const std::vector<CASE> cases = {
        {STEPKIND::NEW, {SCENE_TITTLE}},
        {STEPKIND::END, {SCENE_ADV}},
        {STEPKIND::TALK, {SCENE_FIELDMAP}},
        {STEPKIND::EVENT, {SCENE_FIELDMAP}},
        {STEPKIND::EXIT, {SCENE_FIELDMAP}},
        {STEPKIND::CHOOSE, {SCENE_FIELDSELECT}},
        {STEPKIND::MINI, {4, 5, 6, 7, 11, 12, 13, 14, 15}},
        {STEPKIND::MOVIE, {SCENE_MOVIE}},
    };
    for (const CASE& c : cases)
        for (int id = 2; id <= 29; ++id)
        {
            const bool ends = std::find(c.ending.begin(), c.ending.end(), id) != c.ending.end();
            EXPECT_EQ(IsEndedBy(Step(c.kind, 1), id), ends) << static_cast<int>(c.kind) << " " << id;
        }
}

Vexa::mstring Sjis(const std::string& bytes)
{
    return Vexa::String::FromASCII(bytes.c_str());
}

TEST(RoutePlayer, AChoicesTextNamesTheVariablesItSets)
{
    using SETS = std::vector<std::pair<int, int>>;
    EXPECT_EQ(AssignmentsIn(Sjis("V240=28")), (SETS{{240, 28}}));
    EXPECT_EQ(AssignmentsIn(Sjis("V221=1+V252=1+V253=1")), (SETS{{221, 1}, {252, 1}, {253, 1}}));
    EXPECT_EQ(AssignmentsIn(Sjis("go V221=-1 now")), (SETS{{221, -1}}));
    for (const char* none : {"", "yes", "V=1", "V221", "W221=1", "V2x1=1", "V221=1x"})
        EXPECT_EQ(AssignmentsIn(Sjis(none)), SETS{}) << none;
    // Double-byte characters between words are no part of them.
    Vexa::mstring wide = Sjis("V240=28");
    wide.push_back(0x82A0);
    wide += Sjis("V221=1");
    EXPECT_EQ(AssignmentsIn(wide), (SETS{{240, 28}, {221, 1}}));
}

TEST(RoutePlayer, TheChoiceIsTheOneThatSetsWhatTheStepNames)
{
    using CHOICES = std::vector<std::optional<Vexa::mstring>>;
    const auto texts = [](std::initializer_list<const char*> list)
    {
        CHOICES out;
        for (const char* t : list)
            out.push_back(t ? std::optional<Vexa::mstring>(Sjis(t)) : std::nullopt);
        return out;
    };
    const CHOICES branch = texts({"V240=28", "V240=29", "V240=27", "V240=26"});
    const CHOICES three = texts({"V221=1", "V221=1+V255=1", "V221=0"});
    struct CASE
    {
        CHOICES choices;
        STEP step;
        int expected;
    };
    const std::vector<CASE> cases = {
        // The branch choice of 387.
        {branch, Step(STEPKIND::END, 387, {{240, 28}}), 0},
        {branch, Step(STEPKIND::END, 387, {{240, 27}}), 2},
        {branch, Step(STEPKIND::END, 387, {{240, 26}}), 3},
        // The script result: named 1, or 0 when the step does not name it.
        {texts({"V221=1", "V221=0"}), Step(STEPKIND::END, 105, {{221, 1}}), 0},
        {texts({"V221=1", "V221=0"}), Step(STEPKIND::END, 123), 1},
        // The choice that sets more of what the step names wins; one that sets a variable the step does
        // not name (to something other than 0) does not agree.
        {three, Step(STEPKIND::END, 1318, {{221, 1}, {255, 1}}), 1},
        {three, Step(STEPKIND::END, 1318, {{221, 1}}), 0},
        {three, Step(STEPKIND::END, 1318), 2},
        // A choice that cannot be taken is never clicked, even when it agrees.
        {texts({nullptr, "V221=0", "V240=28"}), Step(STEPKIND::END, 387, {{240, 28}}), 2},
        // Nothing agrees, or no choice names anything: the first that can be taken.
        {texts({nullptr, "V240=5", "V240=6"}), Step(STEPKIND::END, 387, {{240, 28}}), 1},
        {texts({"yes", "no"}), Step(STEPKIND::END, 387, {{240, 28}}), 0},
        {texts({nullptr, nullptr}), Step(STEPKIND::END, 387, {{240, 28}}), -1},
        {CHOICES{}, Step(STEPKIND::END, 387), -1},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(PickChoice(cases[i].choices, cases[i].step), cases[i].expected) << "case " << i;
}

// A hit map from rows of characters: '#' wall, 'E' exit, '.' ground.
struct MapFixture
{
    explicit MapFixture(std::initializer_list<const char*> rows)
    {
        for (const char* row : rows)
        {
            width = static_cast<int>(std::strlen(row));
            for (const char* c = row; *c; ++c)
                bytes.push_back(*c == '#' ? 0x80 : *c == 'E' ? 0x40 : 0x00);
            ++height;
        }
    }
    CELLS Cells() const { return CELLS{&bytes, width, height}; }

    std::vector<std::uint8_t> bytes;
    int width = 0;
    int height = 0;
};

TEST(RoutePlayer, ThePathGoesAroundWallsToTheNearestExit)
{
    const MapFixture map({
        "..#...E",
        "..#.###",
        "..#....",
        "....#.E",
    });
    const CELLS cells = map.Cells();
    const auto exit = [&](POINT2DI c) { return cells.IsExit(c); };
    const std::vector<POINT2DI> path = PathToNearest(cells, POINT2DI{0, 0}, exit);
    // Down the left side, along the bottom row, up and along row 2 to the nearer exit (6, 3): 11 steps.
    ASSERT_EQ(path.size(), 12u);
    EXPECT_EQ(P(path.front()), P(POINT2DI{0, 0}));
    EXPECT_EQ(P(path.back()), P(POINT2DI{6, 3}));
    for (std::size_t i = 1; i < path.size(); ++i)
    {
        EXPECT_EQ(std::abs(path[i].x - path[i - 1].x) + std::abs(path[i].y - path[i - 1].y), 1);
        EXPECT_FALSE(cells.IsWall(path[i])) << path[i].x << "," << path[i].y;
    }
    // The start is a goal: a path of one cell. Outside the map and walled in: no path.
    EXPECT_EQ(PathToNearest(cells, POINT2DI{6, 0}, exit).size(), 1u);
    EXPECT_TRUE(PathToNearest(cells, POINT2DI{-1, 0}, exit).empty());
    const MapFixture closed({"..#E", "..#."});
    EXPECT_TRUE(
        PathToNearest(closed.Cells(), POINT2DI{0, 0}, [&](POINT2DI c) { return closed.Cells().IsExit(c); })
            .empty());
    // Cells outside read as walls, inside the map as their bytes.
    EXPECT_TRUE(cells.IsWall(POINT2DI{7, 0}));
    EXPECT_TRUE(cells.IsWall(POINT2DI{0, -1}));
    EXPECT_FALSE(cells.IsWall(POINT2DI{1, 1}));
}

// The number of turns along a path of side-by-side cells.
int Turns(const std::vector<POINT2DI>& path)
{
    int turns = 0;
    for (std::size_t i = 2; i < path.size(); ++i)
        turns += path[i].x - path[i - 1].x != path[i - 1].x - path[i - 2].x ||
                 path[i].y - path[i - 1].y != path[i - 1].y - path[i - 2].y;
    return turns;
}

TEST(RoutePlayer, TheFewTurnsPathTurnsAsLittleAsItCanAndKeepsToPassableCells)
{
    const MapFixture map({
        "........",
        "........",
        "........",
        ".......E",
    });
    const CELLS cells = map.Cells();
    const auto exit = [&](POINT2DI c) { return cells.IsExit(c); };
    const auto any = [](POINT2DI) { return true; };
    const std::vector<POINT2DI> path = PathWithFewTurns(cells, POINT2DI{0, 0}, any, exit);
    // Ten steps whichever way: one turn (across, then down, or down, then across).
    ASSERT_EQ(path.size(), 11u);
    EXPECT_EQ(Turns(path), 1);
    EXPECT_EQ(P(path.front()), P(POINT2DI{0, 0}));
    EXPECT_EQ(P(path.back()), P(POINT2DI{7, 3}));
    // Row 3 closed left of column 6 and cell (7, 1) closed: the fewest turns left are two, still over ten
    // steps, and no closed cell is entered.
    const auto open = [](POINT2DI c) { return !(c.y == 3 && c.x < 6) && !(c.x == 7 && c.y == 1); };
    const std::vector<POINT2DI> around = PathWithFewTurns(cells, POINT2DI{0, 0}, open, exit);
    ASSERT_EQ(around.size(), 11u);
    EXPECT_EQ(Turns(around), 2);
    EXPECT_EQ(P(around.back()), P(POINT2DI{7, 3}));
    for (std::size_t i = 1; i < around.size(); ++i)
    {
        EXPECT_TRUE(open(around[i])) << around[i].x << "," << around[i].y;
        EXPECT_EQ(std::abs(around[i].x - around[i - 1].x) + std::abs(around[i].y - around[i - 1].y), 1);
    }
    // Nothing passable toward the exit, off the map, or walled in: no path; the start a goal: itself.
    EXPECT_TRUE(PathWithFewTurns(
                    cells, POINT2DI{0, 0}, [](POINT2DI) { return false; }, exit)
                    .empty());
    EXPECT_TRUE(PathWithFewTurns(cells, POINT2DI{8, 0}, any, exit).empty());
    EXPECT_EQ(PathWithFewTurns(cells, POINT2DI{7, 3}, any, exit).size(), 1u);
}

TEST(RoutePlayer, ACellIsUnseenOnlyOutsideEveryGuardsSightInAllFourDirections)
{
    // A guard at (600, 400): it looks 400 units along x either way, 300 toward smaller y and 400 toward
    // larger y, 50 to each side. The cases are cell centres (8c + 4).
    const std::vector<POINT2DI> guard = {{600, 400}};
    const auto cellAt = [](int x, int y) { return POINT2DI{x / 8, y / 8}; };
    struct CASE
    {
        int x, y;
        bool unseen;
    };
    const CASE cases[] = {
        {196, 420, true},  {204, 420, false}, // toward smaller x: from x 200
        {996, 396, false}, {1004, 396, true}, // toward larger x: up to 999
        {620, 100, false}, {620, 92, true},   // toward smaller y: from y 100
        {620, 796, false}, {620, 804, true},  // toward larger y: up to 799
        {652, 300, true},  {644, 300, false}, // beside the view toward smaller y (x 550 to 649)
        {500, 348, true},  {500, 356, false}, // beside the view along x (y 350 to 449)
        {652, 452, true},  {644, 452, false}, // off every line, and just on one
        {612, 404, false},                    // beside the guard
    };
    for (const CASE& c : cases)
        EXPECT_EQ(UnseenByAnyTurn(guard, cellAt(c.x, c.y)), c.unseen) << c.x << "," << c.y;
    // Every guard counts.
    EXPECT_FALSE(UnseenByAnyTurn({{2000, 2000}, {600, 400}}, cellAt(204, 420)));
    EXPECT_TRUE(UnseenByAnyTurn({}, cellAt(600, 400)));
}

TEST(RoutePlayer, AStraightRunEndsWhereThePathFirstTurns)
{
    // Along x, then down: the run is the first four cells.
    const std::vector<POINT2DI> path = {{5, 5}, {6, 5}, {7, 5}, {8, 5}, {8, 6}, {8, 7}};
    std::vector<std::pair<int, int>> run;
    for (const POINT2DI c : StraightRun(path))
        run.push_back(P(c));
    EXPECT_EQ(run, (std::vector<std::pair<int, int>>{{5, 5}, {6, 5}, {7, 5}, {8, 5}}));
    EXPECT_EQ(StraightRun({{1, 1}, {1, 2}}).size(), 2u);
    EXPECT_EQ(StraightRun({{1, 1}}).size(), 1u);
    // Its click is on the run's farthest cell, never past the turn, never on the start.
    const auto any = [](POINT2DI) { return true; };
    const POINT2DI scroll{CellCentreDrawPoint(POINT2DI{5, 5}).x - 400,
                          CellCentreDrawPoint(POINT2DI{5, 5}).y - 300};
    const POINT2DI far = CellCentreDrawPoint(POINT2DI{8, 5});
    const auto click = StraightRunClick(path, scroll, any);
    ASSERT_TRUE(click);
    EXPECT_EQ(P(*click), P(POINT2DI{far.x - scroll.x, far.y - scroll.y}));
    const auto notFar = [far](POINT2DI draw) { return draw.x != far.x || draw.y != far.y; };
    const POINT2DI before = CellCentreDrawPoint(POINT2DI{7, 5});
    EXPECT_EQ(P(*StraightRunClick(path, scroll, notFar)),
              P(POINT2DI{before.x - scroll.x, before.y - scroll.y}));
    EXPECT_FALSE(StraightRunClick({{5, 5}}, scroll, any));
    EXPECT_FALSE(StraightRunClick({{5, 5}, {6, 5}}, scroll, [](POINT2DI) { return false; }));
}

TEST(RoutePlayer, AWalkClicksThePathsFarthestCellOnTheScreen)
{
    // Cell (c, c) is drawn at x = 16c + 8, y = 0: along the top-left to right.
    std::vector<POINT2DI> path;
    for (int c = 0; c < 80; ++c)
        path.push_back(POINT2DI{c, c});
    const auto any = [](POINT2DI) { return true; };
    // Screen x of cell c is 16c + 8 - scroll.x; y 0 - scroll.y = 300.
    const POINT2DI scroll{0, -300};
    // The last cell whose x is below 784 (800 less the 16-pixel margin): c = 48, x 776.
    const auto click = WalkClick(path, scroll, any);
    ASSERT_TRUE(click);
    EXPECT_EQ(P(*click), P(POINT2DI{776, 300}));
    EXPECT_EQ(P(CellCentreDrawPoint(POINT2DI{48, 48})), P(POINT2DI{776, 0}));
    // A character on that cell's point (the click would pick it): the cell before.
    const auto notThere = [](POINT2DI draw) { return draw.x != 776; };
    EXPECT_EQ(P(*WalkClick(path, scroll, notThere)), P(POINT2DI{760, 300}));
    // The pace button's corner takes clicks: a path along the bottom right skips it.
    EXPECT_EQ(P(*WalkClick(path, POINT2DI{0, -560}, any)), P(POINT2DI{696, 560}));
    // The whole path off the screen: nothing to click.
    EXPECT_FALSE(WalkClick(path, POINT2DI{0, 400}, any));
    EXPECT_FALSE(WalkClick({}, scroll, any));
}

TEST(RoutePlayer, ATalkClickIsAPointWhereTheTargetIsPicked)
{
    const RECT2DI hit{100, 200, 40, 60};
    // Another character covers the left half of the target's rectangle.
    const auto target = [](POINT2DI draw) { return draw.x >= 120; };
    const auto p = PickPoint(hit, POINT2DI{0, 0}, target);
    ASSERT_TRUE(p);
    EXPECT_GE(p->x, 120);
    EXPECT_LT(p->x, 140);
    EXPECT_EQ(p->y, 230); // the middle row first
    // The view scrolled: the screen point moves with it.
    const auto q = PickPoint(hit, POINT2DI{50, 100}, target);
    ASSERT_TRUE(q);
    EXPECT_EQ(P(*q), P(POINT2DI{p->x - 50, p->y - 100}));
    // Only the rectangle's bottom rows are on the screen.
    const auto r = PickPoint(hit, POINT2DI{0, 250 - 16}, [](POINT2DI) { return true; });
    ASSERT_TRUE(r);
    EXPECT_GE(r->y, 16);
    EXPECT_LT(r->y + 250 - 16, 260);
    // Off the screen, inside the pace button's corner, or never picked: no point.
    EXPECT_FALSE(PickPoint(hit, POINT2DI{0, 400}, target));
    EXPECT_FALSE(PickPoint(RECT2DI{720, 520, 40, 40}, POINT2DI{0, 0}, target));
    EXPECT_FALSE(PickPoint(hit, POINT2DI{0, 0}, [](POINT2DI) { return false; }));
}

TEST(RoutePlayer, TheFieldSelectClickIsOnTheButtonOfThePlace)
{
    CSceneFieldSelectImpl select;
    select.m_Input = boost::make_shared<CSceneFieldSelectInput>();
    const std::vector<std::pair<int, POINT2DI>> buttons = {
        {1, {420, 430}}, {9, {428, 486}}, {12, {600, 200}}};
    select.m_Buttons.resize(buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        CSceneFieldSelectInput::MARKERINFO marker;
        marker.destination = buttons[i].first;
        select.m_Input->m_Markers.push_back(marker);
        select.m_Buttons[i].SetPosition(buttons[i].second);
        select.m_Buttons[i].SetListener(
            boost::make_shared<FieldSelectButtonListener>(nullptr, RECT2DI{}, RECT2DI{}, 0, 0));
    }
    for (const auto& [place, position] : buttons)
    {
        const auto click = ActOnFieldSelect(select, Step(STEPKIND::CHOOSE, place));
        ASSERT_TRUE(click) << place;
        EXPECT_FALSE(click->right);
        // Inside the button's 128 x 32 area around its position.
        EXPECT_LE(std::abs(click->point.x - position.x), 2) << place;
        EXPECT_LE(std::abs(click->point.y - position.y), 2) << place;
    }
    // A place the field select does not offer, and another step: nothing.
    EXPECT_FALSE(ActOnFieldSelect(select, Step(STEPKIND::CHOOSE, 5)));
    EXPECT_FALSE(ActOnFieldSelect(select, Step(STEPKIND::EXIT, 0)));
    // A button without a listener takes the mouse nowhere.
    Vexa::CGUIButton bare;
    EXPECT_FALSE(ButtonPoint(bare));
}

TEST(RoutePlayer, TheMinigameClickIsOnTheBoxOfTheResult)
{
    for (int cleared : {0, 1})
    {
        const auto click = ActOnMinigamePlaceholder(Step(STEPKIND::MINI, cleared));
        ASSERT_TRUE(click);
        const auto inside = [&](int box)
        {
            const Vexa::RECT2DF r = CSceneGamePlaceholder::ResultBox(box);
            return click->point.x >= r.x && click->point.x < r.x + r.w && click->point.y >= r.y &&
                   click->point.y < r.y + r.h;
        };
        EXPECT_TRUE(inside(cleared));
        EXPECT_FALSE(inside(1 - cleared));
    }
    EXPECT_FALSE(ActOnMinigamePlaceholder(Step(STEPKIND::MOVIE, 0)));
}

} // namespace
