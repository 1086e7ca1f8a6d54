/*
 * Tests a curve through timed keys that is put together from a start, a middle and an end form.
 * GetCatmullRomPoint() picks the form by the first key later than the given time and runs it on
 * each axis. The tests repeat that choice and compare with the form functions, which are
 * themselves held against their formulas.
 */
#include "game/adv/layer/CatmullRom.h"

#include <gtest/gtest.h>

namespace
{

// Keys whose axes differ, so a wrong axis or key shows.
const PATHKEY KEYS[4] = {{0, 100, -5, 0}, {30, 140, 5, 10}, {90, 120, 20, 20}, {100, 60, 0, 30}};

float Axis(const PATHKEY& k, int a)
{
    return a == 0 ? k.x : a == 1 ? k.y : k.z;
}

TEST(CatmullRom, TheFirstLaterKeyPicksTheForm)
{
    struct CASE
    {
        float t;
        int form; // 0 start, 1 middle, 2 end
        int first;
        int earlier;
    };
    // A key at exactly t is not later, so 10 already belongs to the piece from key 1. If the first
    // later key is key 0 or 1 the start form is used, if it is the last key the end form,
    // otherwise the middle one.
    const CASE cases[] = {{5, 0, 0, 0},  {0, 0, 0, 0},  {-4, 0, 0, 0}, {15, 1, 0, 1},
                          {10, 1, 0, 1}, {25, 2, 1, 2}, {20, 2, 1, 2}, {29.5f, 2, 1, 2}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.t);
        float out[3] = {};
        EXPECT_EQ(GetCatmullRomPoint(4, KEYS, out, c.t), out);
        const PATHKEY* p = &KEYS[c.first];
        // For t = 15 this is (15 - 10) / 10 = 0.5; for t = -4 it is -0.4, so the start form runs
        // backwards past its first key.
        const float u = (c.t - static_cast<float>(KEYS[c.earlier].time)) /
                        static_cast<float>(KEYS[c.earlier + 1].time - KEYS[c.earlier].time);
        for (int a = 0; a < 3; ++a)
        {
            // p[3] is left to the middle branch: with first = 1 it would lie past the four keys.
            const float p0 = Axis(p[0], a), p1 = Axis(p[1], a), p2 = Axis(p[2], a);
            float expected = 0;
            if (c.form == 0)
                expected = CatmullRomStart(p0, p1, p2, u);
            else if (c.form == 1)
                expected = CatmullRomMiddle(p0, p1, p2, Axis(p[3], a), u);
            else
                expected = CatmullRomEnd(p0, p1, p2, u);
            EXPECT_EQ(out[a], expected) << "axis " << a;
        }
    }
}

TEST(CatmullRom, AKeysTimeGivesTheKey)
{
    // The last key is left out: at time 30 no key is later, and the first piece is used instead.
    for (int k = 0; k < 3; ++k)
    {
        float out[3] = {};
        GetCatmullRomPoint(4, KEYS, out, static_cast<float>(KEYS[k].time));
        EXPECT_FLOAT_EQ(out[0], KEYS[k].x) << k;
        EXPECT_FLOAT_EQ(out[1], KEYS[k].y) << k;
        EXPECT_FLOAT_EQ(out[2], KEYS[k].z) << k;
    }
}

TEST(CatmullRom, FormsAgainstTheirFormulasInFloat)
{
    struct CASE
    {
        float p0, p1, p2, p3, u;
    };
    const CASE cases[] = {{0, 10, 20, 30, 0.5f},   {1.5f, -2.25f, 7.125f, 3, 0.3f},
                          {100, 40, 90, 10, 0.9f}, {-3, 8, 8, -3, 0},
                          {5, 5, 5, 5, 0.77f},     {0, 1, 0, 1, -0.5f}};
    for (const CASE& c : cases)
    {
        const float u2 = c.u * c.u, u3 = u2 * c.u;
        // Float factors keep the arithmetic out of double, which matters because EXPECT_EQ allows
        // no rounding difference.
        const float start = 0.5f * ((c.p0 - 2.0f * c.p1 + c.p2) * u2 +
                                    (-3.0f * c.p0 + 4.0f * c.p1 - c.p2) * c.u + 2.0f * c.p0);
        const float middle = 0.5f * ((-c.p0 + 3.0f * c.p1 - 3.0f * c.p2 + c.p3) * u3 +
                                     (2.0f * c.p0 - 5.0f * c.p1 + 4.0f * c.p2 - c.p3) * u2 +
                                     (c.p2 - c.p0) * c.u + 2.0f * c.p1);
        const float end = 0.5f * ((c.p0 - 2.0f * c.p1 + c.p2) * u2 + (c.p2 - c.p0) * c.u + 2.0f * c.p1);
        EXPECT_EQ(CatmullRomStart(c.p0, c.p1, c.p2, c.u), start);
        EXPECT_EQ(CatmullRomMiddle(c.p0, c.p1, c.p2, c.p3, c.u), middle);
        EXPECT_EQ(CatmullRomEnd(c.p0, c.p1, c.p2, c.u), end);
    }
    // The ends of the pieces: start runs p0 to p1, middle p1 to p2, end p1 to p2.
    EXPECT_FLOAT_EQ(CatmullRomStart(2, 7, 4, 0), 2);
    EXPECT_FLOAT_EQ(CatmullRomStart(2, 7, 4, 1), 7);
    EXPECT_FLOAT_EQ(CatmullRomMiddle(2, 7, 4, 9, 0), 7);
    EXPECT_FLOAT_EQ(CatmullRomMiddle(2, 7, 4, 9, 1), 4);
    EXPECT_FLOAT_EQ(CatmullRomEnd(2, 7, 4, 0), 7);
    EXPECT_FLOAT_EQ(CatmullRomEnd(2, 7, 4, 1), 4);
}

TEST(CatmullRom, PastTheLastKeyTheFirstPieceGoesOn)
{
    float out[3] = {};
    GetCatmullRomPoint(4, KEYS, out, 40);
    // No key is later than 40, so the start form gets u = (40 - 0) / 10 = 4.
    EXPECT_EQ(out[0], CatmullRomStart(KEYS[0].x, KEYS[1].x, KEYS[2].x, 4.0f));
    // Three keys: the middle form is never used.
    GetCatmullRomPoint(3, KEYS, out, 15);
    EXPECT_EQ(out[1], CatmullRomEnd(KEYS[0].y, KEYS[1].y, KEYS[2].y, 0.5f));
}

} // namespace
