// The grid route search: the defined cases, the tie rules on grids with many equal routes, agreement
// with the plain transcription on random grids, and a property test against breadth-first search.

#include "game/field/map/RouteSercher.h"
#include "RouteOracle.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

namespace
{

using Path = std::vector<Vexa::POINT2DI>;

// A grid drawn as text: '#' blocked, anything else free; every step costs 1 or the turn cost.
struct TestGrid
{
    int width = 0, height = 0;
    // One byte per cell, row by row at y * width + x; nonzero means blocked.
    std::vector<std::uint8_t> blocked;
    bool turnCost = false;
    bool describe = false; // the checker describes itself as turn-cost bytes (the search's direct path)

    // The width is taken from the first row and cells are appended without a check, so there must
    // be at least one row and all rows must be equally long.
    static TestGrid Parse(const std::vector<std::string>& rows, bool turnCost)
    {
        TestGrid g;
        g.height = static_cast<int>(rows.size());
        g.width = static_cast<int>(rows[0].size());
        for (const auto& row : rows)
            for (char c : row)
                g.blocked.push_back(c == '#');
        g.turnCost = turnCost;
        return g;
    }
};

// Keeps only a reference, so the grid must outlive every search made through this checker.
class GridChecker : public RouteSercher::MapChekerBase
{
public:
    explicit GridChecker(const TestGrid& grid) : m_Grid(grid) {}
    bool IsBlocked(int index) override { return m_Grid.blocked[static_cast<std::size_t>(index)] != 0; }
    float GetCost(const RouteSercher::NODE& node, int index) override
    {
        if (!m_Grid.turnCost || node.parent == nullptr)
            return 1;
        return node.index - node.parent->index == index - node.index ? 1.0f : 10.0f;
    }

