// The particle and streak effects as state: what the built-in maker makes of each set-up, the presets,
// the prewarm, the emission rates, each particle's states and leave tests, the streaks' flight and the
// limits on what an effect keeps alive. Random values come from the program's generator seeded with 1,
// so where a test needs an exact particle it replays the same words.

#include "EffectStorage.h"

#include "fixtures/TestSupport.h"
#include "game/adv/layer/CLayerDrawEffect.h"
#include "game/adv/layer/CLayerDrawEffect001.h"
#include "game/adv/layer/CLayerDrawEffect002.h"
#include "game/adv/layer/LayerEffects.h"
#include "vexa/Auxiliary/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{

constexpr float DOWN = -1.5707964f;
constexpr float UP = 1.5707964f;

Vexa::CDataTag Arguments(std::initializer_list<int> values)
{
    Vexa::CDataTag tag;
    for (int v : values)
        tag.AddInt(v);
    return tag;
}

void Skip(int words)
{
    for (int i = 0; i < words; ++i)
        Vexa::GetRandom32();
}

class LayerEffectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Vexa::SeedRandom(1);
        const auto white = [](int, int) { return 0xFFFFFFFFu; };
        m_Storage.Shelve("adv\\effect\\001\\parts01.png", 8, 8, white);
        m_Storage.Shelve("adv\\effect\\002\\parts01.png", 8, 8, white);
    }

    layertest::EffectStorage m_Storage;
};

TEST_F(LayerEffectsTest, TheBuiltInMakerMakesEffectsOneAndTwoOnlyFromValuesTheyTake)
{
    struct CASE
    {
        int number;
        std::vector<int> arguments;
        bool made;
        const char* warning; // a word the warning line holds, or null for none
    };
    // Effect 1's explicit form: box, speed / 1000, angle in degrees, size / 1000, rate, mode, prewarm.
    const std::vector<int> mode0 = {0, 600, 0, 800, 0, 0, 1000, -90, 250, -10, 0, 100};
    std::vector<int> mode1 = mode0, mode2 = mode0, modeMinus = mode0;
    mode1[10] = 1;
    mode2[10] = 2;
    modeMinus[10] = -1;
    const std::vector<int> streaks = {-900, 700, 0, 1800, 0, 700, 10000, 20000, 0, 0, 1, 0, -90, -90, 20};
    const CASE cases[] = {
        {1, {0}, true, nullptr},       {1, {1}, true, nullptr},    {1, {2}, true, nullptr},
        {1, {10}, true, nullptr},      {1, {11}, true, nullptr},   {1, {12}, true, nullptr},
        {1, {3}, false, "preset"},     {1, {-1}, false, "preset"}, {1, {13}, false, "preset"},
        {1, mode0, true, nullptr},     {1, mode1, true, nullptr},  {1, mode2, false, "mode"},
        {1, modeMinus, false, "mode"}, {2, {0}, true, nullptr},    {2, {1}, true, nullptr},
        {2, {2}, false, "preset"},     {2, {-1}, false, "preset"}, {2, streaks, true, nullptr},
        {8, {0}, false, nullptr},
    };
    for (const CASE& c : cases)
    {
        vexatest::CapturedWarnings warnings;
        Vexa::CDataTag tag;
        for (int v : c.arguments)
            tag.AddInt(v);
        CLayerDrawEffect holder;
        holder.Create(c.number, tag);
        const std::string what = std::to_string(c.number) + " with " + std::to_string(c.arguments.size()) +
                                 " values, first " + std::to_string(c.arguments[0]);
        EXPECT_EQ(holder.GetEffect() != nullptr, c.made) << what;
        if (c.made && c.number == 1)
        {
            EXPECT_NE(dynamic_cast<CLayerDrawEffect001*>(holder.GetEffect().get()), nullptr) << what;
        }
        if (c.made && c.number == 2)
        {
            EXPECT_NE(dynamic_cast<CLayerDrawEffect002*>(holder.GetEffect().get()), nullptr) << what;
        }
        const std::vector<std::string> lines = warnings.Lines();
        if (c.warning)
        {
            ASSERT_EQ(lines.size(), 1u) << what;
            EXPECT_NE(lines[0].find(c.warning), std::string::npos) << lines[0];
        }
        else
        {
            EXPECT_TRUE(lines.empty()) << what << ": " << lines[0];
        }
    }
}

