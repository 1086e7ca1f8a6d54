// The mini-game frame run whole in the game program (the rig), over a stub game: loading, the fade-in,
// the click that leaves the explanation, the start caption's course for each start countdown, the end
// of play by clear and by fail with the demo jingles and with a longer one, a second end call, the
// sound clock of the test mode and a missing explanation picture.

#include "StubGame.h"

#include "game/app/scene/IGameRoutine.h"
#include "game/system/placeholder/CScenePlaceholder.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <typeinfo>

namespace
{
using minigametest::PassOf;
using minigametest::StubGame;
using minigametest::STUBPLAN;
using minigametest::StubRun;
using minigametest::Tone;
using vexatest::MinigameRig;

// Expected height of a caption letter k steps into its 20-step rise from 664 down to 236. The
// product is taken before the division, which truncates: k = 1 gives 428 * 19 / 20 = 406, so 642,
// and k = 20 gives 236.
int Risen(int k)
{
    return 236 + 428 * (20 - k) / 20;
}

// Runs the stub once for each start countdown and samples fades, caption letters and trace on
// every pass. The expected passes are counted from the click, so they hold whatever pass the
// loading ends on.
TEST(MinigameFrame, StartCourseForEachStartCountdown)
{
    for (const int n : {1, 180, 190})
    {
        SCOPED_TRACE(n);
        STUBPLAN plan;
        plan.startCount = n;
        plan.clearAfter = 60; // after the fly-off, which runs only while playing
        StubRun run(plan);
        // Keyed by pass. Reading a pass that was not sampled through operator[] inserts 0, so a
        // check for -1 below passes only if the frame was really looked at with its fade over.
        std::map<int, int> blackAt, explanationAt, explanationShown;
        std::size_t longestTrail = 0;
        int finishedCount = 0;
        // {frames after the click, letter, x, y}
        struct POS
        {
            int after, letter, x, y;
        };
        // Letters rest at x = 133 * (letter + 1) and y = 300, and letter 1 starts its rise 10
        // frames after letter 0. The fly-off takes 40 steps from n + 134: after one step letter 0
        // is at -128 + 254 = 126 and 100 + 195 = 295, both products truncated, and at n + 174
        // letter 3 has reached its end point. With clearAfter 60 the game is cleared at n + 134 +
        // 59 = n + 193, after the last of these samples.
        const POS positions[] = {
            {n, 0, 133, 664},           {n + 1, 0, 133, Risen(1)},
            {n + 11, 1, 266, Risen(1)}, {n + 72, 4, 665, 300},
            {n + 134, 2, 399, 300},     {n + 135, 0, -128 + 261 * 39 / 40, 100 + 200 * 39 / 40},
            {n + 174, 3, 700, 700}};
        int click = -1;
        // Called by StubRun on every pass with the stub on top, after it has noted the first drawn
        // pass, so a sample exists for run.loaded itself.
        run.look = [&](int pass, StubGame& stub)
        {
            // The click is dated by the frame leaving its explanation state, not by the input
            // queued, so the check against loaded + 5 tests the frame's response too.
            if (click < 0 && stub.m_State != MINIGAMESTATE_EXPLANATION)
                click = pass;
            // A fade's value counts only while steps remain; -1 marks a finished fade and can't be
            // confused with a fade that has reached 0.
            blackAt[pass] =
                stub.m_BlackFade.nowstep < stub.m_BlackFade.step ? stub.m_BlackFade.GetValue() : -1;
            explanationAt[pass] = stub.m_ExplanationFade.nowstep < stub.m_ExplanationFade.step
                                      ? stub.m_ExplanationFade.GetValue()
                                      : -1;
            for (const auto& l : stub.m_StartCaption.m_Letters)
                longestTrail = std::max(longestTrail, l.trail.size());
            finishedCount = std::max(finishedCount, stub.m_StartCaption.m_FinishedCount);
            if (click < 0)
                return;
            for (const POS& p : positions)
                if (pass == click + p.after)
                {
                    const auto& l = stub.m_StartCaption.m_Letters[p.letter];
                    EXPECT_EQ(l.x.GetValue(), p.x) << "after " << p.after << " letter " << p.letter;
                    EXPECT_EQ(l.y.GetValue(), p.y) << "after " << p.after << " letter " << p.letter;
                }
        };
        ASSERT_EQ(run.Run(), 0);
        ASSERT_GE(run.loaded, 0);
        EXPECT_EQ(PassOf(run.trace, "loaded"), run.loaded);
        // StubRun queues the press on pass loaded + 4 and input queued on one pass arrives on the
        // next, hence 5.
        ASSERT_EQ(click, run.loaded + 5);
        EXPECT_EQ(PassOf(run.trace, "click"), click);
        // The black fade over the first loaded frames: 247, 127 on the 18th, gone from the 36th.
        EXPECT_EQ(blackAt[run.loaded], 247);
        // The values follow 255 * (36 - k) / 36, truncated, for the k-th loaded frame: k = 1 gives
        // 247, k = 18 gives 127 and k = 35 gives 7.
        EXPECT_EQ(blackAt[run.loaded + 17], 127);
        EXPECT_EQ(blackAt[run.loaded + 34], 7);
        EXPECT_EQ(blackAt[run.loaded + 35], -1);
        // The explanation stays whole until the click, then fades over 60 frames.
        EXPECT_EQ(explanationAt[click], 255);
        // Here the course is 255 * (60 - k) / 60, truncated, k frames after the click: 250 for k =
        // 1, 127 for k = 30 and 4 for k = 59.
        EXPECT_EQ(explanationAt[click + 1], 250);
        EXPECT_EQ(explanationAt[click + 30], 127);
        EXPECT_EQ(explanationAt[click + 59], 4);
        EXPECT_EQ(explanationAt[click + 60], -1);
        // The game is updated from the click frame on, every frame, and started once.
        ASSERT_FALSE(run.updates.empty());
        EXPECT_EQ(run.updates.front(), click);
        for (std::size_t i = 1; i < run.updates.size(); ++i)
            ASSERT_EQ(run.updates[i], run.updates[i - 1] + 1) << i;
        EXPECT_EQ(PassOf(run.trace, "startjingle"), click + n);
        // A second StartGame call would make the size 2; the assertion also guards the access to
        // starts[0].
        ASSERT_EQ(run.starts.size(), 1u);
        EXPECT_EQ(run.starts[0], click + n + 134);
        EXPECT_EQ(PassOf(run.trace, "start"), click + n + 134);
        EXPECT_EQ(longestTrail, 10u);
        EXPECT_EQ(finishedCount, 50);
    }
}

// Ends the stub on its 20th play frame, then calls for an end again 40 frames later, with the same
// result or the opposite one. The first result must stand in the state, the trace and the output.
TEST(MinigameFrame, ClearAndFailEndOnTheirCaptionsWithTheDemoJinglesAndASecondCallChangesNothing)
{
    struct CASE
    {
        bool clear;
        bool secondIsClear;
        int finishAfter; // frames after the end call
    };
    const CASE cases[] = {{true, false, 143}, {true, true, 143}, {false, true, 185}, {false, false, 185}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.clear ? "clear" : "fail") +
                     (c.secondIsClear ? " then clear" : " then fail"));
        STUBPLAN plan;
        // 0 switches an end off: the stub counts its play frames up before comparing, so the count
        // is at least 1 and never matches 0.
        plan.clearAfter = c.clear ? 20 : 0;
        plan.failAfter = c.clear ? 0 : 20;
        plan.secondCallAfter = 40;
        plan.secondIsClear = c.secondIsClear;
        StubRun run(plan);
        std::map<int, int> stateAt;
        int clearCaptionStateAt143 = -1, failCaptionStateAtEnd = -1;
        run.look = [&](int pass, StubGame& stub)
        {
            stateAt[pass] = stub.m_State;
            // Taken on the pass the scene reports its end, to show how far each caption had come
            // by then.
            if (stub.m_IsFinished)
            {
                clearCaptionStateAt143 = stub.m_ClearCaption.m_State;
                failCaptionStateAtEnd = stub.m_FailCaption.m_State;
            }
        };
        ASSERT_EQ(run.Run(), 0);
        const int end = PassOf(run.trace, c.clear ? "cleared" : "failed");
        // PassOf gives -1 for a word not in the trace, so this stops the case before the sums
        // below are built on a run that never ended.
        ASSERT_GT(end, 0);
        // The first play frame is the one StartGame ran on.
        EXPECT_EQ(end, run.starts.at(0) + 19);
        EXPECT_EQ(PassOf(run.trace, c.clear ? "failed" : "cleared"), -1);
        EXPECT_EQ(PassOf(run.trace, "ignored"), end + 40);
        // One pass after the ignored call, so a state changed by it would show here.
        EXPECT_EQ(stateAt[end + 41], c.clear ? MINIGAMESTATE_CLEAR : MINIGAMESTATE_FAIL);
        const auto events = minigametest::Events(run.trace);
        const auto finished = events.find("finished");
        ASSERT_NE(finished, events.end());
        EXPECT_EQ(finished->second.first, end + c.finishAfter);
        // Events keeps the rest of the line after the word, with its leading space, hence " 1" and
        // not "1".
        EXPECT_EQ(finished->second.second, c.clear ? " 1" : " 0");
        EXPECT_EQ(run.m_Rig.FinishedPass(), end + c.finishAfter);
        if (c.clear)
            EXPECT_EQ(clearCaptionStateAt143, 1); // still on screen
        else
            EXPECT_EQ(failCaptionStateAtEnd, 3); // gone
        // The plan keeps its default id, SCENE_BOMBER, so the output made for it has this class;
        // the cast gives null for any other.
        const auto output = boost::dynamic_pointer_cast<CSceneBomberOutput>(run.m_Rig.Output());
        ASSERT_TRUE(output);
        // This flag comes from the stub's own m_IsCleared, which the second call leaves alone; the
        // frame's own result is the one checked in the trace above.
        EXPECT_EQ(output->m_IsCleared, c.clear ? 1 : 0);
    }
}

