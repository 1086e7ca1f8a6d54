// The numbered effects 4 to 7 stepped frame by frame on their files loaded from a working folder (the
// sounds on the recording sound driver), with the generator seeded so that every random value is known:
// each value is checked against the generator's own words by the effect's formula.

#include "EffectFiles.h"
#include "EffectStorage.h"

#include "game/adv/layer/CLayerDrawEffect004.h"
#include "game/adv/layer/CLayerDrawEffect005.h"
#include "game/adv/layer/CLayerDrawEffect006.h"
#include "game/adv/layer/CLayerDrawEffect007.h"
#include "game/adv/layer/CScriptLayer.h"
#include "game/adv/layer/LayerEffects3To7.h"
#include "support/XmlElement.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Graphic/MatrixMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using effecttest::A;
using effecttest::EffectFiles;
using effecttest::WaitLoaded;

// The next n generator words after seeding with 1, and the generator seeded with 1 again.
std::vector<unsigned int> WordsOfSeedOne(int n)
{
    Vexa::SeedRandom(1);
    std::vector<unsigned int> words;
    for (int i = 0; i < n; ++i)
        words.push_back(Vexa::GetRandom32());
    // Seeding again rewinds the generator, so the code that runs next draws exactly the words
    // listed here. Call this right before the update it predicts: a draw in between shifts the
    // rest.
    Vexa::SeedRandom(1);
    return words;
}

// R(high, low) of a word: low + word mod |high - low|.
int Range(unsigned int word, int high, int low)
{
    // The remainder is taken unsigned, so it is never negative, and high itself is never reached:
    // Range(w, 20, 5) gives 5 to 19, Range(w, -8000, -15000) gives -15000 to -8001. Equal bounds
    // would divide by zero.
    const unsigned int span = static_cast<unsigned int>(std::abs(high - low));
    return low + static_cast<int>(word % span);
}

Vexa::VECTOR3DF Transform(const Vexa::MATRIX4DF& m, float x, float y, float z, float w)
{
    // A w of 1 transforms a point, translation included; a w of 0 transforms a direction, which
    // leaves the translation out. The resulting w is dropped without a division, so this suits
    // world matrices, not projections.
    const float in[4] = {x, y, z, w};
    float out[4] = {};
    Vexa::TransformVector(in, m, out);
    return {out[0], out[1], out[2]};
}

class NumberedEffectsTest : public ::testing::Test
{
protected:
    // Being a member, this outlives the effects, which are locals of the test bodies and so are
    // destroyed first.
    EffectFiles m_Files;
};

// ---- effect 4 ---------------------------------------------------------------------------------------

TEST_F(NumberedEffectsTest, StripsComeFromTheFirstFrameAfterLoadingAndThenByTheirTimer)
{
    CLayerDrawEffect004 effect;
    effect.Setup();
    WaitLoaded(effect);
    // One strip takes seven words in the order x, y, z, length, width, speed, timer. Seeding comes
    // after the wait, directly before the update that draws them.
    const std::vector<unsigned int> w = WordsOfSeedOne(7);
    effect.Update();
    ASSERT_EQ(effect.GetLines().size(), 1u);
    const EFFECTLINE& first = effect.GetLines()[0];
    EXPECT_EQ(first.x, static_cast<float>(Range(w[0], 800, 0)));
    EXPECT_EQ(first.y, static_cast<float>(Range(w[1], 600, 0)));
    EXPECT_EQ(first.z, static_cast<float>(Range(w[2], 600, 300)));
    EXPECT_FLOAT_EQ(first.length, static_cast<float>(Range(w[3], 1500, 800)) / 1000);
    EXPECT_FLOAT_EQ(first.width, static_cast<float>(Range(w[4], 800, 500)) / 1000);
    // The speed is negative, towards the viewer: 10000 to 19999 thousandths become -10 to -19.999
    // units a frame.
    EXPECT_FLOAT_EQ(first.speed, -static_cast<float>(Range(w[5], 20000, 10000)) / 1000);
    EXPECT_EQ(effect.GetTimer(), Range(w[6], 20, 5));

    // Each later strip comes the frame after its timer ran out: 6 to 20 frames apart. A strip moves by
    // its speed each frame and goes the frame after it is found deeper than -1000.
    int sinceLast = 0, timer = effect.GetTimer(), strips = 1;
    // A copy, because the next update moves and removes strips in the effect's own list.
    std::vector<EFFECTLINE> before = effect.GetLines();
    for (int frame = 0; frame < 600; ++frame)
    {
        effect.Update();
        ++sinceLast;
        const std::vector<EFFECTLINE>& now = effect.GetLines();
        std::size_t i = 0;
        for (const EFFECTLINE& old : before)
        {
            // The depth tested is the one before this update. The strip was still listed then and
            // is gone now, so i does not advance and keeps counting survivors; this relies on the
            // list keeping its order.
            if (old.z < CLayerDrawEffect004::REMOVE_DEPTH)
                continue; // removed
            ASSERT_LT(i, now.size());
            EXPECT_EQ(now[i].z, old.z + old.speed) << "frame " << frame;
            EXPECT_EQ(now[i].x, old.x);
            ++i;
        }
        // One entry beyond the survivors is a new strip, added at the end. Two or more in one
        // frame would fail the size check in the other branch.
        if (now.size() == i + 1)
        {
            // The timer drawn with the previous strip fixes the distance to this one: a timer of 5
            // brings the next strip on the 6th update, one of 19 on the 20th.
            EXPECT_EQ(sinceLast, timer + 1) << "frame " << frame;
            EXPECT_GE(sinceLast, 6);
            EXPECT_LE(sinceLast, 20);
            sinceLast = 0;
            timer = effect.GetTimer();
            ++strips;
        }
        else
        {
            ASSERT_EQ(now.size(), i) << "frame " << frame;
        }
        before = now;
    }
    // With at most 20 frames from one strip to the next, 600 updates must bring at least 30.
    EXPECT_GE(strips, 600 / 20);
    // At 10 to 20 units a frame from 300 to 600 deep a strip lives at most 161 frames.
    EXPECT_LE(effect.GetLines().size(), 161u / 6 + 1);
}

