// The whole story played through the game program from the title by the route player, on the demo data
// set, headless in the test mode: the trial's ending, the common branch saved at clock 380 through the
// menu and the save screen, the three branches played on from that save through the title's load
// button, and the countdown of clock 110 running out. Each run's scene log equals, decision for
// decision, what the table-level replay decides for the same route; captured frames at fixed steps
// match pictures looked at once; each run prints its frame count.

#include "support/GoldenFrame.h"
#include "support/RouteRun.h"

#include "game/app/save/CSystemData.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(VEXA_CONTENT_GAME_DIR) && defined(VEXA_ROUTE_DIR)
namespace
{
namespace fs = std::filesystem;

// Passes a replay may take at most (the route player ends the game soon after its last step).
constexpr int FRAME_LIMIT = 120000;

std::string RouteText(const std::string& name)
{
    return vexatest::ReadFile(fs::path(VEXA_ROUTE_DIR) / (name + ".route"));
}

// Whether a route line is a step (not a comment, an expectation or blank).
bool IsStep(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(" \t\r");
    return first != std::string::npos && line[first] != '#' && line.compare(first, 6, "expect") != 0;
}

std::vector<std::string> StepsOf(const std::string& route)
{
    std::istringstream in(route);
    std::vector<std::string> steps;
    for (std::string line; std::getline(in, line);)
        if (IsStep(line))
            steps.push_back(line);
    return steps;
}

// The route's lines after its first `steps` steps: what a route goes on with from a save made there.
std::string LinesAfter(const std::string& route, std::size_t steps)
{
    std::istringstream in(route);
    std::string rest;
    std::size_t seen = 0;
    for (std::string line; std::getline(in, line);)
    {
        if (seen >= steps)
            rest += line + "\n";
        else if (IsStep(line))
            ++seen;
    }
    return rest;
}

fs::path SaveFolderIn(const fs::path& data)
{
    return data / "TORVENIK" / "Pemmick" / "Larkspin2 Trial";
}

// A story progress flag of "system.dat" in a save folder; -1 when the file is not a whole record.
std::int32_t SystemFlag(const fs::path& saveFolder, std::size_t offset)
{
    const std::string bytes = vexatest::ReadFile(saveFolder / "system.dat");
    if (bytes.size() != static_cast<std::size_t>(CSystemData::RECORD_SIZE))
        return -1;
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}
const std::size_t FLAG_A = offsetof(CSystemData::RECORD, storyFlagA);
const std::size_t FLAG_B = offsetof(CSystemData::RECORD, storyFlagB);

struct GOLDEN
{
    int frame;
    std::uint64_t hash;
};

// The run ended as it should, decided as expected, printed its frame count; its captured frames match.
void ExpectRun(const std::string& name, const vexatest::ROUTERUN& play,
               const std::vector<std::string>& expected, const std::vector<GOLDEN>& golden)
{
    ASSERT_EQ(play.run.code, 0) << play.run.console;
    ASSERT_GT(play.playedAt, 0) << play.run.console;
    EXPECT_EQ(vexatest::SceneLogDecisions(play.run.sceneLog), expected) << play.run.sceneLog;
    std::printf("%s: %d frames\n", name.c_str(), play.playedAt);
    for (const GOLDEN& g : golden)
        vexatest::ExpectFrame(play.CaptureOf(g.frame), g.hash,
                              "replay_" + name + "_" + std::to_string(g.frame));
}

std::set<int> FramesOf(const std::vector<GOLDEN>& golden)
{
    std::set<int> frames;
    for (const GOLDEN& g : golden)
        frames.insert(g.frame);
    return frames;
}

// The common branch's frames: the first field map, the field select of clock 108.
const std::vector<GOLDEN> COMMON_GOLDEN = {{420, 0xd34f54a333fa9e87}, {1755, 0x3bb8de63f489818a}};

// The common branch played from the title and saved into slot 0 on the field map of clock 380; the
// data folder it wrote.
void PlayCommonBranch(vexatest::ROUTERUN& play, const fs::path& data, const std::set<int>& frames)
{
    fs::create_directories(data);
    vexatest::RunRoute(play, VEXA_CONTENT_GAME_DIR, RouteText("common-380"), FRAME_LIMIT, frames,
                       {{"XDG_DATA_HOME", data.string()}, {"VEXA_ROUTE_SAVE", "0"}});
}

// The save of the common branch that the branch replays start from, made once for the game program
// and data set as built: kept in the build folder with a copy of the route, and made again whenever
// the program, an archive or the route is newer or different.
class CommonBranchSave
{
public:
    static fs::path Cache()
    {
        return fs::path(VEXA_CONTENT_GAME_DIR).parent_path() / "replay-saves" / "common-380";
    }

