// The crowd search on the demo data set through the whole game program: a bot that scrolls to the
// target and clicks it clears the three stages of every mode, runs without clicks fail when the time is
// used up, a wrong click costs exactly 600 frames, each bot's recorded input replays to the same trace
// through the program itself, and captured frames show the places, the scope, the panel and the fades.

#include "game/minigame/sasaki/CSceneSasaki.h"

#include "game/field/location/CFieldMapBase.h"

#include "../ProgramReplay.h"
#include "../StubGame.h"

#include "support/GoldenFrame.h"
#include "support/MinigameRig.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdlib.h>

namespace
{

using minigametest::Events;
using minigametest::PassOf;
using Vexa::POINT2DI;

enum class PLAYER
{
    NONE,      // no click at all
    BOT,       // scrolls to the target and clicks it
    WRONG_ONCE // one click on another member early in the first stage, then nothing
};

struct PASSINFO
{
    int state = -1;
    int stage = -1;
    int time = -1;
    int hovered = -1;
};

struct SasakiRun
{
    SasakiRun(int mode, PLAYER player, int clock = 0, std::set<int> captures = {}) : m_Player(player)
    {
        auto options = minigametest::RigOptions();
        options.sceneId = SCENE_SASAKI;
        options.mode = mode;
        options.clock = clock;
        options.frameLimit = player == PLAYER::BOT ? 4000 : 6800;
        options.captures = std::move(captures);
        m_Rig = std::make_unique<vexatest::MinigameRig>(options);
        m_Rig->onFrame = [this](vexatest::MinigameRig& rig, int pass, CSceneBase* top)
        { OnFrame(rig, pass, top); };
    }

    // Input script positions are the window's (1024 x 768 in the test mode).
    static std::string Move(POINT2DI screen)
    {
        std::ostringstream move;
        move << "move " << (screen.x * 128 + 99) / 100 << " " << (screen.y * 128 + 99) / 100;
        return move.str();
    }

    // A point of character i's hit rectangle, in drawing space, that no other member's rectangle covers,
    // with some room around it (the crowd takes a step before the click is read, and a member passing
    // by may come to the front), on the screen away from the edges.
    static bool ClickPoint(CSceneSasakiImpl& game, int i, POINT2DI& out)
    {
        const Vexa::RECT2DI r = game.m_Characters[static_cast<std::size_t>(i)].GetHitRect();
        for (int y = r.y + r.h / 2; y >= r.y + 4; y -= 3)
            for (int x = r.x + 4; x < r.x + r.w - 4; x += 3)
            {
                const POINT2DI screen{x - game.m_Scroll.x, y - game.m_Scroll.y};
                if (screen.x < 90 || screen.x > 710 || screen.y < 90 || screen.y > 510)
                    continue;
                bool clear = true;
                for (const POINT2DI d :
                     {POINT2DI{0, 0}, POINT2DI{-4, -4}, POINT2DI{4, 4}, POINT2DI{-4, 4}, POINT2DI{4, -4}})
                {
                    const POINT2DI q{x + d.x, y + d.y};
                    clear = clear && game.Pick(q) == i;
                    for (std::size_t k = 0; clear && k < game.m_Characters.size(); ++k)
                    {
                        const Vexa::RECT2DI o = game.m_Characters[k].GetHitRect();
                        clear = static_cast<int>(k) == i ||
                                !(o.x <= q.x && q.x < o.x + o.w && o.y <= q.y && q.y < o.y + o.h);
                    }
                }
                if (clear)
                {
                    out = {x, y};
                    return true;
                }
            }
        return false;
    }

