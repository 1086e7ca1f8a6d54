/*
 * Turns script text into commands and runs them as tasks, one slice per frame. RunScriptFrame
 * gives the sub-tasks their turn and then the main task; RunTask reads a tag, MakeCommand splits
 * it into a code and arguments, and Execute checks the arguments and calls the handler, whose
 * result decides whether the task goes on. The skipping and searching methods move a task's reader
 * over tags without running them and share m_TagsScanned with RunTask's frame limit. Variables and
 * resource lists belong to the engine, so the tasks share them. StartMainTask must come before the
 * first RunScriptFrame.
 */
#include "game/adv/script/CAdventureEngine.h"

#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"

namespace
{
const char* const SOURCE = ".\\adv\\script\\CAdventureEngine";

// The codes that the skipping, searching and TaskName scans compare against. They must equal the
// codes of the same commands in the command table, as nothing ties the two together at build time.
enum
{
    CODE_TEXT = 5,
    CODE_IF = 68,
    CODE_ELSE = 69,
    CODE_ELSEIF = 70,
    CODE_ENDIF = 71,
    CODE_LABEL = 80,
    CODE_ENDCOMMENT = 87,
    CODE_TASKNAME = 96,
};

Vexa::mstring Text(const char* ascii)
{
    return Vexa::String::FromASCII(ascii);
}
} // namespace

// Only the command table is filled here, so commands can be dispatched before any file has been
// read; the resource lists need their own call.
CAdventureEngine::CAdventureEngine()
{
    LoadCommandTable();
}

// m_Entries keeps pointers to the table rows, so the table must outlive the engine. Running this
// again puts the table's functions back over replaced handlers, but leaves a handler set for a row
// that has no function.
void CAdventureEngine::LoadCommandTable()
{
    m_CommandMap.clear();
    for (const CommandEntry& entry : GetCommandTable())
    {
        m_CommandMap[Vexa::String::ToLower(Vexa::String::FromASCII(entry.name))] = entry.code;
        m_Entries[static_cast<std::size_t>(entry.code)] = &entry;
        if (entry.function)
            m_Handlers[static_cast<std::size_t>(entry.code)] = entry.function;
    }
}

void CAdventureEngine::LoadResourceLists()
{
    LoadImageList(Text("system\\imagelist.txt"));
    LoadSoundList(Text("system\\soundlist.txt"));
    LoadOffsetList(Text("system\\adv\\OffsetList.txt"));
}

// The leading :: picks the free function; without it the name would find this one-argument member
// and not compile. The same holds for the other forwarding methods.
void CAdventureEngine::LoadImageList(const Vexa::mstring& fileName)
{
    ::LoadImageList(fileName, m_ImageList);
}

void CAdventureEngine::LoadOffsetList(const Vexa::mstring& fileName)
{
    ::LoadOffsetList(fileName, m_OffsetList);
}

void CAdventureEngine::LoadSoundList(const Vexa::mstring& fileName)
{
    ::LoadSoundList(fileName, m_SoundList);
}

void CAdventureEngine::LoadScript(const Vexa::mstring& fileName, CScriptReader& reader)
{
    ScriptText::Load(fileName, reader);
}

Vexa::mstring CAdventureEngine::ReadTag(CScriptReader& reader)
{
    return ScriptText::ReadTag(reader);
}

CScriptCommand CAdventureEngine::MakeCommand(Vexa::mstring&& tag) const
{
    CScriptCommand command;
    // The tag moves into the command first because the name below is a view into command.raw, and
    // the arguments are split from that same text, starting where the name ended.
    command.raw = std::move(tag);
    std::size_t after = 0;
    const ScriptText::mstring_view name = ScriptText::FirstToken(command.raw, after);
    if (name.empty())
        return command;
    command.code = GetCommandCode(name);
    command.args.reserve(8);
    ScriptText::SplitTokens(command.raw, after, command.args);
    return command;
}

// Returns 0 for an unknown name, a code no table row uses. Only A to Z are lowered, so "ELSEIF"
// becomes "elseif" and gives 70. The map compares views directly, so no string is built for each
// tag.
int CAdventureEngine::GetCommandCode(ScriptText::mstring_view name) const
{
    // Names are looked up lower-cased; no command name is longer than the buffer.
    Vexa::mchar lower[32];
    if (name.size() > std::size(lower))
        return 0;
    for (std::size_t i = 0; i < name.size(); ++i)
        lower[i] = name[i] >= 'A' && name[i] <= 'Z' ? name[i] + ('a' - 'A') : name[i];
    const auto it = m_CommandMap.find(ScriptText::mstring_view(lower, name.size()));
    return it == m_CommandMap.end() ? 0 : it->second;
}