TEST_F(NumberedEffectsTest, AStripLiesLevelWithItsLengthAlongTheDepth)
{
    EFFECTLINE line;
    line.x = 100;
    line.y = 200;
    line.z = 300;
    line.length = 1.5f;
    line.width = 0.5f;
    // The matrix depends only on the strip passed in, so a strip filled by hand is enough and no
    // effect or file is needed.
    const Vexa::MATRIX4DF m = CLayerDrawEffect004::LineWorld(line);
    // The picture's x (its length) runs along +z, its y (its width) along -x, its depth is flattened.
    const Vexa::VECTOR3DF along = Transform(m, 1, 0, 0, 0), across = Transform(m, 0, 1, 0, 0),
                          flat = Transform(m, 0, 0, 1, 0), origin = Transform(m, 0, 0, 0, 1);
    EXPECT_NEAR(along.x, 0, 1e-5);
    EXPECT_NEAR(along.y, 0, 1e-5);
    EXPECT_NEAR(along.z, 1.5f, 1e-5);
    EXPECT_NEAR(across.x, -0.5f, 1e-5);
    EXPECT_NEAR(across.y, 0, 1e-5);
    EXPECT_NEAR(across.z, 0, 1e-5);
    // Absolute values are summed so that components of opposite sign cannot cancel out to zero.
    EXPECT_NEAR(std::abs(flat.x) + std::abs(flat.y) + std::abs(flat.z), 0, 1e-6);
    // The origin is half a unit off the strip's position in x and y, to the left and upward in
    // world terms, while the depth is taken as it is.
    EXPECT_FLOAT_EQ(origin.x, 99.5f);
    EXPECT_FLOAT_EQ(origin.y, 200.5f);
    EXPECT_FLOAT_EQ(origin.z, 300);
}

// ---- effect 5 ---------------------------------------------------------------------------------------

std::vector<PATHKEY> Keys(std::initializer_list<int> times)
{
    std::vector<PATHKEY> keys;
    float x = 0;
    for (int t : times)
    {
        PATHKEY k;
        k.x = x;
        // Only the second key gets a depth, so three keys make a tent seen from above, in (x, z):
        // (0, 0), (100, 100), (200, 0). Comparing floats for equality works because these sums of
        // whole numbers are exact.
        k.z = x == 100 ? 100.0f : 0.0f;
        k.time = t;
        keys.push_back(k);
        x += 100;
    }
    return keys;
}

