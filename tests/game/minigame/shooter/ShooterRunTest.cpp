/*
 * Plays the shooting scene through the whole program and judges it by its trace, its output and
 * captured pictures. ShooterRun hooks into the rig's frames: it waits until the scene has loaded,
 * clicks once to start and, as a bot, shoots aiming gunmen while play lasts. Tests build a run,
 * call Run, and only then read the trace, the clicks and the pictures. The same mode and input
 * must give the same trace, which the replay and the picture test rely on.
 */
#include "game/minigame/shooter/CSceneShooter.h"

#include "../ProgramReplay.h"
#include "../StubGame.h"

#include "support/GoldenFrame.h"
#include "support/MinigameRig.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

namespace
{

using minigametest::Events;
using minigametest::PassOf;

// The shooting gallery on the demo data through the whole game program, clicked when it has loaded.
struct ShooterRun
{
    explicit ShooterRun(int mode, bool bot, std::set<int> captures = {}) : m_Bot(bot)
    {
        auto options = minigametest::RigOptions();
        options.sceneId = SCENE_SHOOTER;
        options.mode = mode;
        options.frameLimit = 4400;
        options.captures = std::move(captures);
        m_Rig = std::make_unique<vexatest::MinigameRig>(options);
        // The callback keeps a pointer to this object, so a run must stay where it was built for
        // as long as its rig is used.
        m_Rig->onFrame = [this](vexatest::MinigameRig& rig, int pass, CSceneBase* top)
        { OnFrame(rig, pass, top); };
    }

    void OnFrame(vexatest::MinigameRig& rig, int pass, CSceneBase* top)
    {
        auto* shooter = dynamic_cast<CSceneShooter*>(top);
        if (!shooter)
            return;
        CSceneShooterImpl& game = *shooter->m_pImpl;
        if (loaded < 0 && shooter->m_BlackFade.nowstep > 0) // advanced once nothing loads
            loaded = pass;
        if (loaded < 0 || pass < loaded + 5)
            return;
        // Press and release of the starting click are queued on two successive frames; recording
        // and shooting begin on the frame after them.
        if (pass == loaded + 5)
        {
            rig.Queue("down left");
            return;
        }
        if (pass == loaded + 6)
        {
            rig.Queue("up left");
            return;
        }
        lives.push_back(game.m_Lives);
        for (const auto& hitman : game.m_Hitmen.m_Hitmen)
            if (hitman->m_State == HITMANSTATE_ENTER)
            {
                seen[hitman->m_Position] = true;
                EXPECT_LT(hitman->m_Position, game.m_Hitmen.m_OpenPositions);
            }
        if (!m_Bot || game.m_Phase != SHOOTERPHASE_PLAY)
            return;
        // The bot: the first aiming gunman gets a click on the centre of his box, one click at a time.
        if (m_ButtonDown)
        {
            // The release comes one frame after the press, so the bot shoots at most every second
            // frame.
            rig.Queue("up left");
            m_ButtonDown = false;
            return;
        }
        for (const auto& hitman : game.m_Hitmen.m_Hitmen)
        {
            // Only aiming gunmen are targets: one hit now does not get to his fire frame, which is
            // why a bot's run sees no arrival.
            if (hitman->m_State != HITMANSTATE_AIM)
                continue;
            const Vexa::RECT2DI& box = shooter::Position(hitman->m_Position).hitBox;
            const int x = static_cast<int>(hitman->m_X) + box.x + box.w / 2;
            const int y = static_cast<int>(hitman->m_Y) + box.y + box.h / 2;
            // Input script positions are the window's (1024 x 768 in the test mode): up so that the
            // point lands on the pixel itself.
            std::ostringstream move;
            // The window is 1.28 times the game's size. Rounding down could land one pixel short:
            // x = 320 is 409.6 in the window, and 409 maps back to 319, while 410 maps back to
            // 320.
            move << "move " << (x * 128 + 99) / 100 << " " << (y * 128 + 99) / 100;

            rig.Queue(move.str());
            rig.Queue("down left");
            m_ButtonDown = true;
            ++clicks;
            return;
        }
    }

