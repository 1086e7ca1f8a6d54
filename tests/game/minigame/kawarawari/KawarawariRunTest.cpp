// The tile-breaking game run whole in the game program through the mini-game rig with the demo content:
// bots that stop the gauge and strike, a player who never strikes, one who never stops the gauge, both
// modes, the replay of a bot's recorded input, and the captured frames of the game's pictures.

#include "game/minigame/kawarawari/CSceneKawarawari.h"
#include "game/story/records/MinigameRecords.h"

#include "game/minigame/ProgramReplay.h"
#include "support/GoldenFrame.h"
#include "support/MinigameRig.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using vexatest::MinigameRig;

// Plays whole runs of the scene in a MinigameRig and judges them by the text trace the rig
// returns. A KawaraRun hooks a BOT into the rig's frame callback, where it reads the live game
// state and queues input; Count and Arguments then pick words out of the trace. Replay feeds the
// recorded input to a second rig, whose trace must equal the first one exactly. ExpectShots
// compares captured frames by hash and also checks that known events still fall on the passes the
// pictures were chosen by. Run has to finish before the trace or the outcome is read.
MinigameRig::Options KawaraOptions(int mode, int frameLimit)
{
    MinigameRig::Options options;
#ifdef VEXA_CONTENT_GAME_DIR
    // Without this macro the archives option keeps its default, and the checks of the program's
    // decisions further down are compiled out with it.
    options.archives = VEXA_CONTENT_GAME_DIR;
#endif
    options.sceneId = SCENE_KAWARAWARI;
    options.mode = mode;
    options.clock = 200;
    options.frameLimit = frameLimit;
    return options;
}

int Count(const std::string& trace, const std::string& word)
{
    int n = 0;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        int pass = 0;
        std::string w;
        words >> pass >> w;
        // Compares the whole second token, so counting "clear" does not pick up a "cleared" line.
        if (w == word)
            ++n;
    }
    return n;
}

// The words after the pass number of every line of the word.
std::vector<std::string> Arguments(const std::string& trace, const std::string& word)
{
    std::vector<std::string> out;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        int pass = 0;
        std::string w, rest;
        words >> pass >> w;
        // getline after >> keeps the space before the first argument, which is why expected values
        // are written " 100 35" or " 3".
        std::getline(words, rest);
        if (w == word)
            out.push_back(rest);
    }
    return out;
}

// The defaults play to win. {true, false} reaches the breaking phase and lets the stacks pass;
// {false, true} stays in the gauge, so its strike flag has no effect.
struct BOT
{
    bool clickGauge = true;
    bool strike = true;
};

// A player: clicks away the explanation, stops the gauge on a frame that shows 100, and strikes (Enter)
// when an unbroken stack will be within W - 2 of the hit line on the strike frame. Input given after pass p
// acts on pass p + 1.
struct KawaraRun
{
    KawaraRun(const BOT& bot, MinigameRig::Options options) : rig(options)
    {
        // The callback holds this, so a KawaraRun must not be copied or moved before Run. The bot
        // is captured by value because callers pass a temporary.
        rig.onFrame = [this, bot](MinigameRig& r, int pass, CSceneBase* top)
        {
            // Each press is let go one callback later. This comes before the scene check, so the
            // release still goes out when another scene has come on top.
            for (const std::string& c : release)
                r.Queue(c);
            release.clear();
            auto* scene = dynamic_cast<CSceneKawarawari*>(top);
            if (!scene)
                return;
            if (look)
                look(pass, *scene);
            CSceneKawarawariImpl& game = scene->Impl();
            if (scene->m_State == MINIGAMESTATE_EXPLANATION)
            {
                // A click that has no effect is simply tried again 20 passes later.
                if (pass % 20 == 0)
                    Press(r, "down left", "up left");
                return;
            }
            // The click test reads the gauge before stepping it, so the 100 seen here is the value
            // the click freezes on the next pass.
            if (game.m_State == KAWARAWARISTATE_GAUGE && bot.clickGauge && game.m_Gauge.GetValue() == 100)
                Press(r, "down left", "up left");
            // Strikes made while the hand swells or shrinks are ignored, so the bot waits until it
            // is ready.
            if (game.m_State == KAWARAWARISTATE_BREAK && bot.strike &&
                game.m_Striker.GetSwingState() == CKawaraStriker::SWING_READY)
            {
                // Where the stacks and the hand's line will be on the strike frame (scale 1 then).
                const int w = CSceneKawarawariImpl::HitWindow(game.m_Mode, game.m_Gauge.GetValue());
                // Works on a copy, so looking one frame ahead leaves the game's own counter alone.
                Vexa::CLinearCounter<float> hand = game.m_Striker.m_Y;
                ++hand.nowstep;
                // The unswung hit line lies 126 above the hand: a hand at 470 gives 344.
                const int g = static_cast<int>(hand.GetValue() - 126.0f);
                for (const CKawaraStack& stack : game.m_Stacks)
                {
                    Vexa::CLinearCounter<int> y = stack.m_Y;
                    ++y.nowstep;
                    // With the gauge at 100 in mode 0 the window is 35, so the bot strikes at a
                    // distance of 32 or less.
                    if (!stack.IsBroken() && std::abs(y.GetValue() - g) < w - 2)
                    {
                        Press(r, "keydown Return", "keyup Return");
                        // One swing breaks every stack inside its window, so one press is enough.
                        break;
                    }
                }
            }
        };
    }
    void Press(MinigameRig& r, const char* down, const char* up)
    {
        // A pending release means a press was already queued in this callback; dropping the second
        // keeps each down paired with its up.
        if (!release.empty())
            return;
        r.Queue(down);
        release.push_back(up);
    }
    int Run()
    {
        const int code = rig.Run();
        trace = rig.Trace();
        return code;
    }
    bool Cleared() const
    {
        // Without an output the cast gives null, so an unfinished run counts as not cleared.
        auto* out = dynamic_cast<CSceneMinigameOutput*>(rig.Output().get());
        return out && out->m_IsCleared == 1;
    }

