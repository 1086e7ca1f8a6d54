/*
 * Runs the game's application shell: CApp takes the framework's calls and window events and hands
 * them to one CAppImpl, which holds the devices, settings, sounds and scene manager. Setup mounts
 * the archives, reads the settings and fills the screen configuration, so it must come before
 * Initialize, which builds the devices from that configuration and starts the first scene.
 * UpdateFrame then shows a startup text until loading is done, and after that updates and draws
 * the scenes while the window is active. The settings record is shared state: the launch dialog,
 * sound volumes, screen mode and mouse mapping all work from it. Finalize ends the scenes and then
 * unmounts the archives.
 */
#include "game/app/CApp.h"

#include "game/adv/layer/LayerEffects3To7.h"
#include "game/adv/scene/CLayerDrawEffect003.h"
#include "game/app/CAppImpl.h"
#include "game/app/RoutePlayer.h"
#include "game/app/launch/CLaunchDialog.h"
#include "game/app/launch/LaunchDialogRun.h"
#include "game/app/save/SavePaths.h"
#include "game/app/scene/LoadPoll.h"
#include "game/app/scene/SceneFactory.h"
#include "game/app/scene/SceneRecords.h"
#include "game/story/SceneLogLine.h"
#include "game/story/records/CSceneFieldSelectInput.h"
#include "game/story/records/MinigameRecords.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CTimer_timeGetTime.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/FileIO/CFileRead.h"
#include "vexa/Auxiliary/FileIO/CPackFileManager.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/Windows/CShell.h"
#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"
#include "vexa/Graphic/Core/Driver/Windows/CFontDriverWindows.h"
#include "vexa/Sound/Core/CSoundCore.h"

#include "platform/system/Clock.h"
#include "platform/system/Paths.h"

#include <boost/make_shared.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace Vexa;