TEST_F(NumberedEffectsTest, APathNeedsThreeKeysInAscendingTimeEndingAboveZero)
{
    // The table feeds both the check itself and the maker that relies on it, so the two cannot
    // drift apart. Times may start below zero, as in {-20, -10, 5}; just the last one has to be
    // above it.
    const struct
    {
        std::vector<PATHKEY> keys;
        bool usable;
    } cases[] = {
        {Keys({}), false},
        {Keys({0}), false},
        {Keys({0, 60}), false},
        {Keys({0, 60, 120}), true},
        {Keys({-20, -10, 5}), true},
        {Keys({-20, -10, 0}), false},    // nothing to loop over
        {Keys({0, 60, 60, 120}), false}, // equal neighbours
        {Keys({0, 120, 60}), false},
        {Keys({0, 1, 2, 3, 4, 5}), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keys.size());
        EXPECT_EQ(CLayerDrawEffect005::IsUsablePath(c.keys), c.usable);
        // Declared inside the loop so that the count belongs to this case alone.
        vexatest::CapturedWarnings warnings;
        EFFECTSETUP setup;
        setup.number = 5;
        setup.keys = c.keys;
        const auto effect = MakeLayerEffect3To7(setup);
        // The maker answers an unusable path with a null pointer and exactly one warning, and a
        // usable one with an effect and no warning.
        EXPECT_EQ(effect != nullptr, c.usable);
        EXPECT_EQ(warnings.Lines().size(), c.usable ? 0u : 1u);
    }
}

TEST_F(NumberedEffectsTest, TheModelLoopsOverThePathAndGrowsOver400Frames)
{
    CLayerDrawEffect005 effect;
    effect.Setup(Keys({0, 60, 120}));
    WaitLoaded(effect);
    EXPECT_EQ(effect.GetFrame(), 0);
    EXPECT_FLOAT_EQ(effect.GetScale(), 0.1f);
    for (int frame = 1; frame <= 1000; ++frame)
    {
        effect.Update();
        // The last key's time is the length of the loop and is itself never reported: after update
        // 119 comes frame 0, not 120.
        ASSERT_EQ(effect.GetFrame(), frame % 120);
        // The growth does not wrap with the path. After 200 updates the path is at frame 80 of its
        // second round, while the scale is halfway: 0.1 + 0.2 * 200 / 400 = 0.2.
        if (frame == 200)
        {
            EXPECT_FLOAT_EQ(effect.GetScale(), 0.2f);
        }
    }
    // The scale stopped growing at update 400; the 600 updates since then have left it at 0.3.
    EXPECT_FLOAT_EQ(effect.GetScale(), 0.3f);
}

TEST_F(NumberedEffectsTest, TheHeadingAtFrameZeroExtendsTheStartBackwards)
{
    // The path turns from +x +z to +x -z; wrapping to its end at frame 0 would head along -z.
    CLayerDrawEffect005 effect;
    const std::vector<PATHKEY> keys = Keys({0, 60, 120});
    effect.Setup(keys);
    WaitLoaded(effect);
    float p1[3], p0[3];
    GetCatmullRomPoint(3, keys.data(), p1, 0);
    // Time -1 lies before the first key, so the curve is continued backwards past its start
    // instead of being taken from the loop's end.
    GetCatmullRomPoint(3, keys.data(), p0, -1);
    // The angle is measured in the ground plane from +x towards +z, so 0 heads along +x and a
    // quarter turn along +z.
    const float expected = std::atan2(p1[2] - p0[2], p1[0] - p0[0]);
    EXPECT_NEAR(effect.Heading(0), expected, 1e-5);
    EXPECT_GT(effect.Heading(0), 0.1f);
    // The last leg runs from (100, 100) back to (200, 0), so z falls and the heading is negative,
    // just as it is positive on the first leg.
    EXPECT_LT(effect.Heading(119), -0.1f);

    // The model's +z points along the travel, scaled by 0.1, and it stands at the path's point.
    for (const int frame : {0, 30, 90})
    {
        SCOPED_TRACE(frame);
        // The frame is an argument, so the matrix can be asked for anywhere on the path without
        // stepping. No update has run, so the scale is still the starting 0.1 for all three
        // frames.
        const Vexa::MATRIX4DF m = effect.World(frame);
        const float a = effect.Heading(frame);
        const Vexa::VECTOR3DF front = Transform(m, 0, 0, 1, 0), up = Transform(m, 0, 1, 0, 0);
        EXPECT_NEAR(front.x, 0.1f * std::cos(a), 1e-5);
        EXPECT_NEAR(front.y, 0, 1e-5);
        EXPECT_NEAR(front.z, 0.1f * std::sin(a), 1e-5);
        // The model's up axis keeps its full length of 0.1 in y, which leaves nothing for x or z:
        // the model turns but never tilts.
        EXPECT_NEAR(up.y, 0.1f, 1e-5);
        float p[3];
        GetCatmullRomPoint(3, keys.data(), p, static_cast<float>(frame));
        const Vexa::VECTOR3DF at = Transform(m, 0, 0, 0, 1);
        EXPECT_FLOAT_EQ(at.x, p[0]);
        EXPECT_FLOAT_EQ(at.z, p[2]);
    }
}

