/*
 * Carries out the script commands that change what a task reads next, and returns a COMMANDRESULT
 * for each. The If family works through task.ifResults: If adds an entry, Else and ElseIf read and
 * set the last one, EndIf removes it. Jump and TaskRestart move the reader's position. TaskStart
 * adds a task to engine.m_SubTasks, and the other Task commands only set flags or the position on
 * a task, never taking one out of the list.
 */
#include "game/adv/script/FlowCommands.h"

#include "game/adv/script/CAdventureEngine.h"

#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/String.h"

namespace FlowCommands
{

namespace
{
const char* const SOURCE = ".\\adv\\script\\FlowCommands";

const Vexa::mstring& SubTaskFile()
{
    static const Vexa::mstring name = Vexa::String::FromASCII("adv\\subtask.txt");
    return name;
}

// else and elseIf: the branch runs when no branch of the If has been taken and the condition holds;
// otherwise the task skips to the next branch or the EndIf. With no If open the missing top counts
// as false.
int Branch(CAdventureEngine& engine, CScriptTask& task, bool condition)
{
    // Without an open If a branch that runs adds an entry of its own, so a following Else finds it
    // taken and the EndIf has something to remove.
    const bool taken = !task.ifResults.empty() && task.ifResults.back();
    if (!taken && condition)
    {
        if (task.ifResults.empty())
            engine.PushIfResult(task, true);
        else
            task.ifResults.back() = true;
        engine.LookAheadPage(task);
        return COMMAND_CONTINUE;
    }
    if (engine.SkipBranch(task))
        engine.LookAheadPage(task);
    return COMMAND_CONTINUE;
}

// Names are not checked for duplicates when a task is started; the first match in the list is the
// one that is steered.
CScriptTask* FindSubTask(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const Vexa::mstring name = engine.ExpandText(task, command.args[0]);
    for (CScriptTask& sub : engine.m_SubTasks)
    {
        if (sub.name == name)
            return &sub;
    }
    return nullptr;
}
} // namespace

// The target number is evaluated just as the value is. The callback comes after SetVariable, so a
// listener that reads the variable back finds it already set.
int Calc(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const int number = engine.EvalInt(task, command.args[0]);
    const int value = engine.EvalInt(task, command.args[1]);
    engine.SetVariable(number, ScriptExpression::MakeInt(value));
    if (engine.m_OnSetVariable)
        engine.m_OnSetVariable(number, value);
    return COMMAND_CONTINUE;
}

int If(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    if (engine.EvalInt(task, command.args[0]) != 0)
    {
        engine.PushIfResult(task, true);
        return COMMAND_CONTINUE;
    }
    // The false entry is added only once the skip has succeeded; when SkipBranch returns false,
    // ifResults stays as it was.
    if (engine.SkipBranch(task))
    {
        engine.PushIfResult(task, false);
        engine.LookAheadPage(task);
    }
    return COMMAND_CONTINUE;
}

int Else(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand&)
{
    return Branch(engine, task, true);
}

int ElseIf(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // Tested first so that the condition is not evaluated once a branch has been taken.
    const bool taken = !task.ifResults.empty() && task.ifResults.back();
    return Branch(engine, task, !taken && engine.EvalInt(task, command.args[0]) != 0);
}

int EndIf(CAdventureEngine&, CScriptTask& task, const CScriptCommand&)
{
    // An EndIf without an open If is passed over.
    if (!task.ifResults.empty())
        task.ifResults.pop_back();
    return COMMAND_CONTINUE;
}

// Searches twice: first with the reader where the Jump left it, then with the position at 0. The
// main task's text number is reset together with the position, and both are put back when the
// second search fails, which is reported as COMMAND_FEWARGS.
int Jump(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const Vexa::mstring label = engine.ExpandText(task, command.args[0]);
    const int position = task.reader.position;
    const int textNo = engine.m_TextNo;
    if (!engine.SearchLabel(task, label))
    {
        task.reader.position = 0;
        if (CAdventureEngine::IsMainTask(task))
            engine.m_TextNo = 0;
        if (!engine.SearchLabel(task, label))
        {
            // Found nowhere: on after the Jump, with the text number it had.
            task.reader.position = position;
            engine.m_TextNo = textNo;
            return COMMAND_FEWARGS;
        }
    }
    engine.LookAheadPage(task);
    return COMMAND_CONTINUE;
}

int Exit(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand&)
{
    // Only the main task reports its text as read; a sub-task ends without the callback.
    if (CAdventureEngine::IsMainTask(task) && engine.m_OnTextRead)
        engine.m_OnTextRead(engine.m_TextNo);
    return COMMAND_ENDED;
}

int Comment(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand&)
{
    engine.SkipComment(task);
    return COMMAND_CONTINUE;
}

int TaskStart(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    if (engine.m_SubTasks.size() >= CAdventureEngine::MAX_SUBTASKS)
    {
        if (!engine.m_SubTaskLimitWarned)
        {
            // Set before the warning so that it is given once, however often a script runs into
            // the limit. The script itself goes on.
            engine.m_SubTaskLimitWarned = true;
            Vexa::CWarning(SOURCE, __LINE__) << "TaskStart: " << CAdventureEngine::MAX_SUBTASKS
                                             << " sub-tasks live, no more are started: " << command.args[0];
        }
        return COMMAND_CONTINUE;
    }
    CScriptTask sub;
    sub.name = engine.ExpandText(task, command.args[0]);
    const Vexa::mstring label = engine.ExpandText(task, command.args[1]);
    const CAdventureEngine::SCRIPTFILE& file = engine.GetScriptFile(SubTaskFile());
    sub.reader.fileName = SubTaskFile();
    sub.reader.text = file.text;
    // Starting at the end means that a task whose label is not found has nothing to read.
    sub.reader.position = sub.reader.GetEnd();
    bool found = false;
    for (const CAdventureEngine::SCRIPTFILE::TASKNAME& entry : file.taskNames)
    {
        if (!entry.hasLabel)
            continue;
        // The entry's label is expanded for the new task, whose argument list is still empty here,
        // while the wanted label was expanded for the calling task. The first match wins.
        if (entry.expand ? engine.ExpandText(sub, entry.label) == label : entry.label == label)
        {
            sub.reader.position = entry.position;
            found = true;
            break;
        }
    }
    if (!found)
    {
        Vexa::CWarning(SOURCE, __LINE__) << "TaskStart: no TaskName " << label << " in " << SubTaskFile();
        // The task is still added to the list below, already marked as ended.
        sub.exit = true;
    }
    // Each argument sees those passed before it.
    for (std::size_t i = 2; i < command.args.size(); ++i)
        sub.args.push_back(engine.ExpandText(sub, command.args[i]));
    // Must follow the search, since TaskRestart returns to this position.
    sub.startPosition = sub.reader.position;
    engine.m_SubTasks.push_back(std::move(sub));
    return COMMAND_CONTINUE;
}

int TaskEnd(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // Marks the task and leaves the list unchanged, so references to its elements stay valid. An
    // unknown name does nothing.
    if (CScriptTask* sub = FindSubTask(engine, task, command))
        sub->exit = true;
    return COMMAND_CONTINUE;
}

int TaskStop(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // Position and arguments are kept, so TaskResume lets the task go on from where it stood.
    if (CScriptTask* sub = FindSubTask(engine, task, command))
        sub->active = false;
    return COMMAND_CONTINUE;
}

int TaskResume(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    if (CScriptTask* sub = FindSubTask(engine, task, command))
        sub->active = true;
    return COMMAND_CONTINUE;
}

// Ends the calling task itself, without a search by name, and yields at once so that control
// returns to the caller.
int TaskExit(CAdventureEngine&, CScriptTask& task, const CScriptCommand&)
{
    task.exit = true;
    return COMMAND_YIELD;
}

int TaskRestart(CAdventureEngine&, CScriptTask& task, const CScriptCommand&)
{
    // Only the position goes back; arguments, open Ifs and the wait count are kept.
    task.reader.position = task.startPosition;
    return COMMAND_CONTINUE;
}

} // namespace FlowCommands
