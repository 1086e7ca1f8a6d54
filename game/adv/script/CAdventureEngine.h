#pragma once
// The adventure script engine. Its script core (the command table and dispatch, the main task and
// the sub-tasks with their runner, the script variables with their expressions, the three resource
// lists with the asset naming) is built here in game/adv/script; its frame (input, auto and skip
// modes, the waits, the page look-ahead, drawing) in game/adv/engine, which also installs the page
// measuring; the commands of the windows, menus and sounds in game/adv/command.

#include "game/adv/layer/CSceneCamera.h"
#include "game/adv/layer/CScriptFilter.h"
#include "game/adv/layer/CScriptLayerList.h"
#include "game/adv/resource/ResourceLists.h"
#include "game/adv/script/CommandTable.h"
#include "game/adv/script/Expression.h"
#include "game/adv/script/ScriptTask.h"
#include "game/adv/ui/CBackLog.h"
#include "game/adv/ui/CScriptCardMenu.h"
#include "game/adv/ui/CScriptMenu.h"
#include "game/adv/ui/CTextWindow.h"
#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Graphic/CSurfaceRenderTarget.h"
#include "vexa/Graphic/CTextureRenderTarget.h"
#include "vexa/Sound/CSoundObject.h"

#include <array>
#include <functional>
#include <list>
#include <map>
#include <memory>

namespace Vexa
{
class CBGMPlayer;
class CGraphic;
class CKeybord;
class CMouse;
class CXMLReader;
class CXMLWriter;
} // namespace Vexa