TEST_F(NumberedEffectsTest, AStandingPathHeadsAlongX)
{
    // Keys on one spot: the direction is the zero vector, which stays zero.
    std::vector<PATHKEY> keys = Keys({0, 60, 120});
    // The times still ascend, so the path stays usable although it has no extent.
    for (PATHKEY& k : keys)
        k.x = k.z = 5;
    CLayerDrawEffect005 effect;
    effect.Setup(keys);
    EXPECT_EQ(effect.Heading(10), 0);
    const Vexa::VECTOR3DF front = Transform(effect.World(10), 0, 0, 1, 0);
    EXPECT_NEAR(front.x, 0.1f, 1e-6);
    // The path's values do not depend on the files, so they were checked without waiting. Waiting
    // here has the loads finished before the effect and the files are destroyed.
    WaitLoaded(effect);
}

// ---- effect 6 ---------------------------------------------------------------------------------------

// Names the sounds the effect plays.
class ListeningIconRow : public CLayerDrawEffect006
{
public:
    std::vector<std::string> played;

protected:
    void PlaySound(Vexa::CSoundObject& sound) override
    {
        // The sounds are told apart by the address of the effect's own objects. Anything else is
        // noted as "?", which makes the comparisons with the expected list fail.
        played.push_back(&sound == &GetAppearSound() ? "appear" : &sound == &GetBreakSound() ? "break" : "?");
        // The base still plays the sound, so listening does not change how the effect runs.
        CLayerDrawEffect006::PlaySound(sound);
    }
};

// Steps until the state changes (at most limit frames); the number of updates it took.
int StepsToNextState(CLayerDrawEffect006& effect, int limit = 1000)
{
    // The state is read before the first update, and the update that changes it is counted too, so
    // a result of 1 means the very next update did it.
    const int state = effect.GetState();
    for (int n = 1; n <= limit; ++n)
    {
        effect.Update();
        if (effect.GetState() != state)
            return n;
    }
    // No change within the limit. -1 cannot be mistaken for a count, since those start at 1.
    return -1;
}

