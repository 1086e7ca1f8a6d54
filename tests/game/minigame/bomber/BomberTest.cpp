// The bomber, the soldiers with their schedules, and the game's phases, on the game object without
// loaded pictures or sounds.

#include "game/minigame/bomber/CSceneBomberImpl.h"

#include "vexa/Auxiliary/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{

using Vexa::RECT2DF;

// Gives each test a game reset from the same seed. Start is left to the test, because some of them
// set up bombs and soldiers or the timer without it.
struct Game
{
    CSceneBomberImpl game;
    explicit Game(int mode = 0)
    {
        Vexa::SeedRandom(2024);
        game.ResetPlay(mode);
        // Set after ResetPlay, so that the reset cannot overwrite these lengths.
        game.m_Bomber.m_BombList.m_ThrowBurstLength = 30;
        game.m_Bomber.m_BombList.m_CarpetBurstLength = 30;
    }
    // Repeats the same input on all n frames. A test that wants a single click must pass n = 1,
    // since left and right stand for a push on that frame and rightDown for the button being held.
    void Step(int n = 1, bool left = false, bool right = false, bool rightDown = false)
    {
        for (int i = 0; i < n; ++i)
            game.Update(left, right, rightDown);
    }
};

TEST(BomberWalk, TurnsAtTheEndsAndRefillsWhenShort)
{
    Game g;
    g.game.Start();
    CBomber& bomber = g.game.m_Bomber;
    // Both start outside the bomber's range, so the first frame replaces them.
    int low = 1000, high = 0;
    for (int i = 0; i < 300; ++i)
    {
        // The bomber is updated on its own, without the game around it, so no soldier or timer can
        // end the walk during these 300 frames.
        bomber.Update();
        low = std::min(low, bomber.m_Y);
        high = std::max(high, bomber.m_Y);
        EXPECT_EQ(bomber.m_State, BOMBERSTATE_WALK); // five bombs: it turns without stopping
    }
    EXPECT_EQ(low, 260);
    EXPECT_EQ(high, 524);

    // A refill adds two bombs up to a limit of five: 3 becomes 5, 1 becomes 3, but 4 also becomes
    // 5.
    struct CASE
    {
        int bombs, after;
    };
    for (const CASE c : {CASE{4, 5}, CASE{3, 5}, CASE{1, 3}, CASE{0, 2}})
    {
        SCOPED_TRACE(c.bombs);
        Game h;
        h.game.Start();
        CBomber& b = h.game.m_Bomber;
        b.m_Bombs = c.bombs;
        int refillAt = -1;
        // refillAt is both the result and the stop condition. If no refill comes within 200 frames
        // it stays at -1 and the assertion below ends the test before the state is examined.
        for (int frame = 1; frame <= 200 && refillAt < 0; ++frame)
        {
            b.Update();
            if (b.m_State == BOMBERSTATE_REFILL)
                refillAt = frame;
        }
        ASSERT_GT(refillAt, 0);
        EXPECT_EQ(b.m_RefillPoint, 2); // it was going down
        // A bomber who is short of bombs stops at 521, a little before the 524 that a full one
        // reaches on his turn.
        EXPECT_EQ(b.m_Y, 521);
        const int y = b.m_Y;
        // The frame that entered the refill is not counted here: 30 more updates leave him
        // standing, and the next one gives him the bombs and sets him walking.
        for (int i = 0; i < 30; ++i)
        {
            b.Update();
            EXPECT_EQ(b.m_State, BOMBERSTATE_REFILL);
            EXPECT_EQ(b.m_Y, y); // it does not move
        }
        b.Update(); // the 31st frame
        EXPECT_EQ(b.m_State, BOMBERSTATE_WALK);
        EXPECT_EQ(b.m_RefillPoint, 0);
        EXPECT_EQ(b.m_Bombs, c.after);
    }
}

