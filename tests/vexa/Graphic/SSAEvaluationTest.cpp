/*
 * Checks the playback arithmetic of SSA animations, from single key tracks up to whole posed
 * frames. The curve, integer and colour tests hand key lists straight to the evaluators, so a
 * failure there points at the interpolation alone. The tests on whole parts build an ssawriter
 * animation, write it to bytes, read those back into a CSSAFile and evaluate one frame, so they
 * also need writer and reader to agree. Expected numbers are worked out by hand or by a
 * double-precision reference, then compared within a small tolerance where floats are involved.
 */
#include "vexa/Graphic/SSAEvaluation.h"

#include "SsaTestFiles.h"
#include "vexa/Auxiliary/Literal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using Key = Vexa::CSSAFile::KEYFRAME;

// Goes through the written bytes instead of filling a CSSAFile by hand, so a track that the writer
// or the reader drops shows up as a wrong part state.
Vexa::CSSAFile Load(const ssawriter::Animation& a)
{
    return ssatest::Load(ssawriter::Write(a));
}

// The 32 x 16 rectangle is wider than it is high, so swapped width and height can't pass. A parent
// of -1 makes a root; a child must be named both in its parent's list and by its own parent id.
ssawriter::Part MakePart(int id, int parent, std::vector<int> children = {})
{
    return ssatest::MakePart(id, parent, std::move(children), 32, 16);
}

// Copies the evaluated list into a vector so that tests can index it. The order is kept, and it
// matters: states come out by ascending priority, not by part id.
std::vector<Vexa::SSAPARTSTATE> States(const Vexa::CSSAFile& file, int frame, bool mirrorY = false)
{
    Vexa::SSAPARTSTATELIST list;
    Vexa::EvaluateSSAFrame(file, frame, list, mirrorY);
    return std::vector<Vexa::SSAPARTSTATE>(list.begin(), list.end());
}

// The meaning of p0 to p3 depends on the kind. Kind 2 (Hermite) takes p1 and p3 as values from
// which the start and end key values are subtracted to get the tangents. Kind 3 (Bezier) takes
// (p0, p1) as an offset from the start key and (p2, p3) as an offset from the end key.
Key K(int frame, float value, int kind = 0, float p0 = 0, float p1 = 0, float p2 = 0, float p3 = 0)
{
    return Key{frame, value, {kind, p0, p1, p2, p3}};
}

// Reference Bezier: the same 8-step bisection in double precision.
double BezierReference(double x, double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                       double y3)
{
    // Cubic Bernstein form: a and d are the end points and are reached exactly at s = 0 and s = 1,
    // bb and c only pull the curve towards them.
    auto b = [](double s, double a, double bb, double c, double d)
    {
        return a * (1 - s) * (1 - s) * (1 - s) + 3 * bb * s * (1 - s) * (1 - s) + 3 * c * s * s * (1 - s) +
               d * s * s * s;
    };
    // The step is halved before use, so the moves are 0.25, 0.125 and so on down to 1/512, and s
    // ends within 1/512 of the solution. This needs x to rise with s, which holds while the
    // control points don't fold the curve back in time.
    double s = 0.5, step = 0.5;
    for (int i = 0; i < 8; ++i)
    {
        step /= 2;
        s += b(s, x0, x1, x2, x3) > x ? -step : step;
    }
    // The s found for the time x is put into the value polynomial; the leftover error in s
    // therefore becomes an error in the value. The step count must match the evaluator's for the
    // results to agree within 1e-4.
    return b(s, y0, y1, y2, y3);
}

