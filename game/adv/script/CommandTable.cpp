/*
 * Holds the fixed table that ties each script command name to its code, argument rule and
 * function. The engine copies names and functions into its own lookups and keeps pointers to the
 * rows; at dispatch it uses a row's check if there is one, otherwise its argument count. The
 * checks serve commands whose need for arguments depends on the first argument or has a gap, and
 * they may evaluate expressions through the engine.
 */
#include "game/adv/script/CommandTable.h"

#include "game/adv/script/CAdventureEngine.h"
#include "game/adv/script/FlowCommands.h"

namespace
{
// MenuAdd takes no argument (a hidden choice) or an id and a text.
bool MenuAddArguments(CAdventureEngine&, CScriptTask&, const CScriptCommand& command)
{
    // An id without a text is the one refused form; none, two or more arguments pass.
    return command.args.size() != 1;
}

// CameraEffect 0 starts a shake and needs its four sizes; any other mode needs only itself.
bool CameraEffectArguments(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // The empty test must come first, because the next line reads args[0].
    if (command.args.empty())
        return false;
    // The mode can be an expression, so it is evaluated with the variables as they are when the
    // command runs. With mode 0 and two sizes there are 3 arguments and the command is refused;
    // with all four sizes there are 5 and it passes. Mode 1 passes alone.
    return engine.EvalInt(task, command.args[0]) != 0 || command.args.size() >= 5;
}

// FilterBegin of kind 1 needs its angle too.
bool FilterBeginArguments(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    if (command.args.empty())
        return false;
    // Kind 1 alone has one argument and is refused; kind 1 with an angle has two and passes. Kind
    // 2 passes alone.
    return engine.EvalInt(task, command.args[0]) != 1 || command.args.size() >= 2;
}

using namespace FlowCommands;

// Columns are name, code, required arguments, function and check. Row order is free, because the
// engine files rows by code, and letter case in names does not matter. A count of -1 means the
// command does nothing when executed; some of these, such as Label and TaskName, are markers that
// scans look for. A null function leaves the command without effect until SetCommandHandler
// supplies one. Changing the code of Text, Label, TaskName, endcomment or the If family also means
// changing the constants in CAdventureEngine.cpp.
const CommandEntry TABLE[] = {
    {"DrawPriority", 7, 2, nullptr, nullptr},
    {"TEXTWINDOW", 1, 1, nullptr, nullptr},
    {"TEXTSPEED", 2, 1, nullptr, nullptr},
    {"LW", 3, 0, nullptr, nullptr},
    {"PW", 4, 0, nullptr, nullptr},
    {"Text", 5, 1, nullptr, nullptr},
    {"Name", 6, 0, nullptr, nullptr},
    {"LoadBG", 8, 2, nullptr, nullptr},
    {"LoadBG2", 9, 2, nullptr, nullptr},
    {"LoadAnimation", 10, 4, nullptr, nullptr},
    {"Create", 11, 6, nullptr, nullptr},
    {"SnapShot", 12, 1, nullptr, nullptr},
    {"Sprite", 13, 4, nullptr, nullptr},
    {"LoadModel", 14, 3, nullptr, nullptr},
    {"LoadScene", 15, 3, nullptr, nullptr},
    {"SetSceneTime", 16, 5, nullptr, nullptr},
    {"SetBGMask", 19, 2, nullptr, nullptr},
    {"LightX", 17, 2, nullptr, nullptr},
    {"LightY", 18, 2, nullptr, nullptr},
    {"ZanzoBegin", 20, 3, nullptr, nullptr},
    {"ZanzoEnd", 21, 1, nullptr, nullptr},
    {"Effect", 25, 2, nullptr, nullptr},
    {"FilterBegin", 26, 1, nullptr, FilterBeginArguments},
    {"FilterEnd", 27, 0, nullptr, nullptr},
    {"FilterState", 28, 0, nullptr, nullptr},
    {"EraseAlpha", 22, 2, nullptr, nullptr},
    {"EraseMask", 23, 2, nullptr, nullptr},
    {"EraseDivision", 24, 5, nullptr, nullptr},
    {"Offset", 29, 3, nullptr, nullptr},
    {"Scroll", 30, 3, nullptr, nullptr},
    {"ScrollX", 31, 2, nullptr, nullptr},
    {"ScrollY", 32, 2, nullptr, nullptr},
    {"ScrollZ", 33, 2, nullptr, nullptr},
    {"ScrollEx", 34, 3, nullptr, nullptr},
    {"Scale", 35, 3, nullptr, nullptr},
    {"ScaleW", 36, 2, nullptr, nullptr},
    {"ScaleH", 37, 2, nullptr, nullptr},
    {"ScaleD", 38, 2, nullptr, nullptr},
    {"ColorR", 39, 2, nullptr, nullptr},
    {"ColorG", 40, 2, nullptr, nullptr},
    {"ColorB", 41, 2, nullptr, nullptr},
    {"Alpha", 42, 2, nullptr, nullptr},
    {"Rotate", 43, 5, nullptr, nullptr},
    {"DefaultRotate", 44, 5, nullptr, nullptr},
    {"BltMode", 45, 2, nullptr, nullptr},
    {"LayerReset", 46, 1, nullptr, nullptr},
    {"LayerResetAll", 47, 0, nullptr, nullptr},
    {"LayerSkip", 48, 2, nullptr, nullptr},
    {"LayerState", 49, 3, nullptr, nullptr},
    {"CameraScroll", 50, 4, nullptr, nullptr},
    {"CameraRotate", 51, 2, nullptr, nullptr},
    {"CameraEffect", 52, 1, nullptr, CameraEffectArguments},
    {"SceneFade", 53, 2, nullptr, nullptr},
    {"BgmPlay", 54, 1, nullptr, nullptr},
    {"BgmStop", 55, 0, nullptr, nullptr},
    {"BgmFade", 56, 1, nullptr, nullptr},
    {"BgmVolume", 57, 1, nullptr, nullptr},
    {"SELoad", 58, 2, nullptr, nullptr},
    {"SEStream", 59, 2, nullptr, nullptr},
    {"SEPlay", 60, 2, nullptr, nullptr},
    {"SEStop", 61, 1, nullptr, nullptr},
    {"SEFadeIn", 62, 2, nullptr, nullptr},
    {"SEFadeOut", 63, 2, nullptr, nullptr},
    {"SEVolume", 64, 3, nullptr, nullptr},
    {"VoiceSet", 65, -1, nullptr, nullptr},
    {"Voice", 66, -1, nullptr, nullptr},
    {"Calc", 67, 2, Calc, nullptr},
    {"If", 68, 1, If, nullptr},
    {"else", 69, 0, Else, nullptr},
    {"elseIf", 70, 1, ElseIf, nullptr},
    {"EndIf", 71, 0, EndIf, nullptr},
    {"MenuStart", 73, 0, nullptr, nullptr},
    {"MenuAdd", 72, 0, nullptr, MenuAddArguments},
    {"CardMenu", 74, 0, nullptr, nullptr},
    {"CardAdd", 75, 1, nullptr, nullptr},
    {"CardDel", 76, 1, nullptr, nullptr},
    {"NakamaOn", 77, 1, nullptr, nullptr},
    {"NakamaAdd", 78, 1, nullptr, nullptr},
    {"Jump", 79, 1, Jump, nullptr},
    {"Label", 80, -1, nullptr, nullptr},
    {"Exit", 81, 0, Exit, nullptr},
    {"NameFont", 83, 2, nullptr, nullptr},
    {"TextFont", 84, 2, nullptr, nullptr},
    {"Font", 85, 2, nullptr, nullptr},
    {"comment", 86, 0, Comment, nullptr},
    {"endcomment", 87, -1, nullptr, nullptr},
    {"LoadWait", 91, 0, nullptr, nullptr},
    {"Wait", 82, 1, nullptr, nullptr},
    {"MemoryFlag", 88, 1, nullptr, nullptr},
    {"EndingMode", 89, 1, nullptr, nullptr},
    {"WaitBGM", 90, 1, nullptr, nullptr},
    {"TaskStart", 92, 2, TaskStart, nullptr},
    {"TaskEnd", 93, 1, TaskEnd, nullptr},
    {"TaskStop", 94, 1, TaskStop, nullptr},
    {"TaskResume", 95, 1, TaskResume, nullptr},
    {"TaskName", 96, -1, nullptr, nullptr},
    {"TaskExit", 97, 0, TaskExit, nullptr},
    {"TaskRestart", 98, 0, TaskRestart, nullptr},
};
// The codes run from 1 to 98 without gaps, so the number of rows equals the highest code. A new
// command needs a row and a raised COMMAND_LAST, which also sizes the engine's arrays. Only rows
// are counted here: two rows sharing a code would still compile, and the later one would take the
// slot.
static_assert(std::size(TABLE) == COMMAND_LAST, "one row a command code");
} // namespace

std::span<const CommandEntry> GetCommandTable()
{
    // The span refers to a static array, so the row pointers the engine keeps stay valid for the
    // whole run.
    return TABLE;
}
