/*
 * Checks which scenes the manager puts on the stack when one ends, and what it calls, draws, logs
 * and writes on the way. The usual pattern is that Start builds a stack, the top scene gets an
 * output and is marked finished, and one Frame lets the manager act on it. Ends that need a story
 * decision go through TestRoutine, whose fields fix the answer. The ending frame often leaves a
 * new fade on top, which EndFade removes when a test goes on from there. Expected stacks list
 * their ids from bottom to top.
 */
#include "SceneTestApp.h"

#include "fixtures/TestSupport.h"
#include "fixtures/WriteFaults.h"
#include "support/SaveFolder.h"

#include "vexa/Auxiliary/String.h"

#include <boost/make_shared.hpp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace
{
using namespace scenetest;
using Vexa::ISceneOutput;

constexpr int VK_ESCAPE = 27;

template <class T> boost::shared_ptr<T> Out()
{
    return boost::make_shared<T>();
}

// The title and the menu report their choice through different output types, and the same number
// means something else in each: 1 opens scene 28 from the title but scene 21 from the menu.
boost::shared_ptr<ISceneOutput> Choice(int choice, bool menu)
{
    if (menu)
    {
        auto o = Out<CSceneMenuOutput>();
        o->m_Choice = choice;
        return o;
    }
    auto o = Out<CSceneTittleOutput>();
    o->m_Choice = choice;
    return o;
}

// Ends the fade on top, as its own last update would.
void EndFade(TestApp& app)
{
    // An ASSERT that fails here leaves only this helper; the calling test runs on.
    ASSERT_EQ(app.StackIds().back(), SCENE_FADEOUT);
    app.Scene(-1).m_IsFinished = true;
    app.Frame();
}

// Goes through the Escape key, which sets the menu flag that the rows starting from the menu
// depend on. Leaves {3, 19} with the fade gone and the call and sound records empty.
void MenuOverGame(TestApp& app)
{
    app.Start({SCENE_ADV});
    app.Press({VK_ESCAPE});
    EndFade(app);
    app.m_Log.clear();
    app.m_Sounds.clear();
}

// Plays one recollection entry until its opening fade is over: scene 27 has been replaced by scene
// 3, and the manager is in recollection mode with the group of the selection, for example group 2
// for 19.
void KaisouPlay(TestApp& app, int selection)
{
    app.Start({SCENE_KAISOU});
    auto o = Out<CSceneKaisouOutput>();
    o->m_Selection = selection;
    app.Scene(-1).m_Output = o;
    app.Scene(-1).m_IsFinished = true;
    app.Frame();
    EndFade(app);
    app.m_Log.clear();
}

int FadeFrames(TestApp& app)
{
    // 0 means no fade on top, while -1 means a fade whose input has another type, so a row
    // expecting no fade cannot pass by mistake.
    if (app.StackIds().back() != SCENE_FADEOUT)
        return 0;
    const auto input = boost::dynamic_pointer_cast<CSceneFadeOutInput>(app.Scene(-1).m_Input);
    return input ? input->m_Frames : -1;
}

// One ending: setup builds the stack, the top scene finishes with the output, which may be null,
// and the other fields are the state expected after one frame.
struct ROW
{
    const char* name;
    std::function<void(TestApp&)> setup;
    boost::shared_ptr<ISceneOutput> output;
    std::vector<int> after;
    int fade;
    bool menuAfter;
    bool kaisouAfter;
    int groupAfter;
    bool resumedBelow; // the scene left on top got Resume
};

TEST(SceneTransitions, EveryRowOfTheTable)
{
    const auto plain = [](std::initializer_list<int> ids)
    {
        // The ids are copied into a vector that the returned function owns; an initializer_list
        // does not keep its elements alive once the call that made them is over.
        std::vector<int> v(ids);
        return [v](TestApp& app)
        {
            for (int id : v)
                app.Start({id});
        };
    };
    auto load = [](int slot)
    {
        auto o = Out<CSceneLoadOutput>();
        o->m_Slot = slot;
        return o;
    };
    auto yes = [](bool y)
    {
        auto o = Out<CSceneGotoTitleOutput>();
        o->m_IsYes = y ? 1 : 0;
        return o;
    };
    auto pick = [](int s)
    {
        auto o = Out<CSceneKaisouOutput>();
        o->m_Selection = s;
        return o;
    };
    const auto menuThen = [](int id)
    {
        return [id](TestApp& app)
        {
            MenuOverGame(app);
            // The screen takes the menu's place, giving {3, id} with the menu flag still set. For
            // config, save and an empty load that flag decides the way back: to the menu with an
            // 8-frame fade here, straight to the game with Resume in the rows opened by key.
            app.m_Manager.ReplaceTopScene(id, nullptr);
        };
    };
    // In the rows that ask TestRoutine for a scene, 17 comes from the default nextId. The fades
    // expected are 36 frames for a change of main scene, 8 between menu screens and 60 for a
    // confirmed return to the title. A choice with no screen of its own, such as 7 on the title or
    // 9 in the menu, leaves the same ids without a fade. Selection 20 still plays an entry, while
    // 21 leaves for the title.
    const ROW rows[] = {
        {"fade ends", plain({SCENE_ADV, SCENE_FADEOUT}), nullptr, {3}, 0, false, false, 0, false},
        {"game scene, other id",
         plain({SCENE_ADV}),
         Out<CSceneADVOutput>(),
         {17, 2},
         36,
         false,
         false,
         0,
         false},
        {"title new game", plain({SCENE_TITTLE}), Choice(0, false), {17, 2}, 36, false, false, 0, false},
        {"title CG", plain({SCENE_TITTLE}), Choice(1, false), {28, 2}, 36, false, false, 0, false},
        {"title recollection", plain({SCENE_TITTLE}), Choice(2, false), {27, 2}, 36, false, false, 0, false},
        {"title music", plain({SCENE_TITTLE}), Choice(3, false), {29, 2}, 36, false, false, 0, false},
        {"title other", plain({SCENE_TITTLE}), Choice(7, false), {17}, 0, false, false, 0, false},
        {"config by key", plain({SCENE_ADV, SCENE_CONFIG}), nullptr, {3}, 0, false, false, 0, true},
        {"config from menu", menuThen(SCENE_CONFIG), nullptr, {3, 19, 2}, 8, true, false, 0, false},
        {"menu save", MenuOverGame, Choice(0, true), {3, 20, 2}, 8, true, false, 0, false},
        {"menu load", MenuOverGame, Choice(1, true), {3, 21, 2}, 8, true, false, 0, false},
        {"menu config", MenuOverGame, Choice(2, true), {3, 18, 2}, 8, true, false, 0, false},
        {"menu roster", MenuOverGame, Choice(3, true), {3, 22, 2}, 8, true, false, 0, false},
        {"menu to title", MenuOverGame, Choice(4, true), {3, 24, 2}, 8, true, false, 0, false},
        {"menu close", MenuOverGame, Choice(5, true), {3}, 0, false, false, 0, true},
        {"menu other", MenuOverGame, Choice(9, true), {3, 19}, 0, true, false, 0, false},
        {"save by key", plain({SCENE_ADV, SCENE_SAVE}), nullptr, {3}, 0, false, false, 0, true},
        {"save from menu", menuThen(SCENE_SAVE), nullptr, {3, 19, 2}, 8, true, false, 0, false},
        {"load nothing by key", plain({SCENE_ADV, SCENE_LOAD}), load(-1), {3}, 0, false, false, 0, true},
        {"load nothing from menu", menuThen(SCENE_LOAD), load(-1), {3, 19, 2}, 8, true, false, 0, false},
        {"roster", menuThen(SCENE_MEIBO), nullptr, {3, 19, 2}, 8, true, false, 0, false},
        {"exit menu", plain({SCENE_TITTLE, SCENE_EXITMENU}), nullptr, {17}, 0, false, false, 0, true},
        {"to title yes", menuThen(SCENE_GOTOTITLE), yes(true), {17, 2}, 60, false, false, 0, false},
        {"to title no", menuThen(SCENE_GOTOTITLE), yes(false), {3, 19, 2}, 8, true, false, 0, false},
        {"notice", plain({SCENE_WARNING}), nullptr, {17, 2}, 36, false, false, 0, false},
        {"recollection entry 0", plain({SCENE_KAISOU}), pick(0), {3, 2}, 36, false, true, 0, false},
        {"recollection entry 9", plain({SCENE_KAISOU}), pick(9), {3, 2}, 36, false, true, 1, false},
        {"recollection entry 20", plain({SCENE_KAISOU}), pick(20), {3, 2}, 36, false, true, 2, false},
        {"recollection leave", plain({SCENE_KAISOU}), pick(21), {17, 2}, 36, false, false, 0, false},
        {"recollection play ends",
         [](TestApp& a) { KaisouPlay(a, 19); },
         Out<CSceneADVOutput>(),
         {27, 2},
         36,
         false,
         false,
         2,
         false},
        {"CG gallery", plain({SCENE_CG}), nullptr, {17, 2}, 36, false, false, 0, false},
        {"music room", plain({SCENE_BGMMODE}), nullptr, {17, 2}, 36, false, false, 0, false},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.name);
        TestApp app;
        row.setup(app);
        // Setup makes calls of its own, so the log is emptied to count only those of the ending
        // frame.
        app.m_Log.clear();
        TestScene& finishing = app.Scene(-1);
        finishing.m_Output = row.output;
        finishing.m_IsFinished = true;
        // Read before the frame, which can destroy the finished scene and leave the reference
        // dangling.
        const int finishingId = finishing.m_Id;
        app.Frame();
        EXPECT_EQ(app.StackIds(), row.after);
        EXPECT_EQ(FadeFrames(app), row.fade);
        EXPECT_EQ(app.m_Manager.IsMenuFromGame(), row.menuAfter);
        EXPECT_EQ(app.m_Manager.IsKaisouMode(), row.kaisouAfter);
        EXPECT_EQ(app.m_Manager.GetKaisouGroup(), row.groupAfter);
        const std::string resumed = std::to_string(app.StackIds().back()) + ":Resume";
        // Zero is checked as well as one, so a Resume in a row that expects none fails it.
        EXPECT_EQ(std::count(app.m_Log.begin(), app.m_Log.end(), resumed), row.resumedBelow ? 1 : 0);
        // The finished scene was finalised once (a fade-out too); nothing was updated in that frame.
        EXPECT_EQ(std::count(app.m_Log.begin(), app.m_Log.end(), std::to_string(finishingId) + ":Finalize"),
                  1);
    }
}

