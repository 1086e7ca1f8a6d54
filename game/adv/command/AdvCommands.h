#pragma once
// The commands of the text window, the waits, the choice and card menus, the story state, the music
// and the sound effects. RegisterAdvCommands gives an engine their handlers, each by its command name.

#include "game/adv/script/CommandTable.h"

class CAdventureEngine;
struct CScriptTask;
struct CScriptCommand;

namespace AdvCommands
{

// Text window, waits, menus and story state.
int TextWindow(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int TextSpeed(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int LineWait(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int PageWait(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int Text(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int Name(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int NameFont(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int TextFont(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int Font(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int Wait(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int WaitBGM(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int LoadWait(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int MenuAdd(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int MenuStart(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int CardMenu(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int CardAdd(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int CardDel(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int NakamaOn(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int NakamaAdd(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int MemoryFlag(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int EndingMode(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);

// Music and sound effects.
int BgmPlay(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int BgmStop(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int BgmFade(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int BgmVolume(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int SELoad(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int SEStream(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int SEPlay(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int SEStop(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int SEFadeIn(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int SEFadeOut(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int SEVolume(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);

// One row a command: its name in the command table and its function.
struct REGISTRATION
{
    const char* name;
    CommandFunction function;
};
std::span<const REGISTRATION> GetRegistrations();

// Sets the handler of every command above by its name.
void RegisterAdvCommands(CAdventureEngine& engine);

// A script volume in percent as the 0 to 10000 the sound objects take.
int PercentToVolume(int percent);

} // namespace AdvCommands