TEST(SSAEvaluation, ValueTracksByCurveKind)
{
    struct Case
    {
        const char* name;
        std::vector<Key> keys;
        int frame;
        double expected;
    };
    const double t = 0.25; // frame 5 between keys at 0 and 20
    // At t = 0.25 the four terms are 8.4375, -0.84375, 4.6875 and 1.5, which sum to 13.78125,
    // against 15 for a straight line.
    const double hermite = (2 * t * t * t - 3 * t * t + 1) * 10 + (t * t * t - 2 * t * t + t) * (4 - 10) +
                           (3 * t * t - 2 * t * t * t) * 30 + (t * t * t - t * t) * (-2 - 30);
    // The kind of the segment's first key picks the curve, and frames outside the keys hold the
    // nearest end value. With unsorted frames the list position decides: for keys at 0, 20, 10 and
    // frame 15, the key at 10 is the last one in the list not past 15, and nothing follows it, so
    // its 100 holds. For 0, 30, 10, 20 the same search lands on 10 and interpolates towards the
    // next entry, 20.
    const Case cases[] = {
        {"no keys", {}, 7, 0},
        {"one key, before it", {K(10, 3)}, 0, 3},
        {"one key, after it", {K(10, 3)}, 50, 3},
        {"before the first key", {K(4, 2), K(8, 6, 1)}, 0, 2},
        {"at the last key", {K(0, 2, 1), K(8, 6, 1)}, 8, 6},
        {"after the last key", {K(0, 2, 1), K(8, 6, 1)}, 100, 6},
        {"step", {K(0, 10, 0), K(20, 30)}, 19, 10},
        {"linear", {K(0, 10, 1), K(20, 30)}, 5, 15},
        {"linear, negative", {K(-10, 0, 1), K(10, -40)}, 0, -20},
        {"hermite", {K(0, 10, 2, 0, 4, 0, -2), K(20, 30)}, 5, hermite},
        {"hermite that moves linearly", {K(0, 10, 2, 0, 30, 0, 50), K(20, 30)}, 5, 15},
        {"bezier",
         {K(0, 10, 3, 4, 12, -6, -3), K(20, 30)},
         7,
         BezierReference(7, 0, 10, 4, 22, 14, 27, 20, 30)},
        {"second segment", {K(0, 0, 1), K(10, 10, 1), K(20, 30)}, 15, 20},
        {"equal frames take the later key", {K(0, 0, 1), K(10, 5, 1), K(10, 50, 1), K(20, 70)}, 10, 50},
        {"curve kind out of range acts as a step", {K(0, 10, 7), K(20, 30)}, 10, 10},
        {"negative curve kind acts as a step", {K(0, 10, -1), K(20, 30)}, 10, 10},
        {"frames not ascending: the last key at or before", {K(0, 0, 1), K(20, 20, 1), K(10, 100)}, 15, 100},
        {"frames not ascending: between later keys",
         {K(0, 0, 1), K(30, 30, 1), K(10, 10, 1), K(20, 20)},
         15,
         15},
        {"frames not ascending: before all", {K(30, 1), K(20, 2)}, 5, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The tolerance covers the gap between the double-precision expectation and a
        // single-precision result.
        EXPECT_NEAR(Vexa::EvaluateSSAValue(c.keys, c.frame), c.expected, 1e-4);
    }
}

TEST(SSAEvaluation, BezierThatMovesLinearlyWithinTheBisectionError)
{
    // p0 = (20 - 0) / 3, p1 = (30 - 10) / 3, p2 = -p0, p3 = -p1: a straight line.
    const std::vector<Key> keys = {K(0, 10, 3, 20.0f / 3, 20.0f / 3, -20.0f / 3, -20.0f / 3), K(20, 30)};
    // On this line the value is 10 + 20 * s, so an error of 1/512 in s shifts it by up to 20/512,
    // about 0.04. A tighter bound would fail although the bisection works as intended.
    for (int f = 0; f <= 20; ++f)
        EXPECT_NEAR(Vexa::EvaluateSSAValue(keys, f), 10 + f, 20.0 / 512 + 1e-4) << f;
}

TEST(SSAEvaluation, IntegerTracksStep)
{
    using IK = Vexa::CSSAFile::KEYVALUE;
    EXPECT_EQ(Vexa::EvaluateSSAInt({}, 3), 0);
    // Before its first key an integer track already has that key's value, and an empty track gives
    // 0.
    EXPECT_EQ(Vexa::EvaluateSSAInt({IK{5, 7}}, 0), 7);
    const std::vector<IK> keys = {{2, 1}, {5, 0}, {9, 3}};
    EXPECT_EQ(Vexa::EvaluateSSAInt(keys, 0), 1);
    EXPECT_EQ(Vexa::EvaluateSSAInt(keys, 4), 1);
    EXPECT_EQ(Vexa::EvaluateSSAInt(keys, 5), 0);
    EXPECT_EQ(Vexa::EvaluateSSAInt(keys, 100), 3);
    // As with the value tracks, list order decides: at frame 6 the key at 4 stands last in the
    // list and isn't past 6, so it wins over the key at 0.
    EXPECT_EQ(Vexa::EvaluateSSAInt({{0, 1}, {8, 2}, {4, 3}}, 6), 3);
}

// count is a code, not a number of colours: 0 means none, 1 one colour for all four corners, 2
// four separate colours. The resulting colorMode is operation + 1 wherever a colour applies.
Vexa::CSSAFile::KEYCOLOR CK(int frame, int count, int operation, int kind, std::uint32_t c0,
                            std::uint32_t c1 = 0, std::uint32_t c2 = 0, std::uint32_t c3 = 0)
{
    Vexa::CSSAFile::KEYCOLOR k;
    k.frame = frame;
    k.count = count;
    k.operation = operation;
    k.curve.kind = kind;
    k.colors[0] = c0;
    k.colors[1] = c1;
    k.colors[2] = c2;
    k.colors[3] = c3;
    return k;
}

TEST(SSAEvaluation, ColourTracks)
{
    struct Case
    {
        const char* name;
        std::vector<Vexa::CSSAFile::KEYCOLOR> keys;
        int frame;
        int mode;
        std::uint32_t colors[4];
    };
    const std::uint32_t W = 0xFFFFFFFFu;
    // Before the first key the part stays white with mode 0, unlike value tracks, which take the
    // first key early. Between two keys a side without colour borrows the other side's RGB with
    // alpha 0, so 0xFF204060 fading out is 0x80204060 halfway: 127.5 becomes 0x80 and the RGB
    // stays put. Two keys without colour still give the operation's mode, with zero colours. In
    // "four to one" the single end colour serves all four corners, and three of them start from 0.
    const Case cases[] = {
        {"no keys", {}, 3, 0, {W, W, W, W}},
        {"before the first key", {CK(10, 1, 1, 0, 0x80FF0000u)}, 9, 0, {W, W, W, W}},
        {"at the only key, one colour",
         {CK(10, 1, 1, 0, 0x80FF0000u)},
         10,
         2,
         {0x80FF0000u, 0x80FF0000u, 0x80FF0000u, 0x80FF0000u}},
        {"after the last key, four colours", {CK(0, 2, 3, 0, 1, 2, 3, 4)}, 5, 4, {1, 2, 3, 4}},
        {"after the last key, no colour", {CK(0, 0, 3, 0, 1)}, 5, 0, {W, W, W, W}},
        {"count out of range counts as none", {CK(0, 5, 2, 0, 0x12345678u)}, 5, 0, {W, W, W, W}},
        {"one colour fading out",
         {CK(0, 1, 0, 1, 0xFF204060u), CK(10, 0, 0, 0, 0)},
         5,
         1,
         {0x80204060u, 0x80204060u, 0x80204060u, 0x80204060u}},
        {"one to one",
         {CK(0, 1, 1, 1, 0xFF000000u), CK(10, 1, 0, 0, 0xFFFF00FFu)},
         5,
         2,
         {0xFF800080u, 0xFF800080u, 0xFF800080u, 0xFF800080u}},
        {"none to four fades in",
         {CK(0, 0, 2, 1, 0), CK(4, 2, 0, 0, 0xFF000000u, 0xFFFFFFFFu, 0xC8102030u, 0)},
         2,
         3,
         {0x80000000u, 0x80FFFFFFu, 0x64102030u, 0}},
        {"four to one",
         {CK(0, 2, 0, 1, 0xFF000000u, 0, 0, 0), CK(10, 1, 0, 0, 0xFFFFFFFFu)},
         5,
         1,
         {0xFF808080u, 0x80808080u, 0x80808080u, 0x80808080u}},
        {"none to none", {CK(0, 0, 0, 1, 0), CK(10, 0, 0, 0, 0)}, 5, 1, {0, 0, 0, 0}},
        {"step holds the start",
         {CK(0, 1, 0, 0, 0xFF000000u), CK(10, 1, 0, 0, 0xFFFFFFFFu)},
         9,
         1,
         {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u}},
        {"unknown curve kind holds the start",
         {CK(0, 1, 0, 9, 0xFF000000u), CK(10, 1, 0, 0, 0xFFFFFFFFu)},
         9,
         1,
         {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vexa::SSAPARTSTATE s;
        Vexa::EvaluateSSAColor(c.keys, c.frame, s);
        EXPECT_EQ(s.colorMode, c.mode);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(s.colors[i], c.colors[i]) << i;
    }
}

TEST(SSAEvaluation, ColourCurveThatOvershootsStaysWithinItsBytes)
{
    Vexa::CSSAFile::KEYCOLOR k0 = CK(0, 1, 0, 2, 0xFF808080u);
    // Taking the weight from 0 to 1 by the Hermite form used above, t = 0.3 gives 0.735 + 0.216 +
    // 0.063 = 1.014. A channel going from 128 to 255 would reach about 256.8, which has to be held
    // at 255 so that it neither wraps nor spills into the next channel.
    k0.curve.p1 = 5; // a Hermite weight far above 1
    Vexa::SSAPARTSTATE s;
    Vexa::EvaluateSSAColor({k0, CK(10, 1, 0, 0, 0xFFFFFFFFu)}, 3, s);
    EXPECT_EQ(s.colors[0], 0xFFFFFFFFu);
}

// Expects sixteen values row by row, with the translation in the last row. The iterator isn't
// checked against the end, so a shorter list would be read past its end.
void ExpectMatrix(const Vexa::MATRIX4DF& m, std::initializer_list<float> rows)
{
    auto it = rows.begin();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j, ++it)
            EXPECT_NEAR(m.m[i][j], *it, 1e-4) << i << "," << j;
}

TEST(SSAEvaluation, PartStateFromItsTracks)
{
    ssawriter::Animation a;
    ssawriter::Part p = MakePart(0, -1);
    p.left = 4;
    p.top = 8;
    p.right = 36;
    p.bottom = 24;
    p.originX = 3;
    p.originY = 5;
    // One key at frame 0 holds for the whole animation, so this test is about how the tracks are
    // combined and not about interpolation. Distinct values keep a mixed-up pair of tracks from
    // passing.
    p.posx = {{0, 10, {}}};
    p.posy = {{0, 20, {}}};
    p.angle = {{0, 0.5f, {}}};
    p.scalex = {{0, 2, {}}};
    p.scaley = {{0, 3, {}}};
    p.tran = {{0, 0.25f, {}}};
    p.prio = {{0, 7, {}}};
    p.flipV = {{0, 1}};
    a.parts = {p};
    const Vexa::CSSAFile f = Load(a);

    const auto states = States(f, 0);
    ASSERT_EQ(states.size(), 1u);
    const Vexa::SSAPARTSTATE& s = states[0];
    EXPECT_EQ(s.x, 4);
    EXPECT_EQ(s.y, 8);
    // Width and height are differences of the edges: 36 - 4 = 32 and 24 - 8 = 16.
    EXPECT_EQ(s.width, 32);
    EXPECT_EQ(s.height, 16);
    EXPECT_EQ(s.originX, 3);
    EXPECT_EQ(s.originY, 5);
    EXPECT_FLOAT_EQ(s.priority, 7);
    EXPECT_FLOAT_EQ(s.alpha, 0.25f);
    EXPECT_FALSE(s.hidden);
    EXPECT_EQ(s.flip, 2);
    EXPECT_EQ(s.colorMode, 0);
    const float c = std::cos(0.5f), sn = std::sin(0.5f);
    // Scale, rotation about z by -angle, translation.
    ExpectMatrix(s.matrix, {2 * c, -2 * sn, 0, 0, 3 * sn, 3 * c, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1});

    // Mirroring flips y before and after the part's own matrix: the two rotation terms and the y
    // translation change sign, while both scales stay positive, so the picture itself isn't turned
    // upside down.
    const auto mirrored = States(f, 0, true);
    ExpectMatrix(mirrored[0].matrix, {2 * c, 2 * sn, 0, 0, -3 * sn, 3 * c, 0, 0, 0, 0, 1, 0, 10, -20, 0, 1});
}

TEST(SSAEvaluation, MissingScaleAndOpacityMakeAPartInvisible)
{
    ssawriter::Animation a;
    a.parts = {MakePart(0, -1)};
    // A new Part comes with scale and opacity keys, so they have to be cleared. An empty track
    // evaluates to 0, not to a neutral 1; the part collapses but keeps its entry in the list.
    a.parts[0].scalex.clear();
    a.parts[0].tran.clear();
    const auto states = States(Load(a), 0);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].matrix.m[0][0], 0.0f);
    EXPECT_EQ(states[0].alpha, 0.0f);
}