    void OnFrame(vexatest::MinigameRig& rig, int pass, CSceneBase* top)
    {
        auto* scene = dynamic_cast<CSceneSasaki*>(top);
        if (!scene)
            return;
        CSceneSasakiImpl& game = *scene->m_pImpl;
        CheckCrowd(game);
        passes[pass] = {game.m_State, game.m_Stage, game.m_Time, game.m_Hovered};
        if (loaded < 0 && scene->m_BlackFade.nowstep > 0) // advanced once nothing loads
            loaded = pass;
        if (loaded < 0 || pass < loaded + 5)
            return;
        if (pass == loaded + 5)
        {
            rig.Queue(Move({400, 300}));
            rig.Queue("down left");
            return;
        }
        if (pass == loaded + 6)
        {
            rig.Queue("up left");
            return;
        }
        if (m_ButtonDown)
        {
            rig.Queue("up left");
            m_ButtonDown = false;
            return;
        }
        if (game.m_State != SASAKISTATE_SEARCH)
            return;
        if (searchStart < 0)
            searchStart = pass;
        if (m_Player == PLAYER::WRONG_ONCE && !m_Clicked && pass >= searchStart + 10)
        {
            const int target = static_cast<int>(game.m_Characters.size()) - 1;
            for (int i = 0; i < target && !m_Clicked; ++i)
            {
                POINT2DI p;
                if (ClickPoint(game, i, p))
                {
                    rig.Queue(Move({p.x - game.m_Scroll.x, p.y - game.m_Scroll.y}));
                    rig.Queue("down left");
                    m_ButtonDown = m_Clicked = true;
                    ++clicks;
                }
            }
            return;
        }
        if (m_Player == PLAYER::WRONG_ONCE && m_Clicked && !m_Parked)
        {
            rig.Queue(Move({400, 300}));
            m_Parked = true;
            return;
        }
        if (m_Player != PLAYER::BOT)
            return;

        // The target is the last member: the mouse goes onto it, and once it blinks the click follows.
        const int target = static_cast<int>(game.m_Characters.size()) - 1;
        POINT2DI p;
        if (ClickPoint(game, target, p))
        {
            m_LastMouse = {p.x - game.m_Scroll.x, p.y - game.m_Scroll.y};
            rig.Queue(Move(m_LastMouse));
            // Held on it for a few frames first, so that its blink shows.
            m_HoverFrames = game.m_Hovered == target ? m_HoverFrames + 1 : 0;
            if (m_HoverFrames >= HOVER_FRAMES)
            {
                m_HoverFrames = 0;
                rig.Queue("down left");
                m_ButtonDown = true;
                ++clicks;
            }
            return;
        }
        // Scroll toward it by holding the mouse at the edges; once the view cannot follow, wait at the
        // centre for it to walk into view.
        const Vexa::RECT2DI r = game.m_Characters[static_cast<std::size_t>(target)].GetHitRect();
        const int cx = r.x + r.w / 2 - game.m_Scroll.x, cy = r.y + r.h / 2 - game.m_Scroll.y;
        POINT2DI mouse{400, 300};
        if (cx < 200)
            mouse.x = 20;
        else if (cx > 600)
            mouse.x = 780;
        if (cy < 160)
            mouse.y = 20;
        else if (cy > 440)
            mouse.y = 580;
        if (m_LastScroll.x == game.m_Scroll.x && m_LastScroll.y == game.m_Scroll.y && m_LastMouse.x != 400)
            mouse.x = 400;
        if (m_LastScroll.x == game.m_Scroll.x && m_LastScroll.y == game.m_Scroll.y && m_LastMouse.y != 300)
            mouse.y = 300;
        m_LastScroll = game.m_Scroll;
        if (mouse.x != m_LastMouse.x || mouse.y != m_LastMouse.y)
            rig.Queue(Move(mouse));
        m_LastMouse = mouse;
    }

    // The characters point into the crowd, and neither vector moves while a stage lasts.
    void CheckCrowd(CSceneSasakiImpl& game)
    {
        ASSERT_EQ(game.m_Characters.size(), game.m_Crowd.size());
        for (std::size_t i = 0; i < game.m_Crowd.size(); ++i)
            ASSERT_EQ(game.m_Characters[i].m_pChara, &game.m_Crowd[i].m_Chara) << i;
        if (game.m_Stage != m_CheckedStage)
        {
            m_CheckedStage = game.m_Stage;
            m_CrowdData = game.m_Crowd.data();
            m_CharacterData = game.m_Characters.data();
            ++builds;
        }
        // Built at the last frame of the fade-out, the new stage shows at once in the loading state.
        ASSERT_EQ(game.m_Crowd.data(), m_CrowdData);
        ASSERT_EQ(game.m_Characters.data(), m_CharacterData);
        for (const CharaObject& c : game.m_Characters)
            ASSERT_EQ(c.m_IsSmall, game.m_Stage == 2 ? 1 : 0) << "the forest is the last stage of every mode";
    }