TEST(MinigameFrame, AJingleLongerThanItsCaptionEndsTheSceneWhenItStops)
{
    STUBPLAN plan;
    plan.clearAfter = 10;
    StubRun run(plan);
    // At 60 passes a second 5000 ms last 300 passes, well past the 143 after which a clear with
    // the demo jingle ends, so the sound decides the end here.
    run.m_Rig.PlaceFile("se\\mini\\minigame\\se0120900.wav", Tone(5000));
    ASSERT_EQ(run.Run(), 0);
    const int end = PassOf(run.trace, "cleared");
    ASSERT_GT(end, 0);
    // 5 s played on pass F is over from pass F + 300 on.
    EXPECT_EQ(PassOf(run.trace, "finished"), end + 300);
}

TEST(MinigameFrame, OnlyALeftClickOnceLoadedLeavesTheExplanation)
{
    STUBPLAN plan;
    StubRun run(plan);
    // With clickAfter at 0 and clickAt at -1 StubRun queues no click of its own, which leaves the
    // input wholly to this test.
    run.clickAfter = 0;
    int released = -1;
    int drawsWhileHeld = 0;
    int heldLoaded = -1;
    // The capture copies StubRun's handler before the assignment replaces it. It is called at the
    // end of each pass, so that run.updates and run.loaded are still filled in.
    run.m_Rig.onFrame = [&, base = run.m_Rig.onFrame](MinigameRig& rig, int pass, CSceneBase* top)
    {
        StubGame* stub = dynamic_cast<StubGame*>(top);
        if (!stub)
            return;
        // Held from the first pass the stub is seen until 100 passes later, well after the program's
        // start-up; a click 10 passes before the release.
        if (heldLoaded < 0)
        {
            heldLoaded = pass;
            // While this is set IsGameLoading answers true, whatever the state of the stub's
            // files.
            stub->m_Held = true;
        }
        // Input arrives on the pass after it is queued, so this press is given on heldLoaded + 90,
        // 10 passes before the release.
        if (pass == heldLoaded + 89)
            rig.Queue("down left");
        if (pass == heldLoaded + 90)
            rig.Queue("up left");
        // Read before the release below clears the flag, so the count covers the release pass as
        // well.
        if (stub->m_Held)
            drawsWhileHeld = stub->m_Draws;
        if (pass == heldLoaded + 100)
        {
            stub->m_Held = false;
            released = pass;
        }
        // Once loaded: the right button, Enter and Space, then a left click during the black fade.
        const int after = released < 0 ? -1 : pass - released;
        // Keys are passes after the release on which the input is queued. The press queued at 20
        // arrives at 21, which is loaded + 20, while the black fade lasts until loaded + 34.
        // Before the release the lookup uses -1, which is no key.
        const std::map<int, std::string> input = {
            {2, "down right"},    {3, "up right"},    {4, "keydown Return"}, {5, "keyup Return"},
            {6, "keydown Space"}, {7, "keyup Space"}, {20, "down left"},     {21, "up left"}};
        const auto found = input.find(after);
        if (found != input.end())
            rig.Queue(found->second);
        base(rig, pass, top);
    };
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(drawsWhileHeld, 0);
    ASSERT_GT(released, 0);
    // Loaded on the pass after the release; the click 21 passes after the release, still in the fade.
    EXPECT_EQ(PassOf(run.trace, "loaded"), released + 1);
    // PassOf looks for the first click in the trace, so one caused by the held press, the right
    // button or a key would give an earlier pass and fail.
    EXPECT_EQ(PassOf(run.trace, "click"), released + 21);
    EXPECT_EQ(run.updates.at(0), released + 21);
    // What was given is kept as an input script.
    EXPECT_NE(run.m_Rig.RecordedInput().find(std::to_string(released + 21) + " down left\n"),
              std::string::npos);
    // The script names the pass on which the input arrives, one after the pass that queued it:
    // queued at + 89, recorded at + 90.
    EXPECT_NE(run.m_Rig.RecordedInput().find(std::to_string(heldLoaded + 90) + " down left\n"),
              std::string::npos);
}

