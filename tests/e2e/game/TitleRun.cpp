/*
 * Runs the whole game inside the test process and keeps a record of each pass for the tests to
 * examine. WriteSettings, when used, must come before Run, which sets the environment and starts
 * the app with ObservedApp as the game. Each frame update then adds one PASS to m_Passes, and the
 * remaining methods only search that list. Run appends without clearing, so an index equals a pass
 * of the run only for the first Run on an object.
 */
#include "TitleRun.h"

#include "game/app/CAppImpl.h"
#include "game/app/save/CSystemData.h"
#include "game/app/scene/SceneId.h"
#include "game/system/title/CSceneTittle.h"

#include "fixtures/WorkingDir.h"
#include "support/HeadlessRun.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"

#include "platform/system/TestMode.h"

#include <boost/make_shared.hpp>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace titlerun
{
namespace
{

// The game with the record of its passes; the record lives with the test, as the host holds the only
// reference to the game.
class ObservedApp : public CApp
{
public:
    explicit ObservedApp(std::vector<PASS>& passes) : m_Passes(passes) {}

protected:
    void LocalUpdateFrame() override
    {
        // The game updates first, so a PASS shows the state that the pass left behind, with any
        // scene change it made.
        CApp::LocalUpdateFrame();
        CAppImpl& impl = GetImpl();
        PASS pass;
        for (const auto& entry : impl.m_SceneManager.GetStack())
        {
            pass.stack.push_back(entry.id);
            // Null for every other kind of scene. Without a title on the stack the title fields
            // keep their defaults, such as state -1 and focus -1.
            auto* title = dynamic_cast<CSceneTittle*>(entry.scene.get());
            if (title == nullptr)
                continue;
            CSceneTittleImpl& t = title->GetImpl();
            pass.title = true;
            pass.state = t.m_State;
            pass.frame = t.m_Frame;
            // The record has room for 5 title sounds, so SOUND_COUNT must not grow past that
            // without widening PASS::sounds.
            for (int i = 0; i < CSceneTittleImpl::SOUND_COUNT; ++i)
                pass.sounds[i] = t.m_Sounds[i].IsPlaying();
            pass.musicStarts = t.m_MusicStarts;
            pass.titleCall =
                Vexa::String::ToSJIS(t.m_Sounds[CSceneTittleImpl::SOUND_TITLE_CALL].GetFileName());
            pass.startCall =
                Vexa::String::ToSJIS(t.m_Sounds[CSceneTittleImpl::SOUND_START_CALL].GetFileName());
            Vexa::IGUIParts* focus = t.m_GUI.GetFocusParts();
            pass.focus = focus != nullptr ? focus->GetID() : -1;
        }
        for (int n = 0; n < CAppImpl::SYSTEM_SOUND_COUNT; ++n)
            pass.systemSounds[n] = impl.m_SystemSound[n].IsPlaying();
        pass.musicPlaying = impl.m_BGMPlayer.IsPlaying();
        m_Passes.push_back(pass);
    }

private:
    std::vector<PASS>& m_Passes;
};

} // namespace

TitleRun::TitleRun() = default;

void TitleRun::WriteSettings(int newGameCount)
{
    // Fields not set here keep the values a new CSystemData gives them.
    auto data = std::make_unique<CSystemData>();
    data->m_Record.isSupportReport = 0;
    data->m_Record.screenMode = 2;
    data->m_Record.newGameCount = newGameCount;
    vexatest::WriteFile(m_Save / "system.dat",
                        std::string(reinterpret_cast<const char*>(data->Bytes()), CSystemData::RECORD_SIZE));
}

int TitleRun::Run(int passes, const std::string& script, const std::set<int>& captures, bool fromStart)
{
    vexatest::WriteFile(m_Capture / "input.txt", script);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("VEXA_FRAME_LIMIT", std::to_string(passes).c_str(), 1);
    setenv("VEXA_GAME_FOLDER", VEXA_CONTENT_GAME_DIR, 1);
    // The new game's first adventure script is not in the demo data: the game placeholder stands in.
    setenv("VEXA_ADV_STAND_IN", "1", 1);
    // The variable is removed rather than left alone, since a value inherited from the caller's
    // environment would otherwise choose the first scene.
    if (fromStart)
        unsetenv("VEXA_START_SCENE");
    else
        setenv("VEXA_START_SCENE", std::to_string(SCENE_TITTLE).c_str(), 1);
    int code = -1;
    {
        vexatest::ScopedWorkingDir cwd;
        vexatest::HeadlessRun headless(m_Capture.Path(), captures);
        // Read back after HeadlessRun is built and changed in one field, so the other options stay
        // as they are.
        platform::system::TestOptions options = platform::system::GetTestOptions();
        options.inputScript = (m_Capture / "input.txt").string();
        platform::system::SetTestOptions(options);
        Vexa::CSingleWindowAppWindows app(boost::make_shared<ObservedApp>(m_Passes));
        char name[] = "larkspin2";
        char start[] = "--launch=start";
        char* argv[] = {name, start, nullptr};
        code = app.Run(2, argv);
    }
    // The environment belongs to the whole test process, so these would carry over into later
    // tests. It happens after the block, when the app is already destroyed.
    unsetenv("VEXA_FRAME_LIMIT");
    unsetenv("VEXA_GAME_FOLDER");
    unsetenv("VEXA_START_SCENE");
    unsetenv("VEXA_ADV_STAND_IN");
    return code;
}

// The counter has already moved on when a pass is recorded, hence frame + 1: title frame 246 is
// found as the first intro pass with counter 247.
int TitleRun::PassOfTitleFrame(int frame) const
{
    for (std::size_t p = 0; p < m_Passes.size(); ++p)
        if (m_Passes[p].state == CSceneTittleImpl::STATE_INTRO && m_Passes[p].frame == frame + 1)
            return static_cast<int>(p);
    return -1;
}

// Looks for the change from silent to playing, so a sound heard over many passes counts once, and
// a restart with no silent pass between is not seen. The frame is the recorded counter less one:
// 66 gives 65.
std::vector<int> TitleRun::SoundStarts(int i) const
{
    std::vector<int> frames;
    bool before = false;
    for (const PASS& pass : m_Passes)
    {
        // A pass without the title counts as silent, so a sound still playing when the title
        // returns to the record is a new start.
        const bool now = pass.title && pass.sounds[static_cast<std::size_t>(i)];
        if (now && !before)
            frames.push_back(pass.frame - 1);
        before = now;
    }
    return frames;
}

// Finds starts as SoundStarts does but gives indices into m_Passes, because system sounds are
// recorded with or without a title. A sound playing on passes 7 to 9 gives just 7.
std::vector<int> TitleRun::SystemSoundStarts(int n) const
{
    std::vector<int> result;
    bool before = false;
    for (std::size_t p = 0; p < m_Passes.size(); ++p)
    {
        const bool now = m_Passes[p].systemSounds[static_cast<std::size_t>(n)];
        if (now && !before)
            result.push_back(static_cast<int>(p));
        before = now;
    }
    return result;
}

} // namespace titlerun
