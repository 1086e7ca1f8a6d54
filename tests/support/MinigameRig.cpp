/*
 * Runs the game program inside the test process and hooks into its frame loop. Run sets the
 * environment and the test options, then starts a RigApp, which takes its scenes from the rig and
 * reports back after each pass. That report records the pass number, notes the first finished
 * scene and calls the test's callback, whose queued input is meant for the following pass. The rig
 * then asks for the exit once enough passes have followed the finish. The logs are read from files
 * in the rig's own temporary folders, so they stay readable after Run for as long as the rig
 * lives.
 */
#include "support/MinigameRig.h"

#include "game/app/CApp.h"
#include "game/app/CAppImpl.h"
#include "game/app/scene/SceneFactory.h"
#include "game/minigame/CSceneMinigameBase.h"

#include "fixtures/WorkingDir.h"
#include "support/HeadlessRun.h"
#include "support/SaveFolder.h"

#include "vexa/Auxiliary/CTimer_timeGetTime.h"
#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/SoundFileLoader.h"

#include "platform/system/MessageBox.h"
#include "platform/system/TestMode.h"
#include "platform/window/InputScript.h"

#include <boost/make_shared.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>

namespace vexatest
{

namespace
{
namespace fs = std::filesystem;

// The frame pacing's clock for a run that skips every other Draw. On a slow pass the pacing reads the
// clock 20 ms ahead, more than the frame's 16.7 ms, so that it finds the frame late and leaves the next
// one undrawn; the time it would have slept is slept after the pass instead, so the game's clock (the
// test mode's virtual time, which only the pacing's sleeps advance) reads at every pass's end what it
// reads in a run that draws every frame.
class PacingClock : public Vexa::ITimer
{
public:
    unsigned int GetTime() override { return m_Clock.GetTime() + (m_Slow ? 20u : 0u); }
    void Sleep(unsigned int milliseconds) override { m_Clock.Sleep(milliseconds); }