namespace
{
const char SOURCE[] = ".\\app\\CApp";

// Not an owner: the CApp constructor sets it and the destructor of the same object clears it.
CApp* g_pApp = nullptr;

constexpr unsigned char VK_F1 = 112;
constexpr int STARTUP_MIN_FRAMES = 60;
// The test mode waits at most this long a frame for the storage thread to finish its queue (far more
// than any load takes, also with the sanitizers on a loaded machine).
constexpr auto STORAGE_WAIT_LIMIT = std::chrono::seconds(60);

// Setup mounts from this list and Finalize unmounts from it, so a name added here is covered at
// both ends.
const char* const ARCHIVES[] = {"adv.dat", "bgm.dat", "field.dat", "mini.dat",   "script.dat",
                                "se.dat",  "sec.dat", "std.dat",   "system.dat", "voice.dat"};
// The index is the number given to PlaySystemSound. Initialize reads SYSTEM_SOUND_COUNT entries,
// so the list must not be shorter than that. Two numbers may name the same file; each still gets a
// sound object of its own.
const char* const SYSTEM_SOUNDS[] = {"se\\system\\se0102000.wav", "se\\system\\se0100300.wav",
                                     "se\\system\\se0100400.wav", "se\\system\\se0100300.wav",
                                     "se\\system\\sys02.wav",     "se\\system\\sys02.wav"};

// The whole text must be one decimal number: "12" gives 12, while "12x", an empty text or an unset
// variable gives the fallback.
int EnvInt(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end && *end == '\0' ? static_cast<int>(value) : fallback;
}

mstring OnOff(bool on)
{
    return String::FromASCII(on ? "ON" : "OFF");
}

// How the game starts: "--launch=dialog" shows the launch dialog (the default outside the test mode),
// "--launch=start" starts with the stored options (the test mode's default), "--launch=quit" ends after the
// settings are written.
enum class Launch
{
    Dialog,
    Start,
    Quit,
};

// The loop runs through all arguments, so the last launch option wins: "--launch=start
// --launch=quit" gives Quit. Other arguments are passed over, and without an application object
// the mode's default stands.
Launch LaunchOption()
{
    Launch launch = CSingleWindowAppWindows::IsTestMode() ? Launch::Start : Launch::Dialog;
    const IApplicationWindows* app = IApplicationWindows::GetApplication();
    if (!app)
        return launch;
    for (const mstring& argument : app->GetArguments())
    {
        if (argument == String::FromASCII("--launch=dialog"))
            launch = Launch::Dialog;
        else if (argument == String::FromASCII("--launch=start"))
            launch = Launch::Start;
        else if (argument == String::FromASCII("--launch=quit"))
            launch = Launch::Quit;
    }
    return launch;
}

// The support report's path as the launch dialog's hint shows it: the file actually written, with the
// disk's "/" between folders.
std::string SupportFileForHint()
{
    // The separators are changed in a copy and before the conversion, because the second byte of
    // some Shift-JIS characters has the same value as a backslash and would be damaged afterwards.
    mstring path = GetSystemInfoPath();
    for (mchar& unit : path)
        if (unit == '\\')
            unit = '/';
    return String::ToSJIS(path);
}

// Counterpart of FromLaunchOptions: a field handled in one and not in the other would lose the
// dialog's choice. Any nonzero flag reads as on and comes back as 1, so a stored 5 ends up as 1.
LAUNCHOPTIONS ToLaunchOptions(const CSystemData::RECORD& r)
{
    LAUNCHOPTIONS o;
    o.softwareVertexProcessing = r.isSoftwareTnL != 0;
    o.vsync = r.isVSyncWait != 0;
    o.texture16 = r.is16BitTexture != 0;
    o.supportReport = r.isSupportReport != 0;
    o.keepAspect = r.isKeepAspect != 0;
    o.pixelFix = r.isPixelFix != 0;
    o.screenMode = r.screenMode;
    return o;
}

void FromLaunchOptions(const LAUNCHOPTIONS& o, CSystemData::RECORD& r)
{
    r.isSoftwareTnL = o.softwareVertexProcessing ? 1 : 0;
    r.isVSyncWait = o.vsync ? 1 : 0;
    r.is16BitTexture = o.texture16 ? 1 : 0;
    r.isSupportReport = o.supportReport ? 1 : 0;
    r.isKeepAspect = o.keepAspect ? 1 : 0;
    r.isPixelFix = o.pixelFix ? 1 : 0;
    r.screenMode = o.screenMode;
}

// Effect 3 shows the roster under the game's one application.
boost::shared_ptr<CLayerDrawEffectBase> MakeRosterEffectOfTheApp()
{
    // The application is looked up when an effect is made, not when the maker is registered,
    // because the registration can outlast the CApp. With no application the effect maker gets
    // null.
    CApp* app = CApp::GetApp();
    return MakeRosterEffect(app ? &app->GetImpl() : nullptr);
}
} // namespace

// ---- CApp ---------------------------------------------------------------------------------------------

CApp::CApp()
{
    // MakeRosterEffectOfTheApp reaches the implementation through g_pApp, so the implementation is
    // made before the pointer is set.
    m_pImpl = boost::make_shared<CAppImpl>(this);
    g_pApp = this;
    SetRosterEffectMaker(&MakeRosterEffectOfTheApp);
}

CApp::~CApp()
{
    // The implementation goes first, while GetApp still returns this object. The event handlers
    // that test m_pImpl then find it empty.
    m_pImpl.reset();
    // Another CApp made in the meantime has put itself in g_pApp and must keep its place.
    if (g_pApp == this)
        g_pApp = nullptr;
}

CApp* CApp::GetApp()
{
    return g_pApp;
}

void CApp::LocalSetup(DEFAULTCONFIG& config)
{
    m_pImpl->Setup(config);
}
void CApp::LocalInitialize(const DEFAULTDRIVER& drivers)
{
    m_pImpl->Initialize(drivers);
}
void CApp::LocalUpdateFrame()
{
    m_pImpl->UpdateFrame();
}
void CApp::LocalFinalize()
{
    m_pImpl->Finalize();
}
void CApp::PlaySystemSound(int n)
{
    m_pImpl->PlaySystemSound(n);
}

void CApp::OnClose()
{
    if (!m_pImpl)
        return SetExitRequest(true);
    // The exit menu is a scene matter and needs updates, which UpdateFrame makes only while the
    // window is active. An inactive window or an empty scene stack therefore ends the program
    // directly.
    if (m_pImpl->m_IsActive && !m_pImpl->m_SceneManager.GetStack().empty())
        m_pImpl->m_SceneManager.OpenExitMenu();
    else
        SetExitRequest(true);
}

