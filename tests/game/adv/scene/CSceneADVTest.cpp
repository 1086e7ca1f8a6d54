// The adventure scene on the headless application: the story variables in and back, the callbacks into
// the settings record and the story state, the engine's requests reaching the scene manager, the
// thumbnail, and the resume data with what a damaged or hostile one gives.

#include "game/adv/scene/CSceneADV.h"
#include "game/app/scene/SceneId.h"
#include "game/app/scene/SceneRecords.h"

#include "fixtures/TestSupport.h"
#include "support/DemoHitMaps.h"
#include "support/ScreenTestApp.h"
#include "tools/imagewriter/ImageWriter.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CSurfaceRenderTarget.h"

#include <boost/make_shared.hpp>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;

Vexa::mstring A(const char* text)
{
    return Vexa::String::FromSJIS(text);
}

// A scene that stands for every other screen: it records nothing and never ends.
class StandInScene : public CSceneBase
{
public:
    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>&) override {}
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>&) override {}
    void Update() override {}
    void Draw(Vexa::CGraphic&) override {}
};

class SceneADVTest : public ::testing::Test
{
protected:
    SceneADVTest()
    {
        // A missing list file makes the engine's list loading throw, so all three exist, though
        // empty: these tests need no listed pictures or sounds.
        fs::create_directories(Path() / "system" / "adv");
        fs::create_directories(Path() / "script");
        fs::create_directories(Path() / "adv");
        vexatest::WriteFile(Path() / "system" / "imagelist.txt", "");
        vexatest::WriteFile(Path() / "system" / "soundlist.txt", "");
        vexatest::WriteFile(Path() / "system" / "adv" / "OffsetList.txt", "");
        // The message window's two pictures: a small grey panel.
        imagewriter::Image panel;
        panel.width = 16;
        panel.height = 8;
        // Four bytes a pixel, all 0x80, so the alpha is half as well.
        panel.rgba.assign(16 * 8 * 4, 0x80);
        for (const char* name : {"window01.png", "window02.png"})
            vexatest::WriteFile(Path() / "system" / "adv" / name, imagewriter::EncodePNG(panel, true));
        // A task without an end: it adds 1 to variable 20, waits 17 and jumps back, so a sub-task
        // started from it is still alive when the state is saved.
        vexatest::WriteFile(Path() / "adv" / "subtask.txt",
                            "<TaskName count><Label l><Calc 20,[20]+1><Wait 17><Jump l>");
        app.m_Manager.SetFactory(
            [](int id) -> boost::shared_ptr<CSceneBase>
            {
                if (id == SCENE_ADV)
                    return boost::make_shared<CSceneADV>();
                return boost::make_shared<StandInScene>();
            });
    }

    fs::path Path() { return app.m_Folder.Path(); }

    // A fresh manager: no scenes, no banner.
    void ResetManager()
    {
        // The old scenes must go first, as Start takes the scene at the front of the stack, which
        // would otherwise be the one from the previous case.
        while (!app.m_Manager.GetStack().empty())
            app.m_Manager.PopScene();
        app.m_Manager.Bind(&app);
    }

    void Script(int number, const std::string& text)
    {
        char name[32];
        // The number is padded to four digits, so 12 becomes script0012.txt, the name the resume
        // data below refers to.
        std::snprintf(name, sizeof(name), "script%04d.txt", number);
        vexatest::WriteFile(Path() / "script" / name, text);
    }

