/*
 * Checks the cannons, their bullets and the two throwing schedules apart from the running scene. A
 * cannon is updated with its own place, a target and the bullet list; its negative counter rises
 * by one per update, and on 0 it appends its shots, which the tests read back as positions, speeds
 * and angles. The schedules fill the cannon list of a CAi for a given frame, and Describe() turns
 * that list into plain values to compare. The test of random values seeds the generator again and
 * repeats the draws, so it also fixes their order.
 */
#include "game/minigame/gettheai/Houdai.h"
#include "game/minigame/gettheai/CSceneGetTheAI.h"

#include "vexa/Auxiliary/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// Stands in for the hero as a target: a fixed position that draws nothing.
class Point : public IDrawObject
{
public:
    Point(int x, int y) : m_X(x), m_Y(y) {}
    void Draw(Vexa::CGraphic&) override {}
    void GetPosition(int& x, int& y) override
    {
        x = m_X;
        y = m_Y;
    }
    int m_X, m_Y;
};

// Walks the list to entry i, which must exist, so callers check the size first. The cast to a
// reference throws if the bullet is of another class.
CTamaNormal& Tama(const TAMALIST& list, std::size_t i)
{
    auto it = std::next(list.begin(), static_cast<long>(i));
    return dynamic_cast<CTamaNormal&>(**it);
}

// The angle of a bullet's flight in degrees, 90 straight down.
float Degrees(const CTamaNormal& tama)
{
    // 57.29578 is 180 / pi. The result lies between -180 and 180, so a flight at 225 degrees reads
    // as -135, and tests that turn further must compare modulo 360.
    return std::atan2(tama.m_VY, tama.m_VX) * 57.29578f;
}

// Updates the cannon until it fires; the updates it took (0 when it did not fire within 100).
int FramesToFire(IHoudai& cannon, TAMALIST& list, IDrawObject& target)
{
    // The list has to be empty on entry, or the first update would already count as the shot.
    for (int n = 1; n <= 100; ++n)
    {
        cannon.Update(400, 100, target, list);
        if (!list.empty())
            return n;
    }
    return 0;
}

TEST(Houdai, EveryCannonFiresTwoToThirtyFramesAfterItWasAdded)
{
    Vexa::SeedRandom(3);
    Point hero(400, 580);
    int low = 100, high = 0;
    // The wait has only 29 possible values, 2 to 30, so 300 cannons from a fixed seed are enough
    // to meet both ends, which the checks after the loop demand.
    for (int i = 0; i < 300; ++i)
    {
        TAMALIST list;
        CHoudaiNormal2 cannon(5);
        EXPECT_GE(cannon.m_Counter, -30);
        EXPECT_LE(cannon.m_Counter, -2);
        const int frames = FramesToFire(cannon, list, hero);
        // This holds only if the counter stands at 0 after the shot: a cannon starting at -7 takes
        // 7 updates, and -(0 - 7) is 7.
        EXPECT_EQ(frames, -(cannon.m_Counter - frames)) << "fires on counter 0";
        EXPECT_TRUE(cannon.m_ShotSound.HasFile()) << "its sound was loaded on counter 0";
        low = std::min(low, frames);
        high = std::max(high, frames);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_TRUE(cannon.m_IsFinished);
        EXPECT_EQ(Tama(list, 0).m_VX, 0);
        EXPECT_EQ(Tama(list, 0).m_VY, 5);
        EXPECT_LT(Tama(list, 0).m_Kind, 4);
        // One more update takes the counter to 1, past its firing frame.
        cannon.Update(400, 100, hero, list);
        EXPECT_EQ(list.size(), 1u) << "a cannon firing at 0 fires once";
    }
    EXPECT_EQ(low, 2);
    EXPECT_EQ(high, 30);
}

