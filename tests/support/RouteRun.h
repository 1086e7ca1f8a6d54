#pragma once
// The game program played by its route player (VEXA_ROUTE) on the demo data set: the route's text
// written to a file, frames captured where asked, the frame the player reported its last step played;
// and the decisions of the scene log set beside those the table-level replay makes for the same route.

#include "support/ProgramRun.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vexatest
{

// The scene log's lines without their frame numbers.
std::vector<std::string> SceneLogDecisions(const std::string& log);

// The decisions the table-level replay makes for a route (the demo hit maps as loose files).
std::vector<std::string> TableReplayDecisions(const std::string& route);

// The frame of the log's last line; -1 for an empty log.
int LastLogFrame(const std::string& log);

struct ROUTERUN
{
    PROGRAMRUN run;
    int playedAt = -1; // the frame the route player reported its last step played
    TempDir captures;

    std::filesystem::path CaptureOf(int frame) const;
};

// The program in gameFolder with the route player on the route's text, the mini-games' placeholders,
// the frames given captured and the further options.
void RunRoute(ROUTERUN& out, const std::string& gameFolder, const std::string& route, int frameLimit,
              const std::set<int>& frames, std::map<std::string, std::string> options);

} // namespace vexatest
