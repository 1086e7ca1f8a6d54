#pragma once
// The adventure engine's content: the command demo scripts ("script\script9000.txt" to
// "script\script9199.txt"), the sub-task file "adv\subtask.txt" and the three resource lists.

#include <string>
#include <vector>

namespace content
{

struct ScriptDemo
{
    int number;
    // The commands the script shows.
    const char* commands;
    // The script text, UTF-8 (written as Shift-JIS).
    const char* text;
};

inline constexpr int FIRST_COMMAND_DEMO = 9000;
inline constexpr int LAST_COMMAND_DEMO = 9199;

const std::vector<ScriptDemo>& ScriptDemos();
// "script\script%04d.txt".
std::string ScriptPath(int number);
// The Shift-JIS bytes of a demo script and of "adv\subtask.txt".
std::string ScriptBytes(const ScriptDemo& demo);
std::string SubTaskScript();

// "system\imagelist.txt", "system\soundlist.txt" and "system\adv\OffsetList.txt" as data files.
std::string AdvImageList();
std::string AdvSoundList();
std::string AdvOffsetList();

} // namespace content