TEST(SSAEvaluation, NullPartMovesItsChildrenAndIsNotDrawn)
{
    ssawriter::Animation a;
    ssawriter::Part null = MakePart(0, -1, {1});
    null.type = ssawriter::PART_NULL;
    // At frame 5 the linear track is halfway from 100 to 200, hence 150. The child's 10 is doubled
    // by the parent's scale first: 10 * 2 + 150 = 170.
    null.posx = {{0, 100, {ssawriter::CURVE_LINEAR}}, {10, 200, {}}};
    null.scalex = {{0, 2, {}}};
    ssawriter::Part child = MakePart(1, 0, {2});
    child.posx = {{0, 10, {}}};
    ssawriter::Part grandchild = MakePart(2, 1);
    grandchild.posy = {{0, 5, {}}};
    a.parts = {null, child, grandchild};
    const Vexa::CSSAFile f = Load(a);

    const auto states = States(f, 5);
    // Three parts give two states. The grandchild stands at index 0 because, at equal priority,
    // descendants come before their ancestors.
    ASSERT_EQ(states.size(), 2u);
    // Child: (10, 0) scaled by 2 in x, then moved to x 150.
    ExpectMatrix(states[1].matrix, {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 170, 0, 0, 1});
    // Grandchild: (0, 5) through the child and the null part.
    ExpectMatrix(states[0].matrix, {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 170, 5, 0, 1});
}

