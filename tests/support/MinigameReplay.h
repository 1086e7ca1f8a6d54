#pragma once
// A mini-game run of the rig that gives, pass by pass, the input another run recorded: the same
// "FRAME command" lines, each queued on the pass before its frame, with no test looking at the game.

#include "support/MinigameRig.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vexatest
{

struct REPLAYRESULT
{
    int code = -1;
    std::string trace;
    std::string recorded;
};

inline REPLAYRESULT ReplayRecordedInput(const MinigameRig::Options& options, const std::string& recorded)
{
    std::multimap<int, std::string> lines;
    std::istringstream in(recorded);
    for (std::string line; std::getline(in, line);)
    {
        const std::size_t space = line.find(' ');
        if (space != std::string::npos)
            lines.emplace(std::stoi(line.substr(0, space)), line.substr(space + 1));
    }
    MinigameRig rig(options);
    rig.onFrame = [&lines](MinigameRig& r, int pass, CSceneBase*)
    {
        const auto range = lines.equal_range(pass + 1);
        for (auto it = range.first; it != range.second; ++it)
            r.Queue(it->second);
    };
    REPLAYRESULT result;
    result.code = rig.Run();
    result.trace = rig.Trace();
    result.recorded = rig.RecordedInput();
    return result;
}

} // namespace vexatest
