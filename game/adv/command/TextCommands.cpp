/*
 * Carries out the script's text, wait, menu, card and party commands. Most of them set up the text
 * window or a menu and let the script go on; the waiting ones put the engine into a state and
 * yield, and the engine's frame update leaves that state when the wait is over. Text also prepares
 * the voice, which the frame update starts once it has loaded. A menu needs its choices added
 * before it is started, and its result comes back to the script in variable 2.
 */
#include "game/adv/command/AdvCommands.h"

#include "game/adv/script/CAdventureEngine.h"
#include "game/story/CGameRoutine.h"
#include "vexa/Auxiliary/String.h"

#include <climits>
#include <cmath>

namespace AdvCommands
{

namespace
{
// The story variable of party member n: 1 to 6 from 200, 21 to 34 from 206; -1 for any other n.
int PartyVariable(int member)
{
    // The two ranges map to one unbroken block: member 1 gives 200, 6 gives 205, 21 gives 206 and
    // 34 gives 219. The members between the ranges have no variable.
    if (member >= 1 && member <= 6)
        return 200 + member - 1;
    if (member >= 21 && member <= 34)
        return 206 + member - 21;
    return -1;
}

// The value is written twice, to the story's variables and to the script's variable of the same
// number, so that both sides see the same party. An unknown member changes neither.
int SetPartyMember(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command, int value)
{
    const int number = PartyVariable(ArgInt(engine, task, command, 0));
    if (number < 0)
        return COMMAND_CONTINUE;
    if (engine.m_GameRoutine)
        engine.m_GameRoutine->GetImpl().m_StoryVariables[number] = value;
    engine.SetVariable(number, ScriptExpression::MakeInt(value));
    return COMMAND_CONTINUE;
}

// Setting the state and yielding belong together: the state tells the next update what to wait
// for, and without the yield the script would run on past the wait.
int EnterState(CAdventureEngine& engine, int state)
{
    engine.m_State = state;
    return COMMAND_YIELD;
}
} // namespace

int TextWindow(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    engine.m_TextWindow.SetWindowType(ArgInt(engine, task, command, 0));
    return COMMAND_CONTINUE;
}

int TextSpeed(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const int speed = ArgInt(engine, task, command, 0);
    // A negative speed goes back to the player's own setting; 0 and above override it until the
    // next TextSpeed or the next ApplySettings.
    engine.m_TextWindow.m_Speed = speed < 0 ? engine.m_Settings.textSpeed : speed;
    return COMMAND_CONTINUE;
}

// Line and page waits end on the same input. The difference comes after: a page wait also puts the
// text in the back-log and clears the window, while a line wait leaves the text standing.
int LineWait(CAdventureEngine& engine, CScriptTask&, const CScriptCommand&)
{
    return EnterState(engine, CAdventureEngine::STATE_LINEWAIT);
}

int PageWait(CAdventureEngine& engine, CScriptTask&, const CScriptCommand&)
{
    return EnterState(engine, CAdventureEngine::STATE_PAGEWAIT);
}

int Text(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // The text is taken from the raw tag and not from the split arguments.
    engine.m_TextWindow.SetText(engine.ExpandText(task, CAdventureEngine::GetTagText(command.raw)));
    // There is a voice only if at least two arguments are present and the first begins with a
    // digit. The tests run in this order because the later ones index what the earlier ones have
    // found to exist.
    if (command.args.size() < 2 || command.args[0].empty() || command.args[0][0] < '0' ||
        command.args[0][0] > '9')
        return COMMAND_CONTINUE;
    const int voice = ArgInt(engine, task, command, 0);
    const Vexa::mstring file = engine.GetVoiceFileName(voice);
    if (!engine.IsFileExist(file))
        return COMMAND_CONTINUE;
    if (!engine.IsSkipping() && engine.IsVoiceEnabled(voice))
    {
        // The voice is only loaded here. Clearing m_IsVoiceStarted makes the frame update play it
        // as soon as loading is done, so the text does not wait for the file.
        engine.m_Voice.Load(Vexa::SOUNDTYPE_VOICE, file, true);
        engine.m_IsVoiceStarted = false;
    }
    // Listed also when not heard: the back-log offers it for replay.
    engine.m_VoiceFiles.push_back(file);
    return COMMAND_CONTINUE;
}

int Name(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // A Name without arguments clears the speaker, as for narration.
    engine.m_TextWindow.m_Name =
        command.args.empty() ? Vexa::mstring() : engine.ExpandText(task, command.args[0]);
    return COMMAND_CONTINUE;
}

int NameFont(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    engine.m_TextWindow.SetNameFont(ArgInt(engine, task, command, 0), ArgInt(engine, task, command, 1));
    return COMMAND_CONTINUE;
}

int TextFont(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    engine.m_TextWindow.SetTextFont(ArgInt(engine, task, command, 0), ArgInt(engine, task, command, 1));
    return COMMAND_CONTINUE;
}

int Font(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const int w = ArgInt(engine, task, command, 0);
    const int h = ArgInt(engine, task, command, 1);
    engine.m_TextWindow.SetNameFont(w, h);
    engine.m_TextWindow.SetTextFont(w, h);
    return COMMAND_CONTINUE;
}

// The time is turned into frames at 60 a second, less one, as the update that finds the count at 0
// runs the script itself. 1000 ms give 60 - 1 = 59: 59 updates count down and the sixtieth goes
// on.
int Wait(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // In double precision: the product of a large time does not overflow.
    const double frames =
        std::trunc(static_cast<double>(ArgInt(engine, task, command, 0)) * 60.0 / 1000.0) - 1.0;
    // Less than one frame is no wait: 16 ms give 0.96, cut to 0, less one is -1. 20 ms give 1 - 1
    // = 0, which still yields until the next update.
    if (frames < 0)
        return COMMAND_CONTINUE;
    int wait = frames >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(frames);
    // Skipping shortens the wait but still yields, so a script that loops over a Wait cannot hold
    // up the frame.
    if (engine.IsSkipping())
        wait = 0;
    // The main task's count lives in the engine and is counted down in STATE_RUN; a sub-task
    // carries its own, so that its waiting does not stop the main script.
    if (CAdventureEngine::IsMainTask(task))
    {
        engine.m_WaitCount = wait;
        engine.m_State = CAdventureEngine::STATE_RUN;
    }
    else
        task.waitCount = wait;
    return COMMAND_YIELD;
}

int WaitBGM(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // The two tracking fields are reset with each wait. Left over from an earlier one, they could
    // make the first reading look like a loop restart and end the wait at once.
    engine.m_WaitBGMPosition = ArgInt(engine, task, command, 0);
    engine.m_WaitBGMLastPosition = -1;
    engine.m_WaitBGMAdvanced = false;
    return EnterState(engine, CAdventureEngine::STATE_WAITBGM);
}

int LoadWait(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const int mode = command.args.empty() ? 0 : ArgInt(engine, task, command, 0);
    // Script modes 0 to 2 are stored as 1 to 3, because a stored 0 means that nothing is being
    // waited for. A mode outside the range leaves the stored one unchanged.
    if (mode >= 0 && mode <= 2)
        engine.m_LoadWaitMode = mode + 1;
    // Without a name the wait covers everything of the chosen kind. The field is emptied in that
    // case so that a name from an earlier LoadWait does not narrow this one.
    engine.m_LoadWaitName =
        command.args.size() >= 2 ? engine.ExpandText(task, command.args[1]) : Vexa::mstring();
    return EnterState(engine, CAdventureEngine::STATE_LOADWAIT);
}

int MenuAdd(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // The form without arguments adds a choice that is not shown; otherwise both the id and the
    // text have to be given.
    if (command.args.empty())
        engine.m_Menu.AddHiddenChoice();
    else
        engine.m_Menu.AddChoice(ArgInt(engine, task, command, 0), engine.ExpandText(task, command.args[1]));
    return COMMAND_CONTINUE;
}

int MenuStart(CAdventureEngine& engine, CScriptTask&, const CScriptCommand&)
{
    const auto& choices = engine.m_Menu.GetChoices();
    // Entries with id -1 cannot be chosen and do not count, so a menu made up of them alone is
    // treated as empty.
    if (std::none_of(choices.begin(), choices.end(),
                     [](const CScriptMenu::MENUITEM& item) { return item.id != -1; }))
    {
        // Nothing can be clicked: waiting would never end.
        engine.EndEmptyMenu("MenuStart");
        engine.m_Menu.Clear();
        return COMMAND_CONTINUE;
    }
    engine.m_Menu.Start();
    return EnterState(engine, CAdventureEngine::STATE_MENU);
}

int CardMenu(CAdventureEngine& engine, CScriptTask&, const CScriptCommand&)
{
    // The choices are the cards held at this moment, not a list from the script. No game routine
    // counts as no cards.
    const std::vector<int> cards =
        engine.m_GameRoutine ? engine.m_GameRoutine->GetCards() : std::vector<int>();
    if (cards.empty())
    {
        engine.EndEmptyMenu("CardMenu");
        return COMMAND_CONTINUE;
    }
    for (const int card : cards)
        engine.m_CardMenu.AddCard(card);
    engine.m_CardMenu.Start();
    return EnterState(engine, CAdventureEngine::STATE_CARDMENU);
}

int CardAdd(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const int card = ArgInt(engine, task, command, 0);
    // The story's own card rule: at most ten held, an eleventh refused with a warning line.
    if (engine.m_GameRoutine)
        engine.m_GameRoutine->GetImpl().AddCard(card);
    return COMMAND_CONTINUE;
}

int CardDel(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const int card = ArgInt(engine, task, command, 0);
    if (engine.m_GameRoutine)
        engine.m_GameRoutine->GetImpl().RemoveCard(card);
    return COMMAND_CONTINUE;
}

int NakamaOn(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // NakamaOn stores 1 and NakamaAdd stores 2 in the same variable, so the later of the two
    // commands decides.
    return SetPartyMember(engine, task, command, 1);
}

int NakamaAdd(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    return SetPartyMember(engine, task, command, 2);
}

int MemoryFlag(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const int entry = ArgInt(engine, task, command, 0);
    if (engine.m_OnMemoryFlag)
        engine.m_OnMemoryFlag(entry);
    return COMMAND_CONTINUE;
}

// The word has to be exactly "on" in lower case; another word unlocks the input. While it is
// locked, IsSkipping is false and the frame update ignores its mouse and key shortcuts.
int EndingMode(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    engine.m_IsInputLocked = engine.ExpandText(task, command.args[0]) == Vexa::String::FromASCII("on");
    return COMMAND_CONTINUE;
}

} // namespace AdvCommands
