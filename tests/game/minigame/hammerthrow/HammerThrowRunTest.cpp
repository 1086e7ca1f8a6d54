// HammerThrow run in the game program by a bot that clicks at chosen spin and swing positions: the
// trace's throws land where the float flight does, the best throw clears at once, three fouls fail, the
// flight sound plays from flight frame 20 to the landing, and the pictures match the ones looked at once.

#include "ThrowMath.h"

#include "game/minigame/ProgramReplay.h"
#include "game/minigame/StubGame.h"
#include "game/minigame/hammerthrow/CSceneHammerThrow.h"
#include "game/story/records/MinigameRecords.h"

#include "support/GoldenFrame.h"
#include "support/MinigameRig.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int CLICK = 100;

struct THROW
{
    int n, k; // n -1: never stop the spin (a foul)
};

struct SOUNDSEEN
{
    int flightFrame;
    bool playing;
};

class ThrowBot
{
public:
    ThrowBot(std::vector<THROW> plan, std::set<int> captures = {}, bool skipEveryOtherDraw = false)
        : m_Plan(std::move(plan))
    {
        auto options = minigametest::RigOptions();
        options.sceneId = SCENE_HAMMERTHROW;
        options.frameLimit = 4000;
        options.captures = std::move(captures);
        options.skipEveryOtherDraw = skipEveryOtherDraw;
        m_Rig = std::make_unique<vexatest::MinigameRig>(options);
        m_Rig->onFrame = [this](vexatest::MinigameRig& rig, int pass, CSceneBase* top)
        { Look(rig, pass, top); };
    }

    int Run()
    {
        const int code = m_Rig->Run();
        trace = m_Rig->Trace();
        return code;
    }

    std::string trace;
    std::map<int, std::size_t> clouds;    // the clouds' count after each pass of play
    std::vector<SOUNDSEEN> flightSound;   // state frame and whether the flight sound played, in flight
    std::map<std::string, int> firstPass; // the first pass seen in each named moment
    std::unique_ptr<vexatest::MinigameRig> m_Rig;

private:
    void Press(vexatest::MinigameRig& rig)
    {
        rig.Queue("down left");
        m_Down = true;
    }

    void Look(vexatest::MinigameRig& rig, int pass, CSceneBase* top)
    {
        auto* scene = dynamic_cast<CSceneHammerThrow*>(top);
        if (!scene)
            return;
        if (m_Down)
        {
            rig.Queue("up left");
            m_Down = false;
            return;
        }
        if (pass + 1 == CLICK)
        {
            Press(rig);
            return;
        }
        const CSceneHammerThrowImpl& game = *scene->m_pImpl;
        clouds[pass] = game.m_Clouds.size();
        const auto seen = [&](const std::string& name)
        {
            if (!firstPass.count(name))
                firstPass[name] = pass;
        };
        if (scene->m_State != MINIGAMESTATE_PLAY || m_Throw >= m_Plan.size())
            return;
        switch (game.m_State)
        {
        case HAMMERSTATE_READY:
            if (m_Thrown)
            {
                // Back to ready: the next throw of the plan.
                m_Thrown = false;
                if (++m_Throw >= m_Plan.size())
                    return;
            }
            Press(rig);
            break;
        case HAMMERSTATE_SPIN:
            m_Thrown = true;
            if (m_Plan[m_Throw].n >= 0 && game.m_Power.nowstep == m_Plan[m_Throw].n)
                Press(rig);
            break;
        case HAMMERSTATE_AIM:
            seen("aim");
            if (game.m_Angle.nowstep == m_Plan[m_Throw].k)
                Press(rig);
            break;
        case HAMMERSTATE_FLIGHT:
            flightSound.push_back(
                {game.m_StateFrame, const_cast<CSceneHammerThrowImpl&>(game).m_FlightSound.IsPlaying()});
            if (game.m_StateFrame == 100)
                seen("flight100");
            break;
        case HAMMERSTATE_LANDED:
            if (game.m_StateFrame == 1)
                flightSound.push_back(
                    {-1, const_cast<CSceneHammerThrowImpl&>(game).m_FlightSound.IsPlaying()});
            if (game.m_StateFrame == 10)
                seen("landed");
            break;
        case HAMMERSTATE_FOUL:
            if (game.m_StateFrame == 40)
                seen("foul");
            break;
        default:
            break;
        }
    }

    std::vector<THROW> m_Plan;
    std::size_t m_Throw = 0;
    bool m_Down = false;
    bool m_Thrown = false;
};

std::vector<std::string> Lines(const std::string& trace, const std::string& word)
{
    std::vector<std::string> out;
    for (const auto& [w, event] : minigametest::Events(trace))
        if (w == word)
            out.push_back(event.second);
    return out;
}

struct SHOT
{
    int pass;
    const char* name;
    std::uint64_t hash;
};

std::set<int> Passes(const std::vector<SHOT>& shots)
{
    std::set<int> passes;
    for (const SHOT& s : shots)
        passes.insert(s.pass);
    return passes;
}

void Compare(const vexatest::MinigameRig& rig, const std::vector<SHOT>& shots)
{
    for (const SHOT& s : shots)
        vexatest::ExpectFrame(rig.CaptureOf(s.pass), s.hash, std::string("hammerthrow_") + s.name);
}

int Cleared(const vexatest::MinigameRig& rig)
{
    auto* out = dynamic_cast<CSceneMinigameOutput*>(rig.Output().get());
    return out ? out->m_IsCleared : -1;
}