    MinigameRig rig;
    std::vector<std::string> release;
    std::function<void(int, CSceneKawarawari&)> look;
    std::string trace;
};

// The recorded input given again at its passes.
std::string Replay(const std::string& recorded, MinigameRig::Options options)
{
    // Several commands can share a pass; a multimap keeps equal keys in the order they were
    // inserted, so they are replayed in recorded order.
    std::multimap<int, std::string> at;
    std::istringstream lines(recorded);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        int pass = 0;
        words >> pass;
        std::string command;
        std::getline(words, command);
        // Strips the space left after the pass number. Each recorded line must hold a command,
        // since substr throws on an empty one.
        at.emplace(pass, command.substr(command.find_first_not_of(' ')));
    }
    MinigameRig rig(options);
    rig.onFrame = [&at](MinigameRig& r, int pass, CSceneBase*)
    {
        // Input acts one pass after it is queued, so a command recorded for pass 276 is queued in
        // the callback of pass 275.
        const auto range = at.equal_range(pass + 1);
        for (auto it = range.first; it != range.second; ++it)
            r.Queue(it->second);
    };
    EXPECT_EQ(rig.Run(), 0);
    return rig.Trace();
}

TEST(KawarawariRun, GaugeAt100AndTimedStrikesBreakTenStacksAndClear)
{
    for (const int mode : {0, 1})
    {
        SCOPED_TRACE("mode " + std::to_string(mode));
        KawaraRun run(BOT{}, KawaraOptions(mode, 2500));
        EXPECT_EQ(run.Run(), 0);
        EXPECT_TRUE(run.Cleared());
        EXPECT_EQ(Count(run.trace, "gauge"), 1);
        const std::vector<std::string> gauge = Arguments(run.trace, "gauge");
        ASSERT_EQ(gauge.size(), 1u);
        EXPECT_EQ(gauge[0], mode == 0 ? " 100 35" : " 100 31");
        EXPECT_EQ(Count(run.trace, "jump"), 1);
        EXPECT_EQ(Count(run.trace, "phase"), 1);
        // No stack is made once broken and unbroken ones reach ten, and without a miss no try
        // starts over, so exactly ten appear.
        EXPECT_EQ(Count(run.trace, "spawn"), 10);
        EXPECT_EQ(Count(run.trace, "hit"), 10);
        EXPECT_EQ(Count(run.trace, "miss"), 0);
        EXPECT_EQ(Count(run.trace, "clear"), 1);
        EXPECT_EQ(Count(run.trace, "cleared"), 1);
        // Every hit was struck approaching the line within the window.
        for (const std::string& hit : Arguments(run.trace, "hit"))
        {
            std::istringstream words(hit);
            int grade = -1, distance = -1;
            words >> grade >> distance;
            // A line "hit 0 28" is grade 0 at distance 28; distances below 5 give 2 and those from
            // 5 to 9 give 1.
            EXPECT_EQ(grade, CSceneKawarawariImpl::GradeOf(distance)) << hit;
            EXPECT_LT(distance, mode == 0 ? 35 : 31) << hit;
        }
        // Mode 1 draws its spawn intervals at random, so equal traces also need the random
        // sequence to repeat.
        EXPECT_EQ(Replay(run.rig.RecordedInput(), KawaraOptions(mode, 2500)), run.trace);
#ifdef VEXA_CONTENT_GAME_DIR
        if (mode == 0)
            minigametest::ExpectDecisionsThroughProgram(run.rig, {{200, "6 1 -> 3 229"}});
#endif
    }
}