TEST(MinigameFrame, TheRigCanSkipEveryOtherDrawWhileEveryPassUpdates)
{
    STUBPLAN plan;
    plan.clearAfter = 100;
    auto options = minigametest::RigOptions();
    options.skipEveryOtherDraw = true;
    StubRun run(plan, options);
    std::map<int, int> drawsAt;
    // A running total, so the difference between neighbouring entries tells whether the later pass
    // was drawn.
    run.look = [&](int pass, StubGame& stub) { drawsAt[pass] = stub.m_Draws; };
    ASSERT_EQ(run.Run(), 0);
    ASSERT_GT(PassOf(run.trace, "cleared"), 0);
    // From the first drawn pass on, the game is drawn on even passes only and updated on every one.
    ASSERT_GE(run.loaded, 0);
    EXPECT_EQ(run.loaded % 2, 0);
    // Compares each pass with its successor and stops at the last entry, which has none. If passes
    // 100, 101 and 102 follow each other, the total must stay the same at 101 and rise by one at
    // 102.
    for (auto it = drawsAt.find(run.loaded); std::next(it) != drawsAt.end(); ++it)
        ASSERT_EQ(std::next(it)->second - it->second, std::next(it)->first % 2 == 0 ? 1 : 0) << it->first;
    ASSERT_FALSE(run.updates.empty());
    for (std::size_t i = 1; i < run.updates.size(); ++i)
        ASSERT_EQ(run.updates[i], run.updates[i - 1] + 1) << i;
    // The game's clock runs as in a run drawing every frame: the jingles end on the same passes.
    StubRun every(plan);
    ASSERT_EQ(every.Run(), 0);
    // Makes sure that the comparison below is between runs that reached their end, not between two
    // traces cut short.
    EXPECT_GT(PassOf(every.trace, "finished"), 0);
    // The whole trace is compared, pass numbers included, so a shift of a single pass anywhere
    // fails.
    EXPECT_EQ(run.trace, every.trace);
}