TEST_F(LayerEffectsTest, TheThirteenthValueSetsTheAlphaWithinAByte)
{
    struct CASE
    {
        int percent;
        int alpha;
    };
    for (const CASE c : {CASE{50, 127}, CASE{100, 255}, CASE{0, 0}, CASE{150, 255}, CASE{-10, 0}})
    {
        CLayerDrawEffect holder;
        holder.Create(1, Arguments({0, 600, 0, 800, 0, 0, 1000, -90, 250, -10, 0, 0, c.percent}));
        auto* effect = dynamic_cast<CLayerDrawEffect001*>(holder.GetEffect().get());
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetAlpha(), c.alpha) << c.percent;
    }
    CLayerDrawEffect twelve;
    twelve.Create(1, Arguments({0, 600, 0, 800, 0, 0, 1000, -90, 250, -10, 0, 0}));
    EXPECT_EQ(static_cast<CLayerDrawEffect001*>(twelve.GetEffect().get())->GetAlpha(), 255);
}

// The prewarm of each preset keeps only the particles that lie at or above the bottom of the box.
TEST_F(LayerEffectsTest, EachPresetPrewarmsItsSurvivorsWithItsAlpha)
{
    struct CASE
    {
        int preset;
        int alpha;
        std::size_t survivors;
        float bottom; // y0 + h
    };
    const CASE cases[] = {
        {0, 255, 0, 600}, {1, 255, 0, 800},   {2, 255, 5, -200},
        {10, 204, 74, 0}, {11, 102, 54, 200}, {12, 255, 4, 0},
    };
    for (const CASE& c : cases)
    {
        Vexa::SeedRandom(1);
        CLayerDrawEffect001 effect;
        ASSERT_TRUE(effect.SetPreset(c.preset));
        EXPECT_EQ(effect.GetAlpha(), c.alpha) << c.preset;
        EXPECT_EQ(effect.GetFrame(), 0);
        ASSERT_EQ(effect.GetParticles().size(), c.survivors) << c.preset;
        for (const EFFECTPARTICLE& p : effect.GetParticles())
        {
            EXPECT_GE(p.y, c.bottom) << c.preset;
            // Survivors 60 frames old or more are shown at once; the younger still fade in.
            if (p.state == EFFECTPARTICLE::STATE_SHOWN)
            {
                EXPECT_EQ(p.fade.GetValue(), 255);
            }
            else
            {
                EXPECT_EQ(p.state, EFFECTPARTICLE::STATE_FADEIN);
                EXPECT_LT(p.fade.nowstep, 60);
            }
        }
    }
    CLayerDrawEffect001 none;
    EXPECT_FALSE(none.SetPreset(3));
    EXPECT_TRUE(none.GetParticles().empty());
}

// Preset 11: x fixed at -200 (no word drawn), z = R(1000, 200), then the spread; the first 46 tries (ages
// 1000 to 550) fall below y 200 and the survivors are ages 540, 530, ..., 10.
TEST_F(LayerEffectsTest, PrewarmSurvivorsAreTheReplayedParticlesAtTheirAges)
{
    CLayerDrawEffect001 effect;
    ASSERT_TRUE(effect.SetPreset(11));
    const std::vector<EFFECTPARTICLE>& particles = effect.GetParticles();
    ASSERT_EQ(particles.size(), 54u);
    Vexa::SeedRandom(1);
    Skip(2 * 46);
    for (std::size_t k = 0; k < particles.size(); ++k)
    {
        const int age = 540 - 10 * static_cast<int>(k);
        const float z = static_cast<float>(200 + static_cast<int>(Vexa::GetRandom32() % 800u));
        const int spread = static_cast<int>(Vexa::GetRandom32() % 20000u) - 10000;
        const float theta = DOWN + static_cast<float>(spread) / 1000.0f * 0.017453292f;
        const EFFECTPARTICLE& p = particles[k];
        EXPECT_FLOAT_EQ(p.x, -200.0f + static_cast<float>(age) * std::cos(theta)) << k;
        EXPECT_FLOAT_EQ(p.y, 740.0f + static_cast<float>(age) * std::sin(theta)) << k;
        EXPECT_EQ(p.z, z) << k;
        EXPECT_FLOAT_EQ(p.vy, std::sin(theta)) << k;
        EXPECT_EQ(p.vz, 0.0f);
        // Ages below 60 are still fading in, nowstep at their age.
        EXPECT_EQ(p.state, age >= 60 ? EFFECTPARTICLE::STATE_SHOWN : EFFECTPARTICLE::STATE_FADEIN) << k;
        if (age < 60)
        {
            EXPECT_EQ(p.fade.nowstep, age) << k;
        }
    }
}