void CApp::OnMaximize()
{
    // Goes to mode 1; F1 in UpdateFrame leads back to mode 2. A repeated event has no effect,
    // because ChangeScreenMode returns early when the mode is already set.
    m_pImpl->ChangeScreenMode(1);
}

void CApp::OnPaint()
{
    // Redraws the scenes as they stand, without updating them, so a window that is inactive still
    // gets its picture back. Until startup is over there is nothing to repaint here.
    if (!m_pImpl || !m_pImpl->m_IsInitialized)
        return;
    CAppImpl& impl = *m_pImpl;
    impl.m_SceneManager.Draw(impl.m_Graphic);
    impl.m_Cursor.Draw(impl.m_Mouse, impl.m_Graphic);
    impl.m_Graphic.EndFrame();
}

void CApp::OnImeResult(const mstring& text)
{
    if (m_pImpl && m_pImpl->m_Ime.resultHandler)
        m_pImpl->m_Ime.resultHandler(text);
}

void CApp::OnCharCode(unsigned int code)
{
    if (!m_pImpl)
        return;
    // The character goes to whatever function the keyboard object holds at this moment; with none
    // set it is dropped, as OnImeResult drops text without a handler.
    const auto& function = m_pImpl->m_Keybord.GetCharCodeFunction();
    if (function)
        function(code);
}

void CApp::OnActivate(bool active)
{
    if (!m_pImpl)
        return;
    CAppImpl& impl = *m_pImpl;
    impl.m_IsActive = active;
    platform::system::Sleep(300);
    if (active)
    {
        impl.m_Sound.ResumeAll();
        // Comes after the sleep above, so neither that wait nor the inactive time is left in the
        // frame timing. UpdateFrame skips drawing while the late count is not 0.
        impl.ResetFrameRate();
    }
    else
    {
        impl.m_Sound.PauseAll();
    }
}

// ---- CAppImpl -------------------------------------------------------------------------------------------

CAppImpl::CAppImpl(CApp* app) : m_pSystemData(&m_SystemData)
{
    // A plain back pointer: CApp owns this object and releases it in its own destructor.
    m_pApp = app;
}

void CAppImpl::PlaySystemSound(int n)
{
    // A number outside the table is ignored without a warning, so callers need no check of their
    // own.
    if (n >= 0 && n < SYSTEM_SOUND_COUNT)
        m_SystemSound[n].Play(1);
}

void CAppImpl::ResetFrameRate()
{
    m_FrameRate.Reset();
}

void CAppImpl::RequestExit()
{
    m_pApp->SetExitRequest(true);
}

// The order matters: the folder is changed before the archives are mounted by their bare names,
// the settings are read before the dialog shows them, and the configuration is filled last from
// the options chosen.
void CAppImpl::Setup(IGameThread::DEFAULTCONFIG& config)
{
    m_IsActive = false;
    m_IsInitialized = false;
    m_IsCursorAutoHide = false;
    m_IdleFrames = 0;
    m_LastCursorX = 0;
    m_LastCursorY = 0;
    // A negative value becomes 0, which UpdateFrame takes as no limit.
    m_FrameLimit = std::max(0, EnvInt("VEXA_FRAME_LIMIT", 0));

    // Fixtures of the tests: another folder in place of the program's own.
    if (const char* folder = std::getenv("VEXA_GAME_FOLDER"); folder && *folder)
    {
        // A failed change throws, because going on would mount the archives of whatever folder
        // happens to be current.
        if (!platform::system::SetCurrentFolder(folder))
            throw CException(SOURCE, Mstr("ゲームフォルダに移れません ") + String::FromASCII(folder),
                             __LINE__);
    }

    for (const char* archive : ARCHIVES)
        CPackFileManager::GetInstance().Mount(String::FromASCII(archive), mstring());

    CShell::MakeDirectory(GetSaveDataFolder());
    m_SystemData.Read();
    ReadSaveIndex(m_SaveIndex);

    // The launch options go through the dialog (or stay as stored) and are written back whatever is
    // chosen; going back to the desktop ends the program before any game window exists.
    const Launch launch = LaunchOption();
    bool quit = launch == Launch::Quit;
    if (launch == Launch::Dialog)
    {
        LAUNCHOPTIONS options = ToLaunchOptions(m_SystemData.m_Record);
        // The dialog gets a font driver of its own, since the framework's drivers do not arrive
        // until Initialize.
        quit = RunLaunchDialog(options, SupportFileForHint(), boost::make_shared<CFontDriverWindows>()) ==
               CLaunchDialog::RESULT_QUIT;
        FromLaunchOptions(options, m_SystemData.m_Record);
    }
    m_SystemData.Write();
    if (quit)
    {
        m_pApp->SetExitRequest(true);
        return;
    }

    // Read after FromLaunchOptions has stored the dialog's choices, so they already apply to this
    // start.
    const CSystemData::RECORD& r = m_SystemData.m_Record;
    config.screen.mode = r.screenMode;
    config.screen.width = 800;
    config.screen.height = 600;
    config.screen.softwareVertexProcessing = r.isSoftwareTnL != 0;
    config.screen.verticalSync = r.isVSyncWait != 0;
    config.screen.scaled = r.isKeepAspect != 0;
    config.caption = Mstr("Larkspin2体験版");
}