TEST(Houdai, AimedShotNormalisesTheWayToTheTargetAndAimsDownFromItsOwnPlace)
{
    struct CASE
    {
        int tx, ty;
        float vx, vy;
    };
    // The way to (700, 500) is (300, 400) with length 500, so speed 6 gives 3.6 and 4.8. In the
    // last case the target stands on the cannon itself; the length is 0, which cannot be divided
    // by, and the shot goes straight down.
    for (const CASE& c :
         {CASE{400, 400, 0, 6}, CASE{700, 500, 3.6f, 4.8f}, CASE{100, 100, -6, 0}, CASE{400, 100, 0, 6}})
    {
        TAMALIST list;
        Point target(c.tx, c.ty);
        CHoudaiNormal cannon(6);
        // Puts the shot on the very next update instead of after the random wait.
        cannon.m_Counter = -1;
        cannon.Update(400, 100, target, list);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_NEAR(Tama(list, 0).m_VX, c.vx, 1e-5) << c.tx << "," << c.ty;
        EXPECT_NEAR(Tama(list, 0).m_VY, c.vy, 1e-5) << c.tx << "," << c.ty;
        EXPECT_FALSE(std::isnan(Tama(list, 0).m_X));
        EXPECT_EQ(Tama(list, 0).m_X, 400);
        EXPECT_EQ(Tama(list, 0).m_Y, 100);
    }
}

// Shot i flies at 90 + spread * (i - count / 2) with whole division. Four shots with spread 20
// therefore go to 50, 70, 90 and 110 degrees, one more on the side of the smaller angles, while an
// odd count is even on both sides. The fan is centred on straight down and takes no notice of the
// hero.
TEST(Houdai, FansLeanTowardTheSmallerAnglesWithAnEvenCount)
{
    struct CASE
    {
        int count;
        float spread;
        std::vector<int> offsets;
    };
    for (const CASE& c : {CASE{4, 20, {-2, -1, 0, 1}}, CASE{5, 25, {-2, -1, 0, 1, 2}}, CASE{1, 30, {0}}})
    {
        TAMALIST list;
        Point hero(0, 0);
        CHoudaiNWay cannon(5, c.spread, c.count);
        cannon.m_Counter = -1;
        cannon.Update(300, 200, hero, list);
        ASSERT_EQ(list.size(), c.offsets.size());
        for (std::size_t i = 0; i < c.offsets.size(); ++i)
        {
            EXPECT_NEAR(Degrees(Tama(list, i)), 90 + c.spread * static_cast<float>(c.offsets[i]), 1e-3);
            EXPECT_NEAR(std::hypot(Tama(list, i).m_VX, Tama(list, i).m_VY), 5, 1e-5);
        }
        EXPECT_TRUE(cannon.m_IsFinished);
    }
}

// With the hero straight to the right the middle shot flies at 0 degrees and the others at -40,
// -20, 20 and 40. The kinds depend on the place in the fan, so their order in the list matters.
TEST(Houdai, KyaaaaThrowsFiveKindsAroundTheWayToTheTarget)
{
    TAMALIST list;
    Point hero(500, 200); // straight right of the cannon
    CHoudaiKyaaaa cannon(6);
    cannon.m_Counter = -1;
    cannon.Update(400, 200, hero, list);
    ASSERT_EQ(list.size(), 5u);
    const int kinds[5] = {8, 7, 7, 7, 6};
    for (std::size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(Tama(list, i).m_Kind, kinds[i]);
        EXPECT_NEAR(Degrees(Tama(list, i)), 20.0f * (static_cast<float>(i) - 2), 1e-3);
    }
}

