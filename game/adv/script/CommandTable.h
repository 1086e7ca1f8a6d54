#pragma once
// The table of the 98 script commands: name, code, the arguments that must be present, and the
// function that carries the command out (none yet for the commands of the text window, the layers,
// the sound and the menus: those do nothing but check their arguments).

#include "game/adv/script/ScriptReader.h"

#include <span>

class CAdventureEngine;
struct CScriptTask;

// The results of a command.
enum COMMANDRESULT
{
    COMMAND_CONTINUE = 0,
    COMMAND_YIELD = 1,
    COMMAND_FEWARGS = 2,
    COMMAND_ENDED = 3,
};

inline constexpr int COMMAND_FIRST = 1;
inline constexpr int COMMAND_LAST = 98;

using CommandFunction = int (*)(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
// Whether the arguments suffice, for commands whose required count depends on their arguments.
using ArgumentCheck = bool (*)(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);

struct CommandEntry
{
    const char* name;
    int code;
    // Arguments that must be present; -1 for a command that does nothing whatever it is given.
    int required;
    CommandFunction function;
    // Replaces the count test when set.
    ArgumentCheck check;
};

// The table in the order in which the engine's name map is filled.
std::span<const CommandEntry> GetCommandTable();