void CAppImpl::Initialize(const IGameThread::DEFAULTDRIVER& drivers)
{
    if (const CSingleWindowAppWindows* host = CSingleWindowAppWindows::GetSingleWindowApp())
    {
        // UpdateMouseArea below computes with the desktop size, so it has to be known before that
        // call.
        m_DesktopWidth = host->GetDesktopWidth();
        m_DesktopHeight = host->GetDesktopHeight();
    }
    const IGameThread::DEFAULTCONFIG& config = m_pApp->GetConfig();
    m_Graphic.Initialize(config.screen, drivers.frame, drivers.font, drivers.frameSink);

    const CSystemData::RECORD& r = m_SystemData.m_Record;
    // Stored volumes are forced into 0 to 10000 before use: 12000 becomes 10000 and -5 becomes 0.
    // The record itself keeps its value.
    const auto clampVolume = [](int v) { return std::clamp(v, 0, 10000); };
    m_Sound.SetMasterVolume(clampVolume(r.masterVolume));
    m_Sound.SetVolume(SOUNDTYPE_BGM, clampVolume(r.bgmVolume));
    m_Sound.SetVolume(SOUNDTYPE_SE, clampVolume(r.seVolume));
    m_Sound.SetVolume(SOUNDTYPE_VOICE, clampVolume(r.voiceVolume));
    // Muting is separate from the level, so the stored volume is still set and returns when the
    // sound is switched on again.
    if (!r.isMasterOn)
        m_Sound.SetMasterMute(true);
    if (!r.isBGMOn)
        m_Sound.SetMute(SOUNDTYPE_BGM, true);
    if (!r.isSEOn)
        m_Sound.SetMute(SOUNDTYPE_SE, true);
    if (!r.isVoiceOn)
        m_Sound.SetMute(SOUNDTYPE_VOICE, true);
    // Called once, after all levels and mutes are in place.
    m_Sound.UpdateVolume();

    m_Storage.Initialize();
    // Repeatable runs: a load posted in one frame is seen in the next, however fast or slow the storage
    // thread is (see UpdateFrame).
    m_Storage.GetCore().SetFrameStepped(CSingleWindowAppWindows::IsTestMode());

    m_Mouse.Initialize(drivers.mouse);
    UpdateMouseArea();
    m_Keybord.Initialize(drivers.keybord, drivers.charCode);
    m_Ime.driver = drivers.inputMethod;

    m_FrameRate.SetTimer(boost::make_shared<CTimer_timeGetTime>());

    const mstring cursor = String::FromASCII("system\\mouse.xml");
    // A missing cursor file is only reported and startup goes on; the song list below is treated
    // the same way.
    if (CFileRead::IsExist(cursor))
    {
        m_Cursor.LoadFile(cursor);
        m_Cursor.SetAnimation(0);
        m_Cursor.m_Mode.back() = 0;
    }
    else
    {
        CWarning(SOURCE, __LINE__) << Sjis("マウスカーソルがありません ") << cursor;
    }

    const mstring bgm = String::FromASCII("system\\BGMDATA.txt");
    if (CFileRead::IsExist(bgm))
        m_BGMPlayer.Initialize(bgm);
    else
        CWarning(SOURCE, __LINE__) << Sjis("曲リストがありません ") << bgm;

    m_FrameRate.Reset();

    // This starts the loads; IsStartupBusy later waits for them and applies each volume once its
    // sound is there.
    for (int i = 0; i < SYSTEM_SOUND_COUNT; ++i)
    {
        m_SystemSound[i].Load(SOUNDTYPE_SE, String::FromASCII(SYSTEM_SOUNDS[i]), false);
        m_SystemSound[i].SetVolume(10000, 0);
    }
    for (int i = 0; i < GAIJI_COUNT; ++i)
    {
        char name[40];
        std::snprintf(name, sizeof(name), "system\\gaizi\\gaizi%03d.png", i);
        m_Gaiji[i].LoadFile(String::FromASCII(name));
        // The high bit keeps these keys apart from every Unicode character code, which end at
        // 0x10FFFF: picture 5 gets the key 0x80000005.
        m_Graphic.m_Gaiji[0x80000000u | static_cast<unsigned>(i)] = m_Gaiji[i];
    }

    if (r.isSupportReport)
    {
        // Asked for this early because the answers may take a while; IsStartupBusy collects both
        // texts in later frames.
        m_Graphic.RequestVideoInfo();
        if (CSoundCore* core = GlobalPointer<CSoundCore>::GetGlobalPointer())
            core->RequestDriverInfo();
    }

    // A factory set beforehand takes the place of CreateGameScene. The manager must have one
    // before its Initialize below is given the first scene.
    m_SceneManager.SetFactory(m_SceneFactory ? m_SceneFactory : CSceneManager::Factory(&CreateGameScene));
    const bool sceneLog = CSingleWindowAppWindows::IsTestMode() && IsSceneLogOn();
    // May fill m_RoutePlayer, which the next condition tests, so it has to run first.
    StartRoutePlayer();
    if (sceneLog || m_RoutePlayer)
    {
        // One hook serves the scene log and the route player, and is set if either is in use. It
        // holds this, which is valid as long as the manager is, because m_SceneManager is a member
        // of the same object.
        m_SceneManager.SetDecisionLog(
            [this, sceneLog](int frame, int endedId, const boost::shared_ptr<ISceneOutput>& output,
                             bool chosen, int nextId, const boost::shared_ptr<ISceneInput>& input)
            {
                if (sceneLog)
                    WriteSceneLogLine(
                        FormatSceneLogLine(frame, endedId, output.get(), chosen, nextId, input.get()));
                if (m_RoutePlayer)
                    m_RoutePlayer->OnDecision(frame, endedId);
            });
    }
    // Without VEXA_START_SCENE the game starts at the warning scene; an unknown id or the fade-out
    // scene leads there as well.
    int first = EnvInt("VEXA_START_SCENE", SCENE_WARNING);
    if (!IsKnownScene(first) || first == SCENE_FADEOUT)
        first = SCENE_WARNING;
    boost::shared_ptr<ISceneInput> firstInput;
    if (IsMinigameScene(first))
    {
        // A mini-game straight away: a new game's state at the chosen clock, the game's input with the
        // chosen play mode (and lives), as the story flow would hand it over.
        m_GameRoutine.NewGame(m_pSystemData);
        CGameRoutineImpl& routine = m_GameRoutine.GetImpl();
        routine.m_StoryVariables[0] = EnvInt("VEXA_START_CLOCK", 0);
        routine.m_IsStarted = true;
        firstInput = MakeMinigameInput(first, EnvInt("VEXA_START_MODE", 0), EnvInt("VEXA_START_LIFE", 3));
    }
    // Passed by reference: on failure first becomes the title scene and the input stays null, so
    // the tests below and the scene manager work with the changed scene.
    if (first == SCENE_FIELDMAP || first == SCENE_FIELDSELECT)
        firstInput = MakeStartFieldInput(first);
    if (first == SCENE_ADV)
    {
        // A script straight away (VEXA_START_SCRIPT, default 0) on a new game's state.
        m_GameRoutine.NewGame(m_pSystemData);
        m_GameRoutine.GetImpl().m_IsStarted = true;
        firstInput = boost::make_shared<CSceneADVInput>(EnvInt("VEXA_START_SCRIPT", 0));
    }
    if (IsGameScene(first))
        m_GameRoutine.SetLastSceneId(first);
    m_SceneManager.Initialize(this, first, firstInput);

    // Reset once more, so that the time spent setting up the first scene is not taken for a late
    // frame.
    m_FrameRate.Reset();
}