TEST(HammerThrowRun, ShortThrowsLandWhereTheFloatFlightDoesAndTheThirdFails)
{
    const std::vector<THROW> plan = {{30, 5}, {60, 20}, {76, 17}};
    ThrowBot bot(plan);
    ASSERT_EQ(bot.Run(), 0);
    std::vector<std::string> releases, lands;
    for (const THROW& t : plan)
    {
        // Piece by piece: in Release GCC 12 warns falsely (-Wrestrict) on a literal plus
        // std::to_string.
        std::string release(1, ' ');
        release += std::to_string(t.n);
        release += ' ';
        release += std::to_string(t.k);
        releases.push_back(release);
        std::string land(1, ' ');
        land += std::to_string(throwmath::Compute(t.n, t.k).distance);
        lands.push_back(land);
    }
    EXPECT_EQ(Lines(bot.trace, "release"), releases);
    EXPECT_EQ(Lines(bot.trace, "land"), lands);
    EXPECT_EQ(Lines(bot.trace, "next"), (std::vector<std::string>{" 1", " 2"}));
    EXPECT_GT(minigametest::PassOf(bot.trace, "failed"), 0);
    EXPECT_EQ(minigametest::PassOf(bot.trace, "cleared"), -1);
    EXPECT_EQ(Cleared(*bot.m_Rig), 0);
#ifdef VEXA_CONTENT_GAME_DIR
    // The recorded input replayed through the program gives the same trace and the decision after it.
    // Script 12 in the first chapter, 329 in the fourth.
    minigametest::ExpectDecisionsThroughProgram(*bot.m_Rig, {{0, "4 0 -> 3 12"}, {300, "4 0 -> 3 329"}});
#endif
}

TEST(HammerThrowRun, SkippingEveryOtherDrawChangesNeitherTheCloudsNorTheTrace)
{
    // Two throws with long flights: the follow camera moves, clouds come and go.
    const std::vector<THROW> plan = {{76, 14}, {89, 11}};
    ThrowBot every(plan), skipping(plan, {}, true);
    ASSERT_EQ(every.Run(), 0);
    ASSERT_EQ(skipping.Run(), 0);
    EXPECT_EQ(Lines(every.trace, "land").size(), 2u);
    EXPECT_EQ(skipping.trace, every.trace);
    ASSERT_GT(every.firstPass["flight100"], 0);
    std::size_t most = 0;
    for (const auto& [pass, count] : every.clouds)
        most = std::max(most, count);
    EXPECT_EQ(most, CSceneHammerThrowImpl::MAX_CLOUDS + 1);
    EXPECT_EQ(skipping.clouds, every.clouds);
}

TEST(HammerThrowRun, BestThrowClearsAtOnceWithTheFlightSoundFromFrameTwenty)
{
    const std::vector<SHOT> shots = {{230, "standing", 0x9774911c1ec947a6ull},
                                     {332, "aiming", 0x2bd9b650cca3b97bull},
                                     {438, "flight", 0xef7645280d629a4bull},
                                     {608, "landed", 0xf7415d923eb1274ull}};
    ThrowBot bot({{89, 11}}, Passes(shots));
    ASSERT_EQ(bot.Run(), 0);
    ASSERT_EQ(bot.firstPass["aim"], 327);
    ASSERT_EQ(bot.firstPass["flight100"], 438);
    ASSERT_EQ(bot.firstPass["landed"], 608);
    Compare(*bot.m_Rig, shots);
    EXPECT_EQ(Lines(bot.trace, "release"), (std::vector<std::string>{" 89 11"}));
    EXPECT_EQ(Lines(bot.trace, "land"), (std::vector<std::string>{" 16127"}));
    EXPECT_TRUE(Lines(bot.trace, "next").empty());
    EXPECT_GT(minigametest::PassOf(bot.trace, "cleared"), 0);
    EXPECT_EQ(Cleared(*bot.m_Rig), 1);

    ASSERT_FALSE(bot.flightSound.empty());
    for (const SOUNDSEEN& s : bot.flightSound)
        if (s.flightFrame >= 0)
        {
            EXPECT_EQ(s.playing, s.flightFrame >= 20) << "flight frame " << s.flightFrame;
        }
    EXPECT_EQ(bot.flightSound.back().flightFrame, -1);
    EXPECT_FALSE(bot.flightSound.back().playing); // stopped on the landing
#ifdef VEXA_CONTENT_GAME_DIR
    // The recorded input replayed through the program gives the same trace and the decision after it.
    minigametest::ExpectDecisionsThroughProgram(*bot.m_Rig, {{99, "4 1 -> 3 3"}, {300, "4 1 -> 3 328"}});
#endif
}

TEST(HammerThrowRun, ThreeFoulsFail)
{
    const std::vector<SHOT> shots = {{367, "foul", 0x515abc03eb2cbdb6ull}};
    ThrowBot bot({{-1, 0}, {-1, 0}, {-1, 0}}, Passes(shots));
    ASSERT_EQ(bot.Run(), 0);
    ASSERT_EQ(bot.firstPass["foul"], 367);
    Compare(*bot.m_Rig, shots);
    EXPECT_EQ(Lines(bot.trace, "foul").size(), 3u);
    EXPECT_TRUE(Lines(bot.trace, "release").empty());
    EXPECT_GT(minigametest::PassOf(bot.trace, "failed"), 0);
    EXPECT_EQ(Cleared(*bot.m_Rig), 0);
    EXPECT_EQ(minigametest::ReplayThroughProgram(*bot.m_Rig), bot.trace) << "the recorded input replayed";
}

} // namespace