    void BeginSlowPass() { m_Slow = true; }
    // After the pass whose pacing counted frame n since its base.
    void EndSlowPass(unsigned int n)
    {
        // The sleep below must be real progress of the clock only, so the 20 ms lead is dropped
        // first.
        m_Slow = false;
        // The difference of two rounded-down totals keeps rounding errors from adding up: frame 1
        // sleeps 16 ms, frames 2 and 3 sleep 17 ms each, 50 ms for three. Frame 0 is left out
        // because n - 1 would wrap around.
        if (n > 0)
            m_Clock.Sleep(n * 1000 / 60 - (n - 1) * 1000 / 60);
    }

private:
    Vexa::CTimer_timeGetTime m_Clock;
    bool m_Slow = false;
};

// The storage thread made to run ahead of the game thread or to lag behind it.
void SetStorageTiming(Vexa::CStorageCore& core, MinigameRig::StorageTiming timing)
{
    using Vexa::StorageFunction::IFunctionParam;
    switch (timing)
    {
    case MinigameRig::StorageTiming::AsItComes:
        break;
    case MinigameRig::StorageTiming::Ahead:
        // The hook runs on the posting thread and holds it for up to 60 seconds, until the storage
        // thread has nothing left to do.
        core.SetPostHook([&core](int) { core.WaitUntilIdle(std::chrono::seconds(60)); });
        break;
    case MinigameRig::StorageTiming::Slow:
        // Registers a wrapper under the loader's own id: the result is that of the normal loader,
        // only 25 ms later.
        core.RegisterFunction(Vexa::STORAGEFUNCTION_LOADTEXTURE,
                              [](const Vexa::mstring& name, const boost::shared_ptr<IFunctionParam>& param)
                              {
                                  std::this_thread::sleep_for(std::chrono::milliseconds(25));
                                  return Vexa::LoadTexture(name, param);
                              });
        core.RegisterFunction(Vexa::STORAGEFUNCTION_LOADSOUNDSTATIC,
                              [](const Vexa::mstring& name, const boost::shared_ptr<IFunctionParam>& param)
                              {
                                  std::this_thread::sleep_for(std::chrono::milliseconds(25));
                                  return Vexa::LoadSoundStatic(name, param);
                              });
        break;
    }
}

// The game program with the rig's factory and a look after every pass.
class RigApp : public CApp
{
public:
    explicit RigApp(MinigameRig& rig) : m_Rig(rig) {}

protected:
    void LocalSetup(DEFAULTCONFIG& config) override
    {
        CApp::LocalSetup(config);
        MinigameRig* rig = &m_Rig;
        // Set after the base class has filled in its setup, so that the rig's factory is the one
        // that stays. It holds a plain pointer, so the rig must outlive the game.
        GetImpl().m_SceneFactory = [rig](int id) { return rig->Make(id); };
    }
    void LocalInitialize(const DEFAULTDRIVER& drivers) override
    {
        // The base class goes first, so that the storage timing and the clock below are laid over
        // what it sets up.
        CApp::LocalInitialize(drivers);
        SetStorageTiming(GetImpl().m_Storage.GetCore(), m_Rig.GetOptions().storageTiming);
        if (m_Rig.GetOptions().skipEveryOtherDraw)
        {
            m_Clock = boost::make_shared<PacingClock>();
            GetImpl().m_FrameRate.SetTimer(m_Clock);
            // Reset only once the clock has been replaced, so that the pacing does not carry on
            // from readings of the old one.
            GetImpl().m_FrameRate.Reset();
        }
    }
    void LocalUpdateFrame() override
    {
        // A pass found late at its end leaves the next pass undrawn: the even passes are slow.
        const bool slow = m_Clock && GetImpl().m_Passes % 2 == 0;
        // The lead must be in place before the base class runs the pass, and the owed sleep can
        // come only after it, when the frame count is that of this pass.
        if (slow)
            m_Clock->BeginSlowPass();
        CApp::LocalUpdateFrame();
        if (slow)
            m_Clock->EndSlowPass(GetImpl().m_FrameRate.GetFrameCount());
        CAppImpl& app = GetImpl();
        const int pass = app.m_Passes - 1;
        const CSceneManager::ENTRY top = app.GetSceneManager().GetTopScene();
        // True on one pass only: m_SeenFinished latches, so a finished scene that stays on top, or
        // a later one that finishes, is not reported again.
        const bool finished = top.scene && top.scene->m_IsFinished && !m_SeenFinished;
        m_SeenFinished = m_SeenFinished || finished;
        m_Rig.AfterPass(pass, top.scene.get(), finished);
        bool exit = false;
        m_Rig.RequestExitIfDone(pass, exit);
        if (exit)
            app.RequestExit();
    }

private:
    MinigameRig& m_Rig;
    bool m_SeenFinished = false;
    boost::shared_ptr<PacingClock> m_Clock;
};

void SetEnv(const char* name, int value)
{
    setenv(name, std::to_string(value).c_str(), 1);
}
} // namespace

// Links are made to absolute paths because a relative target would be looked up from the link's
// folder, not from the working folder. Files whose extension is not exactly ".dat" are left out,
// and a missing archive folder simply gives a run without archives.
MinigameRig::MinigameRig(const Options& options) : m_Options(options)
{
    // The archives are found by name in the working folder: link them into the run's own folder.
    if (!m_Options.archives.empty() && fs::is_directory(m_Options.archives))
        for (const auto& entry : fs::directory_iterator(m_Options.archives))
            if (entry.is_regular_file() && entry.path().extension() == ".dat")
                fs::create_symlink(fs::absolute(entry.path()), m_Game / entry.path().filename().string());
}

MinigameRig::~MinigameRig() = default;

// A second maker for the same id replaces the first.
void MinigameRig::RegisterScene(int id, const SceneMaker& make)
{
    m_Makers[id] = make;
}

void MinigameRig::PlaceFile(const std::string& gamePath, const std::string& bytes)
{
    std::string path = gamePath;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    const fs::path disk = m_Game / path;
    fs::create_directories(disk.parent_path());
    WriteFile(disk, bytes);
}

// The frame is the last finished pass plus one: queued in the callback of pass 41, "down left"
// becomes "42 down left". Before the first pass m_Pass is -1, which gives frame 0. Run clears the
// record when it starts, so input belongs in the callback, not before Run.
void MinigameRig::Queue(const std::string& command)
{
    const std::string line = std::to_string(m_Pass + 1) + " " + command + "\n";
    EXPECT_TRUE(platform::window::AppendInputScript(line)) << line;
    m_Recorded += line;
}

boost::shared_ptr<CSceneBase> MinigameRig::Make(int id)
{
    const auto found = m_Makers.find(id);
    return found != m_Makers.end() ? found->second() : CreateGameScene(id);
}

void MinigameRig::AfterPass(int pass, CSceneBase* top, bool finishedNow)
{
    // Set before the callback, because Queue counts from it.
    m_Pass = pass;
    if (finishedNow && m_FinishedPass < 0)
    {
        // Pass and output are stored before the callback runs, so a test sees both on the
        // finishing pass itself. A finished scene that is not a mini-game leaves the output empty
        // but still starts the countdown to the exit.
        m_FinishedPass = pass;
        if (auto* game = dynamic_cast<CSceneMinigameBase*>(top))
            game->MakeOutput(m_Output);
    }
    if (onFrame)
        onFrame(*this, pass, top);
}

void MinigameRig::RequestExitIfDone(int pass, bool& exit)
{
    // With passesAfterFinish 3 and a finish on pass 100, passes 101 to 103 still run and the exit
    // is asked for at the end of 103.
    exit = m_FinishedPass >= 0 && pass >= m_FinishedPass + m_Options.passesAfterFinish;
}

int MinigameRig::Run()
{
    // The results of an earlier Run on this rig are dropped here; registered scenes and placed
    // files stay.
    m_Recorded.clear();
    m_Output.reset();
    m_FinishedPass = -1;
    m_Pass = -1;
    m_MessageBoxes.clear();
    WriteFile(m_Work / "input.txt", "");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("VEXA_GAME_FOLDER", m_Game.Path().c_str(), 1);
    setenv("VEXA_MINIGAME_TRACE", (m_Work / "trace.txt").c_str(), 1);
    // The scene the story flow picks after the game is the game placeholder: no story scripts here.
    setenv("VEXA_ADV_STAND_IN", "1", 1);
    // Removed first, so that SceneLog cannot return an earlier run's text if this one writes none.
    fs::remove(m_Work / "scenes.txt");
    setenv("VEXA_SCENE_LOG", (m_Work / "scenes.txt").c_str(), 1);
    SetEnv("VEXA_FRAME_LIMIT", m_Options.frameLimit);
    SetEnv("VEXA_START_SCENE", m_Options.sceneId);
    SetEnv("VEXA_START_MODE", m_Options.mode);
    SetEnv("VEXA_START_LIFE", m_Options.life);
    SetEnv("VEXA_START_CLOCK", m_Options.clock);
    int code = -1;
    {
        // These guards are declared before the application, so they are destroyed after it: the
        // game shuts down while its save and working folders are still in place.
        ScopedSaveFolder save;
        ScopedWorkingDir cwd;
        const fs::path captures = m_Work / "captures";
        fs::create_directories(captures);
        std::optional<HeadlessRun> headless;
        if (m_Options.testMode)
            headless.emplace(captures, m_Options.captures);
        // Replaces the sink of the HeadlessRun, which would fail the test, so that a test can
        // check the messages itself. This must therefore come after the HeadlessRun is made.
        platform::system::SetMessageBoxSink([this](const std::string& text, const std::string&)
                                            { m_MessageBoxes.push_back(text); });
        platform::system::TestOptions options;
        options.enabled = m_Options.testMode;
        options.randomSeed = m_Options.seed;
        options.inputScript = (m_Work / "input.txt").string();
        platform::system::SetTestOptions(options);
        boost::shared_ptr<CApp> game = boost::make_shared<RigApp>(*this);
        Vexa::CSingleWindowAppWindows app(game);
        // Drops the local reference, so that this function does not keep the game object alive
        // beyond the application.
        game.reset();
        char name[] = "larkspin2";
        char option[] = "--launch=start";
        char* argv[] = {name, option, nullptr};
        code = app.Run(2, argv);
        platform::window::ClearInputScript();
        // Without a HeadlessRun nothing else undoes these settings, and the sink holds a pointer
        // to this rig.
        if (!m_Options.testMode)
        {
            platform::system::SetMessageBoxSink(nullptr);
            platform::system::SetTestOptions(platform::system::TestOptions());
        }
    }
    // The environment belongs to the whole process: left set, these would steer the next test's
    // run too.
    for (const char* name :
         {"VEXA_GAME_FOLDER", "VEXA_MINIGAME_TRACE", "VEXA_SCENE_LOG", "VEXA_FRAME_LIMIT", "VEXA_START_SCENE",
          "VEXA_START_MODE", "VEXA_START_LIFE", "VEXA_START_CLOCK", "VEXA_ADV_STAND_IN"})
        unsetenv(name);
    WriteFile(RecordedInputFile(), m_Recorded);
    return code;
}

std::string MinigameRig::Trace() const
{
    const fs::path path = m_Work / "trace.txt";
    return fs::exists(path) ? ReadFile(path) : std::string();
}

std::string MinigameRig::SceneLog() const
{
    const fs::path path = m_Work / "scenes.txt";
    return fs::exists(path) ? ReadFile(path) : std::string();
}

fs::path MinigameRig::RecordedInputFile() const
{
    return m_Work / "recorded-input.txt";
}

// Only builds the name, pass 42 giving "frame00042.png"; the file exists only if that pass was
// among the captures.
fs::path MinigameRig::CaptureOf(int pass) const
{
    char name[32];
    std::snprintf(name, sizeof(name), "frame%05d.png", pass);
    return m_Work / "captures" / name;
}

std::string MinigameRig::Warnings() const
{
    const fs::path path = m_Game / "warning.txt";
    return fs::exists(path) ? ReadFile(path) : std::string();
}

} // namespace vexatest