// Sets m_RoutePlayer only when ReadRoute succeeds. A file that cannot be opened or a route that is
// refused gives a warning with the reason, and the game runs on without a player.
void CAppImpl::StartRoutePlayer()
{
    // Test mode only: VEXA_ROUTE names a route file that the player plays through the scenes.
    const char* path = std::getenv("VEXA_ROUTE");
    if (!CSingleWindowAppWindows::IsTestMode() || path == nullptr || *path == '\0')
        return;
    std::ifstream in(path);
    std::vector<RoutePlay::STEP> steps;
    std::string error;
    if (!in)
        error = "cannot be read";
    else if (RoutePlay::ReadRoute(in, steps, error))
    {
        m_RoutePlayer = boost::make_shared<RoutePlay::CRoutePlayer>(
            std::move(steps), EnvInt("VEXA_ROUTE_LOAD", -1), EnvInt("VEXA_ROUTE_SAVE", -1));
        return;
    }
    CWarning(SOURCE, __LINE__) << "route " << path << ": " << error;
}

boost::shared_ptr<ISceneInput> CAppImpl::MakeStartFieldInput(int& first)
{
    // A new game's state at the chosen clock; the field map of a map with the hero at its entry and its
    // exits on, or the field select the story offers at that clock.
    m_GameRoutine.NewGame(m_pSystemData);
    CGameRoutineImpl& routine = m_GameRoutine.GetImpl();
    routine.m_StoryVariables[0] = EnvInt("VEXA_START_CLOCK", 0);
    routine.m_IsStarted = true;
    boost::shared_ptr<ISceneInput> input;
    // Building a field input can throw. The exception is logged and turned into a start at the
    // title, so a bad VEXA_START_MAP does not end the program.
    try
    {
        if (first == SCENE_FIELDSELECT)
        {
            boost::shared_ptr<CSceneFieldSelectInput> select;
            routine.MakeFieldSelectInput(select);
            return select;
        }
        routine.PlaceHeroAtEntry(EnvInt("VEXA_START_MAP", 1));
        // The call needs a variable for the scene id, but its final value is not used: the caller
        // starts the scene in first.
        int id = SCENE_FIELDMAP;
        routine.ReturnToFieldMap(true, id, input);
    }
    catch (const CException& e)
    {
        LogException(e);
        CWarning(SOURCE, __LINE__) << Sjis("開始マップに入れません。タイトルから始めます");
        first = SCENE_TITTLE;
        input.reset();
    }
    return input;
}