TEST(MinigameFrame, SoundsRunOnTheTestModeFrameClock)
{
    // The probe is started on the first play frame and again, in a second run, on the seventh, so
    // its length is shown not to depend on where in play it begins.
    for (const int playAfter : {1, 7})
    {
        SCOPED_TRACE(playAfter);
        STUBPLAN plan;
        plan.withProbe = true;
        // The last sample is taken 40 passes after the sound starts, at the latest on play frame
        // 47, so the game is still in play for all of them.
        plan.clearAfter = 80;
        StubRun run(plan);
        run.m_Rig.PlaceFile(minigametest::STUB_PROBE, Tone(500));
        int played = -1;
        std::map<int, bool> playing;
        run.look = [&](int pass, StubGame& stub)
        {
            // This comes before the start below, so the pass that starts the sound is sampled
            // once, after Play, and counts as pass 0 of the sound.
            if (played >= 0)
                playing[pass] = stub.m_Probe.IsPlaying();
            if (played < 0 && stub.m_Started && stub.m_PlayFrames == playAfter)
            {
                stub.m_Probe.Play(1);
                played = pass;
                playing[pass] = stub.m_Probe.IsPlaying();
            }
        };
        ASSERT_EQ(run.Run(), 0);
        ASSERT_GT(played, 0);
        // 500 ms at 60 passes a second are 30 passes: the starting pass and the 29 after it. From
        // pass 30 on the sound must be over.
        for (int k = 0; k <= 29; ++k)
            EXPECT_TRUE(playing[played + k]) << "pass n + " << k;
        for (int k = 30; k <= 40; ++k)
            EXPECT_FALSE(playing[played + k]) << "pass n + " << k;
    }
}