// An empty or one-character tag gives 0 rather than -1, so a scan treats it as an unknown tag and
// reads on.
int CAdventureEngine::GetCommandCodeOfTag(const Vexa::mstring& tag) const
{
    if (tag.size() <= 1)
        return 0;
    return GetCommandCode(ScriptText::RawTagName(tag));
}

// Returns the handler's result, or COMMAND_CONTINUE where there is nothing to run. Too few
// arguments give COMMAND_FEWARGS without calling the handler; RunTask then carries on with the
// next tag.
int CAdventureEngine::Execute(CScriptTask& task, const CScriptCommand& command)
{
    if (command.code < COMMAND_FIRST || command.code > COMMAND_LAST)
        return COMMAND_CONTINUE;
    const std::size_t code = static_cast<std::size_t>(command.code);
    const CommandEntry* entry = m_Entries[code];
    // A negative count marks a row that does nothing when executed, even if SetCommandHandler gave
    // it a handler. The test must precede the cast below, where -1 would become a huge size.
    if (!entry || entry->required < 0)
        return COMMAND_CONTINUE;
    // A row's own check replaces the plain count entirely; required is then not compared.
    const bool enough = entry->check ? entry->check(*this, task, command)
                                     : command.args.size() >= static_cast<std::size_t>(entry->required);
    if (!enough)
        return COMMAND_FEWARGS;
    if (!m_Handlers[code])
        return COMMAND_CONTINUE;
    return m_Handlers[code](*this, task, command);
}

// A code outside the table's range is ignored. An empty handler turns the command into one that is
// checked for arguments and then passed over.
void CAdventureEngine::SetCommandHandler(int code, CommandHandler handler)
{
    if (code < COMMAND_FIRST || code > COMMAND_LAST)
        return;
    m_Handlers[static_cast<std::size_t>(code)] = std::move(handler);
}

void CAdventureEngine::StartMainTask(const Vexa::mstring& fileName)
{
    m_MainTask = CScriptTask();
    // The name must be set before the task runs, since IsMainTask goes by it and decides whether
    // skipped texts are counted.
    m_MainTask.name = Text("main");
    LoadScript(fileName, m_MainTask.reader);
    m_State = STATE_RUN;
    m_WaitCount = 0;
    // The page is looked at before the first command runs. RunTask then executes at once, so the
    // script's opening commands take effect inside this call.
    LookAheadPage(m_MainTask);
    RunTask(m_MainTask);
}

void CAdventureEngine::RunTask(CScriptTask& task)
{
    int executed = 0;
    const long long scanned = m_TagsScanned;
    while (!task.reader.IsAtEnd())
    {
        // m_TagsScanned is never reset here, so the amount for this run is the difference from its
        // value at entry. If each command in a loop scans 50,000 tags, the 2,000,000 limit stops
        // it after 40 commands. The test falls between commands, so a single long scan may
        // overshoot. The reader keeps its position and the task goes on from there next time.
        if (executed == MAX_COMMANDS_PER_FRAME || m_TagsScanned - scanned >= MAX_TAGS_SCANNED_PER_FRAME)
        {
            if (!task.loopWarned)
            {
                task.loopWarned = true;
                Vexa::CWarning(SOURCE, __LINE__) << "task " << task.name << " ran " << executed
                                                 << " commands in one frame without a wait; it yields";
            }
            return;
        }
        Vexa::mstring tag = ReadTag(task.reader);
        if (tag.empty())
            break;
        const CScriptCommand command = MakeCommand(std::move(tag));
        const int result = Execute(task, command);
        ++executed;
        // The hook comes before the result is acted on, so it also sees the commands that yield or
        // end the task.
        if (m_OnCommand)
            m_OnCommand(task, command, result);
        if (result == COMMAND_YIELD)
            return;
        if (result == COMMAND_ENDED)
        {
            task.exit = true;
            return;
        }
    }
}

// A waitCount of 2 makes the task sit out two passes and run in the third. An inactive task does
// not count its wait down. Ended tasks are removed only after the loop, which keeps the iterator
// and the task references valid while commands run.
void CAdventureEngine::RunSubTasks()
{
    // end() is read again each step: a task appended during the pass runs in it.
    for (auto it = m_SubTasks.begin(); it != m_SubTasks.end(); ++it)
    {
        CScriptTask& task = *it;
        if (!task.active || task.exit)
            continue;
        if (task.waitCount > 0)
            --task.waitCount;
        else
            RunTask(task);
    }
    m_SubTasks.remove_if([](const CScriptTask& task) { return task.exit; });
}