    // The scene started as the manager starts it, at the bottom of its stack.
    CSceneADV& Start(int number, bool kaisou = false)
    {
        auto input = boost::make_shared<CSceneADVInput>(number);
        input->m_IsKaisou = kaisou ? 1 : 0;
        app.m_Manager.PushScene(SCENE_ADV, input);
        // The front of the stack is its bottom. Scene, Engine, Var and SaveBytes work on this
        // pointer, so they are valid after Start.
        app.m_Scene = app.m_Manager.GetStack().front().scene;
        // The window picture is in before the first frame (the engine does not update while it loads).
        for (int i = 0; i < 5000 && !app.m_Storage->GetCore().IsIdle(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Reached after 5000 waits of a millisecond even if the storage is still busy; a test then
        // fails at its own expectations instead of hanging.
        return Scene();
    }
    // The cast is unchecked and relies on Start having put an adventure scene into app.m_Scene.
    CSceneADV& Scene() { return static_cast<CSceneADV&>(*app.m_Scene); }
    CAdventureEngine& Engine() { return Scene().GetImpl().m_Engine; }
    int Var(int n) { return ScriptExpression::ToInt(Engine().GetVariable(n)); }
    CGameRoutineImpl& Story() { return app.m_Routine.GetImpl(); }
    std::vector<int> StackIds()
    {
        // Ids run from bottom to top, so a scene pushed later stands further right in the expected
        // lists.
        std::vector<int> ids;
        for (const auto& entry : app.m_Manager.GetStack())
            ids.push_back(entry.id);
        return ids;
    }
    std::string SaveBytes()
    {
        std::vector<unsigned char> bytes;
        Scene().SaveState(bytes);
        return std::string(bytes.begin(), bytes.end());
    }

    // Declared last, yet built before the constructor's body runs, which already writes into its
    // folder.
    vexatest::ScreenTestApp app;
};

std::vector<unsigned char> Bytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}
} // namespace

TEST_F(SceneADVTest, StoryVariablesComeInAndGoBackWithTheStartVariables)
{
    struct CASE
    {
        int script;
        bool kaisou;
        int storyFlag;
        int var3, var6, var259;
    };
    // Variable 3 is the script's play count, 4 for script 12 and 0 for scripts without one. The
    // kaisou rows expect 1 in variables 6 and 259, while the others keep 259 * 3 = 777 in the
    // latter.
    const CASE cases[] = {
        {12, false, 0, 4, 0, 259 * 3},   {12, true, 1, 4, 1, 1},   {2999, false, 0, 6, 0, 259 * 3},
        {3000, false, 0, 0, 0, 259 * 3}, {9010, true, 2, 0, 1, 1},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.script);
        ResetManager();
        // Three times the index makes each value recognisable, so a variable copied to the wrong
        // place shows.
        for (int n = 0; n < CGameRoutineImpl::STORY_VARIABLE_COUNT; ++n)
            Story().m_StoryVariables[n] = n * 3;
        Story().m_PlayCounts[12] = 4;
        Story().m_PlayCounts[2999] = 6;
        app.GetSystemData().m_Record.storyFlagA = c.storyFlag;
        // Variable 201 becomes 603 + 600 = 1203, 199 lies just below the story range, and 210
        // carries the play count out to the story. The long wait keeps the main task from ending.
        Script(c.script, "<Calc 201,[201]+[200]><Calc 199,5><Calc 210,[3]><Wait 100000>");
        Start(c.script, c.kaisou);
        EXPECT_EQ(Var(200), 600);
        EXPECT_EQ(Var(399), 399 * 3);
        EXPECT_EQ(Var(3), c.var3);
        EXPECT_EQ(Var(4), 0);
        EXPECT_EQ(Var(5), 0);
        EXPECT_EQ(Var(6), c.var6);
        EXPECT_EQ(Var(7), 1);
        EXPECT_EQ(Var(259), c.var259);
        EXPECT_TRUE(app.m_AutoHide);
        // Calc reaches the story at once through the callback, for 200 to 399 only.
        EXPECT_EQ(Story().m_StoryVariables[201], 603 + 600);
        EXPECT_EQ(Story().m_StoryVariables[199], 199 * 3) << "index 199 changes nothing";
        // Texts must come back as numbers: leading blanks are skipped and reading stops at the
        // first character that is no digit, so this one gives -17.
        Engine().SetVariable(230, Vexa::CData{A("  -17abc"), 0});
        Engine().SetVariable(231, Vexa::CData{A("abc"), 0});
        boost::shared_ptr<Vexa::ISceneOutput> output;
        Scene().Finalize(output);
        auto* out = dynamic_cast<CSceneADVOutput*>(output.get());
        ASSERT_TRUE(out);
        EXPECT_EQ(out->m_ScriptNo, c.script);
        EXPECT_EQ(Story().m_StoryVariables[210], c.var3);
        EXPECT_EQ(Story().m_StoryVariables[230], -17);
        EXPECT_EQ(Story().m_StoryVariables[231], 0) << "a text that is no number";
        // In the kaisou cases the 1 set at the start goes back too and replaces the story's 777.
        EXPECT_EQ(Story().m_StoryVariables[259], c.var259);
        EXPECT_EQ(Story().m_StoryVariables[300], 900) << "an untouched variable keeps its value";
        EXPECT_EQ(Story().m_StoryVariables[199], 199 * 3);
        EXPECT_FALSE(app.m_AutoHide);
    }
}