// The two start 45 pixels to either side of the cannon, 300 - 45 and 300 + 45, and fall straight
// down wherever the target is.
TEST(Houdai, HentaiDropsTwoBeside)
{
    TAMALIST list;
    Point hero(0, 0);
    CHoudaiHentai cannon(10);
    cannon.m_Counter = -1;
    cannon.Update(300, 120, hero, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(Tama(list, 0).m_Kind, 4);
    EXPECT_EQ(Tama(list, 0).m_X, 255);
    EXPECT_EQ(Tama(list, 0).m_Y, 130);
    EXPECT_EQ(Tama(list, 1).m_Kind, 5);
    EXPECT_EQ(Tama(list, 1).m_X, 345);
    EXPECT_EQ(Tama(list, 1).m_VY, 10);
    EXPECT_EQ(Tama(list, 1).m_VX, 0);
}

TEST(Houdai, SpiralFiresEveryIntervalAndGoesOnPastItsCountWhileCalled)
{
    TAMALIST list;
    Point hero(0, 0);
    // Speed 5, a turn of -45 degrees from shot to shot, 4 shots, one every 6 frames.
    CHoudaiNWay2 cannon(5, -45, 4, 6);
    cannon.m_Counter = -1;
    std::vector<int> firedAt;
    for (int frame = 0; frame <= 30; ++frame)
    {
        const std::size_t before = list.size();
        cannon.Update(300, 120, hero, list);
        if (list.size() != before)
            firedAt.push_back(cannon.m_Counter);
        // The fourth shot falls on counter (4 - 1) * 6 = 18, which is when the cannon reports
        // itself finished. It does not stop by itself: whoever owns it has to stop updating it, or
        // it fires again at 24 and 30.
        EXPECT_EQ(cannon.m_IsFinished, cannon.m_Counter >= 18) << cannon.m_Counter;
    }
    EXPECT_EQ(firedAt, (std::vector<int>{0, 6, 12, 18, 24, 30}));
    // Shot 0 points at 180 degrees, shot 2 straight down at 90 and shot 5 at -45. The remainder
    // takes out whole turns, since 180 and -180 are the same direction and atan2 may give either.
    for (std::size_t k = 0; k < list.size(); ++k)
        EXPECT_NEAR(std::remainder(Degrees(Tama(list, k)) - (90 - 45 * (static_cast<float>(k) - 2)), 360.0f),
                    0, 1e-3)
            << k;
}

// The position is cut toward zero before the test, so -0.9 counts as 0 and is still inside, as is
// 900.9, which counts as 900. Only -1 and 901 across, or -1 and 701 down, are outside.
TEST(Tama, OutsideOnlyBeyondTheMarginsOfTheTruncatedPosition)
{
    struct CASE
    {
        float x, y;
        bool outside;
    };
    const CASE cases[] = {
        {0, 0, false},    {-0.9f, 5, false}, {-1, 5, true},       {900, 700, false}, {900.9f, 700.9f, false},
        {901, 300, true}, {300, -1, true},   {300, -0.5f, false}, {300, 701, true},
    };
    for (const CASE& c : cases)
    {
        CTamaNormal tama(c.x, c.y, 0, 0, 0);
        EXPECT_EQ(tama.IsOutside(), c.outside) << c.x << "," << c.y;
    }
}

TEST(Tama, HitBoxesCountWhenTheyTouch)
{
    // Kind 0 at (100.7, 100.2): its box spans x 90 to 110 and y 90 to 108.
    struct CASE
    {
        int x, y, w, h;
        bool hit;
    };
    // Edges are inclusive: a box starting at 110 or ending at 80 + 10 = 90 touches and hits, and
    // one pixel further misses. Even a box without size hits on the corner.
    const CASE cases[] = {
        {110, 95, 5, 5, true},  {111, 95, 5, 5, false}, {80, 95, 10, 5, true}, {80, 95, 9, 5, false},
        {95, 108, 5, 5, true},  {95, 109, 5, 5, false}, {95, 80, 5, 10, true}, {95, 80, 5, 9, false},
        {0, 0, 800, 600, true}, {110, 108, 0, 0, true},
    };
    for (const CASE& c : cases)
    {
        CTamaNormal tama(100.7f, 100.2f, 0, 0, 0);
        EXPECT_EQ(tama.HitTest(c.x, c.y, c.w, c.h), c.hit) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
    // Its box spans x 359 to 442 and y 448 to 558, so 442 and 558 are the last values that still
    // touch.
    CTamaNormal big(400, 500, 0, 0, 6); // kind 6: (-41, -52, 83, 110)
    EXPECT_TRUE(big.HitTest(442, 500, 5, 5));
    EXPECT_FALSE(big.HitTest(443, 500, 5, 5));
    EXPECT_TRUE(big.HitTest(400, 558, 5, 5));
    EXPECT_FALSE(big.HitTest(400, 559, 5, 5));
}

// ---- the schedules

struct ADDED
{
    // One of the HOUDAI_ values. Fields that a class of cannon does not have stay 0.
    int houdaiClass;
    float speed, spread;
    int count, interval;
};

// Keeps the order in which the cannons were added. One of a class not listed here leaves no entry,
// so it shows up as a missing value in the comparison.
std::vector<ADDED> Describe(const std::list<boost::shared_ptr<IHoudai>>& cannons)
{
    std::vector<ADDED> out;
    for (const auto& c : cannons)
    {
        if (auto* n = dynamic_cast<CHoudaiNormal*>(c.get()))
            out.push_back({HOUDAI_NORMAL, n->m_Speed, 0, 0, 0});
        else if (auto* n2 = dynamic_cast<CHoudaiNormal2*>(c.get()))
            out.push_back({HOUDAI_NORMAL2, n2->m_Speed, 0, 0, 0});
        else if (auto* w = dynamic_cast<CHoudaiNWay*>(c.get()))
            out.push_back({HOUDAI_NWAY, w->m_Speed, w->m_Spread, w->m_Count, 0});
        else if (auto* w2 = dynamic_cast<CHoudaiNWay2*>(c.get()))
            out.push_back({HOUDAI_NWAY2, w2->m_Speed, w2->m_Spread, w2->m_Count, w2->m_Interval});
        else if (auto* k = dynamic_cast<CHoudaiKyaaaa*>(c.get()))
            out.push_back({HOUDAI_KYAAAA, k->m_Speed, 0, 0, 0});
        else if (auto* h = dynamic_cast<CHoudaiHentai*>(c.get()))
            out.push_back({HOUDAI_HENTAI, h->m_Speed, 0, 0, 0});
    }
    return out;
}

struct ROW
{
    int t;
    // The classes in the order the schedule adds them; an empty list means that nothing is thrown
    // on that frame.
    std::vector<int> classes;
};

void CheckClasses(bool mode1, const std::vector<ROW>& rows)
{
    for (const ROW& row : rows)
    {
        // A new CAi for each row, because the schedule appends and cannons of the row before would
        // be counted again. The generator is not seeded here, as only the classes are compared and
        // not their random values.
        CAi ai;
        if (mode1)
            ai.ScheduleCannonsMode1(row.t);
        else
            ai.ScheduleCannonsMode0(row.t);
        std::vector<int> classes;
        for (const ADDED& a : Describe(ai.m_Cannons))
            classes.push_back(a.houdaiClass);
        EXPECT_EQ(classes, row.classes) << "t " << row.t;
    }
}

// The two KYAAAA rows are multiples of 314 (9 and 11 times), apart from the rhythm of the other
// cannons. The rows at 3600 and 3780 must stay empty, as the time is up by then.
TEST(Schedule, ModeZeroRowsAtChosenFrames)
{
    CheckClasses(false, {
                            {0, {}},
                            {33, {HOUDAI_NORMAL2}},
                            {60, {HOUDAI_NORMAL}},
                            {594, {HOUDAI_NORMAL2}},
                            {599, {}},
                            {660, {HOUDAI_NWAY}},
                            {900, {HOUDAI_NORMAL, HOUDAI_NWAY}},
                            {1170, {HOUDAI_NORMAL}},
                            {1200, {HOUDAI_NORMAL, HOUDAI_NWAY2}},
                            {1800, {HOUDAI_HENTAI, HOUDAI_NWAY2}},
                            {1860, {HOUDAI_NWAY2}},
                            {2700, {HOUDAI_NORMAL, HOUDAI_NWAY2}},
                            {2826, {HOUDAI_KYAAAA}},
                            {3454, {HOUDAI_KYAAAA}},
                            {3600, {}},
                            {3780, {}},
                        });
}

// Frame 720 brings three cannons at once, which fixes the order of the rows among themselves. The
// KYAAAA frames are again multiples of 314: 1570 is 5 times and 2512 is 8 times.
TEST(Schedule, ModeOneRowsAtChosenFrames)
{
    CheckClasses(true, {
                           {30, {HOUDAI_NWAY}},
                           {60, {HOUDAI_NORMAL, HOUDAI_NWAY}},
                           {600, {HOUDAI_NORMAL, HOUDAI_NWAY2}},
                           {720, {HOUDAI_NORMAL, HOUDAI_NWAY2, HOUDAI_HENTAI}},
                           {1500, {HOUDAI_NORMAL}},
                           {1530, {HOUDAI_NWAY}},
                           {1570, {HOUDAI_KYAAAA}},
                           {2340, {HOUDAI_NORMAL, HOUDAI_NWAY}},
                           {2400, {HOUDAI_NORMAL, HOUDAI_NWAY2}},
                           {2512, {HOUDAI_KYAAAA}},
                           {3600, {}},
                       });
}

TEST(Schedule, RandomValuesComeInTheOrderEachRowWritesThem)
{
    // Mode 0 at 1200: a speed [5, 7), the counter; count [4, 8), interval [6, 12), the counter.
    Vexa::SeedRandom(11);
    CAi ai;
    ai.ScheduleCannonsMode0(1200);
    Vexa::SeedRandom(11);
    // GetRandomRange takes the upper bound first and never returns it, so this is 5 or 6. Each
    // draw stands in a statement of its own, because C++ leaves the order in which function
    // arguments are evaluated open.
    const float speed = static_cast<float>(Vexa::GetRandomRange(7, 5));
    const int counter1 = Vexa::GetRandomRange(-1, -30);
    const int n = Vexa::GetRandomRange(8, 4);
    const int interval = Vexa::GetRandomRange(12, 6);
    const int counter2 = Vexa::GetRandomRange(-1, -30);
    auto added = Describe(ai.m_Cannons);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].speed, speed);
    EXPECT_TRUE(speed == 5 || speed == 6);
    EXPECT_EQ(ai.m_Cannons.front()->m_Counter, counter1);
    EXPECT_EQ(added[1].count, n);
    // The division is on whole numbers: 7 shots give a spread of 25, not 25.7.
    EXPECT_EQ(added[1].spread, static_cast<float>(180 / n));
    EXPECT_EQ(added[1].interval, interval);
    EXPECT_EQ(ai.m_Cannons.back()->m_Counter, counter2);

    // Mode 1 at 2400: the spiral draws its count, the sign word and its interval.
    Vexa::SeedRandom(12);
    CAi spiral;
    spiral.ScheduleCannonsMode1(2400);
    Vexa::SeedRandom(12);
    // The speed and counter of the plain cannon added first are drawn only to bring the generator
    // to the spiral's own values.
    Vexa::GetRandomRange(7, 5);
    Vexa::GetRandomRange(-1, -30);
    const int n2 = Vexa::GetRandomRange(20, 15);
    // The lowest bit chooses the direction of the turn. The spread is then cut toward zero, so 17
    // shots give 21 or -21 degrees.
    const int turn = (Vexa::GetRandom32() & 1u) ? 360 : -360;
    const int interval2 = Vexa::GetRandomRange(6, 3);
    added = Describe(spiral.m_Cannons);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[1].speed, 4);
    EXPECT_EQ(added[1].count, n2);
    EXPECT_EQ(added[1].spread, static_cast<float>(turn / n2));
    EXPECT_EQ(added[1].interval, interval2);

    // Mode 0 at 660: the fan's spread, then its count.
    Vexa::SeedRandom(13);
    CAi fan;
    fan.ScheduleCannonsMode0(660);
    Vexa::SeedRandom(13);
    // These are the first two draws of the row, so nothing random may be drawn ahead of them.
    const float spread = static_cast<float>(Vexa::GetRandomRange(30, 20));
    const int count = Vexa::GetRandomRange(6, 4);
    added = Describe(fan.m_Cannons);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].spread, spread);
    EXPECT_EQ(added[0].count, count);
}

