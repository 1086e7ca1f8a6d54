// The system screens' frames against the 16.7 ms frame budget: the in-game menu's first drawn frame
// (three cards, their pictures just in), a frame of the exit dialog, and a config page switch (the
// widgets destroyed and built, ten entry fonts made) with the frame drawn after it; each until the
// software device has executed it, headless. And filling the config screen's font list against a plain
// fontconfig listing of the same pattern, in the same run.

#include "game/app/scene/LoadPoll.h"
#include "game/app/scene/SceneRecords.h"
#include "game/story/CGameRoutine.h"
#include "game/system/config/CSceneConfig.h"
#include "game/system/config/TextFaces.h"
#include "game/system/dialog/CSceneYesNoDialog.h"
#include "game/system/menu/CSceneMenu.h"

#include "tests/fixtures/GameAppFixture.h"
#include "tests/fixtures/WorkingDir.h"
#include "tools/imagewriter/ImageWriter.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"
#include "vexa/Storage/CStorage.h"

#include "platform/system/Paths.h"
#include "platform/system/TestMode.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr double BUDGET_MS = 16.7;
// Used for the menu rounds and again for the page rounds; the step limits in LocalUpdateFrame are
// derived from it.
constexpr int ROUNDS = 20;
constexpr int DIALOG_FRAMES = 300;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A picture of one colour with an opaque box, enough for every rectangle the screens cut from it.
void PlacePicture(const std::filesystem::path& root, const std::string& name, int w, int h)
{
    imagewriter::Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(static_cast<std::size_t>(w * h * 4), 200);
    const std::filesystem::path path = root / name;
    std::filesystem::create_directories(path.parent_path());
    imagewriter::WriteBytes(path, imagewriter::EncodePNG(image, true));
}

// Runs the three screen measurements one after another inside the framework's frame loop, one step
// per update. The results are plain members, so main can read them after the loop has ended and
// LocalFinalize has released the scenes.
class ScreensGame : public Vexa::IGameThread
{
public:
    double m_MenuMs = 0, m_DialogMs = 0, m_PageMs = 0;

protected:
    using App = vexatest::StoryGameApp;

    void LocalSetup(DEFAULTCONFIG&) override {}
    void LocalInitialize(const DEFAULTDRIVER& drivers) override
    {
        m_Storage = std::make_unique<Vexa::CStorage>();
        m_Storage->Initialize();
        m_App = std::make_unique<App>();
        m_App->m_Graphic.Initialize(GetConfig().screen, drivers.frame, drivers.font, drivers.frameSink);
        // These numbers must match the card pictures main places, no020.png to no022.png.
        m_App->m_Routine.GetImpl().m_Cards = {20, 21, 22};
    }
    void LocalUpdateFrame() override
    {
        // With ROUNDS at 20, steps 0 to 19 time the menu, step 20 the dialog, steps 21 to 40 the
        // page switch, and step 41 asks for the exit.
        if (m_Step < ROUNDS)
            MenuRound();
        else if (m_Step == ROUNDS)
            DialogFrames();
        else if (m_Step < 2 * ROUNDS + 1)
            PageRound();
        else
            SetExitRequest(true);
        ++m_Step;
    }
    void LocalFinalize() override
    {
        // The config scene holds a raw pointer to the application, so it goes first; the storage,
        // created before the application, goes last.
        m_Config.reset();
        m_App.reset();
        m_Storage.reset();
    }

private:
    template <class SCENE> boost::shared_ptr<SCENE> Start(const boost::shared_ptr<Vexa::ISceneInput>& input)
    {
        auto scene = boost::make_shared<SCENE>();
        scene->m_pApp = m_App.get();
        scene->Initialize(input);
        return scene;
    }
    // Returns only once the screen reports that nothing is loading. Called ahead of the timers, it
    // keeps file reading and decoding out of the measured times.
    template <class IMPL> void WaitForLoads(IMPL& impl)
    {
        while (impl.IsLoading())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // An empty frame: handing it over waits until the frame before it has been executed.
    void Sync() { m_App->m_Graphic.EndFrame(); }
    // Input state is advanced before the scene's update, so the scene sees this frame's keys and
    // mouse. The frame is only handed over here; a caller that wants its execution in the time
    // must call Sync afterwards.
    void Frame(CSceneBase& scene)
    {
        m_App->m_Keybord.UpdateFrame();
        m_App->m_Mouse.UpdateFrame();
        scene.Update();
        scene.Draw(m_App->m_Graphic);
        m_App->m_Graphic.EndFrame();
    }

    // Each round builds a new menu, so the timed frame is a first frame every time. The Sync
    // before t0 flushes earlier drawing out of the measurement, and the one after the frame waits
    // until the menu's drawing has been executed.
    void MenuRound()
    {
        auto menu = Start<CSceneMenu>(boost::make_shared<CSceneMenuInput>());
        menu->GetImpl().m_HelpText = Vexa::String::FromASCII("Help text of the band");
        WaitForLoads(menu->GetImpl());
        Sync();
        const auto t0 = Clock::now();
        Frame(*menu);
        Sync();
        const double ms = Ms(Clock::now() - t0);
        // The first round seeds the minimum, because the member's initial 0 would otherwise win
        // over every measured time.
        m_MenuMs = m_Step == 0 ? ms : std::min(m_MenuMs, ms);
    }
    void DialogFrames()
    {
        auto dialog = Start<CSceneExitMenu>(nullptr);
        while (IsStillLoading(dialog->GetImpl().m_Picture))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // One untimed frame takes the first-draw costs. Since each handover waits for the frame
        // before it, the loop needs no Sync: it covers 300 executions, beginning with this
        // frame's, and the result is their average rather than a minimum.
        Frame(*dialog);
        const auto t0 = Clock::now();
        for (int i = 0; i < DIALOG_FRAMES; ++i)
            Frame(*dialog);
        m_DialogMs = Ms(Clock::now() - t0) / DIALOG_FRAMES;
    }
    // The config scene is made in the first page round and kept for the others. Each round returns
    // to page 0, draws it and syncs before the timer starts, so the time covers only the switch to
    // page 1 and the frame after it.
    void PageRound()
    {
        if (!m_Config)
        {
            m_Config = Start<CSceneConfig>(nullptr);
            WaitForLoads(m_Config->GetImpl());
        }
        CSceneConfigImpl& impl = m_Config->GetImpl();
        impl.SetPage(0);
        WaitForLoads(impl);
        Frame(*m_Config);
        Sync();
        const auto t0 = Clock::now();
        impl.SetPage(1);
        Frame(*m_Config);
        Sync();
        const double ms = Ms(Clock::now() - t0);
        // Step 21 is the first page round and seeds the minimum.
        m_PageMs = m_Step == ROUNDS + 1 ? ms : std::min(m_PageMs, ms);
    }

    int m_Step = 0;
    std::unique_ptr<Vexa::CStorage> m_Storage;
    std::unique_ptr<App> m_App;
    boost::shared_ptr<CSceneConfig> m_Config;
};

// The plain listing: fontconfig's list of the Japanese faces with the objects the catalogue reads.
int PlainFontconfigListing(FcConfig* config)
{
    FcPattern* pattern = FcPatternCreate();
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    // The pattern took its own copy of the language set, so this one can be released already.
    FcLangSetDestroy(langs);
    // The list of names is variadic and ends at a null pointer; the cast makes sure a pointer is
    // passed and not an integer.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FULLNAME, FC_FULLNAMELANG,
                                            FC_SPACING, FC_LANG, static_cast<char*>(nullptr));
    FcFontSet* set = FcFontList(config, pattern, objects);
    const int n = set ? set->nfont : 0;
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return n;
}