TEST(SceneTransitions, SameGameSceneIsReplacedWithoutFade)
{
    TestApp app;
    app.Start({SCENE_FIELDMAP});
    app.m_Routine.nextId = SCENE_FIELDMAP;
    TestScene* old = &app.Scene(0);
    old->m_IsFinished = true;
    auto output = Out<CSceneADVOutput>();
    old->m_Output = output;
    app.Frame();
    EXPECT_EQ(app.StackIds(), (std::vector<int>{SCENE_FIELDMAP}));
    // The old pointer is only compared as an address, as the scene may be gone by now. Together
    // with the log it shows a new scene of the same id, not the old one kept.
    EXPECT_NE(&app.Scene(0), old);
    EXPECT_EQ(app.m_Routine.lastOutput, output);
    EXPECT_EQ(app.m_Log, (Log{"8:Finalize", "8:Initialize"}));
}

TEST(SceneTransitions, NewGameCountsAndStartsTheChosenScene)
{
    TestApp app;
    app.Start({SCENE_TITTLE});
    app.m_Routine.nextId = SCENE_ADV;
    app.m_Routine.nextInput = boost::make_shared<CSceneADVInput>(12);
    app.Scene(0).m_Output = Choice(0, false);
    app.Scene(0).m_IsFinished = true;
    app.Frame();
    EXPECT_EQ(app.m_SystemData->m_Record.newGameCount, 1);
    EXPECT_EQ(app.m_Routine.newGames, 1);
    EXPECT_EQ(app.m_Routine.systemData, app.m_SystemData.get());
    // The title's own output is not passed on: the first decision of a new game is asked with
    // none.
    EXPECT_FALSE(app.m_Routine.lastOutput);
    EXPECT_EQ(app.StackIds(), (std::vector<int>{3, 2}));
    // The fade is on top, so the started scene is at position 0, and it must hold the very input
    // object the routine gave.
    EXPECT_EQ(app.Scene(0).m_Input, app.m_Routine.nextInput);
}