// Sub-tasks go first, so the main task sees the variables they set in the same frame. They also
// keep running after the main task has ended.
void CAdventureEngine::RunScriptFrame()
{
    RunSubTasks();
    if (IsMainTaskEnded())
        return;
    if (m_WaitCount > 0)
        --m_WaitCount;
    else
        RunTask(m_MainTask);
}

bool CAdventureEngine::IsMainTask(const CScriptTask& task)
{
    static const Vexa::mstring MAIN = Vexa::String::FromASCII("main");
    return task.name == MAIN;
}

// Both tests are needed: RunTask sets exit only for COMMAND_ENDED, not when the text runs out.
bool CAdventureEngine::IsMainTaskEnded() const
{
    return m_MainTask.exit || m_MainTask.reader.IsAtEnd();
}

// Scans the file with a reader of its own, so no task's position and no scan count changes. The
// result is kept under the file name; map entries do not move, so the returned reference stays
// valid as further files are added.
const CAdventureEngine::SCRIPTFILE& CAdventureEngine::GetScriptFile(const Vexa::mstring& fileName)
{
    const auto known = m_ScriptFiles.find(fileName);
    if (known != m_ScriptFiles.end())
        return known->second;
    CScriptReader reader;
    LoadScript(fileName, reader);
    SCRIPTFILE file;
    file.text = reader.text;
    while (true)
    {
        const Vexa::mstring tag = ReadTag(reader);
        if (tag.empty())
            break;
        if (GetCommandCodeOfTag(tag) != CODE_TASKNAME)
            continue;
        const CScriptCommand command = MakeCommand(tag);
        SCRIPTFILE::TASKNAME entry{reader.position, !command.args.empty(), false, Vexa::mstring()};
        if (entry.hasLabel)
        {
            entry.label = command.args.front();
            // A label such as "a[1]" is flagged because its expansion can differ from one use to
            // the next, while "a1" can be compared as it stands.
            entry.expand = entry.label.find_first_of(Text("[{")) != Vexa::mstring::npos;
        }
        file.taskNames.push_back(std::move(entry));
    }
    return m_ScriptFiles.emplace(fileName, std::move(file)).first->second;
}

// Shared step of the skips and searches. An unknown command gives 0, so callers must loop while
// the code is at least 0 and treat only -1 as the end. start may be null when the caller need not
// return to the tag.
int CAdventureEngine::PassTag(CScriptTask& task, bool countText, Vexa::mstring& tag, int* start)
{
    tag = ScriptText::ReadTag(task.reader, start);
    if (tag.empty())
        return -1;
    ++m_TagsScanned;
    const int code = GetCommandCodeOfTag(tag);
    if (code == CODE_TEXT && countText)
        ++m_TextNo;
    return code;
}

// Nested blocks are passed whole. After a false If, the tags If, else, EndIf, else take depth to
// 1, leave it there at the inner else, bring it back to 0 and stop at the outer else.
bool CAdventureEngine::SkipBranch(CScriptTask& task)
{
    const bool countText = IsMainTask(task);
    int depth = 0;
    Vexa::mstring tag;
    for (int start = 0, code; (code = PassTag(task, countText, tag, &start)) >= 0;)
    {
        if (code == CODE_IF)
            ++depth;
        else if (code == CODE_ENDIF || code == CODE_ELSE || code == CODE_ELSEIF)
        {
            if (depth == 0)
            {
                // Stepping back to the start of the tag lets it be read again as the next command.
                task.reader.position = start;
                return true;
            }
            if (code == CODE_ENDIF)
                --depth;
        }
    }
    return false;
}

// Comments do not nest: the first endcomment ends the skip, however many comment tags came before
// it.
bool CAdventureEngine::SkipComment(CScriptTask& task)
{
    Vexa::mstring tag;
    for (int code; (code = PassTag(task, false, tag, nullptr)) >= 0;)
    {
        if (code == CODE_ENDCOMMENT)
            return true;
    }
    return false;
}