TEST_F(SceneADVTest, CallbacksWriteTheSettingsRecordAndIgnoreNumbersWithoutAPlace)
{
    Script(12, "<Wait 100000>");
    Start(12);
    CSceneADVImpl& impl = Scene().GetImpl();
    CSystemData::RECORD& r = app.GetSystemData().m_Record;
    vexatest::CapturedWarnings warnings;

    impl.OnTextRead(9);
    // One bit per text: 9 / 8 picks byte 1 and the remainder 1 picks bit 0x02, in the row of
    // script 12.
    EXPECT_EQ(r.readFlags[12][1], 0x02);
    EXPECT_TRUE(impl.IsTextRead(9));
    EXPECT_FALSE(impl.IsTextRead(8));
    impl.OnMemoryFlag(127);
    EXPECT_EQ(r.kaisouUnlock[127], 1);
    // The last track with a place: 9215 / 8 is 1151 and the remainder 7 gives 0x80.
    impl.OnBGMPlay(9215);
    EXPECT_EQ(r.bgmHeard[1151], 0x80);
    impl.OnBGMPlay(17);
    EXPECT_EQ(r.bgmHeard[2], 0x02);
    EXPECT_TRUE(warnings.Bytes().empty());

    // A copy of the whole record, so that a stray write anywhere in it is caught and not just one
    // beside the expected place.
    const std::vector<unsigned char> before(app.GetSystemData().Bytes(),
                                            app.GetSystemData().Bytes() + CSystemData::RECORD_SIZE);
    // First number past the last text bit; the calls below likewise use the first number past each
    // range and a negative one.
    impl.OnTextRead(4096);
    impl.OnTextRead(-1);
    EXPECT_FALSE(impl.IsTextRead(4096));
    impl.OnMemoryFlag(128);
    impl.OnMemoryFlag(-1);
    impl.OnBGMPlay(9216);
    impl.OnBGMPlay(-1);
    EXPECT_EQ(impl.GetPlayCount(-3), 0);
    // Now the script number itself has no place, although text 3 alone would be valid.
    impl.m_ScriptNo = -2;
    impl.OnTextRead(3);
    EXPECT_FALSE(impl.IsTextRead(3));
    const std::vector<unsigned char> after(app.GetSystemData().Bytes(),
                                           app.GetSystemData().Bytes() + CSystemData::RECORD_SIZE);
    EXPECT_TRUE(before == after) << "nothing outside the record's places is written";
    // Ten calls above had no place to go, and at least nine of them must have left a warning line.
    EXPECT_GE(warnings.Lines().size(), 9u) << warnings.Bytes();

    // Scripts above 9000 keep no bits and above 2199 count as read.
    impl.m_ScriptNo = 9001;
    impl.OnTextRead(1);
    // Text 5000 is beyond the bits, which gave false for script 12, so the script number must
    // decide before the text number is looked at.
    EXPECT_TRUE(impl.IsTextRead(5000)) << "a script without bits reads as read";
}

