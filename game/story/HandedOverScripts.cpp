/*
 * Merges the script numbers that three tables append into one list.
 */
#include "game/story/HandedOverScripts.h"

#include <algorithm>

std::vector<int> HandedOverScripts()
{
    std::vector<int> scripts;
    AddDecisionScripts(scripts);
    AddFieldEventScripts(scripts);
    AddTalkScripts(scripts);
    std::sort(scripts.begin(), scripts.end());
    // Unique drops only neighbouring repeats, so the sort must come first.
    scripts.erase(std::unique(scripts.begin(), scripts.end()), scripts.end());
    return scripts;
}
