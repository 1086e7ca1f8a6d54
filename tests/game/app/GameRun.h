#pragma once
// The game program run whole in this process, headless, in a fixture game folder (or the demo
// archives' folder) and a fresh save folder, with the captured pictures of chosen passes; and the game
// with a record of its passes.

#include "game/app/CApp.h"
#include "game/app/CAppImpl.h"
#include "game/app/save/CSystemData.h"
#include "game/app/scene/SceneId.h"

#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "support/DemoHitMaps.h"
#include "support/HeadlessRun.h"
#include "support/SaveFolder.h"
#include "tools/imagewriter/ImageWriter.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"

#include "platform/system/Clock.h"
#include "platform/system/TestMode.h"

#include <boost/make_shared.hpp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gamerun
{
namespace fs = std::filesystem;
using vexatest::ReadFile;
using vexatest::WriteFile;

constexpr std::uint32_t NOTICE_COLOUR = 0xC86432; // 200, 100, 50

// The capture of game pass N is file N.
constexpr int CAPTURE_OF_PASS = 0;

// An 800 x 600 24-bit bitmap of one colour.
inline std::string SolidBitmap(std::uint32_t rgb)
{
    imagewriter::Image image;
    image.width = 800;
    image.height = 600;
    image.rgba.resize(800 * 600 * 4);
    for (std::size_t p = 0; p < image.rgba.size(); p += 4)
    {
        image.rgba[p] = static_cast<std::uint8_t>(rgb >> 16);
        image.rgba[p + 1] = static_cast<std::uint8_t>(rgb >> 8);
        image.rgba[p + 2] = static_cast<std::uint8_t>(rgb);
        image.rgba[p + 3] = 255;
    }
    return imagewriter::EncodeBMP(image, 24);
}

inline std::int32_t IntAt(const std::string& bytes, std::size_t at)
{
    std::int32_t v = 0;
    if (bytes.size() >= at + 4)
        std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// One run of the game in this process, in a fixture game folder and a fresh save folder.
class GameRun
{
public:
    // In the folder of the demo archives; the notice picture is theirs.
    explicit GameRun(const fs::path& gameFolder) : m_GameFolder(gameFolder) {}
    GameRun()
    {
        m_GameFolder = m_Game.Path();
        // The title stands the story state on the front yard's hit map.
        vexatest::WriteDemoHitMaps(m_Game.Path(), 1);
        fs::create_directories(m_Game.Path() / "system" / "warning");
        WriteFile(m_Game / "system/warning/trial.bmp", SolidBitmap(NOTICE_COLOUR));
    }

    // Settings the run starts from: window mode, the support report as given.
    void WriteSettings(bool supportReport, int screenMode = 2)
    {
        auto data = std::make_unique<CSystemData>();
        data->m_Record.isSupportReport = supportReport ? 1 : 0;
        data->m_Record.screenMode = screenMode;
        WriteFile(m_Save / "system.dat",
                  std::string(reinterpret_cast<const char*>(data->Bytes()), CSystemData::RECORD_SIZE));
    }

    int Run(int frameLimit, const std::set<int>& frames, const std::string& script = "", int startScene = 0,
            const std::string& argument = "")
    {
        return Run(boost::make_shared<CApp>(), frameLimit, frames, script, startScene, argument);
    }
    // The host gets the only reference to the game.
    int Run(boost::shared_ptr<CApp> game, int frameLimit, const std::set<int>& frames,
            const std::string& script, int startScene, const std::string& argument = "")
    {
        WriteFile(m_Capture / "input.txt", script);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("VEXA_FRAME_LIMIT", std::to_string(frameLimit).c_str(), 1);
        setenv("VEXA_GAME_FOLDER", m_GameFolder.c_str(), 1);
        // The scene-flow runs stand the game placeholder in for the adventure scene unless asked.
        setenv("VEXA_ADV_STAND_IN", m_AdvStandIn ? "1" : "0", 1);
        if (startScene)
            setenv("VEXA_START_SCENE", std::to_string(startScene).c_str(), 1);
        else
            unsetenv("VEXA_START_SCENE");
        int code = -1;
        {
            vexatest::ScopedWorkingDir cwd;
            vexatest::HeadlessRun headless(m_Capture.Path(), frames);
            platform::system::TestOptions options = platform::system::GetTestOptions();
            options.inputScript = (m_Capture / "input.txt").string();
            platform::system::SetTestOptions(options);
            Vexa::CSingleWindowAppWindows app(game);
            game.reset();
            char name[] = "larkspin2";
            std::string option = argument;
            char* argv[] = {name, option.data(), nullptr};
            code = app.Run(option.empty() ? 1 : 2, argv);
        }
        unsetenv("VEXA_FRAME_LIMIT");
        unsetenv("VEXA_GAME_FOLDER");
        unsetenv("VEXA_START_SCENE");
        unsetenv("VEXA_ADV_STAND_IN");
        return code;
    }

    const fs::path& SaveFolder() const { return m_Save.Path(); }

    // A pixel of the picture of a game pass (each picture decoded once).
    std::uint32_t Pixel(int pass, int x, int y) { return m_Pictures.Pixel(pass + CAPTURE_OF_PASS, x, y); }
    std::filesystem::path CaptureOf(int pass) { return m_Pictures.Of(pass + CAPTURE_OF_PASS); }
    bool HasCapture(int frame) { return fs::exists(m_Pictures.Of(frame)); }

    // The adventure scene is the game placeholder (false: the real scene).
    bool m_AdvStandIn = true;
    vexatest::ScopedSaveFolder m_Save;
    vexatest::TempDir m_Game;
    fs::path m_GameFolder;
    vexatest::TempDir m_Capture;
    vexatest::CapturedPictures m_Pictures{m_Capture.Path()};
    vexatest::CapturedWarnings m_Warnings;
};

// A pixel of a picture (full) over another (ground) at the alpha, each channel within two steps.
inline void ExpectBlend(std::uint32_t actual, std::uint32_t ground, std::uint32_t full, int alpha)
{
    for (int shift : {0, 8, 16})
    {
        const int g = static_cast<int>((ground >> shift) & 0xFF);
        const int f = static_cast<int>((full >> shift) & 0xFF);
        EXPECT_NEAR(static_cast<int>((actual >> shift) & 0xFF), (f * alpha + g * (255 - alpha)) / 255, 2)
            << "channel " << shift << " alpha " << alpha;
    }
}

// What one pass of the game left: the focus, the system sounds and the pacing.
struct OBSERVEDPASS
{
    bool active = false;
    bool sound3Playing = false;
    int cursorMode = -2;  // the cursor's last mode level; -2 without any
    int pausedSounds = 0; // system sounds with a file that are paused
    int loadedSounds = 0;
    unsigned int late = 0;
    std::uint32_t time = 0;
};

// The game with a record of its passes. The host holds the only reference to the game (it is released
// on the game thread while the engine still exists), so the record lives with the test.
class ObservedApp : public CApp
{
public:
    explicit ObservedApp(std::vector<OBSERVEDPASS>& passes) : m_Passes(passes) {}

protected:
    void LocalUpdateFrame() override
    {
        CApp::LocalUpdateFrame();
        CAppImpl& impl = GetImpl();
        OBSERVEDPASS pass;
        pass.active = impl.m_IsActive;
        pass.sound3Playing = impl.m_SystemSound[3].IsPlaying();
        if (!impl.m_Cursor.m_Mode.empty())
            pass.cursorMode = impl.m_Cursor.m_Mode.back();
        for (Vexa::CSoundObject& sound : impl.m_SystemSound)
        {
            if (!sound.HasFile())
                continue;
            ++pass.loadedSounds;
            pass.pausedSounds += sound.GetPauseCount() > 0 ? 1 : 0;
        }
        pass.late = impl.m_FrameRate.GetLateCount();
        pass.time = platform::system::GetTickCount();
        m_Passes.push_back(pass);
    }

private:
    std::vector<OBSERVEDPASS>& m_Passes;
};

} // namespace gamerun