TEST_F(SceneADVTest, AScriptEndingAtItsStartFinishesOnTheFirstUpdateWithoutAnEngineUpdate)
{
    Script(12, "<Calc 10,1>");
    Start(12);
    // The script holds no wait, so the main task has already ended during the start.
    ASSERT_TRUE(Engine().IsMainTaskEnded());
    // Left standing only when the engine does not update (an update clears it first).
    Engine().m_Request = CAdventureEngine::REQUEST_AUTOON;
    Engine().m_BGMTrack = 4;
    app.Frame();
    EXPECT_TRUE(Scene().m_IsFinished);
    // The notice proves two things: the request survived, so the engine was not updated, and the
    // scene still handled it in the frame in which it finished.
    EXPECT_EQ(app.m_Manager.GetNoticeKind(), NOTICEKIND_AUTO_ON);
}

TEST_F(SceneADVTest, EachRequestReachesTheSceneManager)
{
    // A Calc on variable 1 stands for the frame in which the engine raises the request.
    Script(12, "<Wait 100000>");
    struct CASE
    {
        int request;
        std::vector<int> stack;
        int notice;
        std::vector<int> sounds;
    };
    // Stacks are listed from the bottom, so the fade lies above the screen that was opened. The
    // menu is the one request here that plays a sound.
    const CASE cases[] = {
        {CAdventureEngine::REQUEST_MENU, {SCENE_ADV, SCENE_MENU, SCENE_FADEOUT}, 0, {3}},
        {CAdventureEngine::REQUEST_CONFIG, {SCENE_ADV, SCENE_CONFIG, SCENE_FADEOUT}, 0, {}},
        {CAdventureEngine::REQUEST_AUTOON, {SCENE_ADV}, NOTICEKIND_AUTO_ON, {}},
        {CAdventureEngine::REQUEST_AUTOOFF, {SCENE_ADV}, NOTICEKIND_AUTO_OFF, {}},
        {CAdventureEngine::REQUEST_SKIPNOTICE, {SCENE_ADV}, NOTICEKIND_SKIP, {}},
        {CAdventureEngine::REQUEST_QUICKLOAD, {SCENE_ADV}, 0, {}},
        {CAdventureEngine::REQUEST_QUICKSAVE, {SCENE_ADV}, NOTICEKIND_QUICKSAVE, {}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.request);
        ResetManager();
        Start(12);
        // Takes away what the start played, so the comparison below sees the sounds of this one
        // frame.
        app.TakeSounds();
        const int request = c.request;
        // Replaces the handler of Calc in this engine, so running the tag raises the request from
        // inside the engine's update, after the point where an update clears it.
        Engine().SetCommandHandler(Engine().GetCommandCode(A("Calc")),
                                   [request](CAdventureEngine& engine, CScriptTask&, const CScriptCommand&)
                                   {
                                       engine.m_Request = request;
                                       return 0;
                                   });
        // The task already stands in its long wait. A new text, the position back at 0 and a
        // cleared wait count make the next frame run the Calc at once.
        Engine().m_MainTask.reader.text = std::make_shared<const Vexa::mstring>(A("<Calc 1,1><Wait 100000>"));
        Engine().m_MainTask.reader.position = 0;
        Engine().m_WaitCount = 0;
        app.Frame();
        EXPECT_EQ(StackIds(), c.stack);
        EXPECT_EQ(app.m_Manager.GetNoticeKind(), c.notice);
        EXPECT_EQ(app.TakeSounds(), c.sounds);
        if (c.request == CAdventureEngine::REQUEST_QUICKSAVE)
        {
            // A quick save goes to slot 999. The search from position 0 tests that the file starts
            // with this head, in which fileno is the script number.
            const std::string resume = vexatest::ReadFile(app.m_SaveFolder.Path() / "resume999.dat");
            EXPECT_EQ(
                resume.rfind(
                    "<?xml version=\"1.0\" encoding=\"shift_jis\"?>\n<data><fileno>12</fileno>\n<adv>", 0),
                0u)
                << resume.substr(0, 200);
        }
    }
}