    static bool IsCurrent()
    {
        const fs::path cache = Cache();
        std::error_code error;
        if (!fs::exists(cache / "route.txt", error) ||
            vexatest::ReadFile(cache / "route.txt") != RouteText("common-380"))
            return false;
        const auto made = fs::last_write_time(cache / "route.txt", error);
        for (const auto& entry : fs::directory_iterator(VEXA_CONTENT_GAME_DIR, error))
            if (entry.is_regular_file() && entry.last_write_time() > made)
                return false;
        return fs::exists(SaveFolderIn(cache / "data") / "game000.dat", error);
    }

    // Keeps the data folder of a finished common-branch run as the cache (another process may do the same
    // at once: each writes its own folder and renames it into place).
    static void Publish(const fs::path& data)
    {
        const fs::path cache = Cache();
        const fs::path fresh = cache.string() + ".new" + std::to_string(::getpid());
        std::error_code error;
        fs::remove_all(fresh, error);
        fs::create_directories(fresh, error);
        fs::copy(data, fresh / "data", fs::copy_options::recursive, error);
        vexatest::WriteFile(fresh / "route.txt", RouteText("common-380"));
        fs::remove_all(cache, error);
        fs::rename(fresh, cache, error);
        fs::remove_all(fresh, error);
    }

    // A fresh copy of the save's data folder in `into`; false when the common branch could not be saved.
    static bool CopyInto(const fs::path& into)
    {
        if (!IsCurrent())
        {
            vexatest::TempDir work;
            vexatest::ROUTERUN play;
            PlayCommonBranch(play, work / "data", {});
            if (play.run.code != 0 || !fs::exists(SaveFolderIn(work / "data") / "game000.dat"))
            {
                std::printf("%s\n", play.run.console.c_str());
                return false;
            }
            Publish(work / "data");
        }
        std::error_code error;
        fs::copy(Cache() / "data", into, fs::copy_options::recursive, error);
        return !error && fs::exists(SaveFolderIn(into) / "game000.dat");
    }
};

TEST(FullGameReplay, TheTrialPlaysToItsEndingAndTheTitle)
{
    const std::string route = RouteText("trial");
    // The first field map, the field select of clock 108, the return to the title.
    const std::vector<GOLDEN> golden = {
        {420, 0xd34f54a333fa9e87}, {1755, 0x3bb8de63f489818a}, {3490, 0xa2cc920c5883f6e3}};
    vexatest::TempDir data;
    vexatest::ROUTERUN play;
    vexatest::RunRoute(play, VEXA_CONTENT_GAME_DIR, route, FRAME_LIMIT, FramesOf(golden),
                       {{"XDG_DATA_HOME", data.Path().string()}});
    ExpectRun("trial", play, vexatest::TableReplayDecisions(route), golden);
    // Script 137 set flag B; the story went back to the title.
    EXPECT_EQ(SystemFlag(SaveFolderIn(data.Path()), FLAG_B), 1);
    EXPECT_EQ(SystemFlag(SaveFolderIn(data.Path()), FLAG_A), 0);
}

TEST(FullGameReplay, TheCommonBranchIsSavedAtClock380ThroughTheMenuAndTheSaveScreen)
{
    vexatest::TempDir work;
    vexatest::ROUTERUN play;
    PlayCommonBranch(play, work / "data", FramesOf(COMMON_GOLDEN));
    ExpectRun("common-380", play, vexatest::TableReplayDecisions(RouteText("common-380")), COMMON_GOLDEN);
    EXPECT_NE(play.run.console.find("route: saved into slot 0 at frame "), std::string::npos)
        << play.run.console;
    for (const char* file : {"game000.dat", "resume000.dat", "thumb000.dat", "comm.dat"})
        EXPECT_TRUE(fs::exists(SaveFolderIn(work / "data") / file)) << file;
    if (!HasFailure())
        CommonBranchSave::Publish(work / "data");
}

// A branch played on from the save: the title's load button, slot 0, script 387 with the branch choice,
// the branch to its ending and the title.
struct BRANCH
{
    const char* route;
    std::int32_t flagA;         // "system.dat"'s flag A at the end
    std::vector<GOLDEN> golden; // the choice of 387, the return to the title
};

void PrintTo(const BRANCH& branch, std::ostream* out)
{
    *out << branch.route;
}

class FullGameReplayFromSave : public testing::TestWithParam<BRANCH>
{
};

TEST_P(FullGameReplayFromSave, TheBranchPlaysOnFromTheLoadedSaveToItsEnding)
{
    const BRANCH& branch = GetParam();
    vexatest::TempDir work;
    ASSERT_TRUE(CommonBranchSave::CopyInto(work / "data"));
    const std::string common = RouteText("common-380");
    const std::string route = RouteText(branch.route);
    // The branch's route begins with the common branch's steps.
    const std::vector<std::string> commonSteps = StepsOf(common), steps = StepsOf(route);
    ASSERT_LT(commonSteps.size(), steps.size());
    ASSERT_TRUE(std::equal(commonSteps.begin(), commonSteps.end(), steps.begin()));
    vexatest::ROUTERUN play;
    vexatest::RunRoute(play, VEXA_CONTENT_GAME_DIR, LinesAfter(route, commonSteps.size()), FRAME_LIMIT,
                       FramesOf(branch.golden),
                       {{"XDG_DATA_HOME", (work / "data").string()}, {"VEXA_ROUTE_LOAD", "0"}});
    EXPECT_NE(play.run.console.find("route: slot 0 loaded"), std::string::npos) << play.run.console;
    // The load decides nothing: the common branch's decisions and these are the whole route's.
    const std::vector<std::string> whole = vexatest::TableReplayDecisions(route);
    const std::vector<std::string> before = vexatest::TableReplayDecisions(common);
    ASSERT_LT(before.size(), whole.size());
    ASSERT_TRUE(std::equal(before.begin(), before.end(), whole.begin()));
    ExpectRun(
        branch.route, play,
        std::vector<std::string>(whole.begin() + static_cast<std::ptrdiff_t>(before.size()), whole.end()),
        branch.golden);
    EXPECT_EQ(SystemFlag(SaveFolderIn(work / "data"), FLAG_A), branch.flagA);
}

INSTANTIATE_TEST_SUITE_P(Branches, FullGameReplayFromSave,
                         testing::Values(
                             // The second branch past the guards of map 21 to its ending after script
                             // 805, which sets flag A.
                             BRANCH{"choice-28", 1, {{450, 0x7c94581ae575cae9}, {6644, 0xfdbea18ac23b8435}}},
                             // The third branch to its ending after script 1504.
                             BRANCH{"choice-29", 0, {{450, 0x7c94581ae575cae9}, {4099, 0xfdbea18ac23b8435}}},
                             // The fourth branch to its ending after script 2111.
                             BRANCH{"choice-27", 0, {{450, 0x7c94581ae575cae9}, {8085, 0xfdbea18ac23b8435}}}),
                         [](const testing::TestParamInfo<BRANCH>& info)
                         {
                             std::string name = info.param.route;
                             name.erase(name.find('-'), 1);
                             return name;
                         });

TEST(FullGameReplay, TheCountdownOfClock110RunsOutToScript124AndTheTitle)
{
    const std::string route = RouteText("title-124");
    // The return to the title.
    const std::vector<GOLDEN> golden = {{3356, 0xa2cc920c5883f6e3}};
    vexatest::TempDir data;
    vexatest::ROUTERUN play;
    vexatest::RunRoute(play, VEXA_CONTENT_GAME_DIR, route, FRAME_LIMIT, FramesOf(golden),
                       {{"XDG_DATA_HOME", data.Path().string()}});
    ExpectRun("title-124", play, vexatest::TableReplayDecisions(route), golden);
    const std::vector<std::string> decisions = vexatest::SceneLogDecisions(play.run.sceneLog);
    ASSERT_GE(decisions.size(), 2u);
    EXPECT_EQ(decisions[decisions.size() - 2].substr(0, 6), "3 123 ");
    EXPECT_EQ(decisions.back().substr(0, 10), "3 124 -> 1");
}

} // namespace
#endif