TEST(SceneTransitions, RecollectionEntriesGiveTheirScripts)
{
    // The selections sit at the edges of the groups: 8 and 9 on either side of the change from
    // group 0 to 1, 17 and 18 on either side of the change from 1 to 2.
    const struct
    {
        int selection, group, script;
    } cases[] = {{0, 0, 720}, {8, 0, 2111}, {9, 1, 1805}, {17, 1, 1320}, {18, 2, 122}, {20, 2, 610}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.selection);
        TestApp app;
        app.Start({SCENE_KAISOU});
        auto o = Out<CSceneKaisouOutput>();
        o->m_Selection = c.selection;
        app.Scene(0).m_Output = o;
        app.Scene(0).m_IsFinished = true;
        app.Frame();
        const auto input = boost::dynamic_pointer_cast<CSceneADVInput>(app.Scene(0).m_Input);
        ASSERT_TRUE(input);
        EXPECT_EQ(input->m_ScriptNo, c.script);
        EXPECT_EQ(input->m_IsKaisou, 1);
        EXPECT_EQ(app.m_Manager.GetKaisouGroup(), c.group);
        // %04d pads to four digits: 720 gives script0720.txt, while 2111 stays script2111.txt.
        char name[32];
        std::snprintf(name, sizeof(name), "script\\script%04d.txt", c.script);
        EXPECT_EQ(input->m_ScriptFile, Vexa::String::FromASCII(name));
    }
}