TEST(SSAEvaluation, EqualPrioritiesKeepEvaluationOrder)
{
    ssawriter::Animation a;
    // Parts 0, 2 and 3 share the default priority 0, so their order must come from the walk
    // through the tree; an unstable sort could shuffle them.
    a.parts = {MakePart(0, -1, {2, 3}), MakePart(1, -1), MakePart(2, 0), MakePart(3, 0), MakePart(4, -1)};
    a.parts[4].prio = {{0, -1, {}}};
    a.parts[1].prio = {{0, 1, {}}};
    for (int i = 0; i < 5; ++i)
        a.parts[static_cast<std::size_t>(i)].left = i; // marks the part in its state
    const auto states = States(Load(a), 0);
    std::vector<int> order;
    for (const auto& s : states)
        order.push_back(s.x);
    // Priority -1 first, then the 0s (descendants before their ancestor), then priority 1.
    EXPECT_EQ(order, (std::vector<int>{4, 2, 3, 0, 1}));
}

TEST(SSAEvaluation, HiddenUntilTheFirstHideKey)
{
    ssawriter::Animation a;
    a.parts = {MakePart(0, -1)};
    // A plain integer track would already read 0, meaning shown, at frame 4. Visibility differs:
    // until its first key a part counts as hidden.
    a.parts[0].hide = {{5, 0}, {8, 1}};
    const Vexa::CSSAFile f = Load(a);
    EXPECT_TRUE(States(f, 4)[0].hidden);
    EXPECT_FALSE(States(f, 5)[0].hidden);
    EXPECT_TRUE(States(f, 8)[0].hidden);
}

