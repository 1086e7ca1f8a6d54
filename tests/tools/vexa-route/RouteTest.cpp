// The route files replayed through the next-scene decision, the driver's own checks on small routes
// built here, and the seeded random walk's invariants.

#include "tools/vexa-route/RouteReplay.h"

#include "game/story/FlowTable.h"

#include "fixtures/WorkingDir.h"
#include "support/DemoHitMaps.h"
#include "support/SaveFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace
{

class RouteTest : public ::testing::Test
{
protected:
    RouteTest() { vexatest::WriteDemoHitMaps(m_Cwd.Path()); }

    Route::RESULT Replay(const std::string& text)
    {
        std::istringstream in(text);
        Route::CReplay replay;
        return replay.Run(in, "inline");
    }

    vexatest::ScopedWorkingDir m_Cwd;
    vexatest::ScopedSaveFolder m_Save;
};

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

TEST_F(RouteTest, EveryRouteFilePasses)
{
    int routes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VEXA_ROUTE_DIR))
    {
        if (entry.path().extension() != ".route")
            continue;
        ++routes;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path());
        Route::CReplay replay;
        const Route::RESULT result = replay.Run(in, entry.path().filename().string());
        EXPECT_TRUE(result.Ok()) << Joined(result.errors) << "log:\n" << Joined(result.log);
        EXPECT_FALSE(result.log.empty());
    }
    EXPECT_GT(routes, 0);
}

// Every after-script entry that can end at the title, with the route that takes a new game there; a
// return that no new game reaches has no route, and the reason stands beside it.
TEST_F(RouteTest, EveryReturnToTheTitleHasARouteEndingThere)
{
    struct TITLERETURN
    {
        int script;
        const char* route; // null: out of reach from a new game
    };
    const TITLERETURN returns[] = {
        {124, "title-124.route"},
        {133, "title-133.route"},
        {141, nullptr}, // nothing hands script 141 over: no entry, arrival, talk rule, event or mini-game
        {143, "trial.route"},
        {388, "title-388.route"},
        {389, nullptr}, // nothing hands script 389 over
        {424, "title-424.route"},
        {426, "title-426.route"},
        {429, "title-429.route"},
        {510, nullptr}, // nothing hands script 510 over
        {514, "title-514.route"},
        {600, "title-600.route"},
        {614, "title-614.route"},
        {616, "title-616.route"},
        {711, "title-711.route"},
        {801, "title-801.route"},
        {803, "title-803.route"},
        {804, "title-804.route"},
        {805, "choice-28.route"},
        {910, "title-910.route"},
        {915, "title-915.route"},
        {927, "title-927.route"},
        {928, "ending-928.route"},
        {1029, nullptr}, // nothing hands script 1029 over
        {1032, "title-1032.route"},
        {1118, nullptr}, // nothing hands script 1118 over
        {1136, "title-1136.route"},
        {1137, "title-1137.route"},
        {1318, "title-1318.route"},
        {1402, "title-1402.route"},
        {1403, "title-1403.route"},
        {1413, "ending-1413.route"},
        {1500, "title-1500.route"},
        {1504, "choice-29.route"},
        {1601, "title-1601.route"},
        {1602, "title-1602.route"},
        {1603, "title-1603.route"},
        {1640, "title-1640.route"},
        {1803, "title-1803.route"},
        {1806, "title-1806.route"},
        {1922, "title-1922.route"},
        {2007, "title-2007.route"},
        {2111, "choice-27.route"},
    };
    // The entries whose operations hold a return to the title, read from the tables.
    std::set<int> inTables;
    for (int n = 0; n < Flow::BRANCH_COUNT; ++n)
    {
        const Flow::CBranch& b = Flow::GetBranch(n);
        for (const Flow::AFTERSCRIPT& e : b.AfterEntries())
            for (std::uint32_t pc = e.rule.first; pc < e.rule.first + e.rule.count; ++pc)
                if (b.Ops()[pc].kind == Flow::Op::Title)
                    for (const Flow::KEYRANGE& k : e.keys)
                        for (int s = k.low; s <= k.high; ++s)
                            inTables.insert(s);
    }
    std::set<int> listed;
    for (const TITLERETURN& r : returns)
        listed.insert(r.script);
    EXPECT_EQ(listed, inTables);

    for (const TITLERETURN& r : returns)
    {
        if (!r.route)
            continue;
        SCOPED_TRACE(r.route);
        std::ifstream in(std::filesystem::path(VEXA_ROUTE_DIR) / r.route);
        ASSERT_TRUE(in) << "no route file";
        Route::CReplay replay;
        const Route::RESULT result = replay.Run(in, r.route);
        ASSERT_TRUE(result.Ok()) << Joined(result.errors);
        ASSERT_FALSE(result.log.empty());
        // The last decision: the script ended on the adventure scene, and the title.
        const std::string& last = result.log.back();
        EXPECT_EQ(last.substr(last.find(' ') + 1), "3 " + std::to_string(r.script) + " -> 17");
    }
}