TEST_F(NumberedEffectsTest, TheIconRowSlidesInBurstsItsLeftmostAndFadesOut)
{
    ListeningIconRow effect;
    effect.Setup(3);
    WaitLoaded(effect);
    // The files are in, yet the state moves on only in an update.
    EXPECT_EQ(effect.GetState(), CLayerDrawEffect006::STATE_LOADING);

    effect.Update();
    ASSERT_EQ(effect.GetState(), CLayerDrawEffect006::STATE_SLIDE);
    ASSERT_EQ(effect.GetIcons().size(), 3u);
    // The row is laid out from its right end at 772 with 45 between icons, so the leftmost of
    // three is at 772 - 2 * 45 = 682.
    const int xs[3] = {682, 727, 772};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(effect.GetIcons()[static_cast<std::size_t>(k)].x, xs[k]);
        EXPECT_EQ(effect.GetIcons()[static_cast<std::size_t>(k)].y, 67);
    }
    EXPECT_EQ(effect.GetSlide().GetValue(), -100);
    EXPECT_EQ(effect.GetDim().GetValue(), 0);
    EXPECT_EQ(effect.played, std::vector<std::string>{"appear"});

    EXPECT_EQ(StepsToNextState(effect), 36);
    EXPECT_EQ(effect.GetState(), CLayerDrawEffect006::STATE_WAIT);
    EXPECT_EQ(effect.GetSlide().GetValue(), 0);
    EXPECT_EQ(effect.GetDim().GetValue(), 127);

    // 59 updates, one short of the burst, so that the seeding below falls directly before the
    // update that draws.
    for (int n = 1; n < 60; ++n)
        effect.Update();
    ASSERT_EQ(effect.GetState(), CLayerDrawEffect006::STATE_WAIT);
    // Sixteen fragments take two words apiece, the sideways speed first and then the upward one.
    const std::vector<unsigned int> w = WordsOfSeedOne(32);
    effect.Update(); // the 60th frame: the burst
    ASSERT_EQ(effect.GetState(), CLayerDrawEffect006::STATE_BURST);
    EXPECT_EQ(effect.GetTimer(), 180);
    ASSERT_EQ(effect.GetIcons().size(), 2u);
    EXPECT_EQ(effect.GetIcons()[0].x, 727);
    EXPECT_EQ(effect.played, (std::vector<std::string>{"appear", "break"}));
    // A copy of the starting values, needed after the fall, when the effect's own fragments have
    // moved.
    const std::vector<EFFECTFRAGMENT> burst = effect.GetFragments();
    ASSERT_EQ(burst.size(), 16u);
    for (int n = 0; n < 16; ++n)
    {
        SCOPED_TRACE(n);
        const EFFECTFRAGMENT& f = burst[static_cast<std::size_t>(n)];
        // Fragment 6, for example, has i = 10 and j = 20: it is cut from (10, 20) of the icon and
        // starts at (-5, 5) from the icon's centre, at screen (677, 72).
        const int i = n / 4 * 10, j = n % 4 * 10; // i the outer loop
        // The offsets can only be -15, -5, 5 or 15, never 0, so the length divided by below is
        // never 0 either.
        const float lx = static_cast<float>(i - 15), ly = static_cast<float>(j - 15);
        const float nx = lx / std::sqrt(lx * lx + ly * ly);
        EXPECT_EQ(f.x, 682 + lx);
        EXPECT_EQ(f.y, 67 + ly);
        EXPECT_FLOAT_EQ(f.vx, static_cast<float>(Range(w[static_cast<std::size_t>(2 * n)], 5000, 1000)) * nx /
                                  1000);
        // Screen y grows downwards, so a negative speed throws the fragment up, at 8 to 15 pixels
        // a frame.
        EXPECT_FLOAT_EQ(
            f.vy, static_cast<float>(Range(w[static_cast<std::size_t>(2 * n + 1)], -8000, -15000)) / 1000);
        EXPECT_GE(f.vy, -15);
        EXPECT_LT(f.vy, -8);
        EXPECT_EQ(f.sx, i);
        EXPECT_EQ(f.sy, j);
        EXPECT_EQ(f.sw, 10);
        EXPECT_EQ(f.sh, 10);
        // Away from the icon's centre sideways.
        EXPECT_GT(f.vx * lx, 0);
    }

    // 181 frames of falling, the last one's move included.
    EXPECT_EQ(StepsToNextState(effect), 181);
    EXPECT_EQ(effect.GetState(), CLayerDrawEffect006::STATE_FADE);
    for (std::size_t n = 0; n < 16; ++n)
    {
        const EFFECTFRAGMENT &a = burst[n], &b = effect.GetFragments()[n];
        EXPECT_NEAR(b.x, a.x + 181 * a.vx, 0.01);
        // A fragment moves first and gains 1 of falling speed afterwards, so its 181 moves add 0 +
        // 1 + ... + 180 = 181 * 180 / 2 = 16290 to y, though its speed ends 181 higher. The
        // tolerance covers rounding summed over the moves.
        EXPECT_NEAR(b.y, a.y + 181 * a.vy + 181 * 180 / 2, 0.05);
        EXPECT_FLOAT_EQ(b.vy, a.vy + 181);
    }
    EXPECT_EQ(effect.GetDim().GetValue(), 127);
    EXPECT_EQ(effect.GetLabelAlpha().GetValue(), 255);

    for (int n = 0; n < 18; ++n)
        effect.Update();
    // Halfway through the 36 frames of fading, 127 and 255 have come to 63.5 and 127.5, rounded
    // down.
    EXPECT_EQ(effect.GetDim().GetValue(), 63);
    EXPECT_EQ(effect.GetIcons()[0].alpha.GetValue(), 127);
    // 18 more updates finish the fade; the 500 after them show that the values stay at zero and no
    // further state follows.
    for (int n = 0; n < 18 + 500; ++n)
        effect.Update();
    EXPECT_EQ(effect.GetState(), CLayerDrawEffect006::STATE_FADE);
    EXPECT_EQ(effect.GetDim().GetValue(), 0);
    EXPECT_EQ(effect.GetLabelAlpha().GetValue(), 0);
    for (const EFFECTICON& icon : effect.GetIcons())
        EXPECT_EQ(icon.alpha.GetValue(), 0);
    EXPECT_EQ(effect.played.size(), 2u);
}