TEST(BomberControls, ThrowsAndCarpetsRefused)
{
    struct CASE
    {
        const char* name;
        int state, bombs;
        bool rightDown;
        bool thrown;
    };
    const CASE cases[] = {
        {"walking", BOMBERSTATE_WALK, 5, false, true},
        {"last bomb", BOMBERSTATE_WALK, 1, false, true},
        {"no bombs", BOMBERSTATE_WALK, 0, false, false},
        {"right button held", BOMBERSTATE_WALK, 5, true, false},
        {"refilling", BOMBERSTATE_REFILL, 3, false, false},
        {"shot down", BOMBERSTATE_DOWN, 5, false, false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        Game g;
        g.game.Start();
        // State and bombs are forced after Start, so that the start cannot put its own values over
        // the case.
        g.game.m_Bomber.m_State = c.state;
        g.game.m_Bomber.m_Bombs = c.bombs;
        g.Step(1, true, false, c.rightDown);
        const std::size_t bombs = g.game.m_Bomber.m_BombList.m_Bombs.size();
        EXPECT_EQ(bombs, c.thrown ? 1u : 0u);
        // A refused throw must not cost a bomb, so the stock is checked along with the list of
        // bombs in the air.
        EXPECT_EQ(g.game.m_Bomber.m_Bombs, c.thrown ? c.bombs - 1 : c.bombs);
        if (c.thrown)
        {
            // The bomb lands on the line the bomber stands on after the step. The cast to a
            // reference throws if the bomb is of another kind, which also fails the test.
            const CBomb& bomb = *g.game.m_Bomber.m_BombList.m_Bombs.front();
            EXPECT_FLOAT_EQ(dynamic_cast<const CBombThrow&>(bomb).m_GroundY,
                            static_cast<float>(g.game.m_Bomber.m_Y));
        }
    }

    // Pushing the right button on every frame: the second run starts with the pause's last frame, 121
    // frames of run and 53 of pause after the first; the third likewise; then none is left.
    Game g;
    g.game.Start();
    std::vector<int> starts;
    // Read before the first frame, so that a run called on frame 0 shows up as a change in the
    // stock.
    int carpets = g.game.m_Bomber.m_Carpets;
    // A period is 121 + 53 = 174 frames, so the starts are 0, 174 and 348. A fourth run would fall
    // on 522; going on to 700 shows that it does not come.
    for (int frame = 0; frame < 700; ++frame)
    {
        g.Step(1, false, true, true);
        if (g.game.m_Bomber.m_Carpets != carpets)
            starts.push_back(frame);
        carpets = g.game.m_Bomber.m_Carpets;
    }
    EXPECT_EQ(starts, (std::vector<int>{0, 174, 348}));
    EXPECT_EQ(g.game.m_Bomber.m_Carpets, 0);
}

TEST(BomberSoldiers, ASoldierTestsOnlyTheFirstBomb)
{
    Game g;
    CBombManager& bombs = g.game.m_Bomber.m_BombList;
    CSoldierManager& soldiers = g.game.m_Soldiers;
    bombs.AddThrow(800, 337); // both on lane 1's ground line, 384 - 47
    bombs.AddThrow(805, 337);
    soldiers.Start();
    soldiers.m_Clock = 5; // no spawn on the next clock
    soldiers.AddNormal(2, 1.0f);
    // Both bombs are within his reach on this one update. He is taken off the list, the first bomb
    // bursts with one direct hit, and the second flies on because he did not test it.
    soldiers.Update(bombs);
    EXPECT_TRUE(soldiers.m_Soldiers.empty());
    EXPECT_EQ(bombs.m_Bombs.front()->m_State, BOMBSTATE_BURST);
    EXPECT_EQ(bombs.m_Bombs.front()->m_DirectHit, 1);
    EXPECT_EQ(bombs.m_Bombs.back()->m_State, BOMBSTATE_FLY);
}

TEST(BomberSoldiers, CrossSoldierZigzagsBetweenLanes)
{
    // There is no Game fixture here to seed the generator, so the test does it itself.
    Vexa::SeedRandom(7);
    CSoldierManager soldiers;
    soldiers.AddCross(0, 1.5f);
    // The reference stays good because the soldier is updated directly: the manager, which could
    // take him off its list, is not run.
    auto& s = dynamic_cast<CSoldierCross&>(*soldiers.m_Soldiers.front());
    // From an edge lane there is one neighbour to go to, so this holds whatever the seed; the same
    // goes for lane 4 and its target 3 below.
    EXPECT_EQ(s.m_TargetLane, 1);
    EXPECT_FLOAT_EQ(s.m_X, 870.0f);
    std::vector<int> lanes;
    for (int frame = 1; frame <= 4 * 93; ++frame)
    {
        s.Update();
        if (frame % 93 == 0)
            lanes.push_back(s.m_Lane);
    }
    // 80 frames straight, then 13 frames down to the next line: lanes 1, 2, 3, 4.
    EXPECT_EQ(lanes, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(s.m_Y, 508.0f);
    EXPECT_EQ(s.m_TargetLane, 3); // and back up from the bottom
    CSoldierManager more;
    more.AddCross(4, 1.5f);
    EXPECT_EQ(dynamic_cast<CSoldierCross&>(*more.m_Soldiers.front()).m_TargetLane, 3);
}

// A spawn as the trace gives it, with the clock.
struct SPAWN
{
    int clock, cross, lane, speed;
    bool operator==(const SPAWN&) const = default;
};

// Plays the real spawn schedule alone and collects what it traces. Clocks 0 to clocks - 1 are
// covered, since the first update runs on clock 0.
std::vector<SPAWN> RunSchedule(bool schedule1, int clocks, unsigned seed)
{
    Vexa::SeedRandom(seed);
    CSoldierManager soldiers;
    CBombManager bombs;
    soldiers.Reset(schedule1);
    std::vector<SPAWN> spawns;
    // The hook is in place before the first update, or the spawn on clock 0 would be lost. It
    // takes the first three numbers of a spawn line as cross, lane and speed, so their order in
    // the trace matters.
    soldiers.m_Trace = [&](const char* word, std::initializer_list<int> n)
    {
        if (std::string(word) == "spawn")
            spawns.push_back({soldiers.m_Clock, n.begin()[0], n.begin()[1], n.begin()[2]});
    };
    soldiers.Start();
    for (int c = 0; c < clocks; ++c)
    {
        soldiers.Update(bombs);
        soldiers.m_Soldiers.clear(); // only the schedule is looked at
    }
    return spawns;
}

// The schedules written out from their rules, drawing from the generator in the same order.
std::vector<SPAWN> ExpectedSchedule(bool schedule1, int clocks, unsigned seed)
{
    // The generator is shared by the whole program, so it is seeded again here. One draw too many
    // or too few shifts every later value, which is why the draws below are laid out one by one.
    Vexa::SeedRandom(seed);
    int last = -1;
    std::vector<SPAWN> out;
    // Draws again until the lane differs from the last one, and each retry uses up a draw. With
    // last at -1 the first draw is always accepted.
    auto newLane = [&]
    {
        int lane = static_cast<int>(Vexa::GetRandom32() % 5);
        while (lane == last)
            lane = static_cast<int>(Vexa::GetRandom32() % 5);
        last = lane;
        return lane;
    };
    // The high end is excluded: range(1600, 1400) gives 1400 to 1599.
    auto range = [](int high, int low) { return low + static_cast<int>(Vexa::GetRandom32() % (high - low)); };
    // An inner lane has two neighbours, so a cross soldier there takes one draw to choose his
    // direction. Lanes 0 and 4 leave no choice and take none. The value is dropped, since a spawn
    // line does not show the target.
    auto crossDraw = [](int lane)
    {
        if (lane > 0 && lane < 4)
            Vexa::GetRandom32();
    };
    for (int c = 0; c < clocks; ++c)
    {
        if (!schedule1)
        {
            // Nine spawns, on clocks 0, 110 and so on to 880, each with a draw for the lane and
            // none for the speed.
            if (c < 900 && c % 110 == 0)
                out.push_back({c, 0, newLane(), 1400});
            else if (c >= 900 && c < 2100 && c % 80 == 10)
            {
                const int lane = newLane();
                const int speed = range(1600, 1400);
                // Spawns come every 80 clocks and crosses every 240, so every third is a cross:
                // 970 is one, 1050 and 1130 are not, 1210 is the next.
                const int cross = c % 240 == 10;
                if (cross)
                    crossDraw(lane);
                out.push_back({c, cross, lane, speed});
            }
            else if (c >= 2100 && c % 150 == 40)
            {
                const int first = newLane();
                out.push_back({c, 0, first, range(1600, 1300)});
                // An edge lane fixes the neighbour without a draw. Otherwise second starts equal
                // to first so that the loop runs: for first = 2 it draws from 1 to 3 and repeats
                // on 2. The second lane does not go into last, so the next pair may start on it.
                int second = first == 0 ? 1 : first == 4 ? 3 : first;
                while (second == first)
                    second = range(first + 2, first - 1);
                out.push_back({c, 0, second, range(1600, 1400)});
            }
            else if (c >= 2100 && c % 300 == 160)
            {
                // Drawn directly and not through newLane, so it may repeat the last lane and
                // leaves last as it was. It cannot clash with a pair: c % 300 == 160 means c % 150
                // == 10, not 40.
                const int lane = static_cast<int>(Vexa::GetRandom32() % 5);
                crossDraw(lane);
                out.push_back({c, 1, lane, 1500});
            }
            continue;
        }
        if (c < 600 && c % 90 == 0)
        {
            const int lane = newLane();
            // One in three is a cross. The draw for it stands between lane and speed, unlike in
            // the other schedule, where the clock decides and nothing is drawn.
            const int cross = Vexa::GetRandom32() % 3 == 2;
            const int speed = range(1600, 1400);
            if (cross)
                crossDraw(lane);
            out.push_back({c, cross, lane, speed});
        }
        else if (c >= 600 && c < 1800)
        {
            // A wave opens from the middle lane to the edges over 100 clocks and ends with two
            // crosses. The first starts on 640, since 600 % 320 is already 280, and the fourth
            // ends on 1770. The fixed lanes draw nothing and leave last alone.
            const int m = c % 320;
            if (m == 0)
                out.push_back({c, 0, 2, 1400});
            if (m == 50)
            {
                out.push_back({c, 0, 1, 1400});
                out.push_back({c, 0, 3, 1400});
            }
            if (m == 100)
            {
                out.push_back({c, 0, 0, 1400});
                out.push_back({c, 0, 4, 1400});
            }
            if (m == 170)
                for (int i = 0; i < 2; ++i)
                {
                    const int lane = newLane();
                    const int speed = range(1500, 1300);
                    crossDraw(lane);
                    out.push_back({c, 1, lane, speed});
                }
        }
        else if (c >= 1800 && c % 60 == 50)
        {
            const int lane = newLane();
            // Here the lowest bit decides, so about half are crosses, and the speeds rise to 1600
            // to 1799.
            const int cross = (Vexa::GetRandom32() & 1) == 0;
            const int speed = range(1800, 1600);
            if (cross)
                crossDraw(lane);
            out.push_back({c, cross, lane, speed});
        }
    }
    return out;
}

TEST(BomberSoldiers, SchedulesSpawnByTheirClocksAndDraws)
{
    for (const bool schedule1 : {false, true})
        for (const unsigned seed : {1u, 99u})
        {
            SCOPED_TRACE(testing::Message() << "schedule " << schedule1 << " seed " << seed);
            // The two runs must follow one another and not be mixed, because both draw from the
            // one shared generator after seeding it. 3700 clocks go past the 3600 frames of a
            // game.
            const auto got = RunSchedule(schedule1, 3700, seed);
            const auto want = ExpectedSchedule(schedule1, 3700, seed);
            // Checked first and fatally, so that the loop below cannot index past the end of the
            // shorter list.
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < got.size(); ++i)
            {
                EXPECT_EQ(got[i].clock, want[i].clock) << i;
                EXPECT_EQ(got[i].cross, want[i].cross) << i;
                EXPECT_EQ(got[i].lane, want[i].lane) << i;
                EXPECT_EQ(got[i].speed, want[i].speed) << i;
            }
        }
}

TEST(BomberSoldiers, LanesOfTheScheduleNeverRepeatButForTheLoneCross)
{
    const auto spawns = RunSchedule(false, 3700, 12345);
    // Grouping by clock puts the two soldiers of a pair together in spawn order, so list[0] is the
    // one whose lane counts against a repeat.
    std::map<int, std::vector<SPAWN>> byClock;
    for (const SPAWN& s : spawns)
        byClock[s.clock].push_back(s);
    int last = -1;
    int pairs = 0, loneCrosses = 0;
    for (const auto& [clock, list] : byClock)
    {
        if (clock >= 2100 && clock % 300 == 160)
        {
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(list[0].cross, 1);
            ++loneCrosses;
            continue; // may repeat the last lane and leaves it
        }
        EXPECT_NE(list[0].lane, last) << clock;
        // The partner's lane is left out: only the first lane of a pair binds the next spawn.
        last = list[0].lane;
        if (clock >= 2100)
        {
            ASSERT_EQ(list.size(), 2u) << clock;
            EXPECT_EQ(std::abs(list[1].lane - list[0].lane), 1) << clock;
            EXPECT_GE(list[0].speed, 1300);
            EXPECT_LT(list[0].speed, 1600);
            EXPECT_GE(list[1].speed, 1400);
            ++pairs;
        }
    }
    EXPECT_EQ(byClock.begin()->first, 0); // the first soldier on the start frame
    EXPECT_EQ(byClock.begin()->second[0].speed, 1400);
    EXPECT_EQ(pairs, 11);      // 2140, 2290, ... 3640
    EXPECT_EQ(loneCrosses, 5); // 2260, 2560, ... 3660
}

TEST(BomberGame, NoInputBreaksThroughOnClock474)
{
    Game g;
    g.game.Start();
    int frame = 0;
    // The limit of 2000 frames keeps a game that does not end from hanging the test; the phase
    // check after the loop would then fail.
    while (g.game.m_Phase == BOMBERPHASE_PLAY && frame < 2000)
    {
        g.Step();
        ++frame;
    }
    EXPECT_EQ(g.game.m_Phase, BOMBERPHASE_DOWN);
    EXPECT_EQ(g.game.m_Soldiers.m_Clock, 474);
    EXPECT_EQ(g.game.m_Bomber.m_State, BOMBERSTATE_DOWN);
    EXPECT_EQ(g.game.m_Bomber.m_X, 100);
    EXPECT_EQ(g.game.m_Soldiers.m_Running, 0);
    for (const auto& s : g.game.m_Soldiers.m_Soldiers)
        EXPECT_EQ(s->m_State, SOLDIERSTATE_STOP);
    int down = 0;
    // Counts the frames of the fall. The limit of 100 turns an endless one into a failed
    // comparison with 41.
    while (g.game.m_Phase == BOMBERPHASE_DOWN && down < 100)
    {
        g.Step();
        ++down;
    }
    EXPECT_EQ(down, 41);
    EXPECT_EQ(g.game.m_Phase, BOMBERPHASE_IDLE);
    EXPECT_EQ(g.game.m_Cleared, 0);
}

TEST(BomberGame, TimeUpClearsAndALastFrameBreakthroughStillLoses)
{
    {
        Game g;
        g.game.Start();
        // Jumps to the end of the game: the first step leaves the timer short of 3600 and play
        // goes on, the second reaches it.
        g.game.m_Timer.nowstep = 3598;
        // A bomb still in the air when time runs out, so that the freeze can be seen on it.
        g.game.m_Bomber.m_BombList.AddThrow(400, 345);
        g.Step();
        EXPECT_EQ(g.game.m_Phase, BOMBERPHASE_PLAY);
        g.Step();
        EXPECT_EQ(g.game.m_Phase, BOMBERPHASE_TIMEUP);
        EXPECT_EQ(g.game.m_Cleared, 1);
        // The time-up phase lasts a single frame; leaving it stops the bomber, the bombs and the
        // soldiers together.
        g.Step();
        EXPECT_EQ(g.game.m_Phase, BOMBERPHASE_IDLE);
        EXPECT_EQ(g.game.m_Bomber.m_State, BOMBERSTATE_STAND);
        EXPECT_EQ(g.game.m_Bomber.m_BombList.m_Bombs.front()->m_State, BOMBSTATE_FROZEN);
        EXPECT_EQ(g.game.m_Soldiers.m_Running, 0);
    }
    {
        Game g;
        g.game.Start();
        // One frame before the end, so the time and the soldier both fall due on the next step.
        // The breakthrough has to win, and m_Cleared must stay 0.
        g.game.m_Timer.nowstep = 3599;
        g.game.m_Soldiers.m_Clock = 5;
        g.game.m_Soldiers.AddNormal(2, 1.0f);
        g.game.m_Soldiers.m_Soldiers.front()->m_X = 235.5f; // through on this frame
        g.Step();
        EXPECT_EQ(g.game.m_Phase, BOMBERPHASE_DOWN);
        EXPECT_EQ(g.game.m_Cleared, 0);
        EXPECT_EQ(g.game.m_Bomber.m_X, 100);
    }
}

TEST(BomberGame, SecondsShown)
{
    // The seconds are (3600 - nowstep) / 60 rounded down: 1 gives 3599 / 60 = 59, 61 gives 3539 /
    // 60 = 58, and 3541 leaves 59 frames, which already shows 0.
    const std::pair<int, int> cases[] = {{0, 60},   {1, 59},   {60, 59},  {61, 58},
                                         {3540, 1}, {3541, 0}, {3599, 0}, {3600, 0}};
    for (const auto& [nowstep, seconds] : cases)
    {
        Game g;
        g.game.m_Timer.nowstep = nowstep;
        EXPECT_EQ(g.game.GetSeconds(), seconds) << nowstep;
    }
}

TEST(BomberGame, DepthOrderByGroundLineSoldiersFirst)
{
    Game g;
    CSoldierManager& soldiers = g.game.m_Soldiers;
    CBombManager& bombs = g.game.m_Bomber.m_BombList;
    bombs.AddThrow(500, 337);         // ground 384, lane 2's line
    bombs.AddThrow(500, 213);         // ground 260
    soldiers.AddNormal(2, 1);         // 384
    soldiers.AddNormal(4, 1);         // 508
    soldiers.AddNormal(2, 1);         // 384, made later
    bombs.m_Bombs.front()->m_Y = 100; // high in the air: still ordered by its ground line
    const std::vector<IDrawObject*> order = g.game.DepthOrder();
    auto soldier = [&](int i) -> IDrawObject* { return (*std::next(soldiers.m_Soldiers.begin(), i)).get(); };
    auto bomb = [&](int i) -> IDrawObject* { return (*std::next(bombs.m_Bombs.begin(), i)).get(); };
    const std::vector<IDrawObject*> expected = {bomb(1), soldier(0), soldier(2), bomb(0), soldier(1)};
    EXPECT_EQ(order, expected);
}

} // namespace