TEST_F(RouteTest, StepsThatDoNotFitTheSceneRunningAndFailedExpectationsAreReported)
{
    struct CASE
    {
        const char* route;
        const char* error; // part of the first error, or "" for none
    };
    const CASE cases[] = {
        {"new\nexpect next 3 100\nexpect clock 100\n", ""},
        {"new\nchoose 4\n", "choose while scene 3 runs"},
        {"new\nend 101\n", "end 101 while script 100 runs"},
        {"new\nexpect next 8\n", "next was 3 100"},
        {"new\nexpect clock 101\n", "clock is 100, not 101"},
        {"new\nend 100\nexit\n", "exit while the exits are off"},
        {"new\nend 100\ntalk 999\n", "character 999 has no talk script"},
        {"new\nmini 1\n", "mini while scene 3 runs"},
        {"new\nfly\n", "unknown step"},
        {"new\nend 100 V230=1\nexpect none\nexpect fallback 8 1 * 1\n", ""},
        {"new\nend 100 V230=1\nexpect next 8\n", "the decision chose nothing"},
        {"new\nend 100 X1\n", "bad variable X1"},
        {"new\nend 100\nexpect party 3\n", "party is"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.route);
        const Route::RESULT result = Replay(c.route);
        if (*c.error == 0)
            EXPECT_TRUE(result.Ok()) << Joined(result.errors);
        else
        {
            ASSERT_FALSE(result.Ok());
            EXPECT_NE(result.errors.front().find(c.error), std::string::npos) << result.errors.front();
        }
    }
}

TEST_F(RouteTest, EachDecisionIsPrintedAsTheSceneLogPrintsIt)
{
    const Route::RESULT result = Replay("new\nend 100\n");
    ASSERT_TRUE(result.Ok());
    ASSERT_EQ(result.log.size(), 2u);
    EXPECT_EQ(result.log[0], "1 17 -> 3 100");
    EXPECT_EQ(Route::NextFields(result.log[1]).front(), "8");
    EXPECT_EQ(result.log[1].substr(0, 10), "2 3 100 ->");
}

#if defined(VEXA_ROUTE_PROGRAM) && defined(VEXA_CONTENT_GAME_DIR)
// The program, run in the game's folder (hit maps from its field archive) on every route file at once,
// prints each route's decisions exactly as the replay here logs them with loose hit-map files: the scene
// log's lines, route after route.
TEST_F(RouteTest, TheProgramPrintsEveryRouteAsTheSceneLogDoes)
{
    std::vector<std::filesystem::path> routes;
    for (const auto& entry : std::filesystem::directory_iterator(VEXA_ROUTE_DIR))
        if (entry.path().extension() == ".route")
            routes.push_back(entry.path());
    std::sort(routes.begin(), routes.end());
    ASSERT_FALSE(routes.empty());
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(VEXA_CONTENT_GAME_DIR) / "field.dat"));

    std::string expected;
    std::string command = std::string("cd '") + VEXA_CONTENT_GAME_DIR + "' && ASAN_OPTIONS=detect_leaks=0 '" +
                          VEXA_ROUTE_PROGRAM + "'";
    for (const std::filesystem::path& route : routes)
    {
        command += " '" + route.string() + "'";
        std::ifstream in(route);
        Route::CReplay replay;
        const Route::RESULT result = replay.Run(in, route.string());
        ASSERT_TRUE(result.Ok()) << route << Joined(result.errors);
        expected += "# " + route.string() + "\n" + Joined(result.log);
    }
    const std::filesystem::path out = m_Cwd.Path() / "out.txt", err = m_Cwd.Path() / "err.txt";
    command += " > '" + out.string() + "' 2> '" + err.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    const auto read = [](const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(out), expected);
    EXPECT_EQ(read(err), "");
}

// A route that fails makes the program say where, on its error stream, and end with code 1.
TEST_F(RouteTest, TheProgramReportsAFailedRoute)
{
    const std::filesystem::path route = m_Cwd.Path() / "bad.route";
    {
        std::ofstream(route) << "new\nexpect clock 101\n";
    }
    const std::filesystem::path err = m_Cwd.Path() / "err.txt";
    const std::string command = std::string("cd '") + VEXA_CONTENT_GAME_DIR +
                                "' && ASAN_OPTIONS=detect_leaks=0 '" + VEXA_ROUTE_PROGRAM + "' '" +
                                route.string() + "' > /dev/null 2> '" + err.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(err);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, route.string() + ":2: clock is 100, not 101\n");
}
#endif

TEST_F(RouteTest, SeededRandomWalksKeepTheInvariants)
{
    CGameRoutineImpl routine;
    std::mt19937 random(20261226);
    Route::WALKSTATS stats;
    for (int walk = 0; walk < 1000 && stats.faults.empty(); ++walk)
    {
        Route::RandomWalk(routine, random, 2000, stats);
        // The hit maps are read once for the routine: the map in use still holds its file's bytes, and
        // its counts are its walls with the hero and every character standing on it.
        CQuarterMapFile file;
        CQuarterMap::ReadFile(routine.m_MapIndex, file);
        CQuarterMap expected;
        expected.Assign(file);
        expected.AddOccupant(routine.m_Hero.m_Info.GetPoint());
        for (const CCharaNpc& npc : routine.m_NpcList)
            expected.AddOccupant(npc.m_Info.GetPoint());
        const CQuarterMap& map = routine.m_HitMap;
        ASSERT_EQ(map.GetHitMap().GetHitBytes(), file.GetHitBytes()) << "walk " << walk;
        ASSERT_TRUE(std::equal(map.GetCounts(), map.GetCounts() + map.GetWidth() * map.GetHeight(),
                               expected.GetCounts()))
            << "walk " << walk << ", map " << routine.m_MapIndex;
    }
    EXPECT_TRUE(stats.faults.empty()) << Joined(stats.faults);
    EXPECT_GT(stats.decisions, 20000);
    EXPECT_GT(stats.titles, 100);
    std::printf("random walks: %lld decisions, %lld chose nothing, %lld ended at the title\n",
                static_cast<long long>(stats.decisions), static_cast<long long>(stats.nothing),
                static_cast<long long>(stats.titles));
}

} // namespace