TEST_F(NumberedEffectsTest, AnEmptyIconRowKeepsItsTimingsAndBurstsNothing)
{
    // A negative count behaves like zero. One icon is the smallest row that bursts, and it leaves
    // the row empty as well.
    for (const int count : {0, -3, 1})
    {
        SCOPED_TRACE(count);
        ListeningIconRow effect;
        effect.Setup(count);
        WaitLoaded(effect);
        EXPECT_EQ(StepsToNextState(effect), 1);
        EXPECT_EQ(effect.GetIcons().size(), count == 1 ? 1u : 0u);
        EXPECT_EQ(StepsToNextState(effect), 36);
        // Seeded before the wait, so that the words used up by the burst can be told afterwards.
        Vexa::SeedRandom(1);
        EXPECT_EQ(StepsToNextState(effect), 60);
        EXPECT_EQ(effect.GetTimer(), 180);
        EXPECT_TRUE(effect.GetIcons().empty());
        if (count == 1)
        {
            EXPECT_EQ(effect.GetFragments().size(), 16u);
            // A single icon stands at the row's right end, 772, and its first fragment 15 to the
            // left of that, at 757.
            EXPECT_EQ(effect.GetFragments()[0].x, 772 - 15);
            EXPECT_EQ(effect.played, (std::vector<std::string>{"appear", "break"}));
        }
        else
        {
            EXPECT_TRUE(effect.GetFragments().empty());
            EXPECT_EQ(effect.played, std::vector<std::string>{"appear"});
            // Nothing was drawn from the generator.
            const unsigned int next = Vexa::GetRandom32();
            // The word has to be taken before this call, which seeds anew. It equals the first
            // word of the seed only if the burst drew none.
            EXPECT_EQ(next, WordsOfSeedOne(1)[0]);
        }
        EXPECT_EQ(StepsToNextState(effect), 181);
        EXPECT_EQ(StepsToNextState(effect, 300), -1) << "the fade state is the last";
        EXPECT_EQ(effect.GetDim().GetValue(), 0);
    }
}

TEST_F(NumberedEffectsTest, AnOversizedIconRowIsCutWithAWarning)
{
    vexatest::CapturedWarnings warnings;
    CLayerDrawEffect006 effect;
    effect.Setup(2000000000);
    // The count is cut in Setup already, before any icon is made for it.
    EXPECT_EQ(effect.GetCount(), CLayerDrawEffect006::MAX_COUNT);
    EXPECT_EQ(warnings.Lines().size(), 1u);
    WaitLoaded(effect);
    effect.Update();
    EXPECT_EQ(effect.GetIcons().size(), static_cast<std::size_t>(CLayerDrawEffect006::MAX_COUNT));
    // The row still ends at 772, so a longer row grows to the left.
    EXPECT_EQ(effect.GetIcons().back().x, 772);
}

TEST_F(NumberedEffectsTest, TheIconRowPlaysItsTwoSoundsOnTheSoundCore)
{
    CLayerDrawEffect006 effect;
    effect.Setup(2);
    WaitLoaded(effect);
    // Takes away the lines logged up to here, so that the counts below start from nothing.
    m_Files.sounds.Pass();
    const auto plays = [this]
    {
        int n = 0;
        for (const std::string& line : m_Files.sounds.Pass())
            n += line.find(" play") != std::string::npos ? 1 : 0;
        return n;
    };
    effect.Update();
    EXPECT_EQ(plays(), 1);
    // The first update, 36 of sliding and 59 of waiting come to 96, all silent but the first; the
    // 97th is the burst.
    for (int n = 0; n < 95; ++n)
        effect.Update();
    EXPECT_EQ(plays(), 0);
    effect.Update();
    EXPECT_EQ(effect.GetState(), CLayerDrawEffect006::STATE_BURST);
    EXPECT_EQ(plays(), 1);
}

// ---- effect 7 ---------------------------------------------------------------------------------------