void PrintVersus(const char* label, double ms, const char* peer, double peerMs, double goal)
{
    // The ratio is peer time over own time, so higher is better and the goal is a lower bound:
    // 8.35 ms against the 16.7 ms budget prints 2.00.
    std::printf("%s: %.3f ms vs %s %.3f ms, ratio %.2f (goal %.2f)\n", label, ms, peer, peerMs,
                ms > 0 ? peerMs / ms : 0.0, goal);
}
} // namespace

int main()
{
    vexatest::ScopedWorkingDir folder;
    // Both the dummy video driver and the test options have to be in place before the application
    // object is created.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform::system::TestOptions options;
    options.enabled = true;
    platform::system::SetTestOptions(options);

    const std::filesystem::path root = std::filesystem::path(platform::system::GetModulePath()).parent_path();
    PlacePicture(root, "system/Menu/Parts01.png", 800, 460);
    PlacePicture(root, "system/system.png", 512, 512);
    PlacePicture(root, "system/config/Page01.png", 1000, 800);
    PlacePicture(root, "system/config/Page02.png", 950, 800);
    for (int card = 20; card < 23; ++card)
        PlacePicture(root, "system/Card/no0" + std::to_string(card) + ".png", 180, 258);
    // Ten entries or more: the installed faces, repeated when there are fewer.
    std::vector<Vexa::mstring> faces = ListInstalledTextFaces();
    if (faces.empty())
        faces.push_back(Vexa::String::FromASCII("IPAGothic"));
    while (faces.size() < 12)
        faces.push_back(faces[faces.size() % 2]);
    // The config screen's lister is replaced by one that returns its own copy of this list, which
    // keeps the number of entries the page builds from depending on the installed fonts. The font
    // list timing below calls ListInstalledTextFaces directly instead.
    ConfigTextFaceLister() = [faces] { return faces; };

    // Held outside the inner block so that the results outlive the application object.
    const auto game = boost::make_shared<ScreensGame>();
    {
        Vexa::CSingleWindowAppWindows app(game);
        char name[] = "screens";
        char* argv[] = {name, nullptr};
        app.Run(1, argv);
    }
    PrintVersus("MenuFirstFrame", game->m_MenuMs, "BUDGET", BUDGET_MS, 1.0);
    PrintVersus("ExitDialogFrame", game->m_DialogMs, "BUDGET", BUDGET_MS, 1.0);
    PrintVersus("ConfigPageSwitch", game->m_PageMs, "BUDGET", BUDGET_MS, 1.0);

    // The font list: the screen's fill against fontconfig's own listing, best of many runs each.
    FcConfig* config = FcInitLoadConfigAndFonts();
    double fill = 1e9, plain = 1e9;
    std::size_t filled = 0;
    int listed = 0;
    // Both listings run in every round and each keeps its own fastest time; the two counts are
    // those of the last round.
    for (int round = 0; round < 50; ++round)
    {
        auto t0 = Clock::now();
        filled = ListInstalledTextFaces().size();
        fill = std::min(fill, Ms(Clock::now() - t0));
        t0 = Clock::now();
        listed = PlainFontconfigListing(config);
        plain = std::min(plain, Ms(Clock::now() - t0));
    }
    FcConfigDestroy(config);
    std::printf("(%zu faces chosen of %d listed)\n", filled, listed);
    PrintVersus("FontListFill", fill, "FCLIST", plain, 0.8);
    return 0;
}
