/*
 * Declares the adventure script's command handlers, the row type that pairs a handler with its
 * script name, and the helpers handlers share. The handlers have one common signature: the engine,
 * the script task that is running and the command with its arguments, so a single function type
 * can hold any of them. An engine gets its handlers through one RegisterAdvCommands call, after
 * which commands are reached by code and not by name. The helpers cover argument evaluation and
 * the conversion of times and volumes, so that handlers agree on rounding and limits.
 */
#pragma once
// The commands of the text window, the waits, the choice and card menus, the story state, the music
// and the sound effects. RegisterAdvCommands gives an engine their handlers, each by its command name.

#include "game/adv/script/CommandTable.h"

// Forward declarations are enough here because the functions take these types by reference only;
// code that reaches into them has to include their full definitions itself.
class CAdventureEngine;
struct CScriptTask;
struct CScriptCommand;

namespace AdvCommands
{

// Text window, waits, menus and story state.
int TextWindow(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
// Registered as TEXTSPEED in capitals, as TextWindow is registered as TEXTWINDOW; the other
// handlers that share their command's name also share its spelling.
int TextSpeed(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
// Its script name is LW, not the function's name, so a search for the command in scripts must use
// the short form.
int LineWait(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
// Its script name is PW, the second of the two abbreviated names in the table.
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

// Layers, their drawables and properties, erases, the camera, the filter and the scene fade.
int DrawPriority(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int LoadBG(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int LoadBG2(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int LoadAnimation(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
// Several handlers have such everyday names, Create, Text, Scale and Effect among them; the
// namespace keeps them from clashing with other global names.
int Create(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int SnapShot(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int Sprite(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int LoadModel(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int LoadScene(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int SetSceneTime(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int LightX(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int LightY(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int SetBGMask(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int ZanzoBegin(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int ZanzoEnd(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int EraseAlpha(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int EraseMask(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int EraseDivision(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int Effect(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int Offset(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int Scroll(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
// A registration row carries a name and a function but no extra parameter, so the commands for
// single axes are separate functions instead of one function registered with an axis.
int ScrollX(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int ScrollY(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int ScrollZ(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int ScrollEx(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int Scale(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int ScaleW(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int ScaleH(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int ScaleD(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
// The colour channels follow the same pattern, with one function and one row for each channel.
int ColorR(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int ColorG(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int ColorB(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int Alpha(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int Rotate(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int DefaultRotate(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int BltMode(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int LayerReset(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int LayerResetAll(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int LayerSkip(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int LayerState(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int FilterBegin(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int FilterEnd(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int FilterState(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int CameraScroll(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int CameraRotate(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
int CameraEffect(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);
// The declarations run in the same order as the rows of the registration table, ending with this
// one. Keeping both in step makes a forgotten row easy to spot: a new command needs its
// declaration here and its row there.
int SceneFade(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command);

// One row a command: its name in the command table and its function.
struct REGISTRATION
{
    // A pointer to text the row does not own, so the text must outlive the row; the table uses
    // string literals, which do. It has to be ASCII because registration converts it as such.
    const char* name;
    // Every handler declared above can be stored here, so a new one must keep the same parameters
    // and int result.
    CommandFunction function;
};
// Gives read-only access to the whole table without an engine, for code that wants to list or
// check the commands. The rows are viewed in place, not copied, and can be read before or after
// registration.
std::span<const REGISTRATION> GetRegistrations();

// Sets the handler of every command above by its name.
void RegisterAdvCommands(CAdventureEngine& engine);

// Argument i evaluated as an integer expression, and that integer as a float.
int ArgInt(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command, std::size_t i);
// Goes through ArgInt, so the value is a whole number before it becomes a float and any scaling to
// fractions is up to the caller. Integers beyond 16,777,216 may be rounded, as a float cannot hold
// them all exactly. The index must be valid, as for ArgInt.
float ArgFloat(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command, std::size_t i);

// The frames of a script time in milliseconds: trunc(ms x 60 / 1000), none for a negative time.
int MillisecondsToFrames(int ms);
// The frames of the time argument at index i: none when it is absent or while the engine skips.
int TimeArgumentFrames(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command,
                       std::size_t i);

// A script volume in percent as the 0 to 10000 the sound objects take.
int PercentToVolume(int percent);

} // namespace AdvCommands