TEST(SceneTransitions, MenuEndOfRecollectionReturnsToItsTab)
{
    TestApp app;
    // Entry 12 lies between 9 and 17, hence the group 1 expected in the input of scene 27 at the
    // end.
    KaisouPlay(app, 12);
    app.Press({VK_ESCAPE});
    EndFade(app);
    const auto menuInput = boost::dynamic_pointer_cast<CSceneMenuInput>(app.Scene(-1).m_Input);
    ASSERT_TRUE(menuInput);
    EXPECT_EQ(menuInput->m_IsKaisou, 1);
    // Choice 6 goes back to scene 27 and ends both modes, unlike choice 5, which returns to the
    // scene under the menu.
    app.Scene(-1).m_Output = Choice(6, true);
    app.Scene(-1).m_IsFinished = true;
    app.Frame();
    EXPECT_EQ(app.StackIds(), (std::vector<int>{27, 2}));
    const auto input = boost::dynamic_pointer_cast<CSceneKaisouInput>(app.Scene(0).m_Input);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->m_Group, 1);
    EXPECT_FALSE(app.m_Manager.IsKaisouMode());
    EXPECT_FALSE(app.m_Manager.IsMenuFromGame());
}

TEST(SceneTransitions, ReturningToTitleDropsEveryScene)
{
    TestApp app;
    MenuOverGame(app);
    app.m_Manager.ReplaceTopScene(SCENE_GOTOTITLE, nullptr);
    app.m_Log.clear();
    auto o = Out<CSceneGotoTitleOutput>();
    o->m_IsYes = 1;
    app.Scene(-1).m_Output = o;
    app.Scene(-1).m_IsFinished = true;
    // Taken just before the frame, so that resets made during the setup are not counted.
    const int resets = app.m_Resets;
    app.Frame();
    // The game scene under the menu is dropped without Finalize; only the fade re-bases the pacer.
    EXPECT_EQ(app.m_Log, (Log{"24:Finalize", "2:Initialize", "17:Initialize"}));
    EXPECT_EQ(app.m_Resets, resets + 1);
}

TEST(SceneTransitions, AFadeRunsOverTheSceneBelowAndLeavesWithoutResume)
{
    TestApp app;
    app.Start({SCENE_WARNING});
    app.Scene(0).m_IsFinished = true;
    app.Frame();
    app.m_Log.clear();
    for (int i = 0; i < 3; ++i)
        app.Frame();
    // In each frame the fade is updated before the scene under it.
    EXPECT_EQ(app.m_Log, (Log{"2:Update", "17:Update", "2:Update", "17:Update", "2:Update", "17:Update"}));
    app.m_Log.clear();
    // The frame that ends the fade only finalises it: scene 17 gets neither Update nor Resume.
    EndFade(app);
    EXPECT_EQ(app.m_Log, (Log{"2:Finalize"}));
    const int draws = app.Scene(0).m_Draws;
    app.m_Manager.Draw(app.m_Graphic);
    EXPECT_EQ(app.Scene(0).m_Draws, draws + 1);
}

TEST(SceneTransitions, FinalizeAllReachesEveryScene)
{
    TestApp app;
    app.Start({SCENE_ADV, SCENE_MENU});
    app.m_Manager.FinalizeAll();
    // The order is bottom to top, and no Suspend or Resume comes with it.
    EXPECT_EQ(app.m_Log, (Log{"3:Finalize", "19:Finalize"}));
}

} // namespace