void CAppImpl::UpdateFrame()
{
    // The devices are polled before the active test, so their state keeps up while the window is
    // inactive, and the scenes updated later in this pass see fresh input.
    m_Mouse.UpdateFrame();
    m_Cursor.UpdateFrame();
    m_Keybord.UpdateFrame();

    if (!m_IsActive)
    {
        // Stands in for the frame wait at the end, which is skipped while inactive; without it
        // this loop would take a whole processor core.
        platform::system::Sleep(10);
    }
    else
    {
        if (m_Keybord.IsPushed(VK_F1) && m_SystemData.m_Record.screenMode != 2)
            ChangeScreenMode(2);
        m_BGMPlayer.Update();

        if (!m_IsInitialized)
        {
            // IsStartupBusy comes first because it also sets the sound volumes and writes the
            // support report, work that should not wait for the minimum time. The count must be
            // above STARTUP_MIN_FRAMES, so 60 is not enough and 61 is. The pass that sets the flag
            // still draws the startup text; the scenes begin with the next one.
            if (!IsStartupBusy() && m_StartupFrames > STARTUP_MIN_FRAMES)
                m_IsInitialized = true;
            // Made in the first startup pass and reused in the following ones.
            if (!m_StartupFont)
                m_StartupFont = m_Graphic.CreateDefaultFont(SIZE2DI{8, 16}, false);
            m_Graphic.DrawString(POINT2DF{0, 0}, m_StartupFont, COLOR_A8R8G8B8{255, 255, 255, 255},
                                 Mstr("初期化中"), -1, 0);
            m_Graphic.EndFrame();
            ++m_StartupFrames;
        }
        else
        {
            m_SceneManager.Update();
            // Only a changed position counts as movement; clicks and keys do not reset the idle
            // count. With automatic hiding on, the cursor disappears at the 181st frame without
            // movement, because the count must be above 180.
            if (m_Mouse.GetX() == m_LastCursorX && m_Mouse.GetY() == m_LastCursorY)
            {
                ++m_IdleFrames;
            }
            else
            {
                m_IdleFrames = 0;
                m_LastCursorX = m_Mouse.GetX();
                m_LastCursorY = m_Mouse.GetY();
            }
            m_BGMPlayer.Update();
            // A late frame is updated but not drawn, so the game keeps its speed and catches up by
            // leaving out pictures.
            if (m_FrameRate.GetLateCount() == 0)
            {
                m_SceneManager.Draw(m_Graphic);
                if (!(m_IsCursorAutoHide && m_IdleFrames > 180))
                    m_Cursor.Draw(m_Mouse, m_Graphic);
                m_Graphic.EndFrame();
            }
        }
    }

    if (CSingleWindowAppWindows::IsTestMode())
    {
        // Repeatable runs: what this frame asked of the storage thread is done, and seen from the next
        // frame on (not before, even when it finished within this one).
        if (!m_Storage.GetCore().CompletePosted(STORAGE_WAIT_LIMIT))
            CWarning(SOURCE, __LINE__) << "the storage thread did not finish the frame's loads in time";
    }
    // Runs after the scene update, so the player sees the result of this pass, and not before
    // startup is over. m_Passes also counts startup and inactive passes, so its value is not a
    // count of scene frames.
    if (m_RoutePlayer && m_IsInitialized &&
        m_RoutePlayer->AfterPass(m_Passes, *this, m_GameRoutine.GetImpl(), m_Mouse))
        m_pApp->SetExitRequest(true);
    ++m_Passes;
    // The count has just been raised and so includes this pass: a limit of 100 requests the exit
    // at the end of the pass that brings it to 100.
    if (m_FrameLimit > 0 && m_Passes >= m_FrameLimit)
        m_pApp->SetExitRequest(true);
    if (m_IsActive)
        m_FrameRate.Wait();
}