TEST(Schedule, EverySpreadAndCountStaysInItsRange)
{
    Vexa::SeedRandom(21);
    // Runs both modes over each frame before time is up, with one draw per frame, so a bound that
    // is wrong on a single row can show.
    for (int t = 1; t < 3600; ++t)
        for (const bool mode1 : {false, true})
        {
            CAi ai;
            if (mode1)
                ai.ScheduleCannonsMode1(t);
            else
                ai.ScheduleCannonsMode0(t);
            for (const ADDED& a : Describe(ai.m_Cannons))
            {
                if (a.houdaiClass == HOUDAI_NWAY2)
                {
                    EXPECT_GE(a.interval, 3);
                    EXPECT_LT(a.interval, 12);
                    EXPECT_GE(a.count, 4);
                    EXPECT_LT(a.count, 20);
                    // With a spread of 0 the shots of a spiral would all follow the same line.
                    EXPECT_NE(a.spread, 0);
                }
                if (a.houdaiClass == HOUDAI_NORMAL || a.houdaiClass == HOUDAI_KYAAAA)
                {
                    EXPECT_GE(a.speed, 5);
                    EXPECT_LT(a.speed, 9);
                    // Speeds are drawn as whole numbers and only then converted, so 5 to 8 are the
                    // values possible here.
                    EXPECT_EQ(a.speed, std::floor(a.speed));
                }
            }
        }
}

} // namespace