namespace
{

TEST(SceneTransitions, ADecisionChoosingNothingWarnsAndOpensTheFallback)
{
    // The third case falls back to the scene that just ended, so it is started again without a
    // fade; the other two change scene and get one.
    const struct
    {
        int ended, fallback;
    } cases[] = {{SCENE_ADV, SCENE_FIELDMAP}, {SCENE_BOMBER, SCENE_TITTLE}, {SCENE_FIELDMAP, SCENE_FIELDMAP}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ended);
        // In place before the app is built, so the single line expected below also means that the
        // setup warned about nothing.
        vexatest::CapturedWarnings warnings;
        TestApp app;
        app.Start({c.ended});
        app.m_Routine.chooses = false;
        app.m_Routine.nextId = SCENE_CLIMBER; // must never be started
        app.m_Routine.fallbackId = c.fallback;
        app.Scene(0).m_Output = Out<CSceneADVOutput>();
        app.Scene(0).m_IsFinished = true;
        app.Frame();
        EXPECT_EQ(app.m_Routine.decisions, 1);
        EXPECT_EQ(app.m_Routine.fallbacks, 1);
        if (c.fallback == c.ended)
            EXPECT_EQ(app.StackIds(), (std::vector<int>{c.ended}));
        else
            EXPECT_EQ(app.StackIds(), (std::vector<int>{c.fallback, SCENE_FADEOUT}));
        const auto lines = warnings.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("no next scene was chosen after scene " + std::to_string(c.ended)),
                  std::string::npos)
            << lines[0];
    }
}

TEST(SceneTransitions, AChosenSceneTakesNoFallback)
{
    TestApp app;
    app.Start({SCENE_ADV});
    app.m_Routine.nextId = SCENE_FIELDSELECT;
    // No output is set, so the routine decides on a null one.
    app.Scene(0).m_IsFinished = true;
    app.Frame();
    EXPECT_EQ(app.m_Routine.fallbacks, 0);
    EXPECT_EQ(app.StackIds(), (std::vector<int>{SCENE_FIELDSELECT, SCENE_FADEOUT}));
}

} // namespace