void CAppImpl::Finalize()
{
    // With both flags cleared first, OnPaint no longer draws the scenes being ended and OnClose
    // asks for the exit instead of opening a menu.
    m_IsActive = false;
    m_IsInitialized = false;
    // The scenes end before the archives are unmounted, so they can still reach their files while
    // closing.
    m_SceneManager.FinalizeAll();
    // The archives go with the game (a later game in the same process mounts its own).
    for (const char* archive : ARCHIVES)
        CPackFileManager::GetInstance().Unmount(String::FromASCII(archive));
}

void CAppImpl::ChangeScreenMode(int mode)
{
    CSystemData::RECORD& r = m_SystemData.m_Record;
    if (r.screenMode == mode)
        return;
    // Starts from the current mode and changes only the fields set below; the others keep their
    // values.
    SCREENMODE screen = m_Graphic.GetScreenMode();
    screen.mode = mode;
    screen.width = 800;
    screen.height = 600;
    screen.softwareVertexProcessing = r.isSoftwareTnL != 0;
    screen.verticalSync = r.isVSyncWait != 0;
    screen.scaled = r.isKeepAspect != 0;
    m_Graphic.ChangeScreenMode(screen);
    // The record must hold the new mode before UpdateMouseArea, which reads it from there. Nothing
    // is written to disk here.
    r.screenMode = mode;
    UpdateMouseArea();
    ResetFrameRate();
}