TEST_F(NumberedEffectsTest, CardsAreCentredOn400With130BetweenThem)
{
    // Card i of n stands at 400 + 130 * (i - (n - 1) / 2): for two cards that is 400 - 65 = 335
    // and 400 + 65 = 465.
    const struct
    {
        int count;
        std::vector<int> xs;
    } cases[] = {{0, {}}, {1, {400}}, {2, {335, 465}}, {3, {270, 400, 530}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        std::vector<Vexa::mstring> names;
        for (int i = 0; i < c.count; ++i)
            names.push_back(A(i % 2 ? "card\\b.png" : "card\\a.png"));
        CLayerDrawEffect007 effect;
        effect.Setup(names);
        if (c.count == 0)
        {
            EXPECT_FALSE(effect.IsLoading()) << "nothing loads";
        }
        WaitLoaded(effect);
        ASSERT_EQ(effect.GetCardCount(), c.xs.size());
        for (std::size_t i = 0; i < c.xs.size(); ++i)
        {
            EXPECT_EQ(effect.GetCard(i).x, c.xs[i]);
            EXPECT_EQ(effect.GetCard(i).picture.GetFileName(), names[i]);
        }
    }
}

TEST_F(NumberedEffectsTest, CardsRiseTurningTwiceIn48FramesAndStay)
{
    CLayerDrawEffect007 effect;
    effect.Setup({A("card\\a.png"), A("card\\b.png")});
    WaitLoaded(effect);
    // In 48 frames y goes from -200 to 300 and the angle through two full turns, -4 pi. After one
    // frame y is -200 + 500 / 48 = -189.6, rounded down to -190, and the angle is -4 pi / 48 =
    // -0.2618.
    const struct
    {
        int frame, y;
        float angle;
    } rows[] = {{0, -200, 0},
                {1, -190, -0.2617994f},
                {24, 50, -6.2831855f},
                {48, 300, -12.566371f},
                {500, 300, -12.566371f}};
    int frame = 0;
    for (const auto& row : rows)
    {
        // The frame count carries over from row to row, so the rows have to be in ascending order
        // of frame.
        for (; frame < row.frame; ++frame)
            effect.Update();
        for (std::size_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(effect.GetCard(i).y.GetValue(), row.y) << row.frame;
            EXPECT_NEAR(effect.GetCard(i).angle.GetValue(), row.angle, 1e-5) << row.frame;
        }
    }
}

// ---- the holder -------------------------------------------------------------------------------------

// The holder with its built-in maker.
using EffectHolderTest = NumberedEffectsTest;

TEST_F(EffectHolderTest, TheArgumentsReachTheEffects)
{
    Vexa::CDataTag cards;
    cards.AddString(A("card\\a.png"));
    cards.AddString(A("card\\b.png"));
    cards.AddString(A("card\\a.png"));
    CLayerDrawEffect seven;
    seven.Create(7, cards);
    // The cast yields null for an effect of another class, so it checks both that an effect was
    // made and that the number chose the right one.
    auto* held = dynamic_cast<CLayerDrawEffect007*>(seven.GetEffect().get());
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->GetCardCount(), 3u);
    EXPECT_EQ(held->GetCard(1).picture.GetFileName(), A("card\\b.png"));

    Vexa::CDataTag count;
    count.AddInt(4);
    CLayerDrawEffect six;
    six.Create(6, count);
    auto* row = dynamic_cast<CLayerDrawEffect006*>(six.GetEffect().get());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetCount(), 4);

    CLayerDrawEffect four;
    four.Create(4, Vexa::CDataTag());
    EXPECT_NE(dynamic_cast<CLayerDrawEffect004*>(four.GetEffect().get()), nullptr);

    // A path of two keys leaves the holder empty (with a warning); it still keeps number and arguments.
    vexatest::CapturedWarnings warnings;
    Vexa::CDataTag path;
    // Four numbers make a key, in the order x, y, z, time: here (0, 0, 0) at 0 and (100, 0, 0) at
    // 60.
    for (int v : {0, 0, 0, 0, 100, 0, 0, 60})
        path.AddInt(v);
    CLayerDrawEffect five;
    five.Create(5, path);
    EXPECT_EQ(five.GetEffect(), nullptr);
    EXPECT_EQ(five.GetNumber(), 5);
    EXPECT_EQ(five.GetArguments().GetCount(), 8);
    EXPECT_EQ(warnings.Lines().size(), 1u);
    path.AddInt(200);
    path.AddInt(0);
    path.AddInt(0);
    path.AddInt(120);
    // The third key makes the path usable, and the same holder can be created again after the
    // failed attempt.
    five.Create(5, path);
    EXPECT_NE(dynamic_cast<CLayerDrawEffect005*>(five.GetEffect().get()), nullptr);

    // Effect 3 without a roster maker makes nothing.
    const RosterEffectMaker roster = SetRosterEffectMaker(nullptr);
    CLayerDrawEffect three;
    three.Create(3, Vexa::CDataTag());
    EXPECT_EQ(three.GetEffect(), nullptr);
    // The maker is shared by the whole program, so the previous one, handed back when it was
    // replaced, is put back for other tests.
    SetRosterEffectMaker(roster);
}

