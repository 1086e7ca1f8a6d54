#pragma once
// The adventure script engine. This holds its script core: the command table and dispatch, the main
// task and the sub-tasks with their runner, the script variables with their expressions, and the
// three resource lists with the asset naming. The drawn and heard parts (text window, layers, camera,
// filters, menus, sound) join it beside these members.

#include "game/adv/resource/ResourceLists.h"
#include "game/adv/script/CommandTable.h"
#include "game/adv/script/Expression.h"
#include "game/adv/script/ScriptTask.h"

#include <array>
#include <functional>
#include <list>
#include <map>
#include <memory>

namespace Vexa
{
class CXMLReader;
class CXMLWriter;
} // namespace Vexa

class CAdventureEngine
{
public:
    using IMAGEINFO = AdvImageInfo;
    using CommandHandler = std::function<int(CAdventureEngine&, CScriptTask&, const CScriptCommand&)>;

    enum STATE
    {
        STATE_RUN = 0,
        STATE_LINEWAIT = 1,
        STATE_PAGEWAIT = 2,
        STATE_MENU = 3,
        STATE_CARDMENU = 4,
        STATE_LOADWAIT = 5,
        STATE_WAITBGM = 6,
    };

    // A task runs at most this many commands a frame; then it yields, as a script caught in a loop
    // without a wait would otherwise hang the game.
    static constexpr int MAX_COMMANDS_PER_FRAME = 100000;
    // Nor does it read more than this many tags a frame while skipping and searching, as a loop over
    // a Jump that searches a long script in vain would otherwise stall the frame.
    static constexpr long long MAX_TAGS_SCANNED_PER_FRAME = 2000000;
    // TaskStart makes no task past this many live sub-tasks.
    static constexpr std::size_t MAX_SUBTASKS = 1000;

    CAdventureEngine();

    // Fills m_CommandMap and the handlers from the command table.
    void LoadCommandTable();
    // Reads the three resource lists.
    void LoadResourceLists();
    void LoadImageList(const Vexa::mstring& fileName);
    void LoadOffsetList(const Vexa::mstring& fileName);
    void LoadSoundList(const Vexa::mstring& fileName);

    // --- Script files and the tag reader.
    void LoadScript(const Vexa::mstring& fileName, CScriptReader& reader);
    Vexa::mstring ReadTag(CScriptReader& reader);
    CScriptCommand MakeCommand(const Vexa::mstring& tag) const { return MakeCommand(Vexa::mstring(tag)); }
    // The same, keeping the tag itself as the raw tag.
    CScriptCommand MakeCommand(Vexa::mstring&& tag) const;
    // The code of a command name in any ASCII case, 0 when it is not in the table.
    int GetCommandCode(ScriptText::mstring_view name) const;
    // The code of a raw tag as the skipping commands see it.
    int GetCommandCodeOfTag(const Vexa::mstring& tag) const;

    // --- Dispatch. The handler of a code replaces the table's function (commands whose turn comes
    // later, and stand-ins in tests).
    int Execute(CScriptTask& task, const CScriptCommand& command);
    void SetCommandHandler(int code, CommandHandler handler);

    // --- Tasks.
    void StartMainTask(const Vexa::mstring& fileName);
    void RunTask(CScriptTask& task);
    void RunSubTasks();
    // The script part of a frame: the sub-task pass, then the main task unless it waits.
    void RunScriptFrame();
    static bool IsMainTask(const CScriptTask& task);
    bool IsMainTaskEnded() const;
    // The decoded text of a script file and the TaskName tags in it, read once.
    struct SCRIPTFILE
    {
        struct TASKNAME
        {
            // Position after the tag.
            int position;
            bool hasLabel;
            // Holds '[' or '{': compared after expansion each time.
            bool expand;
            Vexa::mstring label;
        };
        std::shared_ptr<const Vexa::mstring> text;
        std::vector<TASKNAME> taskNames;
    };
    const SCRIPTFILE& GetScriptFile(const Vexa::mstring& fileName);
    // Skip tags after the position without running them. The branch skip of the If family ends before
    // an EndIf, else or elseIf at depth 0 and counts every Text tag passed in the main task into
    // m_TextNo; the comment skip ends after the next endcomment and counts nothing. False when the
    // text ended first.
    bool SkipBranch(CScriptTask& task);
    bool SkipComment(CScriptTask& task);
    // Reads the next tag without running it and gives its code (-1 at the end of the text); a Text tag
    // counts into m_TextNo when countText is set.
    int PassTag(CScriptTask& task, bool countText, Vexa::mstring& tag, int* start);
    void PushIfResult(CScriptTask& task, bool value);
    // Reads on from the position to the Label whose first argument is the label (Text tags counting
    // into m_TextNo in the main task); the position stays after it. False at the end of the text.
    bool SearchLabel(CScriptTask& task, const Vexa::mstring& label);
    void LookAheadPage(CScriptTask& task);

    // --- Variables and expressions.
    void SetVariable(int number, const Vexa::CData& value);
    Vexa::CData GetVariable(int number) const;
    int EvalInt(const CScriptTask& task, const Vexa::mstring& argument) const;
    Vexa::mstring ExpandText(const CScriptTask& task, const Vexa::mstring& argument) const;
    // The "gameflag" content: one "flag" element per variable, ascending.
    void SaveVariables(Vexa::CXMLWriter& writer) const;
    // Reads the children of the element the reader has entered.
    void LoadVariables(Vexa::CXMLReader& reader);

    // --- Resource lists and asset names.
    IMAGEINFO GetImageInfo(int number);
    Vexa::mstring GetSoundName(int number) const;
    Vexa::mstring GetVoiceFileName(int number);
    static Vexa::mstring GetTagText(const Vexa::mstring& tag);

    AdvImageList m_ImageList;
    AdvOffsetList m_OffsetList;
    AdvSoundList m_SoundList;
    CScriptTask m_MainTask;
    // A list: tasks stay where they are while TaskStart appends during the sub-task pass.
    std::list<CScriptTask> m_SubTasks;
    ScriptVariables m_Variables;
    int m_State = STATE_RUN;
    int m_WaitCount = 0;
    // Lower-case command names; looked up by views of a tag's text.
    std::map<Vexa::mstring, int, std::less<>> m_CommandMap;
    int m_TextNo = 0;
    std::function<void(int textNo)> m_OnTextRead;
    std::function<void(int number, int value)> m_OnSetVariable;

    // Called where the page ahead must be measured again (the main task's start, a false If, every
    // else and elseIf, a Jump that found its label), with the task that got there.
    std::function<void(CScriptTask& task)> m_OnLookAheadPage;
    // Called after every command a task has executed, with its result (the trace tool's hook).
    std::function<void(const CScriptTask& task, const CScriptCommand& command, int result)> m_OnCommand;
    // Tags read by the skipping and searching commands, for the frame limit.
    long long m_TagsScanned = 0;
    // The sub-task limit has been reported (once in the engine's life).
    bool m_SubTaskLimitWarned = false;

private:
    std::array<const CommandEntry*, COMMAND_LAST + 1> m_Entries{};
    std::array<CommandHandler, COMMAND_LAST + 1> m_Handlers;
    std::map<Vexa::mstring, SCRIPTFILE> m_ScriptFiles;
    CFileExistCache m_Files;
};