    int Run()
    {
        const int code = m_Rig->Run();
        for (const int pass : m_Rig->GetOptions().captures)
            if (auto image = vexatest::ReadPng(m_Rig->CaptureOf(pass)))
                pictures[pass] = *image;
        trace = m_Rig->Trace();
        return code;
    }

    int Cleared() const
    {
        auto* output = dynamic_cast<CSceneMinigameOutput*>(m_Rig->Output().get());
        return output ? output->m_IsCleared : -1;
    }

    // The first pass in a state (and stage), or -1.
    int FirstPass(int state, int stage = -1) const
    {
        for (const auto& [pass, info] : passes)
            if (info.state == state && (stage < 0 || info.stage == stage))
                return pass;
        return -1;
    }

    static constexpr int HOVER_FRAMES = 8;

    PLAYER m_Player;
    int m_HoverFrames = 0;
    bool m_ButtonDown = false, m_Clicked = false, m_Parked = false;
    POINT2DI m_LastScroll{-1, -1}, m_LastMouse{400, 300};
    int m_CheckedStage = -1;
    const WALKERINFO* m_CrowdData = nullptr;
    const CharaObject* m_CharacterData = nullptr;
    std::unique_ptr<vexatest::MinigameRig> m_Rig;
    int loaded = -1, searchStart = -1, clicks = 0, builds = 0;
    std::map<int, PASSINFO> passes;
    std::string trace;
    std::map<int, vexatest::Image> pictures;
};

std::vector<std::string> Lines(const std::string& trace, const std::string& word)
{
    std::vector<std::string> out;
    for (const auto& [w, value] : Events(trace))
        if (w == word)
            out.push_back(w + value.second);
    return out;
}

// The run's recorded input played through the game program itself, with the scene log on: the same
// trace, and the next scene the story decides on the game's result at its story clock.
void ExpectProgramRun(const SasakiRun& run, const std::string& decision)
{
#ifdef VEXA_CONTENT_GAME_DIR
    const vexatest::MinigameRig::Options& o = run.m_Rig->GetOptions();
    const vexatest::PROGRAMRUN program =
        vexatest::RunProgram(VEXA_CONTENT_GAME_DIR, run.m_Rig->FinishedPass() + 5, run.m_Rig->RecordedInput(),
                             {{"VEXA_START_SCENE", std::to_string(SCENE_SASAKI)},
                              {"VEXA_START_MODE", std::to_string(o.mode)},
                              {"VEXA_START_CLOCK", std::to_string(o.clock)}});
    ASSERT_EQ(program.code, 0) << program.console;
    EXPECT_EQ(program.trace, run.trace) << "the recorded input replayed";
    EXPECT_NE(program.sceneLog.find(" 12 " + decision + "\n"), std::string::npos) << program.sceneLog;
#else
    (void)run;
    (void)decision;
#endif
}

// The time changes only over an update that ran in the search state.
void ExpectTimeOnlyInSearch(const SasakiRun& run)
{
    const PASSINFO* last = nullptr;
    for (const auto& [pass, info] : run.passes)
    {
        // The pass of the start runs its update in the search state already.
        if (last && info.time != last->time)
        {
            EXPECT_TRUE(last->state == SASAKISTATE_SEARCH || info.state == SASAKISTATE_SEARCH)
                << "pass " << pass;
        }
        last = &info;
    }
}

// A bot's run of a mode: the three stages cleared, each find the target's, the time standing while the
// stages change, and the recorded input replayed through the game program to the same trace.
void ExpectBotClears(int mode, int clock, int script)
{
    const char* stages[3] = {"stage 0 3|stage 1 0|stage 2 1", "stage 0 0|stage 1 2|stage 2 1",
                             "stage 0 2|stage 1 3|stage 2 1"};
    SasakiRun run(mode, PLAYER::BOT, clock);
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(PassOf(run.trace, "failed"), -1);
    EXPECT_GT(PassOf(run.trace, "cleared"), 0) << run.trace.substr(0, 2000);
    EXPECT_EQ(run.Cleared(), 1);
    std::string built;
    for (const std::string& s : Lines(run.trace, "stage"))
        built += (built.empty() ? "" : "|") + s;
    EXPECT_EQ(built, stages[mode]);
    EXPECT_EQ(run.builds, 3);
    // Three finds, each of the target's id, and no wrong click.
    const std::string id = mode == 2 ? "pick 544" : "pick 20";
    EXPECT_EQ(Lines(run.trace, "found").size(), 3u);
    EXPECT_EQ(Lines(run.trace, "pick"), std::vector<std::string>(3, id));
    EXPECT_TRUE(Lines(run.trace, "wrong").empty());
    EXPECT_EQ(run.clicks, 3);
    ExpectTimeOnlyInSearch(run);
    // Each stage change: 37 frames found, 36 fading out, then loading and the fade-in.
    for (const int stage : {0, 1})
    {
        const int found = run.FirstPass(SASAKISTATE_FOUND, stage);
        const int fadeOut = run.FirstPass(SASAKISTATE_FADEOUT, stage);
        const int loading = run.FirstPass(SASAKISTATE_LOADING, stage + 1);
        ASSERT_GT(found, 0);
        EXPECT_EQ(fadeOut - found, 37);
        EXPECT_EQ(loading - fadeOut, 37);
        EXPECT_GT(run.FirstPass(SASAKISTATE_SEARCH, stage + 1), loading);
    }
    EXPECT_EQ(run.FirstPass(SASAKISTATE_END) - run.FirstPass(SASAKISTATE_FOUND, 2), 37);

    ExpectProgramRun(run, "1 -> 3 " + std::to_string(script));
}

// A run without a click: 99 seconds shown at the start, the fail 5940 search frames later with 0 shown;
// one wrong click brings it 600 frames earlier.
void ExpectTimeOut(int mode, PLAYER player, int clock, int script)
{
    // These long runs check the rig's own scene log (the bots' runs replay their input through the program).
    SasakiRun run(mode, player, clock);
    ASSERT_EQ(run.Run(), 0);
    const int start = PassOf(run.trace, "start");
    const int timeout = PassOf(run.trace, "timeout");
    ASSERT_GT(start, 0) << run.trace.substr(0, 500);
    // The start's own pass is the first search frame; the time shown before it is 99.
    EXPECT_EQ(run.passes[start - 1].time, 5940);
    EXPECT_EQ(run.passes[start - 1].time / 60, 99);
    EXPECT_EQ(run.passes[start].time, 5939);
    EXPECT_EQ(timeout - start, player == PLAYER::WRONG_ONCE ? 5940 - 600 : 5940);
    EXPECT_EQ(PassOf(run.trace, "failed"), timeout);
    EXPECT_EQ(run.passes[timeout].time, 0);
    EXPECT_EQ(run.passes[timeout - 1].time, 0);
    EXPECT_EQ(run.Cleared(), 0);
    EXPECT_EQ(Lines(run.trace, "wrong").size(), player == PLAYER::WRONG_ONCE ? 1u : 0u);
    EXPECT_EQ(Lines(run.trace, "pick").size(), player == PLAYER::WRONG_ONCE ? 1u : 0u);
    EXPECT_TRUE(Lines(run.trace, "found").empty());
    ExpectTimeOnlyInSearch(run);
    const std::string scenes = run.m_Rig->SceneLog();
    EXPECT_NE(scenes.find(" 12 0 -> 3 " + std::to_string(script) + "\n"), std::string::npos) << scenes;
}

TEST(SasakiRun, ABotClearsTheRoadFrontYardAndForest)
{
    ExpectBotClears(0, 100, 192);
}

TEST(SasakiRun, ABotClearsTheFrontYardRooftopAndForest)
{
    ExpectBotClears(1, 300, 337);
}

TEST(SasakiRun, ABotClearsTheRooftopRoadAndForestOfTheSecondTarget)
{
    ExpectBotClears(2, 0, 1905);
}

TEST(SasakiRun, WithoutClicksTheTimeRunsOutAfter5940SearchFrames)
{
    ExpectTimeOut(0, PLAYER::NONE, 100, 191);
}

TEST(SasakiRun, WithoutClicksAGameStartingOnTheFrontYardIsLostToo)
{
    ExpectTimeOut(1, PLAYER::NONE, 0, 1904);
}

TEST(SasakiRun, OneWrongClickBringsTheTimeOut600FramesEarlier)
{
    ExpectTimeOut(2, PLAYER::WRONG_ONCE, 300, 338);
}

TEST(SasakiRun, CapturedFramesShowThePlacesTheScopeThePanelAndTheFades)
{
    struct SHOT
    {
        int mode;
        const char* name;
        int (*pass)(const SasakiRun&);
        std::uint64_t hash;
    };
    const auto hoverPass = [](const SasakiRun& run)
    {
        int last = -1;
        for (const auto& [pass, info] : run.passes)
            if (info.state == SASAKISTATE_SEARCH && info.stage == 0 && info.hovered >= 0)
                last = pass;
        return last;
    };
    const SHOT shots[] = {
        {0, "sasaki_road_scope_blink", hoverPass, 0xefbff5f65933aab0ull},
        {0, "sasaki_found_darkening",
         [](const SasakiRun& r) { return r.FirstPass(SASAKISTATE_FOUND, 0) + 9; }, 0xfe993c99183cd969ull},
        {0, "sasaki_stage_change_black",
         [](const SasakiRun& r) { return r.FirstPass(SASAKISTATE_LOADING, 1); }, 0x2ed8cde68975e9a2ull},
        {0, "sasaki_forest_small", [](const SasakiRun& r) { return r.FirstPass(SASAKISTATE_SEARCH, 2) + 40; },
         0xa6e6e22988cf12beull},
        {1, "sasaki_front_yard_panel",
         [](const SasakiRun& r) { return r.FirstPass(SASAKISTATE_SEARCH, 0) + 30; }, 0x38b104548b18496eull},
        {1, "sasaki_rooftop_panel",
         [](const SasakiRun& r) { return r.FirstPass(SASAKISTATE_SEARCH, 1) + 40; }, 0xd07dcf1372cd4b7full},
    };
    for (const int mode : {0, 1})
    {
        SasakiRun probe(mode, PLAYER::BOT);
        ASSERT_EQ(probe.Run(), 0);
        std::map<int, const SHOT*> passes;
        for (const SHOT& shot : shots)
            if (shot.mode == mode)
                passes[shot.pass(probe)] = &shot;
        std::set<int> captures;
        for (const auto& [pass, shot] : passes)
            captures.insert(pass);
        SasakiRun run(mode, PLAYER::BOT, 0, captures);
        ASSERT_EQ(run.Run(), 0);
        EXPECT_EQ(run.trace, probe.trace) << "the same run";
        for (const auto& [pass, shot] : passes)
        {
            SCOPED_TRACE(shot->name);
            ASSERT_TRUE(run.pictures.count(pass)) << pass;
            vexatest::ExpectFrame(run.pictures[pass], shot->hash, shot->name);
        }
        if (mode != 0)
            continue;
        // Nothing at all is drawn while the next place loads.
        const int loading = shots[2].pass(probe);
        ASSERT_TRUE(run.pictures.count(loading));
        const vexatest::Image& black = run.pictures.at(loading);
        ASSERT_EQ(black.rgba.size(), static_cast<std::size_t>(black.width * black.height * 4));
        for (const POINT2DI p :
             {POINT2DI{10, 10}, POINT2DI{500, 300}, POINT2DI{790, 100}, POINT2DI{400, 590}})
            EXPECT_EQ(minigametest::PixelOf(black, p.x, p.y), 0u);
    }
}

} // namespace