// Searches forward only, so a caller wanting the whole text must set the position first. The label
// is compared without expansion and the first match wins. On failure the reader is left at the end
// and m_TextNo keeps what was counted.
bool CAdventureEngine::SearchLabel(CScriptTask& task, const Vexa::mstring& label)
{
    const bool countText = IsMainTask(task);
    Vexa::mstring tag;
    for (int code; (code = PassTag(task, countText, tag, nullptr)) >= 0;)
    {
        if (code == CODE_LABEL)
        {
            const CScriptCommand command = MakeCommand(tag);
            if (!command.args.empty() && command.args.front() == label)
                return true;
        }
    }
    return false;
}

// When the store is full the oldest result is dropped, so the innermost Ifs keep theirs and the
// size never passes MAX_IF_DEPTH. The warning comes once per task.
void CAdventureEngine::PushIfResult(CScriptTask& task, bool value)
{
    if (task.ifResults.size() >= CScriptTask::MAX_IF_DEPTH)
        task.ifResults.pop_front();
    task.ifResults.push_back(value);
    if (task.ifResults.size() > CScriptTask::WARN_IF_DEPTH && !task.ifDepthWarned)
    {
        task.ifDepthWarned = true;
        Vexa::CWarning(SOURCE, __LINE__)
            << "task " << task.name << " has more than " << CScriptTask::WARN_IF_DEPTH << " open If commands";
    }
}

void CAdventureEngine::LookAheadPage(CScriptTask& task)
{
    if (m_OnLookAheadPage)
        m_OnLookAheadPage(task);
    if (m_MeasurePage)
        m_MeasurePage(*this, task);
}

// Does not call m_OnSetVariable, so restoring variables through LoadVariables does not trigger it
// either.
void CAdventureEngine::SetVariable(int number, const Vexa::CData& value)
{
    m_Variables[number] = value;
}

// Uses find rather than indexing, so reading an unset variable gives an empty value and adds no
// entry for SaveVariables to write.
Vexa::CData CAdventureEngine::GetVariable(int number) const
{
    const auto it = m_Variables.find(number);
    return it == m_Variables.end() ? Vexa::CData() : it->second;
}

int CAdventureEngine::EvalInt(const CScriptTask& task, const Vexa::mstring& argument) const
{
    return ScriptExpression::Evaluate(argument, m_Variables, task.args);
}

Vexa::mstring CAdventureEngine::ExpandText(const CScriptTask& task, const Vexa::mstring& argument) const
{
    return ScriptExpression::Expand(argument, m_Variables, IsMainTask(task) ? nullptr : &task.args);
}

// A non-zero value.number selects the integer form; otherwise the text is written. LoadVariables
// relies on the same two type names.
void CAdventureEngine::SaveVariables(Vexa::CXMLWriter& writer) const
{
    for (const auto& [number, value] : m_Variables)
    {
        writer.SetName(Text("flag"));
        writer.SetAttribute(Text("valuetype"), Text(value.number ? "integer" : "string"));
        writer.SetAttributeInt(Text("no"), number);
        writer.SetText(value.number ? Vexa::String::FromInt(ScriptExpression::ToInt(value)) : value.text);
        writer.Next();
    }
}

// Merges into the present variables: numbers absent from the file keep their values, and a
// repeated number takes the last one. Nodes without a name and unknown value types are skipped.
void CAdventureEngine::LoadVariables(Vexa::CXMLReader& reader)
{
    for (; !reader.IsEnd(); reader.Next())
    {
        if (reader.GetName().empty())
            continue;
        const int number = ScriptExpression::ReadInt(reader.GetAttribute(Text("no")));
        const Vexa::mstring type = reader.GetAttribute(Text("valuetype"));
        if (type == Text("string"))
            SetVariable(number, Vexa::CData{reader.GetText(), 0});
        else if (type == Text("integer"))
            SetVariable(number, ScriptExpression::MakeInt(reader.GetInt()));
    }
}

// Needs both the image list and the offset list loaded. It is not const because the file lookup
// cache is passed along and may change.
CAdventureEngine::IMAGEINFO CAdventureEngine::GetImageInfo(int number)
{
    return ::GetImageInfo(m_ImageList, m_OffsetList, m_Files, number);
}

Vexa::mstring CAdventureEngine::GetSoundName(int number) const
{
    return ::GetSoundName(m_SoundList, number);
}

Vexa::mstring CAdventureEngine::GetVoiceFileName(int number)
{
    return ::GetVoiceFileName(m_Files, number);
}

Vexa::mstring CAdventureEngine::GetTagText(const Vexa::mstring& tag)
{
    return ::GetTagText(tag);
}