TEST(MinigameFrame, AMissingExplanationPictureEndsTheGameWithItsName)
{
    STUBPLAN plan;
    plan.explanation = "mini\\stub\\nothere.bmp";
    StubRun run(plan);
    // The return code is not checked; the run is judged by its trace, its warnings and its message
    // boxes.
    run.Run();
    EXPECT_EQ(PassOf(run.trace, "loaded"), -1);
    EXPECT_EQ(run.draws, 0);
    EXPECT_NE(run.m_Rig.Warnings().find("nothere.bmp"), std::string::npos) << run.m_Rig.Warnings();
    EXPECT_FALSE(run.m_Rig.MessageBoxes().empty());
}

} // namespace

namespace
{

TEST(MinigameStart, StartOptionsGiveTheGameItsInputAndANewGameAtTheClock)
{
    struct CASE
    {
        int id, mode, life, clock;
    };
    // Each case has its own id, mode and clock, so a default used in place of an option would not
    // fit all three.
    const CASE cases[] = {{SCENE_GETTHEAI, 1, 8, 130}, {SCENE_YAMA, 2, 3, 200}, {SCENE_BOMBER, 0, 3, 420}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.id);
        STUBPLAN plan;
        // The stub is registered under the plan's id while the rig starts options.sceneId; the two
        // must agree for the stub to be the game that runs.
        plan.id = c.id;
        plan.clearAfter = 1;
        auto options = minigametest::RigOptions();
        options.sceneId = c.id;
        options.mode = c.mode;
        options.life = c.life;
        options.clock = c.clock;
        StubRun run(plan, options);
        // Held outside the run: the shared pointer keeps the input alive for the checks after the
        // scene is gone.
        boost::shared_ptr<Vexa::ISceneInput> input;
        int clock = -1, lastScene = -1;
        run.look = [&](int, StubGame& stub)
        {
            input = stub.m_Input;
            clock = stub.m_pApp->GetGameRoutine().GetStoryClock();
            lastScene = stub.m_pApp->GetGameRoutine().GetLastSceneId();
        };
        ASSERT_EQ(run.Run(), 0);
        EXPECT_EQ(clock, c.clock);
        EXPECT_EQ(lastScene, c.id);
        ASSERT_TRUE(input);
        const boost::shared_ptr<Vexa::ISceneInput> expected = MakeMinigameInput(c.id, c.mode, c.life);
        // typeid of the dereferenced pointers compares the classes of the objects themselves, not
        // the common ISceneInput type.
        EXPECT_EQ(typeid(*input), typeid(*expected));
        // Of the three casts only the one for this case's class succeeds; the typeid check above
        // makes sure that one of them does.
        if (const auto ai = boost::dynamic_pointer_cast<CSceneGetTheAIInput>(input))
        {
            EXPECT_EQ(ai->m_Mode, c.mode);
            EXPECT_EQ(ai->m_Life, c.life);
        }
        if (const auto yama = boost::dynamic_pointer_cast<CSceneYamaInput>(input))
        {
            EXPECT_EQ(yama->m_Mode, c.mode);
        }
        if (const auto bomber = boost::dynamic_pointer_cast<CSceneBomberInput>(input))
        {
            EXPECT_EQ(bomber->m_Mode, c.mode);
        }
        // The output is the game's own record.
        const auto output = run.m_Rig.Output();
        ASSERT_TRUE(output);
        EXPECT_EQ(typeid(*output), typeid(*MakeMinigameOutput(c.id, true)));
    }
}