    int Run()
    {
        const int code = m_Rig->Run();
        // A capture that cannot be read is left out of the map, so a test has to check for its
        // pass before using it.
        for (const int pass : m_Rig->GetOptions().captures)
            if (auto image = vexatest::ReadPng(m_Rig->CaptureOf(pass)))
                pictures[pass] = *image;
        trace = m_Rig->Trace();
        return code;
    }

    bool m_Bot;
    bool m_ButtonDown = false;
    std::unique_ptr<vexatest::MinigameRig> m_Rig;
    int loaded = -1;
    int clicks = 0;
    std::vector<int> lives;
    std::map<int, bool> seen;
    std::string trace;
    std::map<int, vexatest::Image> pictures;
};

std::vector<std::string> Words(const std::string& trace, const std::string& word)
{
    std::vector<std::string> out;
    // Joins the pass and the rest of the event, which brings its own leading space. A wave on pass
    // 120 gives "120 59 1 2": pass, seconds, wave size, open positions.
    for (const auto& [w, value] : Events(trace))
        if (w == word)
            out.push_back(std::to_string(value.first) + value.second);
    return out;
}

TEST(ShooterRun, WithoutClicksTheThirdArrivalFails)
{
    for (const int mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        ShooterRun run(mode, false);
        ASSERT_EQ(run.Run(), 0);
        const auto events = Events(run.trace);
        const int start = PassOf(run.trace, "start");
        ASSERT_GT(start, 0) << run.trace.substr(0, 300) << "\n"
                            << run.m_Rig->RecordedInput().substr(0, 200) << run.loaded;
        // The first wave on the first play frame, at 59 seconds.
        const auto wave = events.find("wave");
        ASSERT_NE(wave, events.end());
        EXPECT_EQ(wave->second.first, start);
        EXPECT_EQ(wave->second.second, mode == 0 ? " 59 1 2" : " 59 2 5");
        const auto spawn = events.find("spawn");
        ASSERT_NE(spawn, events.end());
        EXPECT_EQ(spawn->second.first, start);
        if (mode == 0)
        {
            // Two positions are open in the first wave of mode 0, so the spawn's first number has
            // to be 0 or 1.
            EXPECT_TRUE(spawn->second.second.rfind(" 0 ", 0) == 0 ||
                        spawn->second.second.rfind(" 1 ", 0) == 0)
                << spawn->second.second;
        }
        // Arrivals with lives 2, 1, 0 (and any used up in between), then the fail.
        std::vector<int> costly;
        // An arrival's number is the lives left after it. A repeated number is an arrival used up
        // while invincible, which costs nothing: 2, 2, 1, 0 gives 2, 1, 0.
        int last = -1;
        for (const auto& [w, value] : events)
            if (w == "arrive")
            {
                const int left = std::stoi(value.second);
                if (left != last)
                    costly.push_back(left);
                last = left;
            }
        std::sort(costly.rbegin(), costly.rend());
        EXPECT_EQ(costly, (std::vector<int>{2, 1, 0}));
        const int failed = PassOf(run.trace, "failed");
        ASSERT_GT(failed, start);
        // PassOf gives -1 for a word that the trace does not contain.
        EXPECT_EQ(PassOf(run.trace, "cleared"), -1);
        ASSERT_TRUE(run.m_Rig->Output());
        EXPECT_EQ(boost::dynamic_pointer_cast<CSceneShooterOutput>(run.m_Rig->Output())->m_IsCleared, 0);
        // The first shot left its gunman on fire frame 5 and arrived 16 frames later.
        const auto fire = events.find("fire");
        const auto arrive = events.find("arrive");
        ASSERT_NE(fire, events.end());
        ASSERT_NE(arrive, events.end());
        EXPECT_EQ(arrive->second.first - fire->second.first, 16);
    }
}

TEST(ShooterRun, ABotShootingEveryAimingGunmanClearsAndItsInputReplaysTheSameRun)
{
    for (const int mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        ShooterRun run(mode, true);
        ASSERT_EQ(run.Run(), 0);
        EXPECT_EQ(PassOf(run.trace, "failed"), -1);
        const int cleared = PassOf(run.trace, "cleared");
        const int start = PassOf(run.trace, "start");
        // The start frame is itself the first of the 3600, so the last comes 3599 frames later.
        EXPECT_EQ(cleared - start, 3599) << "the timer runs 3600 play frames";
        ASSERT_TRUE(run.m_Rig->Output());
        EXPECT_EQ(boost::dynamic_pointer_cast<CSceneShooterOutput>(run.m_Rig->Output())->m_IsCleared, 1);
        EXPECT_TRUE(Words(run.trace, "arrive").empty());
        EXPECT_GT(run.clicks, 20);
        // As many hits as clicks: the bot wasted none on an empty place.
        EXPECT_EQ(static_cast<int>(Words(run.trace, "shot").size()), run.clicks);
        // Every position opens in the course of the game.
        EXPECT_EQ(run.seen.size(), 7u);
        if (mode == 1)
        {
            // A wave at 4 or 3 seconds is followed by one on the very next frame, down to the last.
            std::map<int, int> waves; // pass -> seconds
            for (const std::string& w : Words(run.trace, "wave"))
            {
                std::istringstream in(w);
                int pass = 0, seconds = 0;
                in >> pass >> seconds;
                waves[pass] = seconds;
            }
            // A wave at 4 or 3 seconds leaves a countdown of 0. The frame after it may already
            // belong to the next second, hence less or equal.
            for (const auto& [pass, seconds] : waves)
                if (seconds == 3 || seconds == 4)
                {
                    ASSERT_TRUE(waves.count(pass + 1)) << pass;
                    EXPECT_LE(waves[pass + 1], seconds);
                }
            EXPECT_EQ(waves.rbegin()->second, 2) << "the last wave comes at 2 seconds";
        }

        EXPECT_EQ(minigametest::ReplayThroughProgram(*run.m_Rig), run.trace) << "the recorded input replayed";
    }
}

TEST(ShooterRun, CapturedFramesShowTheBandsTheCrosshairTheVeilAndTheBlinkingLife)
{
    ShooterRun probe(0, false);
    ASSERT_EQ(probe.Run(), 0);
    // The first run only finds the frames of interest, because the captures have to be named
    // before a run starts. The second repeats it and takes the pictures there.
    const int start = PassOf(probe.trace, "start"), arrive = PassOf(probe.trace, "arrive");
    ASSERT_GT(start, 0);
    ASSERT_GT(arrive, start);
    struct SHOT
    {
        int pass;
        const char* name;
        std::uint64_t hash;
    };
    // The arrival sets the invincibility to 120, so it is 100 after 20 frames and 95 after 25. The
    // icon shows while a fifth of it is even: 20 shows it, 19 hides it.
    const SHOT shots[] = {
        {start + 12, "shooter_entering", 0x9e7cbc84b43d74e6ull},
        {start + 40, "shooter_aiming", 0x8fafcd64c7b227d4ull},
        {arrive, "shooter_veil", 0xd9ee5245cccc9354ull},
        {arrive + 20, "shooter_blink_on", 0xf4433412623f7f59ull},
        {arrive + 25, "shooter_blink_off", 0xda20fdae9cf2b81aull},
    };
    std::set<int> passes;
    for (const SHOT& s : shots)
        passes.insert(s.pass);
    ShooterRun run(0, false, passes);
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(PassOf(run.trace, "arrive"), arrive) << "the same run";
    for (const SHOT& s : shots)
    {
        // Checked before the lookup, as the map's index operator would add an empty picture for a
        // missing pass.
        ASSERT_TRUE(run.pictures.count(s.pass)) << s.name;
        vexatest::ExpectFrame(run.pictures[s.pass], s.hash, s.name);
    }
    // The veil turns the sky red; the lost life's icon (place 2) shows and hides in 5-frame steps.
    const std::uint32_t sky = minigametest::PixelOf(run.pictures[start + 40], 600, 100),
                        veiled = minigametest::PixelOf(run.pictures[arrive], 600, 100);
    EXPECT_GT(static_cast<int>(veiled >> 16), static_cast<int>(sky >> 16) + 100);
    EXPECT_NE(minigametest::PixelOf(run.pictures[arrive + 20], 690, 85),
              minigametest::PixelOf(run.pictures[arrive + 25], 690, 85));
}

} // namespace
