/*
 * Declares one function for each flow command, all with the CommandFunction signature so that a
 * CommandEntry can point to them. What a command changes lives in the engine or the task passed
 * in.
 */
#pragma once
// The commands that steer a script: Calc, the If family, Jump, Exit, comment and the Task commands.

#include "game/adv/script/ScriptReader.h"

// Both are only used by reference here, so the full types are not needed.
class CAdventureEngine;
struct CScriptTask;

namespace FlowCommands
{

int Calc(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int If(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int Else(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int ElseIf(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int EndIf(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
// Returns COMMAND_FEWARGS when the label is not found.
int Jump(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int Exit(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int Comment(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
// Takes the task's name and its label; arguments from the third on become the new task's own.
int TaskStart(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int TaskEnd(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int TaskStop(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int TaskResume(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int TaskExit(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int TaskRestart(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);

} // namespace FlowCommands