TEST_F(SceneADVTest, ThumbnailIsTheScenesPictureAt800By600)
{
    Script(12, "<Wait 100000>");
    Start(12);
    const boost::shared_ptr<Vexa::CSurfaceRenderTarget> surface = Scene().CreateThumbnail();
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->GetSize().w, 800);
    EXPECT_EQ(surface->GetSize().h, 600);
    EXPECT_EQ(surface->GetFormat(), Vexa::PIXELFORMAT_R8G8B8);
    EXPECT_TRUE(Scene().IsSystemKeyEnabled());
    // The system keys follow the engine's input lock, with no frame needed in between.
    Engine().m_IsInputLocked = true;
    EXPECT_FALSE(Scene().IsSystemKeyEnabled());
}

TEST_F(SceneADVTest, ResumeDataRestoresIntoAFreshSceneAndSavesTheSameBytes)
{
    // Gives the saved state some variety: a changed text speed, two sub-tasks from one file, an
    // open If block and a Calc nested inside a text.
    Script(12,
           "<TEXTSPEED 2><TaskStart a,count><TaskStart b,count><If 1><Text abc<Calc 240,7>><LW><Text d><PW>"
           "<EndIf><Wait 100000>");
    Start(12);
    app.Frames(3);
    const std::string bytes = SaveBytes();
    EXPECT_EQ(
        bytes.rfind(
            "<?xml version=\"1.0\" encoding=\"shift_jis\"?>\n<data><fileno>12</fileno>\n<adv><coreinfo>", 0),
        0u);

    auto restored = boost::make_shared<CSceneADV>();
    // The scene is built without the manager, so the application pointer is set by hand before the
    // load.
    restored->m_pApp = &app;
    restored->LoadState(Bytes(bytes));
    EXPECT_EQ(restored->GetImpl().m_ScriptNo, 12);
    std::vector<unsigned char> again;
    restored->SaveState(again);
    // Saving again and comparing bytes covers the saved fields without naming them: a value lost
    // or changed by the load would differ here.
    EXPECT_EQ(std::string(again.begin(), again.end()), bytes);
    // Equal bytes alone would also come from a save that leaves the sub-tasks out, so they are
    // counted as well.
    EXPECT_EQ(restored->GetImpl().m_Engine.m_SubTasks.size(), 2u);

    // A restored "gameflag" lacking variables leaves those story variables as they are.
    for (int n = 200; n < 400; ++n)
        Story().m_StoryVariables[n] = 5;
    auto partial = boost::make_shared<CSceneADV>();
    partial->m_pApp = &app;
    // The data holds variable 210 alone. Finalize must then write 44 there and leave the 5 in the
    // others, not a 0 for each variable the data lacks.
    partial->LoadState(
        Bytes("<data><fileno>12</fileno><adv><coreinfo><maintask><scriptname>script\\script0012.txt"
              "</scriptname><taskname>main</taskname></maintask></coreinfo><gameflag>"
              "<flag no=\"210\" valuetype=\"integer\">44</flag></gameflag></adv></data>"));
    boost::shared_ptr<Vexa::ISceneOutput> output;
    partial->Finalize(output);
    EXPECT_EQ(Story().m_StoryVariables[210], 44);
    EXPECT_EQ(Story().m_StoryVariables[211], 5);
    EXPECT_EQ(Story().m_StoryVariables[399], 5);
}