TEST(KawarawariRun, NoStrikesGiveThreeMissesAndTheFail)
{
    KawaraRun run(BOT{true, false}, KawaraOptions(0, 2500));
    EXPECT_EQ(run.Run(), 0);
    EXPECT_FALSE(run.Cleared());
    ASSERT_TRUE(run.rig.Output());
    // The first two misses send the game back to the gauge, so it is stopped once for each of the
    // three tries.
    EXPECT_EQ(Count(run.trace, "gauge"), 3);
    // The number is the tries left as the miss begins; the try is taken off when the miss state
    // ends.
    EXPECT_EQ(Arguments(run.trace, "miss"), (std::vector<std::string>{" 3", " 2", " 1"}));
    EXPECT_EQ(Count(run.trace, "hit"), 0);
    EXPECT_EQ(Count(run.trace, "failed"), 1);
    EXPECT_EQ(Replay(run.rig.RecordedInput(), KawaraOptions(0, 2500)), run.trace);
#ifdef VEXA_CONTENT_GAME_DIR
    // Script 228 in its chapter; outside it nothing is chosen and the field map opens.
    minigametest::ExpectDecisionsThroughProgram(run.rig,
                                                {{200, "6 0 -> 3 228"}, {300, "6 0 none -> 8 1 52 1"}});
#endif
}

TEST(KawarawariRun, WithoutAGaugeClickTheGameWaitsInTheGauge)
{
    // The frame limit is what ends this run, with code 0 and no output.
    KawaraRun run(BOT{false, true}, KawaraOptions(0, 700));
    int lastState = -1;
    run.look = [&lastState](int, CSceneKawarawari& scene) { lastState = scene.Impl().m_State; };
    EXPECT_EQ(run.Run(), 0);
    EXPECT_FALSE(run.rig.Output());
    EXPECT_EQ(lastState, KAWARAWARISTATE_GAUGE);
    EXPECT_EQ(Count(run.trace, "gauge"), 0);
    EXPECT_EQ(Count(run.trace, "phase"), 0);
}

struct SHOT
{
    int pass;
    const char* name;
    std::uint64_t hash;
};

void ExpectShots(const BOT& bot, const std::vector<SHOT>& shots,
                 const std::vector<std::pair<int, const char*>>& at)
{
    MinigameRig::Options options = KawaraOptions(0, 1500);
    // The rig receives the options when the run is constructed, so the captures have to be entered
    // before that.
    for (const SHOT& s : shots)
        options.captures.insert(s.pass);
    KawaraRun run(bot, options);
    EXPECT_EQ(run.Run(), 0);
    // The passes the pictures were chosen by.
    for (const auto& [pass, word] : at)
        EXPECT_NE(run.trace.find(std::to_string(pass) + " " + word), std::string::npos) << word;
    for (const SHOT& s : shots)
        vexatest::ExpectFrame(run.rig.CaptureOf(s.pass), s.hash, std::string("kawarawari_") + s.name);
}

TEST(KawarawariFrames, GaugeJumpDiveBreakAndGradeMatchTheirPictures)
{
    // The dive runs 60 frames, from the jump line at 337 to the phase line at 397, so pass 360
    // falls inside it. Pass 506 is four after the hit, while the 30-frame grade still shows.
    ExpectShots(BOT{},
                {{250, "gauge", 0x5f988820fbc1edc5ull},
                 {300, "jump", 0x5ce73f85bd75e4b2ull},
                 {360, "dive", 0x6a5c4795f8925319ull},
                 {470, "rising", 0xf4bff3258b1e4a2full},
                 {506, "breaking", 0xd8a319b2e06ee1afull}},
                {{276, "gauge 100 35"}, {337, "jump"}, {397, "phase"}, {502, "hit 0 28"}});
}

TEST(KawarawariFrames, TheBackgroundFreezesAfterAMiss)
{
    // Pass 540 is 30 after the miss, halfway through the 60 frames of the miss state.
    ExpectShots(BOT{true, false}, {{540, "missed", 0xdb2255142274724eull}}, {{510, "miss 3"}});
}

} // namespace
