// The climbing game run whole in the game program (the rig): the climb-in during the start caption,
// clicks before play, knock-offs with the button held, the walk to the goal window with the hazards off,
// a bot that dodges the hazards, and recorded input replayed to the same trace.

#include "game/minigame/climber/CSceneClimber.h"

#include "game/app/scene/IGameApp.h"
#include "game/story/records/MinigameRecords.h"

#include "vexa/Input/CMouse.h"

#include "../ProgramReplay.h"
#include "../StubGame.h"
#include "support/GoldenFrame.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace
{
using vexatest::MinigameRig;

// Passes of the trace lines with this word.
std::vector<int> PassesOf(const std::string& trace, const std::string& word)
{
    // A line counts when it starts with a number followed by exactly this word; others are
    // skipped. Repeats are kept in trace order, so front() is the first occurrence.
    std::vector<int> passes;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        int pass = 0;
        std::string w;
        if (fields >> pass >> w && w == word)
            passes.push_back(pass);
    }
    return passes;
}

int CountOf(const std::string& trace, const std::string& word)
{
    return static_cast<int>(PassesOf(trace, word).size());
}

// The map from the game's screen x to the window's x of the input script.
struct CURSORMAP
{
    // The game's x measured with the window's cursor at 100 and at 400. Until they are measured
    // the defaults make the map an identity.
    int at100 = 100, at400 = 400;
    std::string Move(float gameX) const
    {
        // Inverts the line through the two measured points. With at100 = 80 and at400 = 320, game
        // x 200 becomes 100 + 120 * 300 / 240 = 250. Equal points would divide by zero, so x then
        // passes through unchanged.
        const int raw = at400 == at100
                            ? static_cast<int>(gameX)
                            : 100 + static_cast<int>(std::lround((gameX - static_cast<float>(at100)) *
                                                                 300.0f / static_cast<float>(at400 - at100)));
        return "move " + std::to_string(raw) + " 100";
    }
};
// Shared by all tests and measured anew while the explanation is up in each run that is not a
// replay.
CURSORMAP g_Cursor;

// A player of the game: called on every pass of play with the game object; it may queue input.
using Player = std::function<void(MinigameRig& rig, int pass, CSceneClimberImpl& game)>;

struct RUN
{
    MinigameRig::Options options;
    int finished = -1; // the pass the game finished on
    std::string trace, recorded;
    // Stays at -1 when the rig has no minigame output, as when the frame limit ends the run during
    // play.
    int cleared = -1;
    int click = -1;
    int maxLives = 0;
    bool halfAlphaSeen = false;
    bool blinkSeen = false;
    std::map<int, std::uint64_t> hashes; // of the captured passes
};