    const std::uint8_t* GetTurnCostCells() const override
    {
        // The bytes are offered only when turn costs apply, since a unit-cost grid needs the
        // answers of GetCost. They are the same bytes that IsBlocked reads, so both ways see one
        // grid.
        return m_Grid.turnCost && m_Grid.describe ? m_Grid.blocked.data() : nullptr;
    }

private:
    const TestGrid& m_Grid;
};

bool Production(const TestGrid& grid, Vexa::POINT2DI goal, Vexa::POINT2DI start, Path& path)
{
    RouteSercher searcher;
    searcher.Setup(boost::shared_ptr<RouteSercher::MapChekerBase>(new GridChecker(grid)), grid.width,
                   grid.height);
    return searcher.Search(goal, start, path);
}

bool Oracle(const TestGrid& grid, Vexa::POINT2DI goal, Vexa::POINT2DI start, Path& path)
{
    oracle::Grid g;
    g.width = grid.width;
    g.height = grid.height;
    g.blocked = [&](int i) { return grid.blocked[static_cast<std::size_t>(i)] != 0; };
    g.cost = [&](const oracle::Node& n, int m) { return grid.turnCost ? oracle::TurnCost(n, m) : 1.0f; };
    return oracle::Search(g, goal, start, path);
}

std::string Show(const Path& path)
{
    std::string text;
    for (const auto& p : path)
        text.append("(").append(std::to_string(p.x)).append(",").append(std::to_string(p.y)).append(")");
    return text;
}

struct Case
{
    const char* name;
    std::vector<std::string> rows;
    bool turnCost;
    Vexa::POINT2DI start, goal;
    bool found;
    std::string path;
};

TEST(RouteSercherTest, DefinedCasesAndTieRules)
{
    // Paths run from the goal back to the cell after the start. With turn costs from (0,0) to
    // (3,1), going down first costs 1 + 10 + 1 + 1 = 13 and going right first costs 1 + 1 + 1 + 10
    // = 13; the tie rules must pick the way down. A blocked start does no harm, but a blocked goal
    // is never entered.
    const std::vector<Case> cases = {
        {"unit cost 5x5 to (2,2)",
         {".....", ".....", ".....", ".....", "....."},
         false,
         {0, 0},
         {2, 2},
         true,
         "(2,2)(2,1)(1,1)(0,1)"},
        {"unit cost 5x5 to (2,1)",
         {".....", ".....", ".....", ".....", "....."},
         false,
         {0, 0},
         {2, 1},
         true,
         "(2,1)(1,1)(0,1)"},
        {"unit cost 3x3 around a wall",
         {"...", "##.", "..."},
         false,
         {0, 0},
         {0, 2},
         true,
         "(0,2)(1,2)(2,2)(2,1)(2,0)(1,0)"},
        {"turn cost (0,0) to (3,1)",
         {"....", "....", "...."},
         true,
         {0, 0},
         {3, 1},
         true,
         "(3,1)(2,1)(1,1)(0,1)"},
        {"free goal next to the start", {"..."}, true, {0, 0}, {1, 0}, true, "(1,0)"},
        {"blocked start searches as usual", {"#.."}, true, {0, 0}, {2, 0}, true, "(2,0)(1,0)"},
        {"blocked goal", {"...", "..#"}, true, {0, 0}, {2, 1}, false, ""},
        {"goal walled in", {"....", "..#.", ".#.#", "..#."}, true, {0, 0}, {2, 2}, false, ""},
        // Many routes of equal cost: the order of neighbours, the heap's ties and the later parent pick one.
        {"open 6x6 unit cost",
         {"......", "......", "......", "......", "......", "......"},
         false,
         {0, 0},
         {5, 5},
         true,
         "(5,5)(5,4)(5,3)(5,2)(5,1)(4,1)(4,0)(3,0)(2,0)(1,0)"},
        {"open 6x6 unit cost back",
         {"......", "......", "......", "......", "......", "......"},
         false,
         {5, 5},
         {0, 0},
         true,
         "(0,0)(0,1)(0,2)(0,3)(0,4)(1,4)(1,5)(2,5)(3,5)(4,5)"},
        {"open 6x6 turn cost",
         {"......", "......", "......", "......", "......", "......"},
         true,
         {0, 0},
         {5, 5},
         true,
         "(5,5)(4,5)(3,5)(2,5)(1,5)(0,5)(0,4)(0,3)(0,2)(0,1)"},
        {"pillars unit cost",
         {".....", ".#.#.", ".....", ".#.#.", "....."},
         false,
         {0, 0},
         {4, 4},
         true,
         "(4,4)(4,3)(4,2)(4,1)(4,0)(3,0)(2,0)(1,0)"},
        {"pillars turn cost",
         {".....", ".#.#.", ".....", ".#.#.", "....."},
         true,
         {4, 0},
         {0, 4},
         true,
         "(0,4)(0,3)(0,2)(0,1)(0,0)(1,0)(2,0)(3,0)"},
    };
    for (const auto& c : cases)
    {
        const TestGrid grid = TestGrid::Parse(c.rows, c.turnCost);
        // An expected path of "" therefore means that the search cleared the marker, unlike the
        // early answers tested below.
        Path path{{99, 99}};
        const bool found = Production(grid, c.goal, c.start, path);
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(Show(path), c.path) << c.name;
        Path expected{{99, 99}};
        // The oracle has to give the same written-out answers, so that the random comparison
        // further down rests on a checked reference.
        EXPECT_EQ(Oracle(grid, c.goal, c.start, expected), c.found) << c.name;
        EXPECT_EQ(Show(expected), c.path) << c.name << " (transcription)";
    }
}

TEST(RouteSercherTest, EarlyAnswersLeaveThePathAsPassed)
{
    const TestGrid grid = TestGrid::Parse({"...", "..."}, true);
    const Path passed{{7, 7}, {8, 8}};
    struct Early
    {
        const char* name;
        Vexa::POINT2DI start, goal;
    };
    // On this 3 x 2 grid the goal (3,0) would give index 3, which is the real cell (0,1), so the
    // refusal must come from the coordinates and not from the index. The goal (0,2) would give
    // index 6, one past the last cell.
    for (const Early& e :
         {Early{"goal is the start", {1, 1}, {1, 1}}, Early{"goal off the grid", {0, 0}, {3, 0}},
          Early{"start off the grid", {-1, 0}, {1, 1}}, Early{"goal below", {0, 0}, {0, 2}}})
    {
        Path path = passed;
        EXPECT_FALSE(Production(grid, e.goal, e.start, path)) << e.name;
        EXPECT_EQ(Show(path), Show(passed)) << e.name;
    }
    // A searcher without Setup has no checker to ask, and must answer false with the path
    // untouched.
    RouteSercher notSetUp;
    Path path = passed;
    EXPECT_FALSE(notSetUp.Search({1, 0}, {0, 0}, path));
    EXPECT_EQ(Show(path), Show(passed));
}

TestGrid RandomGrid(std::mt19937& random, bool turnCost)
{
    TestGrid g;
    // Sizes start at 1, so single rows, single columns and single cells turn up too.
    g.width = std::uniform_int_distribution<int>(1, 40)(random);
    g.height = std::uniform_int_distribution<int>(1, 40)(random);
    const int density = std::uniform_int_distribution<int>(0, 45)(random);
    // A roll of 0 to 99 below the density blocks the cell: density 0 blocks none, and 45 blocks
    // about 45 cells in 100.
    for (int i = 0; i < g.width * g.height; ++i)
        g.blocked.push_back(std::uniform_int_distribution<int>(0, 99)(random) < density);
    g.turnCost = turnCost;
    return g;
}

Vexa::POINT2DI RandomCell(std::mt19937& random, const TestGrid& g)
{
    // Values in braces are evaluated from left to right, so x is drawn before y and a seed gives
    // the same cells on each run.
    return Vexa::POINT2DI{std::uniform_int_distribution<int>(0, g.width - 1)(random),
                          std::uniform_int_distribution<int>(0, g.height - 1)(random)};
}

TEST(RouteSercherTest, MatchesThePlainTranscriptionOnRandomGrids)
{
    std::mt19937 random(20261226);
    RouteSercher reused; // one searcher over many searches, as the walkability map keeps it
    for (int i = 0; i < 10000; ++i)
    {
        // The two settings give three kinds of grid: unit cost when i % 4 is 0, turn cost through
        // GetCost when i is odd, and turn cost with the bytes offered when i % 4 is 2.
        TestGrid grid = RandomGrid(random, i % 4 != 0);
        grid.describe = i % 2 == 0;
        const auto start = RandomCell(random, grid), goal = RandomCell(random, grid);
        Path expected, actual, again;
        const bool want = Oracle(grid, goal, start, expected);
        ASSERT_EQ(Production(grid, goal, start, actual), want) << "grid " << i;
        ASSERT_EQ(Show(actual), Show(expected)) << "grid " << i;
        // The checker from the round before refers to a grid that is already gone, so Setup has to
        // replace it before the next search.
        reused.Setup(boost::shared_ptr<RouteSercher::MapChekerBase>(new GridChecker(grid)), grid.width,
                     grid.height);
        // The search runs there, back and there again on one searcher, so marks or costs left over
        // from an earlier search would show as a different route. When start and goal are the same
        // cell, each call leaves `again` empty, which matches the oracle's untouched path.
        reused.Search(goal, start, again);
        reused.Search(start, goal, again);
        ASSERT_EQ(reused.Search(goal, start, again), want) << "grid " << i;
        ASSERT_EQ(Show(again), Show(expected)) << "grid " << i;
    }
}

// A breadth-first flood that ignores costs. The start is not tested for being blocked, which
// agrees with the search, and a blocked goal is never queued and so gives false.
bool Reachable(const TestGrid& g, Vexa::POINT2DI start, Vexa::POINT2DI goal)
{
    std::vector<char> seen(g.blocked.size(), 0);
    std::deque<int> queue{start.y * g.width + start.x};
    seen[static_cast<std::size_t>(queue.front())] = 1;
    while (!queue.empty())
    {
        const int i = queue.front();
        queue.pop_front();
        if (i == goal.y * g.width + goal.x)
            return true;
        const int x = i % g.width, y = i / g.width;
        const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : next)
        {
            if (n[0] < 0 || n[1] < 0 || n[0] >= g.width || n[1] >= g.height)
                continue;
            const int j = n[1] * g.width + n[0];
            if (seen[static_cast<std::size_t>(j)] || g.blocked[static_cast<std::size_t>(j)])
                continue;
            // Marked when queued and not when taken out, so no cell enters the queue twice.
            seen[static_cast<std::size_t>(j)] = 1;
            queue.push_back(j);
        }
    }
    return false;
}