// A tall box (nothing reaches its bottom) with the spread straight down.
TEST_F(LayerEffectsTest, RateAndPrewarmLengthDecideHowManyParticlesThereAre)
{
    struct CASE
    {
        int rate, prewarm, updates;
        std::size_t count;
    };
    const CASE cases[] = {
        {-10, 0, 1, 1},   {-10, 0, 10, 1},     {-10, 0, 11, 2},
        {-10, 0, 20, 2},  {-10, 0, 21, 3},     {3, 1000, 0, 0},
        {3, 1000, 1, 3},  {3, 1000, 2, 6},     {0, 1000, 0, 0},
        {0, 1000, 30, 0}, {-10, 1000, 0, 100}, {-100, -5, 0, 6},
        {-7, 20, 0, 3},   {-100, 100, 0, 1},   {-2147483647 - 1, 50, 0, 1},
    };
    for (const CASE& c : cases)
    {
        CLayerDrawEffect001 effect;
        effect.Setup(0, 600, 0, 800, -100000, 0, 1.0f, DOWN, 0.25f, c.rate, 0, c.prewarm);
        for (int i = 0; i < c.updates; ++i)
            effect.Update();
        EXPECT_EQ(effect.GetParticles().size(), c.count)
            << "rate " << c.rate << " prewarm " << c.prewarm << " after " << c.updates;
        EXPECT_EQ(effect.GetFrame(), c.updates);
    }
    // Ages 20, 13 and 6: each still fading in, nowstep at its age.
    CLayerDrawEffect001 short_;
    short_.Setup(0, 600, 0, 800, -100000, 0, 1.0f, DOWN, 0.25f, -7, 0, 20);
    ASSERT_EQ(short_.GetParticles().size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ(short_.GetParticles()[k].state, EFFECTPARTICLE::STATE_FADEIN);
        EXPECT_EQ(short_.GetParticles()[k].fade.nowstep, 20 - 7 * static_cast<int>(k));
    }
    // A negative length is 600: ages 600 to 100, the oldest 600 units below the top.
    CLayerDrawEffect001 six;
    six.Setup(400, 600, 0, 0, -100000, 0, 1.0f, DOWN, 0.25f, -100, 0, -1);
    ASSERT_EQ(six.GetParticles().size(), 6u);
    EXPECT_NEAR(six.GetParticles()[0].y, 600.0f + 600.0f * six.GetParticles()[0].vy, 1e-3);
    EXPECT_LT(six.GetParticles()[0].y, 600.0f - 590.0f);
}