TEST(MinigameRecords, EachIdHasItsOwnInputAndOutputClass)
{
    const int ids[] = {SCENE_HAMMERTHROW, SCENE_BATTING, SCENE_KAWARAWARI, SCENE_YAMA,   SCENE_GETTHEAI,
                       SCENE_SASAKI,      SCENE_BOMBER,  SCENE_SHOOTER,    SCENE_CLIMBER};
    // Class names gathered over all ids. The sets drop duplicates, so a size equal to the number
    // of ids means that no two ids share a class.
    std::set<std::string> inputs, outputs;
    for (const int id : ids)
    {
        SCOPED_TRACE(id);
        EXPECT_TRUE(IsMinigameScene(id));
        const auto input = MakeMinigameInput(id, 2, 8);
        ASSERT_TRUE(input);
        inputs.insert(typeid(*input).name());
        // Both results of one id must give the same output class, or the set would grow past the
        // number of ids.
        for (const bool cleared : {false, true})
        {
            const auto output = MakeMinigameOutput(id, cleared);
            ASSERT_TRUE(output);
            EXPECT_EQ(output->m_IsCleared, cleared ? 1 : 0);
            outputs.insert(typeid(*output).name());
        }
    }
    EXPECT_EQ(inputs.size(), std::size(ids));
    EXPECT_EQ(outputs.size(), std::size(ids));
    EXPECT_TRUE(
        boost::dynamic_pointer_cast<CSceneHammerThrowOutput>(MakeMinigameOutput(SCENE_HAMMERTHROW, 1)));
    EXPECT_TRUE(boost::dynamic_pointer_cast<CSceneClimberInput>(MakeMinigameInput(SCENE_CLIMBER, 0)));
    // Ids that belong to no mini-game must be refused by all three functions, with a null pointer
    // from the two that make records.
    for (const int other : {0, int(SCENE_ADV), int(SCENE_FIELDMAP), int(SCENE_FIELDSELECT), int(SCENE_MOVIE),
                            int(SCENE_TITTLE), 16})
    {
        EXPECT_FALSE(IsMinigameScene(other)) << other;
        EXPECT_FALSE(MakeMinigameInput(other, 0)) << other;
        EXPECT_FALSE(MakeMinigameOutput(other, true)) << other;
    }
}

} // namespace

namespace
{

TEST(MinigameStart, GamesStartAsTheirPlaceholderOnlyWithTheStandInOption)
{
    struct CASE
    {
        int id;
        const char* standIn;
        bool placeholder;
    };
    // Every game is written: each keeps its placeholder only with the stand-in option.
    for (const CASE& c : {CASE{SCENE_SASAKI, "1", true}, CASE{SCENE_SASAKI, "", false},
                          CASE{SCENE_SHOOTER, "1", true}, CASE{SCENE_SHOOTER, "", false}})
    {
        SCOPED_TRACE(c.id);
        SCOPED_TRACE(c.standIn);
        setenv("VEXA_MINIGAME_STAND_IN", c.standIn, 1);
        auto options = minigametest::RigOptions();
        options.sceneId = c.id;
        // Nothing here plays the game or clicks, so the limit is what bounds the run.
        options.frameLimit = 80;
        vexatest::MinigameRig rig(options);
        int placeholderId = -1;
        bool other = false;
        rig.onFrame = [&](vexatest::MinigameRig&, int, CSceneBase* top)
        {
            // The placeholder is asked for first, and a real game is counted only if that cast
            // fails; scenes of neither class leave both results as they are.
            if (const auto* placeholder = dynamic_cast<CSceneGamePlaceholder*>(top))
                placeholderId = placeholder->m_Id;
            else if (dynamic_cast<CSceneMinigameBase*>(top))
                other = true;
        };
        ASSERT_EQ(rig.Run(), 0);
        // The environment belongs to the whole process, so the variable is removed before the next
        // case or test starts a rig.
        unsetenv("VEXA_MINIGAME_STAND_IN");
        EXPECT_EQ(placeholderId, c.placeholder ? c.id : -1);
        EXPECT_EQ(other, !c.placeholder);
    }
}

} // namespace