class CGameRoutine;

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

    // What the scene is asked to do after this frame's update.
    enum REQUEST
    {
        REQUEST_NONE = 0,
        REQUEST_QUICKSAVE = 1,
        REQUEST_QUICKLOAD = 2,
        REQUEST_MENU = 3,
        REQUEST_CONFIG = 4,
        REQUEST_AUTOON = 5,
        REQUEST_AUTOOFF = 6,
        REQUEST_SKIPNOTICE = 7,
    };

    struct INITINFO
    {
        Vexa::CGraphic* graphic = nullptr;
        Vexa::CMouse* mouse = nullptr;
        Vexa::CKeybord* keybord = nullptr;
        Vexa::CBGMPlayer* bgmPlayer = nullptr;
        CGameRoutine* gameRoutine = nullptr;
        int screenWidth = 800;
        int screenHeight = 600;
    };

    // The player's settings the engine and its text window follow.
    struct SETTINGS
    {
        bool voiceA = true;
        bool voiceB = true;
        bool skipUnread = false;
        bool autoSkipRead = false;
        int textSpeed = 10;
        int autoWait = 0;
        int opacity = 153;
        Vexa::mstring fontFace;
    };

    // A running cross-fade from the picture of the layers as they were.
    struct SCENEFADEINFO
    {
        // Shares the layer objects of the list it was copied from.
        CScriptLayerList layers;
        Vexa::CTextureRenderTarget texture;
        Vexa::CSurfaceRenderTarget depth;
        Vexa::CLinearCounter<int> alpha;
    };

    // What a load has still to restore once the pictures and sounds have loaded.
    struct RESUMEDATA
    {
        struct SERECORD
        {
            Vexa::mstring name;
            bool looping = false;
            int volume = 10000;
        };
        std::vector<SERECORD> soundEffects;
    };

    // A named sound-effect slot.
    struct SESLOT
    {
        int number = 0;
        Vexa::CSoundObject sound;
    };

    // The voice-group switch of a voice number's group, for the 50 groups from 0: 0 always on, 1 group
    // A, 2 group B.
    static constexpr int VOICE_GROUP_COUNT = 50;
    static const int VOICE_GROUPS[VOICE_GROUP_COUNT];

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

    // --- The frame (game/adv/engine).
    void Initialize(const INITINFO& info);
    void ApplySettings(const SETTINGS& settings);
    // One frame: input, the animated objects, the sub-task pass and the main task's wait.
    void Update();
    void Draw(Vexa::CGraphic& graphic);
    void DrawLayers(int flag);
    Vexa::mstring GetCaption() const { return m_TextWindow.GetCaptionText(); }
    bool IsSkipping() const;
    // The left button or Enter went down this frame.
    bool IsAdvanceInput() const;
    bool IsVoiceEnabled(int voice) const;
    // The read flag of a text of this script, through the bound callback (unread without one).
    bool IsTextRead(int textNo) const { return m_IsTextRead && m_IsTextRead(textNo); }
    // Switches auto mode, telling the scene when it changes.
    void SetAuto(bool on);
    // Whether LoadWait still waits; clears the mode once nothing of its kind loads.
    bool IsLoadWaiting();
    // The slot of the name, made empty on first use.
    SESLOT& GetSE(const Vexa::mstring& name);
    void LoadSE(const Vexa::mstring& name, int number);
    void PlaySE(const Vexa::mstring& name, int count);
    // The page ahead of the main task measured and handed to the text window's layout.
    void MeasurePage();
    // A choice or card wait that has nothing to choose ends at once: variable 2 becomes -1 and a
    // warning line names the menu.
    void EndEmptyMenu(const char* what);
    // The file exists on disk or in an archive (asked once per name).
    bool IsFileExist(const Vexa::mstring& name) { return m_Files.IsExist(name); }

    // --- The layer operations of the scripts (game/adv/engine/EngineLayers.cpp). Each finds or makes the
    // named layer and moves the property from its current value over the frames, or at once while
    // skipping. Scales are in thousandths, colours and alpha in percent of 255, angles in degrees.
    void MoveLayerXY(const Vexa::mstring& name, int x, int y, int frames);
    void MoveLayerX(const Vexa::mstring& name, int x, int frames);
    void MoveLayerY(const Vexa::mstring& name, int y, int frames);
    void MoveLayerZ(const Vexa::mstring& name, int z, int frames);
    void ScaleLayerWH(const Vexa::mstring& name, int w, int h, int frames);
    void ScaleLayerW(const Vexa::mstring& name, int w, int frames);
    void ScaleLayerH(const Vexa::mstring& name, int h, int frames);
    void ScaleLayerD(const Vexa::mstring& name, int d, int frames);
    void ColorLayerR(const Vexa::mstring& name, int percent, int frames);
    void ColorLayerG(const Vexa::mstring& name, int percent, int frames);
    void ColorLayerB(const Vexa::mstring& name, int percent, int frames);
    void AlphaLayer(const Vexa::mstring& name, int percent, int frames);
    // The axis is normalised at once.
    void RotateLayer(const Vexa::mstring& name, float ax, float ay, float az, float degrees, int frames);
    // A background layer's mask: -1 releases it, any other number loads that picture; other kinds of
    // layer are left alone.
    void SetBGMask(const Vexa::mstring& name, int picture);
    // The layers drawn into a new screen-sized picture (with the flag), placed on the layer centred.
    void SnapShot(const Vexa::mstring& name, int flag);
    // A cross-fade over the frames from the picture of the layers as they stand; nothing while skipping.
    void SceneFade(int frames);

    // --- Variables and expressions.
    void SetVariable(int number, const Vexa::CData& value);
    Vexa::CData GetVariable(int number) const;
    int EvalInt(const CScriptTask& task, const Vexa::mstring& argument) const;
    Vexa::mstring ExpandText(const CScriptTask& task, const Vexa::mstring& argument) const;
    // The "gameflag" content: one "flag" element per variable, ascending.
    void SaveVariables(Vexa::CXMLWriter& writer) const;
    // Reads the children of the element the reader has entered.
    void LoadVariables(Vexa::CXMLReader& reader);

    // --- The engine state as an XML tree (game/adv/engine/EngineState.cpp). A state read from a file is
    // checked: past these counts, or naming a file outside the game's folders, it counts as damaged and
    // the read throws Vexa::CException.
    static constexpr std::size_t MAX_SAVED_TASK_ARGS = 256;
    static constexpr std::size_t MAX_SAVED_VOICE_FILES = 1000;
    // The children of "adv"; the writer is inside it.
    void WriteState(Vexa::CXMLWriter& writer);
    // The reader stands on the first child of "adv"; the engine has just been initialised.
    void ReadState(Vexa::CXMLReader& reader);
    void WriteTask(Vexa::CXMLWriter& writer, const CScriptTask& task) const;
    // The reader stands on the first task key.
    void ReadTask(Vexa::CXMLReader& reader, CScriptTask& task);
    void ReadCoreInfo(Vexa::CXMLReader& reader);
    void ReadBGMInfo(Vexa::CXMLReader& reader);
    void ReadSEInfo(Vexa::CXMLReader& reader);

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

    // Set by Initialize: measures the page ahead where the task core asks for it.
    void (*m_MeasurePage)(CAdventureEngine& engine, CScriptTask& task) = nullptr;
    // Called where the page ahead must be measured again (the main task's start, a false If, every
    // else and elseIf, a Jump that found its label), with the task that got there.
    std::function<void(CScriptTask& task)> m_OnLookAheadPage;
    // Called after every command a task has executed, with its result (the trace tool's hook).
    std::function<void(const CScriptTask& task, const CScriptCommand& command, int result)> m_OnCommand;
    // Tags read by the skipping and searching commands, for the frame limit.
    long long m_TagsScanned = 0;
    // The sub-task limit has been reported (once in the engine's life).
    bool m_SubTaskLimitWarned = false;

    // --- The drawn and heard parts and the frame's state.
    Vexa::CGraphic* m_Graphic = nullptr;
    Vexa::CMouse* m_Mouse = nullptr;
    Vexa::CKeybord* m_Keyboard = nullptr;
    Vexa::CBGMPlayer* m_BGMPlayer = nullptr;
    CGameRoutine* m_GameRoutine = nullptr;
    int m_ScreenWidth = 800;
    int m_ScreenHeight = 600;
    CSceneCamera m_Camera;
    CTextWindow m_TextWindow;
    CScriptLayerList m_Layers;
    CScriptFilter m_Filter;
    CScriptMenu m_Menu;
    CBackLog m_BackLog;
    CScriptCardMenu m_CardMenu;
    int m_WaitBGMPosition = 0;
    // The music clock of the previous frame of a WaitBGM, -1 before the first.
    int m_WaitBGMLastPosition = -1;
    bool m_WaitBGMAdvanced = false;
    boost::shared_ptr<SCENEFADEINFO> m_SceneFade;
    std::map<Vexa::mstring, SESLOT> m_SEs;
    int m_BGMTrack = -1;
    int m_BGMVolume = 100;
    bool m_IsAuto = false;
    bool m_IsSkip = false;
    bool m_IsWindowHidden = false;
    int m_Request = REQUEST_NONE;
    bool m_SkipUnread = false;
    bool m_AutoSkipRead = false;
    bool m_IsAutoSkipping = false;
    bool m_IsSuspended = false;
    bool m_IsBackLogOpen = false;
    bool m_IsInputLocked = false;
    boost::shared_ptr<RESUMEDATA> m_ResumeData;
    Vexa::CLinearCounter<int> m_LoadFade;
    int m_LoadWaitMode = 0;
    Vexa::mstring m_LoadWaitName;
    std::function<bool(int textNo)> m_IsTextRead;
    std::function<void(int entry)> m_OnMemoryFlag;
    std::function<void(int picture)> m_OnPictureShown;
    std::function<void(int track)> m_OnBGMPlay;
    Vexa::CSoundObject m_Voice;
    bool m_IsVoiceStarted = true;
    std::vector<Vexa::mstring> m_VoiceFiles;
    SETTINGS m_Settings;

private:
    // The parts of the frame.
    void OpenBackLog();
    void ShowWindow(bool shown);
    void DoWindowCommand(int command);
    void RunMainTask();
    bool IsWaitingForBGM();
    bool HasMenuChoice() const;
    void TextWait();
    void MenuWait();
    void CardMenuWait();
    bool IsSlotLoading(const Vexa::mstring& name);
    bool IsAnySlotLoading();
    void DrawLayers(Vexa::CGraphic& graphic, int flag);

    // Kept between look-aheads, so that reading a page's names allocates no list.
    std::vector<Vexa::mstring> m_LookAheadTokens;
    std::array<const CommandEntry*, COMMAND_LAST + 1> m_Entries{};
    std::array<CommandHandler, COMMAND_LAST + 1> m_Handlers;
    std::map<Vexa::mstring, SCRIPTFILE> m_ScriptFiles;
    CFileExistCache m_Files;
};