// Preset 0: the particle of frame 0 fades in for 60 frames, is shown one frame, leaves (it is below
// y 600), fades out over 60 and goes in the update after.
TEST_F(LayerEffectsTest, APresetZeroParticleFadesInLeavesAndFadesOut)
{
    CLayerDrawEffect001 effect;
    ASSERT_TRUE(effect.SetPreset(0));
    ASSERT_TRUE(effect.GetParticles().empty());
    effect.Update();
    ASSERT_EQ(effect.GetParticles().size(), 1u);
    const EFFECTPARTICLE first = effect.GetParticles()[0];
    EXPECT_EQ(first.y, 600.0f);
    EXPECT_GE(first.x, 0.0f);
    EXPECT_LT(first.x, 800.0f);
    EXPECT_EQ(first.z, 0.0f);
    EXPECT_EQ(first.state, EFFECTPARTICLE::STATE_FADEIN);
    EXPECT_EQ(first.fade.GetValue(), 0);
    EXPECT_LT(first.vy, -0.98f);

    struct STEP
    {
        int updates;
        int state;
        int fade;
    };
    const STEP steps[] = {
        {31, EFFECTPARTICLE::STATE_FADEIN, 127},  {61, EFFECTPARTICLE::STATE_FADEIN, 255},
        {62, EFFECTPARTICLE::STATE_SHOWN, 255},   {63, EFFECTPARTICLE::STATE_FADEOUT, 255},
        {93, EFFECTPARTICLE::STATE_FADEOUT, 127}, {123, EFFECTPARTICLE::STATE_FADEOUT, 0},
    };
    int done = 1;
    for (const STEP& s : steps)
    {
        for (; done < s.updates; ++done)
            effect.Update();
        const EFFECTPARTICLE& p = effect.GetParticles()[0];
        ASSERT_EQ(p.vx, first.vx) << s.updates;
        EXPECT_EQ(p.state, s.state) << s.updates;
        EXPECT_EQ(p.fade.GetValue(), s.fade) << s.updates;
        EXPECT_NEAR(p.y, 600.0f + static_cast<float>(s.updates - 1) * first.vy, 1e-2) << s.updates;
    }
    // Frames 0, 10, ..., 120 emitted 13; update 124 takes the first away.
    EXPECT_EQ(effect.GetParticles().size(), 13u);
    effect.Update();
    EXPECT_EQ(effect.GetParticles().size(), 12u);
    EXPECT_NE(effect.GetParticles()[0].vx, first.vx);
}

// One particle aged 100 (shown), then one update: does it leave?
TEST_F(LayerEffectsTest, ShownParticlesLeaveByTheirModesTest)
{
    struct CASE
    {
        const char* what;
        int y0, d;
        float speed, angle;
        int mode;
        bool leaves;
    };
    const CASE cases[] = {
        {"rising past y 1000", 950, 0, 1.0f, UP, 0, true},
        {"rising below y 1000", 700, 0, 1.0f, UP, 0, false},
        {"depth falling to the box front", 300, 100, 1.0f, DOWN, 1, true},
        {"depth falling inside the box", 300, 500, 1.0f, DOWN, 1, false},
        {"depth rising to the box back", 300, 100, -1.0f, DOWN, 1, true},
        {"depth rising inside the box", 300, 500, -1.0f, DOWN, 1, false},
        {"depth standing at the box back", 300, 100, 1.0f, 0.0f, 1, true},
    };
    for (const CASE& c : cases)
    {
        CLayerDrawEffect001 effect;
        effect.Setup(400, c.y0, 0, 0, 0, c.d, c.speed, c.angle, 0.25f, -100, c.mode, 100);
        ASSERT_EQ(effect.GetParticles().size(), 1u) << c.what;
        ASSERT_EQ(effect.GetParticles()[0].state, EFFECTPARTICLE::STATE_SHOWN) << c.what;
        effect.Update();
        const EFFECTPARTICLE& p = effect.GetParticles()[0];
        EXPECT_EQ(p.state, c.leaves ? EFFECTPARTICLE::STATE_FADEOUT : EFFECTPARTICLE::STATE_SHOWN) << c.what;
        if (c.leaves)
        {
            EXPECT_EQ(p.fade.GetValue(), 255) << c.what;
            EXPECT_EQ(p.fade.step, 60) << c.what;
            EXPECT_EQ(p.fade.end, 0) << c.what;
        }
    }
}

TEST_F(LayerEffectsTest, ParticlesAndPrewarmStayWithinTheirLimits)
{
    CLayerDrawEffect001 flood;
    flood.Setup(0, 600, 0, 800, -100000, 0, 1.0f, DOWN, 0.25f, 100000, 0, 0);
    flood.Update();
    EXPECT_EQ(flood.GetParticles().size(), layereffect::MAX_LIVE);
    flood.Update();
    EXPECT_EQ(flood.GetParticles().size(), layereffect::MAX_LIVE);

    // A prewarm of a million frames, one particle a frame: 100,000 tries (three words each), of which
    // the first 20,000 are kept, and one warning.
    vexatest::CapturedWarnings warnings;
    Vexa::SeedRandom(1);
    CLayerDrawEffect001 warm;
    warm.Setup(0, 600, 0, 800, -100000000, 50, 1.0f, DOWN, 0.25f, -1, 0, 1000000);
    EXPECT_EQ(warm.GetParticles().size(), layereffect::MAX_LIVE);
    const unsigned int next = Vexa::GetRandom32();
    Vexa::SeedRandom(1);
    Skip(3 * CLayerDrawEffect001::MAX_PREWARM);
    EXPECT_EQ(next, Vexa::GetRandom32());
    ASSERT_EQ(warnings.Lines().size(), 1u);
    EXPECT_NE(warnings.Lines()[0].find("prewarm"), std::string::npos);
    // The oldest kept particle is the first try, a million frames old.
    EXPECT_LT(warm.GetParticles()[0].y, -900000.0f);
}

