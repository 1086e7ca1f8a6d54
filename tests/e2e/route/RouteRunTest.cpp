// Routes played through the game program on the demo data set by the route player: every action a real
// mouse event, the scene log compared decision for decision with the table-level replay of the same
// route, captured frames at fixed steps.

#include "support/RouteRun.h"
#include "support/DemoHitMaps.h"
#include "support/GoldenFrame.h"
#include "support/ProgramRun.h"
#include "support/SaveFolder.h"

#include "fixtures/WorkingDir.h"
#include "tools/vexa-route/RouteReplay.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifdef VEXA_CONTENT_GAME_DIR
namespace
{
namespace fs = std::filesystem;

using vexatest::ROUTERUN;

// The scene log's lines without their frame numbers.
std::vector<std::string> Decisions(const std::string& log)
{
    return vexatest::SceneLogDecisions(log);
}

// The decisions the table-level replay makes for a route.
std::vector<std::string> TableDecisions(const std::string& route)
{
    return vexatest::TableReplayDecisions(route);
}

// The frame of the log's last line; -1 for an empty log.
int LastFrame(const std::string& log)
{
    return vexatest::LastLogFrame(log);
}

// The program on the demo data set with the route player on the route's text.
void RunRoute(ROUTERUN& out, const std::string& route, int frameLimit, const std::set<int>& frames,
              std::map<std::string, std::string> options)
{
    vexatest::RunRoute(out, VEXA_CONTENT_GAME_DIR, route, frameLimit, frames, std::move(options));
}

TEST(RouteRun, FieldStepsThroughTheProgramDecideAsTheTableReplay)
{
    struct CASE
    {
        const char* name;
        int map, clock;
        const char* route;
        const char* log; // the scene log, frames included
        int frame;       // a frame captured on the way
        std::uint64_t hash;
    };
    const CASE cases[] = {
        // A click on a talking character walks the hero up to it; its script follows, then the next place.
        // (Captured: the hero beside the character as the talk begins.)
        {"talk", 1, 101, "talk 1\nend 101\n", "143 8 -> 3 101\n196 3 101 -> 8 5 51 0\n", 142,
         0x1923a846aaa1b6eb},
        // A walk onto an exit cell opens the field select; a click on a place enters its map.
        {"exit", 1, 9999, "exit\nchoose 1\n",
         "495 8 -> 9 14 15 3 18 11 17 19 2 1 10 12 7 5 16 20 8 4 6 13 8 22\n537 9 1 -> 8 1 52 1\n", 494,
         0xdc3bd9b2eb3b06e5},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        ROUTERUN play;
        RunRoute(play, c.route, 3000, {c.frame},
                 {{"VEXA_START_SCENE", "8"},
                  {"VEXA_START_MAP", std::to_string(c.map)},
                  {"VEXA_START_CLOCK", std::to_string(c.clock)}});
        ASSERT_EQ(play.run.code, 0) << play.run.console;
        EXPECT_EQ(play.run.sceneLog, c.log);
        // The player saw its last step's scene end in the frame of the last decision.
        EXPECT_EQ(play.playedAt, LastFrame(c.log));
        vexatest::ExpectFrame(play.CaptureOf(c.frame), c.hash, std::string("route_") + c.name);
    }
}

TEST(RouteRun, ASaveThroughTheMenuLoadsFromTheTitlesLoadButtonAndTheRouteGoesOn)
{
    vexatest::TempDir data;
    const std::map<std::string, std::string> saves = {{"XDG_DATA_HOME", data.Path().string()}};
    // The field map of clock 9999 saved into slot 0 through the menu and the save screen.
    ROUTERUN save;
    auto options = saves;
    options.insert({{"VEXA_START_SCENE", "8"},
                    {"VEXA_START_MAP", "1"},
                    {"VEXA_START_CLOCK", "9999"},
                    {"VEXA_ROUTE_SAVE", "0"}});
    RunRoute(save, "", 1500, {}, options);
    ASSERT_EQ(save.run.code, 0) << save.run.console;
    EXPECT_NE(save.run.console.find("route: saved into slot 0 at frame "), std::string::npos)
        << save.run.console;
    EXPECT_EQ(save.run.sceneLog, "");
    const fs::path folder = data.Path() / "TORVENIK" / "Pemmick" / "Larkspin2 Trial";
    for (const char* file : {"game000.dat", "resume000.dat", "thumb000.dat", "comm.dat"})
        EXPECT_TRUE(fs::exists(folder / file)) << file;
    // From the title: its load button, slot 0, then the same walk to the exit and place as a fresh field
    // map (the load itself decides nothing).
    ROUTERUN load;
    options = saves;
    options["VEXA_ROUTE_LOAD"] = "0";
    RunRoute(load, "exit\nchoose 1\n", 4000, {}, options);
    ASSERT_EQ(load.run.code, 0) << load.run.console;
    EXPECT_NE(load.run.console.find("route: slot 0 loaded"), std::string::npos) << load.run.console;
    const std::string log = load.run.sceneLog;
    EXPECT_EQ(Decisions(log),
              (std::vector<std::string>{"8 -> 9 14 15 3 18 11 17 19 2 1 10 12 7 5 16 20 8 4 6 13 8 22",
                                        "9 1 -> 8 1 52 1"}));
    EXPECT_EQ(load.playedAt, LastFrame(log));
}

// A whole route from the title through the program: its decisions against the table replay's, the
// frame count printed, pictures at the fixed frames.
void ExpectRouteAsTable(const std::string& name, const std::string& route, int frameLimit,
                        const std::vector<std::pair<int, std::uint64_t>>& golden)
{
    SCOPED_TRACE(name);
    std::set<int> frames;
    for (const auto& [frame, hash] : golden)
        frames.insert(frame);
    ROUTERUN play;
    RunRoute(play, route, frameLimit, frames, {});
    ASSERT_EQ(play.run.code, 0) << play.run.console;
    EXPECT_GT(play.playedAt, 0) << play.run.console;
    EXPECT_EQ(Decisions(play.run.sceneLog), TableDecisions(route)) << play.run.sceneLog;
    std::printf("%s: %d frames\n", name.c_str(), play.playedAt);
    for (const auto& [frame, hash] : golden)
        vexatest::ExpectFrame(play.CaptureOf(frame), hash, "route_" + name + "_" + std::to_string(frame));
}

TEST(RouteRun, ANewGameFromTheTitleReachesItsFirstFieldMapAsTheTableReplayDecides)
{
    // The first field map, its exits off and no record left pending (the talk click of the next step
    // would otherwise not be the next decision).
    ExpectRouteAsTable("newgame", "new\nend 100\ntalk 1\n", 3000, {{450, 0x12eeef0ecff882bc}});
}

} // namespace
#endif