// Maps the mouse from the area the picture covers to the 800 x 600 coordinates of the scenes. It
// depends on the record's screenMode and isKeepAspect and on the desktop size, so it must run
// again when one of them changes.
void CAppImpl::UpdateMouseArea()
{
    const int W = 800, H = 600, DW = m_DesktopWidth, DH = m_DesktopHeight;
    const CSystemData::RECORD& r = m_SystemData.m_Record;
    if (r.screenMode == 2)
    {
        // In mode 2 source and destination are equal, so positions pass through unscaled.
        m_Mouse.SetSourceRect(0, 0, W, H);
    }
    else if (r.isKeepAspect)
    {
        // Tries the full desktop width first. On 1280 x 1024 the height is 600 * 1280 / 800 = 960,
        // which fits and leaves bars of 32 above and below. Multiplying before dividing keeps the
        // integer result from losing the fraction early.
        const int h = H * DW / W;
        if (h < DH)
        {
            m_Mouse.SetSourceRect(0, (DH - h) / 2, DW, h);
        }
        else
        {
            // The full width would be too tall, so the height decides. On 1920 x 1080 the width is
            // 1080 * 800 / 600 = 1440, with bars of 240 at the sides. An exact fit such as 1024 x
            // 768 also comes here and gets bars of 0.
            const int w = DH * W / H;
            m_Mouse.SetSourceRect((DW - w) / 2, 0, w, DH);
        }
    }
    else
    {
        // Desktop full screen stretches the picture over the whole desktop.
        m_Mouse.SetSourceRect(0, 0, DW, DH);
    }
    m_Mouse.SetDestinationRect(0, 0, W, H);
}

// Polled once in each active startup pass. It returns at the first item still loading, so the
// support report at the end is not reached until sounds, cursor, scenes and pictures are done.
bool CAppImpl::IsStartupBusy()
{
    for (int i = 0; i < SYSTEM_SOUND_COUNT; ++i)
    {
        if (IsStillLoading(m_SystemSound[i]))
            return true;
        // The flag makes this happen once per sound, at the first check that finds it loaded.
        if (!m_SystemSoundVolumeSet[i])
        {
            m_SystemSound[i].UpdateVolume(0);
            m_SystemSoundVolumeSet[i] = true;
        }
    }
    // Without a cursor file there is no texture to wait for, and the check is passed over.
    if (const auto& cursor = m_Cursor.m_File.GetFile(); cursor && IsStillLoading(cursor->texture))
        return true;
    if (m_SceneManager.IsLoading())
        return true;
    for (CTextureFile& gaiji : m_Gaiji)
    {
        if (IsStillLoading(gaiji))
            return true;
    }
    if (!m_SystemData.m_Record.isSupportReport)
        return false;

    mstring video = m_Graphic.GetVideoInfoText();
    mstring sound = m_Sound.GetDriverInfo();
    mstring windows = CShell::GetWindowsCaps();
    if (video.empty() || sound.empty() || windows.empty())
    {
        // A text that never comes does not hold the start for ever.
        if (m_StartupFrames < SUPPORT_TEXT_WAIT_FRAMES)
            return true;
        const mstring unknown = String::FromASCII("Unkwon\r\n");
        // Only the empty texts are replaced; those that did arrive go into the report unchanged.
        for (mstring* text : {&video, &sound, &windows})
        {
            if (text->empty())
                *text = unknown;
        }
    }
    const std::string report = String::ToSJIS(MakeSystemInfo(windows, video, sound));
    // The length is taken from the converted text, since a Shift-JIS character may take two bytes
    // and the mstring's own length would not fit.
    WriteFileAll(GetSystemInfoPath(), static_cast<int>(report.size()), report.data());
    return false;
}

// The three texts are joined with nothing between them, so each has to bring its own line end, as
// the replacement text in IsStartupBusy does. The settings lines follow and show the record as it
// is now.
mstring CAppImpl::MakeSystemInfo(const mstring& windows, const mstring& video, const mstring& sound) const
{
    const CSystemData::RECORD& r = m_SystemData.m_Record;
    const mstring crlf = String::FromASCII("\r\n");
    return windows + video + sound +
           String::FromASCII(
               "Config Caps----------------------------------------------------------------\r\n") +
           String::FromASCII("IsSoftwareTnL    ") + OnOff(r.isSoftwareTnL) + crlf +
           String::FromASCII("IsVSyncWait      ") + OnOff(r.isVSyncWait) + crlf +
           String::FromASCII("Is16BitTexture   ") + OnOff(r.is16BitTexture) + crlf +
           String::FromASCII("ExtendScreen     ") + OnOff(r.isKeepAspect) + crlf;
}