TEST(RouteSercherTest, FindsARouteExactlyWhenTheGoalIsReachableAndWalksThroughFreeCells)
{
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i)
    {
        const TestGrid grid = RandomGrid(random, true);
        const auto start = RandomCell(random, grid), goal = RandomCell(random, grid);
        // The two would disagree here: the search answers false when the goal is the start, while
        // Reachable answers true.
        if (start.x == goal.x && start.y == goal.y)
            continue;
        Path path;
        const bool found = Production(grid, goal, start, path);
        ASSERT_EQ(found, Reachable(grid, start, goal)) << "grid " << i;
        if (!found)
        {
            ASSERT_TRUE(path.empty());
            continue;
        }
        // From the goal back to the cell after the start: each cell free and one step from the next.
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.front().x, goal.x);
        EXPECT_EQ(path.front().y, goal.y);
        Vexa::POINT2DI previous = start;
        // Walked in reverse, from the start outwards, so the first check also proves that the last
        // point of the path lies next to the start. The start itself is not in the path and may be
        // blocked.
        for (auto it = path.rbegin(); it != path.rend(); ++it)
        {
            ASSERT_FALSE(grid.blocked[static_cast<std::size_t>(it->y * grid.width + it->x)]) << "grid " << i;
            // A distance of exactly 1 over both axes rules out diagonal steps, gaps and repeated
            // cells.
            ASSERT_EQ(std::abs(it->x - previous.x) + std::abs(it->y - previous.y), 1) << "grid " << i;
            previous = *it;
        }
    }
}

} // namespace