// Damaged, empty and hostile resume data is refused with an exception naming the problem; through the
// manager's load the running game stays and the warning line names it.
TEST_F(SceneADVTest, DamagedResumeDataIsRefusedAndTheRunningGameStays)
{
    Script(12, "<Wait 100000>");
    // A main task that loads, so the case without a fileno fails for that reason and not for a
    // missing script.
    const std::string task = "<maintask><scriptname>script\\script0012.txt</scriptname></maintask>";
    struct CASE
    {
        const char* what;
        std::string bytes;
    };
    // The binary case passes its length because a plain literal would end at the leading zero byte
    // and repeat the empty case; the eight are seven bytes and the closing zero.
    const CASE cases[] = {
        {"empty", ""},
        {"not XML", "this is no resume data"},
        {"binary", std::string("\x00\x01\xff<<<\x80", 8)},
        {"open elements", "<data><fileno>12</fileno><adv>"},
        {"no fileno", "<data><adv><coreinfo>" + task + "</coreinfo></adv></data>"},
        {"no adv", "<data><fileno>12</fileno></data>"},
        {"a script that cannot be read",
         "<data><fileno>12</fileno><adv><coreinfo><maintask><scriptname>script\\none.txt</scriptname>"
         "</maintask></coreinfo></adv></data>"},
        {"a script outside the game",
         "<data><fileno>12</fileno><adv><coreinfo><maintask><scriptname>..\\..\\etc\\passwd</scriptname>"
         "</maintask></coreinfo></adv></data>"},
        {"a huge sub-task list",
         [&]
         {
             // Each entry names a file that exists, so it is their number, 1001, that is refused.
             std::string s = "<data><fileno>12</fileno><adv><coreinfo>";
             for (int i = 0; i < 1001; ++i)
                 s += "<subtask><scriptname>adv\\subtask.txt</scriptname></subtask>";
             return s + "</coreinfo></adv></data>";
         }()},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        vexatest::CapturedWarnings warnings;
        auto scene = boost::make_shared<CSceneADV>();
        scene->m_pApp = &app;
        EXPECT_THROW(scene->LoadState(Bytes(c.bytes)), Vexa::CException);
    }

    // Through the manager: a game file that names the adventure scene beside damaged resume bytes.
    vexatest::WriteDemoHitMaps(Path(), 1);
    app.m_Routine.NewGame(&app.GetSystemData());
    Start(12);
    Story().m_LastSceneId = SCENE_ADV;
    // Writes the game file of slot 4 once. The loop below replaces just the resume bytes beside
    // it, so a failing load is due to those.
    ASSERT_TRUE(app.m_Routine.Save(4));
    const std::string good = SaveBytes();
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        vexatest::WriteFile(app.m_SaveFolder.Path() / "resume004.dat", c.bytes);
        vexatest::CapturedWarnings warnings;
        // Held as a shared pointer, so the comparison after the load asks for the same scene
        // object, not merely another scene with the same id.
        const auto before = app.m_Manager.GetStack().front().scene;
        EXPECT_FALSE(app.m_Manager.LoadGame(4));
        ASSERT_EQ(app.m_Manager.GetStack().size(), 1u);
        EXPECT_EQ(app.m_Manager.GetStack().front().scene, before) << "the running game stays";
        EXPECT_NE(warnings.Bytes().find(Vexa::Sjis("ロードに失敗しました")), std::string::npos)
            << warnings.Bytes();
    }
    // The same game file with the scene's own resume bytes loads, and the saved music plays after the
    // running music faded (not faded itself).
    vexatest::WriteFile(Path() / "system" / "BGMDATA.txt", "#bgm 5, 1, 700, \"bgm\\t5.ogg\"\r\n");
    app.m_BGM.Initialize(A("system\\BGMDATA.txt"));
    const std::size_t track = good.find("<track>-1</track>");
    ASSERT_NE(track, std::string::npos);
    // No music ran when the state was saved, so its track is -1. The 17 skipped characters are the
    // length of <track>-1</track>, and the rest of the data stays as saved.
    vexatest::WriteFile(app.m_SaveFolder.Path() / "resume004.dat",
                        good.substr(0, track) + "<track>5</track>" + good.substr(track + 17));
    EXPECT_TRUE(app.m_Manager.LoadGame(4));
    EXPECT_EQ(StackIds(), (std::vector<int>{SCENE_ADV, SCENE_FADEOUT}));
    EXPECT_EQ(app.m_BGM.GetCurrentTrack(), 5);
    EXPECT_TRUE(app.m_BGM.IsPlaying());
}