namespace
{

TEST(MinigameStart, ThePlaceholdersBoxesAndDigitKeysHandBackClearedOrFailed)
{
    struct CASE
    {
        const char* input; // what is given once the placeholder shows
        const char* line;  // the decision after it at clock 420
    };
    const Vexa::RECT2DF cleared = CSceneGamePlaceholder::ResultBox(1),
                        failed = CSceneGamePlaceholder::ResultBox(0);
    // Input script positions are the window's (1024 x 768 in the test mode).
    const auto clickOn = [](const Vexa::RECT2DF& r)
    {
        return "move " + std::to_string((static_cast<int>(r.x + 10) * 128 + 99) / 100) + " " +
               std::to_string((static_cast<int>(r.y + 10) * 128 + 99) / 100);
    };
    // Kept as named strings because the cases below store only their c_str() pointers, which must
    // stay valid for the whole loop.
    const std::string clickCleared = clickOn(cleared), clickFailed = clickOn(failed);
    // An expected line holds the ended scene, the cleared flag, then the next scene and its
    // fields: "13 1 -> 3 410" is scene 13 ended as cleared, and the failed one differs in the flag
    // and in 411.
    for (const CASE& c :
         {CASE{clickCleared.c_str(), "13 1 -> 3 410"}, CASE{clickFailed.c_str(), "13 0 -> 3 411"},
          CASE{"keydown 1", "13 1 -> 3 410"}, CASE{"keydown 0", "13 0 -> 3 411"},
          // A click beside the boxes changes only the colour.
          CASE{"move 400 100", ""}})
    {
        SCOPED_TRACE(c.input);
        setenv("VEXA_MINIGAME_STAND_IN", "1", 1);
        auto options = minigametest::RigOptions();
        options.sceneId = SCENE_BOMBER;
        options.clock = 420;
        options.frameLimit = 240;
        vexatest::MinigameRig rig(options);
        int shown = -1;
        rig.onFrame = [&](vexatest::MinigameRig& r, int pass, CSceneBase* top)
        {
            // Once the placeholder runs (the start-up passes update no scene).
            if (const auto* placeholder = dynamic_cast<CSceneGamePlaceholder*>(top);
                shown < 0 && placeholder && placeholder->m_Counter > 0)
                shown = pass;
            // Press and release go out on consecutive passes. A move is queued together with its
            // button press, in that order, so the press happens at the new position.
            if (shown >= 0 && pass == shown + 10)
            {
                r.Queue(c.input);
                if (std::string(c.input).rfind("move", 0) == 0)
                    r.Queue("down left");
            }
            // "keydown " is 8 characters long, so substr(8) leaves the key's name: "keydown 1" is
            // released by "keyup 1".
            if (shown >= 0 && pass == shown + 11)
                r.Queue(std::string(c.input).rfind("move", 0) == 0
                            ? "up left"
                            : "keyup " + std::string(c.input).substr(8));
        };
        ASSERT_EQ(rig.Run(), 0);
        unsetenv("VEXA_MINIGAME_STAND_IN");
        // Without a shown placeholder no input was ever queued, and the case that expects an empty
        // log would prove nothing.
        ASSERT_GE(shown, 0);
        const std::string log = rig.SceneLog();
        if (*c.line == '\0')
        {
            EXPECT_EQ(log, "");
            // A negative pass means that the scene did not end within the frame limit.
            EXPECT_LT(rig.FinishedPass(), 0);
        }
        else
        {
            // The decision is logged on the pass after the end: a game finished on pass 100 gives
            // the single line "101 13 1 -> 3 410".
            EXPECT_EQ(log, std::to_string(rig.FinishedPass() + 1) + " " + c.line + "\n");
        }
    }
}

} // namespace