// Runs the whole program either with a player or, when replay is not empty, from recorded input.
// In a replay the player is not called.
RUN RunClimber(int mode, const Player& player, int frameLimit = 4000, const std::string& replay = {},
               unsigned seed = 1, const std::set<int>& captures = {})
{
    auto options = minigametest::RigOptions();
    options.sceneId = SCENE_CLIMBER;
    options.mode = mode;
    options.frameLimit = frameLimit;
    options.seed = seed;
    options.captures = captures;
    MinigameRig rig(options);
    RUN run;
    int loaded = -1;
    std::map<int, std::vector<std::string>> replayLines;
    std::istringstream in(replay);
    for (std::string line; std::getline(in, line);)
    {
        const auto space = line.find(' ');
        // A line is a pass, a space and a command: "120 down left" puts "down left" under 120.
        // Several commands on one pass keep their order.
        replayLines[std::stoi(line.substr(0, space))].push_back(line.substr(space + 1));
    }
    rig.onFrame = [&](MinigameRig& r, int pass, CSceneBase* top)
    {
        if (!replay.empty())
        {
            // What is queued on a pass takes effect on the next, so the commands recorded for pass
            // + 1 are queued now. One pass off and the traces would no longer agree.
            for (const std::string& command : replayLines[pass + 1])
                r.Queue(command);
            if (auto* scene = dynamic_cast<CSceneClimber*>(top))
                run.halfAlphaSeen |= scene->m_pImpl->m_Climber.m_Invulnerable > 0;
            return;
        }
        auto* scene = dynamic_cast<CSceneClimber*>(top);
        if (!scene)
            return;
        CSceneClimberImpl& game = *scene->m_pImpl;
        // Clicks until the explanation is left (a click counts once everything has loaded).
        if (scene->m_State == MINIGAMESTATE_EXPLANATION)
        {
            // The window's pixels map to the game's screen linearly: two points measure the map.
            const int x = scene->m_pApp->GetMouse().GetX();
            // A cycle of ten passes: the cursor is moved on 0 and read on 2, moved on 5 and read
            // on 7, so a move has two passes to arrive before x is taken. The click on 0 repeats
            // in each cycle, since clicks during loading do not count.
            switch (pass % 10)
            {
            case 0:
                r.Queue("move 400 300");
                r.Queue("down left");
                break;
            case 1:
                r.Queue("up left");
                break;
            case 2:
                g_Cursor.at400 = x;
                break;
            case 5:
                r.Queue("move 100 300");
                break;
            case 7:
                g_Cursor.at100 = x;
                break;
            }
            return;
        }
        if (loaded < 0)
        {
            loaded = pass;
            // The explanation may close before case 1 gets to release the click, and the button
            // would then still be held when the player takes over.
            r.Queue("up left"); // the click's button comes up
        }
        run.halfAlphaSeen |= game.m_Climber.m_Invulnerable > 0 && game.m_Climber.m_State == CLIMBERSTATE_IDLE;
        run.blinkSeen |= CSceneClimberImpl::IsBlinkShown(game.m_BlinkCountdown);
        // The player is first called on loaded + 3, which leaves time for the release above to
        // arrive.
        if (player && pass > loaded + 2)
            player(r, pass, game);
    };
    // A fatal assertion cannot be used here because the function returns a value. The run is
    // filled in even after a failure, so the caller still gets the trace.
    EXPECT_EQ(rig.Run(), 0) << rig.Warnings()
                            << (rig.MessageBoxes().empty() ? "" : rig.MessageBoxes().front());
    run.options = options;
    run.finished = rig.FinishedPass();
    run.trace = rig.Trace();
    run.recorded = rig.RecordedInput();
    if (const auto* output = dynamic_cast<const CSceneMinigameOutput*>(rig.Output().get()))
        run.cleared = output->m_IsCleared;
    for (const int pass : captures)
    {
        const auto image = vexatest::ReadPng(rig.CaptureOf(pass));
        EXPECT_TRUE(image) << pass;
        // A capture that cannot be read counts as hash 0, so the remaining ones are still
        // compared.
        run.hashes[pass] = image ? vexatest::PixelHash(*image) : 0;
        // With this variable set to a directory, the frames are kept there for a look by eye,
        // replacing those of an earlier run.
        if (const char* keep = std::getenv("VEXA_KEEP_CAPTURE"))
            std::filesystem::copy_file(rig.CaptureOf(pass),
                                       std::filesystem::path(keep) /
                                           ("climber" + std::to_string(pass) + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    const auto clicks = PassesOf(run.trace, "click");
    run.click = clicks.empty() ? -1 : clicks.front();
    return run;
}

TEST(ClimberRun, WithoutInputHeClimbsInAndStandsAndEarlyClicksDoNothing)
{
    bool enteredBeforeStart = false, idleAtStart = false;
    int startPass = -1, firstPass = -1;
    const Player player = [&](MinigameRig& rig, int pass, CSceneClimberImpl& game)
    {
        if (firstPass < 0)
            firstPass = pass;
        if (game.m_Phase == CLIMBERPHASE_IDLE)
        {
            // Clicks and holds with the cursor above him through most of the caption's wait.
            rig.Queue(g_Cursor.Move(game.m_Climber.m_X));
            // The button is down for two passes of three, which gives both clicks and holds. From
            // firstPass + 250 on it stays up, so nothing is held when play begins.
            rig.Queue(pass % 3 != 0 && pass < firstPass + 250 ? "down left" : "up left");
            enteredBeforeStart |= game.m_Climber.m_State == CLIMBERSTATE_IDLE;
        }
        else if (startPass < 0)
        {
            // Sampled on the first pass outside the idle phase and not again: he must already
            // stand in column 3 at height 100 when play starts.
            startPass = pass;
            idleAtStart = game.m_Climber.m_State == CLIMBERSTATE_IDLE && game.m_Climber.m_Y == 100.0f &&
                          game.m_Climber.m_Column == 3;
        }
    };
    // 700 passes reach past the start but not to an end, hence the -1 expected for cleared.
    const RUN run = RunClimber(0, player, 700);
    ASSERT_GE(run.click, 0);
    const auto starts = PassesOf(run.trace, "start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts.front() - run.click, 324) << "the start caption waits 190 frames";
    EXPECT_TRUE(enteredBeforeStart);
    EXPECT_TRUE(idleAtStart);
    EXPECT_EQ(CountOf(run.trace, "move"), 0) << run.trace;
    EXPECT_EQ(run.cleared, -1) << "still playing";
}

TEST(ClimberRun, HoldingTheButtonAboveHimCostsALifeAtEachHitAndTheThirdFails)
{
    for (const int mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        bool down = false;
        const Player player = [&](MinigameRig& rig, int, CSceneClimberImpl& game)
        {
            // The cursor follows him on every pass, because the held button means up only while
            // the cursor is over his own column.
            rig.Queue(g_Cursor.Move(game.m_Climber.m_X));
            if (game.m_Phase != CLIMBERPHASE_PLAY)
                return;
            if (!down)
                rig.Queue("down left");
            // Pressed once and not released, so after a knock he climbs on into the next hazard
            // without a new click.
            down = true;
        };
        const RUN run = RunClimber(mode, player, 9000);
        EXPECT_EQ(run.cleared, 0);
        EXPECT_EQ(CountOf(run.trace, "knock"), 3) << run.trace;
        EXPECT_EQ(CountOf(run.trace, "failed"), 1);
        EXPECT_GT(CountOf(run.trace, "move"), 3);
        EXPECT_TRUE(run.halfAlphaSeen);
        EXPECT_TRUE(run.blinkSeen);
#ifdef VEXA_CONTENT_GAME_DIR
        if (mode == 0)
            minigametest::ExpectDecisionsThroughProgram(run.options, run.recorded, run.trace, run.finished,
                                                        {{1100, "15 0 -> 3 1121"}});
#endif
    }
}

TEST(ClimberRun, WithTheHazardsOffHeReachesTheGoalWindowAndClears)
{
    int goalColumn = -1;
    bool down = false;
    const Player player = [&](MinigameRig& rig, int, CSceneClimberImpl& game)
    {
        // Set again on each pass, from the caption on, so that no hazard can come up between two
        // passes.
        game.m_HazardsOn = false;
        rig.Queue(g_Cursor.Move(game.m_Climber.m_X));
        if (game.m_Phase != CLIMBERPHASE_PLAY)
            return;
        // Taken on the first pass in the goal state, before he walks on to column 2.
        if (game.m_Climber.m_State == CLIMBERSTATE_GOAL && goalColumn < 0)
            goalColumn = game.m_Climber.m_Column;
        if (!down)
            rig.Queue("down left");
        down = true;
    };
    const RUN run = RunClimber(0, player, 6000);
    EXPECT_EQ(run.cleared, 1) << run.trace;
    ASSERT_EQ(CountOf(run.trace, "goal"), 1);
    EXPECT_EQ(goalColumn, 3) << "he walks from his column to column 2";
    EXPECT_EQ(CountOf(run.trace, "cleared"), 1);
    EXPECT_EQ(CountOf(run.trace, "row"), 15) << "rows 4 to 18";
}

// Whether a climber standing in column c at world y (his hand at y + 54.4) meets a hazard soon.
bool IsDangerous(const CSceneClimberImpl& game, int c, float y)
{
    // World y grows upward here: a thing whose y is greater than his is above him and may still
    // come down. The exact comparisons of x work for hazards placed on a column; those that move
    // freely get a width instead.
    const float x = climber::ColumnX(c);
    // An open window blocks a stretch from 45 below it to 10 above it. Closed windows and the goal
    // window do not count.
    for (const auto& w : game.m_Windows.m_Windows)
        if (w->m_X == x && w->m_State != CASEMENTSTATE_CLOSED && w->m_State != CASEMENTSTATE_GOAL &&
            y >= w->m_Y - 45 && y <= w->m_Y + 10)
            return true;
    for (const auto& water : game.m_Windows.m_Water)
        if (water->m_StreamX == x && !water->m_Hit && water->m_StreamY > y)
            return true;
    for (const auto& wall : game.m_Walls.m_Walls)
        if (wall->m_X == x && !wall->m_Hit && y + 54.4f >= wall->m_Y - 25 && y + 54.4f <= wall->m_Y + 25)
            return true;
    for (const auto& fall : game.m_Falls.m_Falls)
        if (std::fabs(fall->m_X - x) <= 34 && fall->m_Y > y)
            return true;
    for (const auto& bolt : game.m_Clouds.m_Bolts)
        if (std::fabs(bolt->m_X - x) <= 36 && bolt->m_Y + 5 > y)
            return true;
    // A cloud that has not fired threatens the whole column under it, so its height is not looked
    // at.
    for (const auto& cloud : game.m_Clouds.m_Clouds)
        if (!cloud->m_Fired && std::fabs(cloud->m_X - x) <= 40)
            return true;
    return false;
}

// The white-box bot: climbs while the cells above are clear, steps aside from what comes, else waits.
struct BOT
{
    // The button as last queued. It must start false for each run, or the first press would be
    // taken for a hold and not be sent.
    bool down = false;
    void operator()(MinigameRig& rig, int, CSceneClimberImpl& game)
    {
        const CClimber& c = game.m_Climber;
        if (game.m_Phase != CLIMBERPHASE_PLAY)
        {
            rig.Queue(g_Cursor.Move(c.m_X));
            return;
        }
        float aim = c.m_X; // up
        bool hold = false;
        // Decides only while he stands. During a move hold stays false, so the button is let go
        // and each step is a new decision.
        if (c.m_State == CLIMBERSTATE_IDLE)
        {
            const bool here = IsDangerous(game, c.m_Column, c.m_Y);
            // Looks 50 and 100 higher, so that he does not climb into a place from which the next
            // step is blocked.
            const bool above = !c.m_AtTop && !IsDangerous(game, c.m_Column, c.m_Y + 50) &&
                               !IsDangerous(game, c.m_Column, c.m_Y + 100);
            if (above && !here)
                hold = true;
            else
                for (const int side : {c.m_Column <= 2 ? 1 : -1, c.m_Column <= 2 ? -1 : 1})
                {
                    const int to = c.m_Column + side;
                    if (to >= 0 && to < climber::COLUMNS && !IsDangerous(game, to, c.m_Y))
                    {
                        aim = climber::ColumnX(to);
                        hold = true;
                        break;
                    }
                }
            // At the top with no clear neighbour he heads for column 2 in spite of the danger,
            // since waiting would not bring him to the goal. In column 2 itself he does not hold.
            if (c.m_AtTop && !hold)
            {
                aim = climber::ColumnX(c.m_Column < 2 ? c.m_Column + 1 : c.m_Column - 1);
                hold = c.m_Column != 2;
            }
        }
        rig.Queue(g_Cursor.Move(aim));
        // The move is queued ahead of the button, so a press lands on the new aim. The button is
        // sent only when it changes; a repeated press is not needed to go on holding.
        if (hold != down)
            rig.Queue(hold ? "down left" : "up left");
        down = hold;
    }
};

TEST(ClimberRun, TheDodgingBotClearsAndItsInputReplaysToTheSameTrace)
{
    // The first seed on which the bot clears, in both modes.
    constexpr unsigned SEED = 1;
    std::string traces[2];
    for (const int mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        BOT bot;
        // Passed by reference, so that the run uses this bot's state and not a copy of it.
        const RUN run = RunClimber(mode, std::ref(bot), 9000, {}, SEED);
        EXPECT_EQ(run.cleared, 1) << run.trace;
        EXPECT_EQ(CountOf(run.trace, "goal"), 1);
        // Seed, mode and frame limit must match the first run. With them fixed, the recorded input
        // alone has to bring back the whole trace.
        const RUN replay = RunClimber(mode, {}, 9000, run.recorded, SEED);
        EXPECT_EQ(replay.trace, run.trace);
        EXPECT_EQ(replay.cleared, 1);
        traces[mode] = run.trace;
#ifdef VEXA_CONTENT_GAME_DIR
        // Script 1120 in its chapter; in the next one nothing is chosen and the field map opens.
        if (mode == 0)
            minigametest::ExpectDecisionsThroughProgram(
                run.options, run.recorded, run.trace, run.finished,
                {{1100, "15 1 -> 3 1120"}, {1200, "15 1 none -> 8 1 52 1"}});
        else
            minigametest::ExpectDecisionsThroughProgram(run.options, run.recorded, run.trace, run.finished,
                                                        {{1100, "15 1 -> 3 1120"}});
#endif
    }
    EXPECT_NE(traces[0], traces[1]) << "the modes play differently";
}

// Each look staged on the pass before its capture, with the hazards off and no input.
TEST(ClimberRun, CapturedFramesOfEachLook)
{
    // Staging and captures are set before the run, so the start is a constant here. The check on
    // the trace after the run shows whether it still holds.
    constexpr int START = 395; // the first play pass
    struct SHOT
    {
        int pass;
        const char* name;
        std::uint64_t hash;
    };
    const SHOT shots[] = {
        {START + 5, "grid", 0xc9bdad18ca1f7b57ull},    {START + 27, "water", 0xf9c7dd93af9e95d4ull},
        {START + 47, "crack", 0x87155668b8f12a5eull},  {START + 67, "bolt", 0x7adb74c0ed850de8ull},
        {START + 87, "impact", 0x12b8fdf19315fff9ull}, {START + 207, "goal", 0x4b97c9572d633296ull},
    };
    const Player stage = [](MinigameRig&, int pass, CSceneClimberImpl& game)
    {
        game.m_HazardsOn = false;
        game.m_Windows.m_FrameCount = 1; // no window opens by chance
        auto windowAt = [&](int column, int row) -> CCasement*
        {
            // The comparison is exact, which works because the windows stand at the values these
            // same functions return. No match gives null, and the caller asserts on it.
            for (const auto& w : game.m_Windows.m_Windows)
                if (w->m_X == climber::ColumnX(column) && w->m_Y == climber::RowY(row))
                    return w.get();
            return nullptr;
        };
        if (pass == START + 15)
        {
            CCasement* w = windowAt(1, 1);
            ASSERT_TRUE(w);
            w->m_State = CASEMENTSTATE_OPEN;
            w->m_Open = 50;
            // A hold this long keeps the window from closing before the capture on START + 27.
            w->m_Hold = 1000;
            game.m_Windows.AddWater(w->m_X, w->m_Y + 36);
            game.m_Windows.m_Water.back()->m_FrameCount = 140;
            game.m_Windows.m_Water.back()->m_Alpha = 255;
            game.m_Windows.m_Water.back()->m_Angle = 180;
        }
        if (pass == START + 45)
        {
            auto wall = boost::make_shared<CWall>();
            wall->m_pSheet = &game.m_Walls.m_Sheet;
            wall->m_X = climber::ColumnX(4);
            wall->m_Y = 398;
            game.m_Walls.m_Walls.push_back(wall);
            // Copied before IsHit is called, so the copy stays whole. The frame then shows a
            // struck piece in column 4 beside an untouched one in column 5.
            auto whole = boost::make_shared<CWall>(*wall);
            whole->m_X = climber::ColumnX(5);
            game.m_Walls.m_Walls.push_back(whole);
            // This is the staging and not just a check: the call is what marks the first piece as
            // hit.
            ASSERT_TRUE(game.m_Walls.IsHit({wall->m_X, wall->m_Y, 1, 1}));
        }
        if (pass == START + 65)
        {
            auto cloud = boost::make_shared<CCloud>();
            cloud->m_pSheet = &game.m_Clouds.m_Sheet;
            cloud->m_X = 520;
            cloud->m_Y = 120;
            cloud->m_State = CLOUDSTATE_FLASH;
            cloud->m_FrameCount = 5; // the bolt comes on the next update
            cloud->m_Leftward = true;
            game.m_Clouds.m_Clouds.push_back(cloud);
        }
        if (pass == START + 75)
            game.m_Climber.KnockOff(1);
        // Puts him straight into the goal walk, 7 passes before the capture, with frame count and
        // fade already partway through.
        if (pass == START + 200)
        {
            CClimber& c = game.m_Climber;
            c.m_State = CLIMBERSTATE_GOAL;
            c.m_Column = 2;
            c.m_X = climber::ColumnX(2);
            c.m_FrameCount = 40;
            c.m_Fade = 130;
        }
    };
    std::set<int> passes;
    for (const SHOT& s : shots)
        passes.insert(s.pass);
    // The limit, pass 655, lies beyond the last capture on 602, so all shots are taken before the
    // run is cut off.
    const RUN run = RunClimber(0, stage, START + 260, {}, 1, passes);
    EXPECT_EQ(PassesOf(run.trace, "start"), std::vector<int>{START});
    for (const SHOT& s : shots)
    {
        SCOPED_TRACE(s.name);
        std::ostringstream hex;
        // The hash is printed in hex on a mismatch, in the form the table above uses.
        hex << std::hex << run.hashes.at(s.pass);
        EXPECT_EQ(run.hashes.at(s.pass), s.hash) << "0x" << hex.str();
    }
}

} // namespace