namespace
{

// What the scene manager told its decision log.
struct LOGGED
{
    int frame, ended;
    // The output and input are raw pointers kept for comparing identity; they do not keep the
    // objects alive.
    const Vexa::ISceneOutput* output;
    bool chosen;
    int next;
    const Vexa::ISceneInput* input;
};

std::vector<LOGGED>& LogDecisions(TestApp& app)
{
    // Static, so the pointer held by the manager's callback stays valid after this function
    // returns. Each call empties the same list, so a test must finish with one app's log before it
    // asks for another's.
    static std::vector<LOGGED> logged;
    logged.clear();
    // The log keeps a pointer to the list: in Release GCC 12 warns falsely (-Wmaybe-uninitialized) on
    // copying a function object that holds a lambda without captures.
    std::vector<LOGGED>* const list = &logged;
    app.m_Manager.SetDecisionLog(
        [list](int frame, int ended, const boost::shared_ptr<ISceneOutput>& output, bool chosen, int next,
               const boost::shared_ptr<Vexa::ISceneInput>& input) {
            list->push_back({frame, ended, output.get(), chosen, next, input.get()});
        });
    return logged;
}

TEST(SceneTransitions, EveryDecisionIsLoggedOnceWithWhatWasStartedAndOnlyDecisionsAre)
{
    // A chosen scene: the ended scene's own output and the input started.
    {
        TestApp app;
        auto& logged = LogDecisions(app);
        app.Start({SCENE_ADV});
        // The log must report the app's pass number as the frame.
        app.m_PassNumber = 77;
        const auto output = Out<CSceneADVOutput>();
        app.Scene(0).m_Output = output;
        app.m_Routine.nextId = SCENE_FIELDSELECT;
        app.m_Routine.nextInput = boost::make_shared<CSceneADVInput>(5);
        app.Scene(0).m_IsFinished = true;
        app.Frame();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].frame, 77);
        EXPECT_EQ(logged[0].ended, SCENE_ADV);
        EXPECT_EQ(logged[0].output, output.get());
        EXPECT_TRUE(logged[0].chosen);
        EXPECT_EQ(logged[0].next, SCENE_FIELDSELECT);
        EXPECT_EQ(logged[0].input, app.m_Routine.nextInput.get());
    }
    // Nothing chosen: the fallback is what is logged, never the id the decision was asked about. A new
    // game from the title is the first decision, reported by the title.
    const struct
    {
        int ended;
        boost::shared_ptr<ISceneOutput> output;
        bool chooses;
        int next;
    } cases[] = {{SCENE_BOMBER, {}, false, SCENE_FIELDMAP},
                 {SCENE_TITTLE, Choice(0, false), true, SCENE_ADV}};
    for (const auto& c : cases)
    {
        TestApp app;
        auto& logged = LogDecisions(app);
        app.Start({c.ended});
        app.Scene(0).m_Output = c.output;
        app.m_Routine.chooses = c.chooses;
        app.m_Routine.fallbackId = app.m_Routine.nextId = c.next;
        app.Scene(0).m_IsFinished = true;
        app.Frame();
        ASSERT_EQ(logged.size(), 1u) << c.ended;
        EXPECT_EQ(logged[0].ended, c.ended);
        EXPECT_EQ(logged[0].chosen, c.chooses);
        EXPECT_EQ(logged[0].next, c.next);
        // A chosen scene leaves the fallback unasked; a decision that chooses nothing asks for it
        // once.
        EXPECT_EQ(app.m_Routine.fallbacks, c.chooses ? 0 : 1);
        if (!c.chooses)
        {
            // DecideFallbackScene resets the input, so the logged pointer is null.
            EXPECT_EQ(logged[0].input, nullptr) << "the fallback's input";
        }
    }
    // Screens that are no decision: the title's other buttons and the menu.
    for (const auto& [id, output] :
         {std::pair{SCENE_TITTLE, Choice(1, false)}, std::pair{SCENE_MENU, Choice(5, true)}})
    {
        TestApp app;
        auto& logged = LogDecisions(app);
        // The screen lies over a game scene, so closing the menu has something to return to.
        app.Start({SCENE_ADV, id});
        app.Top().m_Output = output;
        app.Top().m_IsFinished = true;
        app.Frame();
        EXPECT_TRUE(logged.empty()) << id;
        EXPECT_EQ(app.m_Routine.decisions, 0);
    }
}

} // namespace