TEST_F(LayerEffectsTest, StreakPresetsHoldTwentyUpdatesOfStreaksAfterSetup)
{
    struct CASE
    {
        int preset;
        std::size_t streaks;
    };
    for (const CASE c : {CASE{0, 400}, CASE{1, 1200}})
    {
        CLayerDrawEffect002 effect;
        ASSERT_TRUE(effect.SetPreset(c.preset));
        EXPECT_EQ(effect.GetFrame(), 20);
        ASSERT_EQ(effect.GetStreaks().size(), c.streaks) << c.preset;
        // Oldest first: the first update's streaks have moved 19 times, the last update's not at all.
        EXPECT_EQ(effect.GetStreaks().front().life, 31);
        EXPECT_EQ(effect.GetStreaks().back().life, 50);
        for (const EFFECTSTREAK& s : effect.GetStreaks())
        {
            // Straight down from the box, x within it, at 10 to 20 units a frame and speeding up.
            EXPECT_GE(s.c2.x, -900.01f);
            EXPECT_LT(s.c2.x, 900.01f);
            EXPECT_LE(s.c2.y, 700.0f);
            EXPECT_NEAR(s.velocity.x, 0.0f, 1e-3f);
            EXPECT_LT(s.velocity.y, -9.99f);
        }
    }
    CLayerDrawEffect002 none;
    EXPECT_FALSE(none.SetPreset(2));
    EXPECT_TRUE(none.GetStreaks().empty());
}

TEST_F(LayerEffectsTest, StreakRatesCountLikeTheParticles)
{
    struct CASE
    {
        int rate;
        std::size_t streaks;
    };
    for (const CASE c :
         {CASE{-10, 2}, CASE{-1, 20}, CASE{0, 0}, CASE{3, 60}, CASE{5000, layereffect::MAX_LIVE}})
    {
        CLayerDrawEffect002 effect;
        effect.Setup(0, 0, 0, 10, 10, 10, 1000, 2000, Vexa::VECTOR3DF{0, 0, 1}, 0, 0, 90, c.rate);
        EXPECT_EQ(effect.GetStreaks().size(), c.streaks) << c.rate;
    }
}

// One streak from a point box at a fixed speed and direction: its corners, 50 moves each 1.1 times the
// one before, gone in the update after its life reached 0.
TEST_F(LayerEffectsTest, AStreakFliesFiftyGrowingMovesAndGoesTheUpdateAfter)
{
    CLayerDrawEffect002 effect;
    effect.Setup(10, 20, 30, 0, 0, 0, 12000, 12000, Vexa::VECTOR3DF{0, 0, 1}, 0, 30, 30, -1000);
    ASSERT_EQ(effect.GetStreaks().size(), 1u);
    const float theta = 30.0f * 0.017453292f;
    const Vexa::VECTOR3DF u{std::cos(theta), std::sin(theta), 0.0f},
        n{-std::sin(theta), std::cos(theta), 0.0f};
    const auto expectAt = [&](int moves)
    {
        const EFFECTSTREAK& s = effect.GetStreaks()[0];
        EXPECT_EQ(s.life, 50 - moves);
        const double travelled = 12.0 * (std::pow(1.1, moves) - 1.0) / 0.1;
        const double tolerance = 1e-4 * travelled + 1e-3;
        EXPECT_NEAR(s.c2.x, 10.0 + travelled * u.x, tolerance) << moves;
        EXPECT_NEAR(s.c2.y, 20.0 + travelled * u.y, tolerance) << moves;
        EXPECT_EQ(s.c2.z, 30.0f);
        EXPECT_NEAR(s.c3.x - s.c2.x, 124.0f * u.x, 1e-2) << moves;
        EXPECT_NEAR(s.c3.y - s.c2.y, 124.0f * u.y, 1e-2) << moves;
        EXPECT_NEAR(s.c0.x - s.c2.x, 5.0f * n.x, 1e-2) << moves;
        EXPECT_NEAR(s.c0.y - s.c2.y, 5.0f * n.y, 1e-2) << moves;
        EXPECT_NEAR(s.c1.x - s.c3.x, 5.0f * n.x, 1e-2) << moves;
        EXPECT_NEAR(s.c1.y - s.c3.y, 5.0f * n.y, 1e-2) << moves;
        EXPECT_NEAR(std::hypot(s.velocity.x, s.velocity.y), 12.0 * std::pow(1.1, moves),
                    1e-4 * travelled + 1e-4)
            << moves;
    };
    expectAt(19);
    for (int moves = 20; moves <= 50; ++moves)
    {
        effect.Update();
        expectAt(moves);
    }
    effect.Update();
    EXPECT_TRUE(effect.GetStreaks().empty());
}