TEST_F(EffectHolderTest, ARestoredEffectIsRemadeAndSteppedToItsFrame)
{
    // The holder as the layer kind's drawable, for this test only.
    RegisterLayerDraw(LAYERTYPE_EFFECT, [] { return boost::shared_ptr<ILayerDraw>(new CLayerDrawEffect()); });
    struct Unregister
    {
        // Done in a destructor because a failed ASSERT returns from the test early, and the
        // registration would otherwise outlast it.
        ~Unregister() { RegisterLayerDraw(LAYERTYPE_EFFECT, nullptr); }
    } unregister;
    const struct
    {
        // The effect is stepped once for each frame since its creation, but at most 300 times:
        // 1000 frames give 300 steps, so path frame 300 % 120 = 60 and scale 0.1 + 0.2 * 300 / 400
        // = 0.25.
        int createFrame, steps;
    } cases[] = {{0, 0}, {20, 20}, {1000, 300}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.createFrame);
        CScriptLayer layer;
        // The twelve arguments are three keys of x, y, z and time: (0, 0, 0) at 0, (100, 0, 100)
        // at 60 and (200, 0, 0) at 120.
        vexatest::LoadElement(
            "<layer><layertype>4</layertype><createframe>" + std::to_string(c.createFrame) +
                "</createframe><option><effectno>5</effectno>"
                "<effectarg>0</effectarg><effectarg>0</effectarg><effectarg>0</effectarg>"
                "<effectarg>0</effectarg><effectarg>100</effectarg><effectarg>0</effectarg>"
                "<effectarg>100</effectarg><effectarg>60</effectarg><effectarg>200</effectarg>"
                "<effectarg>0</effectarg><effectarg>0</effectarg><effectarg>120</effectarg>"
                "</option></layer>",
            [&](auto& r) { layer.Load(r); });
        auto* holder = dynamic_cast<CLayerDrawEffect*>(layer.GetDrawable().get());
        ASSERT_NE(holder, nullptr);
        auto* path = dynamic_cast<CLayerDrawEffect005*>(holder->GetEffect().get());
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->GetFrame(), c.steps % 120);
        EXPECT_FLOAT_EQ(path->GetScale(), 0.1f + 0.2f * static_cast<float>(c.steps) / 400);
    }
}

} // namespace

namespace
{

TEST(NumberedEffectsLoading, StripsAndCardsHoldStillWhileTheirPicturesLoad)
{
    layertest::EffectStorage storage;
    storage.Shelve("adv\\effect\\004\\parts01.png", 124, 6, [](int, int) { return 0xFFFFFFFFu; });
    storage.Shelve("card\\a.png", 180, 258, [](int, int) { return 0xFFFFFFFFu; });
    // Held before either Setup, which starts the loads; otherwise a picture could be ready before
    // the first update.
    layertest::EffectStorage::Hold(true);
    CLayerDrawEffect004 strips;
    strips.Setup();
    CLayerDrawEffect007 cards;
    cards.Setup({effecttest::A("card\\a.png")});
    for (int i = 0; i < 5; ++i)
    {
        strips.Update();
        cards.Update();
    }
    EXPECT_TRUE(strips.IsLoading());
    EXPECT_TRUE(cards.IsLoading());
    EXPECT_TRUE(strips.GetLines().empty());
    // The card's rise has not begun: updates during loading do not count towards its 48 frames.
    EXPECT_EQ(cards.GetCard(0).y.nowstep, 0);
    layertest::EffectStorage::Hold(false);
    effecttest::WaitLoaded(strips);
    effecttest::WaitLoaded(cards);
    strips.Update();
    cards.Update();
    // One update after loading brings the first strip and the card's first step, so the five held
    // updates are not made up for.
    EXPECT_EQ(strips.GetLines().size(), 1u);
    EXPECT_EQ(cards.GetCard(0).y.nowstep, 1);
}

} // namespace
