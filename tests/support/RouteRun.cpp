/*
 * Plays a route in two ways and brings both results into a comparable form. TableReplayDecisions
 * replays it in this process, while RunRoute hands it to the game program through environment
 * options and reads the outcome from its console. SceneLogDecisions strips the frame numbers, so
 * that logs with different timing can be compared decision by decision.
 */
#include "support/RouteRun.h"

#include "support/DemoHitMaps.h"
#include "support/SaveFolder.h"

#include "fixtures/WorkingDir.h"
#include "tools/vexa-route/RouteReplay.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>

namespace vexatest
{

std::vector<std::string> SceneLogDecisions(const std::string& log)
{
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
    {
        const std::size_t space = line.find(' ');
        // "120 scene 5" becomes "scene 5"; a line without a space is kept whole.
        out.push_back(space == std::string::npos ? line : line.substr(space + 1));
    }
    return out;
}

std::vector<std::string> TableReplayDecisions(const std::string& route)
{
    ScopedWorkingDir cwd;
    ScopedSaveFolder save;
    WriteDemoHitMaps(cwd.Path());
    std::istringstream in(route);
    Route::CReplay replay;
    const Route::RESULT result = replay.Run(in, "route");
    // A failed replay marks the test as failed but does not stop it; the decisions logged so far
    // are still returned.
    EXPECT_TRUE(result.Ok()) << (result.errors.empty() ? "" : result.errors.front());
    std::string log;
    for (const std::string& line : result.log)
        log += line + "\n";
    return SceneLogDecisions(log);
}

int LastLogFrame(const std::string& log)
{
    // Trailing newlines are skipped first: in "12 a\n340 b\n" the search ends at "b", the newline
    // before it is found, and 340 is read. A log with no text gives -1; otherwise the last line
    // must begin with a number.
    const std::size_t end = log.find_last_not_of('\n');
    if (end == std::string::npos)
        return -1;
    const std::size_t start = log.rfind('\n', end);
    return std::stoi(log.substr(start == std::string::npos ? 0 : start + 1));
}

std::filesystem::path ROUTERUN::CaptureOf(int frame) const
{
    char name[32];
    std::snprintf(name, sizeof(name), "frame%05d.png", frame);
    return captures.Path() / name;
}

void RunRoute(ROUTERUN& out, const std::string& gameFolder, const std::string& route, int frameLimit,
              const std::set<int>& frames, std::map<std::string, std::string> options)
{
    // The options are a copy, so the caller's map stays as it was; entries set here replace the
    // caller's of the same name.
    const std::filesystem::path file = out.captures / "play.route";
    WriteFile(file, route);
    options["VEXA_ROUTE"] = file.string();
    options["VEXA_MINIGAME_STAND_IN"] = std::string("1"); // a moved string: see the list below
    std::string list;
    for (const int f : frames)
    {
        // Piece by piece: in Release GCC 12 warns falsely (-Wrestrict) on a literal plus std::to_string
        // and on assigning a literal to a string.
        if (!list.empty())
            list += ',';
        // The set is ordered, so frames 10 and 3 give "3,10".
        list += std::to_string(f);
    }
    if (!list.empty())
    {
        options["VEXA_CAPTURE_FRAMES"] = list;
        options["VEXA_CAPTURE_DIR"] = out.captures.Path().string();
    }
    out.run = RunProgram(gameFolder, frameLimit, "", options);
    // playedAt changes only if the console holds this mark and a frame after it; 9 is the length
    // of "at frame ".
    const std::string mark = "route: all ";
    if (const std::size_t at = out.run.console.find(mark); at != std::string::npos)
    {
        const std::size_t frame = out.run.console.find("at frame ", at);
        if (frame != std::string::npos)
            out.playedAt = std::stoi(out.run.console.substr(frame + 9));
    }
    std::printf("route played in %d frames\n", out.playedAt);
}

} // namespace vexatest