namespace
{
using namespace scenetest;

TEST(SceneTransitions, AProgressFlagTheDecisionSetsIsWrittenToTheSettingsFileAtOnce)
{
    // A write is expected only when the decision takes the flag from 0 to 1; a flag that was 1
    // already changes nothing and leaves no file.
    struct CASE
    {
        const char* name;
        bool setsFlag;
        std::int32_t flagBefore;
        bool written; // "system.dat" written by the decision
    };
    const CASE cases[] = {
        {"the decision sets flag A", true, 0, true},
        {"nothing set", false, 0, false},
        {"flag A already set", true, 1, false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        vexatest::ScopedSaveFolder folder;
        TestApp app;
        app.Start({SCENE_ADV});
        app.m_SystemData->m_Record.storyFlagA = c.flagBefore;
        // TestRoutine gets this pointer from NewGame. No new game starts here, and with a null
        // pointer setsFlagA would have no effect.
        app.m_Routine.systemData = app.m_SystemData.get();
        app.m_Routine.setsFlagA = c.setsFlag;
        app.m_Routine.nextId = SCENE_TITTLE;
        app.Scene(0).m_IsFinished = true;
        app.Frame();
        ASSERT_EQ(app.m_Routine.decisions, 1);
        EXPECT_EQ(std::filesystem::exists(folder / "system.dat"), c.written);
        if (!c.written)
            continue;
        const std::string bytes = vexatest::ReadFile(folder / "system.dat");
        // The size is asserted first because the copy below reads at an offset into these bytes.
        ASSERT_EQ(bytes.size(), static_cast<std::size_t>(CSystemData::RECORD_SIZE));
        std::int32_t flag = 0;
        std::memcpy(&flag, bytes.data() + offsetof(CSystemData::RECORD, storyFlagA), sizeof(flag));
        EXPECT_EQ(flag, 1);
    }
}

} // namespace

namespace
{
using namespace scenetest;

TEST(SceneTransitions, ANewGameWritesItsCountToTheSettingsFileAtOnceAndAFailedWriteKeepsTheOldFile)
{
    struct CASE
    {
        const char* name;
        std::function<void(vexatest::ScopedWriteFaults&)> fault; // empty: the write succeeds
        bool warns; // a full disk has no room for the warning line either
    };
    const CASE cases[] = {
        {"the write succeeds", {}, false},
        {"the rename fails", [](vexatest::ScopedWriteFaults& f) { f.failRename = true; }, true},
        {"the disk is full", [](vexatest::ScopedWriteFaults& f) { f.spaceLeft = 1000; }, false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        vexatest::ScopedSaveFolder folder;
        TestApp app;
        app.Start({SCENE_TITTLE});
        // The file as an earlier run left it: two new games so far.
        app.m_SystemData->m_Record.newGameCount = 2;
        // Written before the faults are set, so the failing cases have an old file to compare
        // with.
        ASSERT_TRUE(app.m_SystemData->Write());
        const std::string old = vexatest::ReadFile(folder / "system.dat");
        app.m_Routine.nextId = SCENE_ADV;
        app.Scene(0).m_Output = Choice(0, false);
        app.Scene(0).m_IsFinished = true;
        vexatest::CapturedWarnings warnings;
        {
            // The optional stays empty for the succeeding case. For the others emplace creates the
            // faults, and they end with this block, before the file is read back.
            std::optional<vexatest::ScopedWriteFaults> faults;
            if (c.fault)
                c.fault(faults.emplace());
            app.Frame();
        }
        if (c.warns)
        {
            EXPECT_FALSE(warnings.Lines().empty());
        }
        // The game starts either way, with the count raised in memory.
        EXPECT_EQ(app.m_Routine.newGames, 1);
        EXPECT_EQ(app.StackIds(), (std::vector<int>{SCENE_ADV, SCENE_FADEOUT}));
        // Memory holds 3 even where the file still holds 2: a failed write does not take the count
        // back.
        EXPECT_EQ(app.m_SystemData->m_Record.newGameCount, 3);
        const std::string bytes = vexatest::ReadFile(folder / "system.dat");
        if (c.fault)
        {
            EXPECT_EQ(bytes, old) << "a failed write keeps the old file whole";
            continue;
        }
        // The whole record, byte for byte, with the new count at its offset.
        EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(app.m_SystemData->Bytes()),
                                     CSystemData::RECORD_SIZE));
        std::int32_t count = 0;
        std::memcpy(&count, bytes.data() + offsetof(CSystemData::RECORD, newGameCount), sizeof(count));
        EXPECT_EQ(count, 3);
    }
}

} // namespace

namespace
{
using namespace scenetest;

TEST(SceneTransitions, OnlyAnEndThatStartsAFadeDrawsTheScreenIntoAPicture)
{
    struct CASE
    {
        const char* name;
        std::vector<int> start;
        int draws; // draws of the bottom scene by the frame in which the top one ends (the frame's own
                   // drawing comes later)
        std::vector<int> after;
    };
    const CASE cases[] = {
        {"a fade over a scene ends", {SCENE_ADV, SCENE_FADEOUT}, 0, {SCENE_ADV}},
        {"a fade over the menu ends", {SCENE_ADV, SCENE_MENU, SCENE_FADEOUT}, 0, {SCENE_ADV, SCENE_MENU}},
        {"a game scene ends", {SCENE_ADV}, 1, {SCENE_TITTLE, SCENE_FADEOUT}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        vexatest::ScopedSaveFolder folder;
        TestApp app;
        for (const int id : c.start)
            app.Start({id});
        // The copy keeps the bottom scene alive: in the last case the frame replaces it, and its
        // draw count is still needed afterwards.
        const boost::shared_ptr<CSceneBase> bottom = app.m_Manager.GetStack().front().scene;
        // Only the last case has the game scene on top; in the others the finishing scene is the
        // fade, which gets no output.
        if (c.start.back() == SCENE_ADV)
            app.Scene(-1).m_Output = Out<CSceneADVOutput>();
        app.Scene(-1).m_IsFinished = true;
        // Frame calls the manager's Update but not its Draw, so a draw counted here comes from the
        // picture made for the new fade.
        app.Frame();
        EXPECT_EQ(app.StackIds(), c.after);
        // The factory in TestApp makes every scene a TestScene, so the cast holds.
        EXPECT_EQ(static_cast<TestScene&>(*bottom).m_Draws, c.draws);
    }
}

} // namespace