// Position x, y, z, then the speed and the direction, each R(high-ish, low-ish) in that order.
TEST_F(LayerEffectsTest, AStreakDrawsItsRandomValuesInOrder)
{
    CLayerDrawEffect002 effect;
    effect.Setup(-100, 50, 7, 200, 30, 40, 10000, 20000, Vexa::VECTOR3DF{0, 0, 1}, 0, -90, 90, -1000);
    ASSERT_EQ(effect.GetStreaks().size(), 1u);
    Vexa::SeedRandom(1);
    const float x = static_cast<float>(-100 + static_cast<int>(Vexa::GetRandom32() % 200u));
    const float y = static_cast<float>(50 + static_cast<int>(Vexa::GetRandom32() % 30u));
    const float z = static_cast<float>(7 + static_cast<int>(Vexa::GetRandom32() % 40u));
    const double speed = (10000 + static_cast<int>(Vexa::GetRandom32() % 10000u)) / 1000.0;
    const double theta = (-90 + static_cast<int>(Vexa::GetRandom32() % 180u)) * 0.017453292;
    const EFFECTSTREAK& s = effect.GetStreaks()[0];
    const double travelled = speed * (std::pow(1.1, 19) - 1.0) / 0.1;
    EXPECT_NEAR(s.c2.x, x + travelled * std::cos(theta), 1e-2);
    EXPECT_NEAR(s.c2.y, y + travelled * std::sin(theta), 1e-2);
    EXPECT_EQ(s.c2.z, z);
    EXPECT_NEAR(std::atan2(s.velocity.y, s.velocity.x), theta, 1e-5);
}

TEST_F(LayerEffectsTest, TheStreakAxisIsNormalisedAndAZeroAxisFacesTheViewer)
{
    struct CASE
    {
        Vexa::VECTOR3DF axis, expected;
    };
    const CASE cases[] = {{{0, 0, 0}, {0, 0, 1}},
                          {{0, 0, 5}, {0, 0, 1}},
                          {{3, 4, 0}, {0.6f, 0.8f, 0}},
                          {{0, -2, 0}, {0, -1, 0}}};
    for (const CASE& c : cases)
    {
        CLayerDrawEffect002 effect;
        effect.Setup(0, 0, 0, 0, 0, 0, 1000, 1000, c.axis, 90, 0, 0, 0);
        EXPECT_FLOAT_EQ(effect.GetAxis().x, c.expected.x);
        EXPECT_FLOAT_EQ(effect.GetAxis().y, c.expected.y);
        EXPECT_FLOAT_EQ(effect.GetAxis().z, c.expected.z);
        EXPECT_FLOAT_EQ(effect.GetAngle(), 1.5707964f);
    }
    // Through the holder: the script's axis 0, 0, 0.
    CLayerDrawEffect holder;
    holder.Create(2, Arguments({-900, 700, 0, 1800, 0, 700, 10000, 20000, 0, 0, 0, 45, -90, -90, 20}));
    auto* effect = dynamic_cast<CLayerDrawEffect002*>(holder.GetEffect().get());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetAxis().z, 1.0f);
    EXPECT_FLOAT_EQ(effect->GetAngle(), 45.0f * 0.017453292f);
    EXPECT_EQ(effect->GetStreaks().size(), 400u);
}

} // namespace