TEST(SSAEvaluation, LengthAndFrameAtTime)
{
    ssawriter::Animation a;
    a.endFrame = 59;
    a.frameRate = 30;
    a.parts = {MakePart(0, -1)};
    a.parts[0].posx = {{0, 0, {ssawriter::CURVE_LINEAR}}, {59, 59, {}}};
    const Vexa::CSSAFile f = Load(a);
    // The end frame is included, so 0 to 59 are 60 frames; at 30 per second they last 2 seconds,
    // or 120 ticks of 1/60 second.
    EXPECT_EQ(Vexa::GetSSALength(f), 120);
    EXPECT_EQ(Vexa::GetSSAFrameAtTime(f, 60), 30);
    // Tick 61 is frame 30.5 and is cut down to 30.
    EXPECT_EQ(Vexa::GetSSAFrameAtTime(f, 61), 30);

    struct Case
    {
        int endFrame, rate, length;
    };
    // Length is (endFrame + 1) * 60 / rate, rounded down: 30 * 60 / 7 = 257.14 gives 257. The last
    // case needs wider arithmetic than 32-bit int, since adding 1 to 0x7FFFFFFF already overflows.
    for (const Case c :
         {Case{0, 60, 1}, Case{9, 24, 25}, Case{29, 7, 257}, Case{0x7FFFFFFF, 120, 0x40000000}})
    {
        Vexa::CSSAFile g;
        g.m_EndFrame = c.endFrame;
        g.m_FrameRate = c.rate;
        EXPECT_EQ(Vexa::GetSSALength(g), c.length) << c.endFrame << "/" << c.rate;
    }
}

} // namespace
