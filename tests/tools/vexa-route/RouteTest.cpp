// The route files replayed through the next-scene decision, the driver's own checks on small routes
// built here, and the seeded random walk's invariants.

#include "tools/vexa-route/RouteReplay.h"

#include "fixtures/WorkingDir.h"
#include "support/DemoHitMaps.h"
#include "support/SaveFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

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

TEST_F(RouteTest, SeededRandomWalksKeepTheInvariants)
{
    CGameRoutineImpl routine;
    std::mt19937 random(20261226);
    Route::WALKSTATS stats;
    for (int walk = 0; walk < 1000 && stats.faults.empty(); ++walk)
        Route::RandomWalk(routine, random, 2000, stats);
    EXPECT_TRUE(stats.faults.empty()) << Joined(stats.faults);
    EXPECT_GT(stats.decisions, 20000);
    EXPECT_GT(stats.titles, 100);
    std::printf("random walks: %lld decisions, %lld chose nothing, %lld ended at the title\n",
                static_cast<long long>(stats.decisions), static_cast<long long>(stats.nothing),
                static_cast<long long>(stats.titles));
}

} // namespace
