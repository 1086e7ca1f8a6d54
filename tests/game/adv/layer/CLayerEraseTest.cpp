#include "MaskStorage.h"

#include "fixtures/TestSupport.h"
#include "game/adv/layer/CLayerErase.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(CLayerErase, MaskStateRunsThroughTwoPhases)
{
    layertest::MaskStorage storage;
    struct CASE
    {
        int nowstep, phase, threshold;
    };
    // The mask counter runs 511 to 0 over 511 frames, one a frame: the threshold falls 255 to 0 in
    // phase 1, then rises 0 to 255 in phase 0.
    const CASE cases[] = {{0, 1, 255}, {1, 1, 254},   {255, 1, 0},  {256, 0, 0},
                          {257, 0, 1}, {510, 0, 254}, {511, 0, 255}};
    for (const CASE& c : cases)
    {
        CLayerErase erase;
        erase.BeginMask(Vexa::String::FromASCII("mask.png"), 511);
        EXPECT_EQ(erase.GetType(), ERASETYPE_MASK);
        // The counter runs while the picture is still loading.
        EXPECT_TRUE(erase.GetMaskPicture().IsLoading());
        for (int i = 0; i < c.nowstep; ++i)
            erase.Update();
        int phase = -1, threshold = -1;
        erase.GetMaskState(phase, threshold);
        EXPECT_EQ(phase, c.phase) << c.nowstep;
        EXPECT_EQ(threshold, c.threshold) << c.nowstep;
        EXPECT_EQ(erase.IsEnded(), c.nowstep >= 511) << c.nowstep;
    }
    storage.Release();
    CLayerErase loaded;
    loaded.BeginMask(Vexa::String::FromASCII("mask.png"), 10);
    for (int i = 0; i < 10000 && loaded.GetMaskPicture().IsLoading(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(loaded.GetMaskPicture().GetSize().w, 8);
    loaded.Clear();
    EXPECT_EQ(loaded.GetType(), ERASETYPE_NONE);
    EXPECT_EQ(loaded.GetMaskPicture().GetSize().w, 0);
}

TEST(CLayerErase, AlphaFallsLinearlyAndEnds)
{
    CLayerErase erase;
    erase.BeginAlpha(4);
    const int expected[] = {255, 191, 127, 63};
    for (int frame = 0; frame < 4; ++frame)
    {
        EXPECT_EQ(erase.GetAlpha().GetValue(), expected[frame]) << frame;
        EXPECT_FALSE(erase.IsEnded());
        erase.Update();
    }
    EXPECT_TRUE(erase.IsEnded());
    erase.Clear();
    EXPECT_EQ(erase.GetType(), ERASETYPE_NONE);
    EXPECT_FALSE(erase.IsEnded());
    CLayerErase now;
    now.BeginAlpha(0);
    EXPECT_TRUE(now.IsEnded());
}

// The doubled signed area of an outline (positive when it runs anticlockwise, y up).
double Area(const std::vector<ERASEPOINT>& outline)
{
    double area = 0;
    for (std::size_t i = 0; i < outline.size(); ++i)
    {
        const ERASEPOINT& a = outline[i];
        const ERASEPOINT& b = outline[(i + 1) % outline.size()];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return area / 2;
}

// The cut segments BeginDivision makes from the generator, replayed word by word.
std::vector<std::pair<ERASEPOINT, ERASEPOINT>> ReplayCuts(unsigned int seed, int w, int h, int count)
{
    Vexa::SeedRandom(seed);
    std::vector<std::pair<ERASEPOINT, ERASEPOINT>> cuts;
    for (int i = 0; i < count; ++i)
    {
        const float r1 = static_cast<float>(Vexa::GetRandom32() % h),
                    r2 = static_cast<float>(Vexa::GetRandom32() % h);
        const float r3 = static_cast<float>(Vexa::GetRandom32() % w),
                    r4 = static_cast<float>(Vexa::GetRandom32() % w);
        const ERASEPOINT e[4] = {
            {-100, r1}, {r3, static_cast<float>(h) + 100}, {static_cast<float>(w) + 100, r2}, {r4, -100}};
        const unsigned int k = Vexa::GetRandom32() % 4, m = Vexa::GetRandom32() % 3;
        unsigned int others[3], n = 0;
        for (unsigned int j = 0; j < 4; ++j)
            if (j != k)
                others[n++] = j;
        cuts.emplace_back(e[k], e[others[m]]);
    }
    return cuts;
}

TEST(CLayerErase, ThreeCutsWithSeedOne)
{
    const int W = 400, H = 300;
    const auto replayed = ReplayCuts(1, W, H, 3);
    struct POINTS
    {
        float x1, y1, x2, y2;
    };
    Vexa::SeedRandom(1);
    std::vector<POINTS> made;
    for (int i = 0; i < 3; ++i)
    {
        ERASEPOINT a, b;
        CLayerErase::MakeCutLine(W, H, a, b);
        made.push_back({a.x, a.y, b.x, b.y});
        EXPECT_EQ(a.x, replayed[i].first.x) << i;
        EXPECT_EQ(a.y, replayed[i].first.y) << i;
        EXPECT_EQ(b.x, replayed[i].second.x) << i;
        EXPECT_EQ(b.y, replayed[i].second.y) << i;
        // Two different edges of the widened rectangle.
        const auto edge = [&](const ERASEPOINT& p) {
            return p.x == -100 ? 0 : p.y == H + 100 ? 1 : p.x == W + 100 ? 2 : p.y == -100 ? 3 : -1;
        };
        EXPECT_NE(edge(a), -1);
        EXPECT_NE(edge(b), -1);
        EXPECT_NE(edge(a), edge(b));
    }
    const POINTS expected[3] = {{305, -100, 320, 400}, {212, 400, 500, 101}, {-100, 34, 500, 111}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(made[i].x1, expected[i].x1) << i;
        EXPECT_EQ(made[i].y1, expected[i].y1) << i;
        EXPECT_EQ(made[i].x2, expected[i].x2) << i;
        EXPECT_EQ(made[i].y2, expected[i].y2) << i;
    }

    Vexa::SeedRandom(1);
    CLayerErase erase;
    erase.BeginDivision(W, H, 3, 200, 150, 1000, 1000, 0);
    const std::vector<ERASEPIECE>& pieces = erase.GetPieces();
    // The outlines, each checked by hand against its cuts (x = 305 + 15 (y + 100) / 500 for the first,
    // y = 400 - 299 (x - 212) / 288 for the second, y = 34 + 77 (x + 100) / 600 for the third).
    const std::vector<std::vector<std::pair<float, float>>> outlines = {
        {{308, 0}, {400, 0}, {400, 98.1667f}, {310.6008f, 86.6938f}},
        {{0, 0}, {308, 0}, {310.6008f, 86.6938f}, {0, 46.8333f}},
        {{400, 204.8195f}, {400, 300}, {317, 300}, {316.7379f, 291.2617f}},
        {{316.7379f, 291.2617f}, {317, 300}, {308.3211f, 300}},
        {{400, 98.1667f}, {400, 204.8195f}, {316.7379f, 291.2617f}, {310.6008f, 86.6938f}},
        {{310.6008f, 86.6938f}, {316.7379f, 291.2617f}, {308.3211f, 300}, {0, 300}, {0, 46.8333f}}};
    ASSERT_EQ(pieces.size(), outlines.size());
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        ASSERT_EQ(pieces[i].outline.size(), outlines[i].size()) << i;
        for (std::size_t j = 0; j < outlines[i].size(); ++j)
        {
            EXPECT_NEAR(pieces[i].outline[j].x, outlines[i][j].first, 1e-3) << i << " " << j;
            EXPECT_NEAR(pieces[i].outline[j].y, outlines[i][j].second, 1e-3) << i << " " << j;
        }
    }
    double total = 0;
    for (const ERASEPIECE& piece : pieces)
    {
        ASSERT_GE(piece.outline.size(), 3u);
        total += std::fabs(Area(piece.outline));
        // Every piece lies on one side of every cut (within rounding), inside the picture.
        for (const auto& [p1, p2] : replayed)
        {
            int below = 0, above = 0;
            for (const ERASEPOINT& q : piece.outline)
            {
                const float side = (p2.y - q.y) * (p1.x - q.x) - (p1.y - q.y) * (p2.x - q.x);
                below += side < -1.0f;
                above += side > 1.0f;
                EXPECT_GE(q.x, -1e-3);
                EXPECT_LE(q.x, W + 1e-3);
                EXPECT_GE(q.y, -1e-3);
                EXPECT_LE(q.y, H + 1e-3);
            }
            EXPECT_TRUE(below == 0 || above == 0);
        }
    }
    // The pieces cover the picture once.
    EXPECT_NEAR(total, W * H, 0.5);
}

TEST(CLayerErase, SplitKeepsBothSidesAndItsMeetingPoints)
{
    CLayerErase erase;
    Vexa::SeedRandom(3);
    erase.BeginDivision(100, 60, 0, 50, 30, 0, 0, 0);
    ASSERT_EQ(erase.GetPieces().size(), 1u);
    // A vertical cut at x = 40 upward splits the rectangle: the side of non-positive turn (the right)
    // stays, the left is appended.
    erase.SplitPieces(ERASEPOINT{40, -100}, ERASEPOINT{40, 160});
    ASSERT_EQ(erase.GetPieces().size(), 2u);
    const auto& a = erase.GetPieces()[0].outline;
    const auto& b = erase.GetPieces()[1].outline;
    EXPECT_NEAR(std::fabs(Area(a)), 60 * 60, 1e-3);
    EXPECT_NEAR(std::fabs(Area(b)), 40 * 60, 1e-3);
    for (const ERASEPOINT& p : a)
        EXPECT_GE(p.x, 40 - 1e-4);
    for (const ERASEPOINT& p : b)
        EXPECT_LE(p.x, 40 + 1e-4);
    // A cut that misses the piece leaves it whole.
    erase.SplitPieces(ERASEPOINT{-50, -100}, ERASEPOINT{-50, 160});
    EXPECT_EQ(erase.GetPieces().size(), 2u);
    // Parallel segments never meet.
    ERASEPOINT out;
    EXPECT_FALSE(IntersectSegments({0, 0}, {10, 0}, {0, 5}, {10, 5}, out));
    EXPECT_TRUE(IntersectSegments({0, 0}, {10, 10}, {0, 10}, {10, 0}, out));
    EXPECT_FLOAT_EQ(out.x, 5);
    EXPECT_FLOAT_EQ(out.y, 5);
    EXPECT_FALSE(IntersectSegments({0, 0}, {4, 4}, {0, 10}, {10, 0}, out));
}

TEST(CLayerErase, NoCutGivesTheWholePictureAndEqualSpeedsDrawNothing)
{
    Vexa::SeedRandom(5);
    const unsigned int firstWord = Vexa::GetRandom32();
    Vexa::SeedRandom(5);
    CLayerErase erase;
    erase.BeginDivision(80, 40, 0, 10, 10, 2500, 2500, 0);
    ASSERT_EQ(erase.GetPieces().size(), 1u);
    EXPECT_EQ(Vexa::GetRandom32(), firstWord);
    const ERASEPIECE& piece = erase.GetPieces()[0];
    ASSERT_EQ(piece.outline.size(), 4u);
    EXPECT_EQ(piece.outline[2].x, 80);
    EXPECT_EQ(piece.outline[2].y, 40);
    // The centroid (40, 20) from the centre (10, 10) given y down: (30, 20 - (40 - 10)).
    EXPECT_FLOAT_EQ(piece.position[0], 30);
    EXPECT_FLOAT_EQ(piece.position[1], -10);
    EXPECT_NEAR(piece.velocity[0], 30 / std::sqrt(1000.0f), 1e-6);
    EXPECT_NEAR(piece.velocity[1], -10 / std::sqrt(1000.0f), 1e-6);
    EXPECT_FLOAT_EQ(piece.speed, 2.5f);

    // Unequal speeds draw one word a piece: speed low + word mod the difference.
    Vexa::SeedRandom(5);
    CLayerErase random;
    random.BeginDivision(80, 40, 0, 10, 10, 900, 1900, 0);
    EXPECT_FLOAT_EQ(random.GetPieces()[0].speed, static_cast<float>(900 + firstWord % 1000) / 1000);
}

TEST(CLayerErase, PiecesFlyTurnAndFall)
{
    struct CASE
    {
        int speed;
        int rotationStep;
    };
    const CASE cases[] = {{2500, 40}, {900, 0}, {1000, 20}, {0, 0}};
    for (const CASE& c : cases)
    {
        CLayerErase erase;
        erase.BeginDivision(80, 40, 0, 0, 40, c.speed, c.speed, 500);
        EXPECT_FLOAT_EQ(erase.GetGravity(), 0.5f);
        ERASEPIECE start = erase.GetPieces()[0];
        EXPECT_EQ(start.rotation.step, c.rotationStep) << c.speed;
        EXPECT_EQ(start.rotation.end, 360);
        for (int frame = 1; frame <= 41; ++frame)
        {
            erase.Update();
            const ERASEPIECE& p = erase.GetPieces()[0];
            // A full turn every step frames: the counter wraps back to 0 when it reaches the step.
            EXPECT_EQ(p.rotation.nowstep, c.rotationStep ? frame % c.rotationStep : 0)
                << c.speed << " " << frame;
        }
        EXPECT_EQ(erase.GetDivisionFrame(), 41);
        // The first frame moves along the starting direction; gravity bends the following ones.
        CLayerErase one;
        one.BeginDivision(80, 40, 0, 0, 40, c.speed, c.speed, 500);
        one.Update();
        const ERASEPIECE& p = one.GetPieces()[0];
        const float speed = static_cast<float>(c.speed) / 1000;
        EXPECT_FLOAT_EQ(p.position[0], start.position[0] + start.velocity[0] * speed);
        EXPECT_FLOAT_EQ(p.position[1], start.position[1] + start.velocity[1] * speed);
        EXPECT_FLOAT_EQ(p.velocity[1], start.velocity[1] - 0.5f);
    }
    CLayerErase erase;
    erase.BeginDivision(10, 10, 0, 5, 5, 0, 0, 0);
    for (int i = 0; i < 299; ++i)
        erase.Update();
    EXPECT_FALSE(erase.IsEnded());
    erase.Update();
    EXPECT_TRUE(erase.IsEnded());
}

TEST(CLayerErase, AtRestThePiecesStandWhereTheirPictureStood)
{
    // Picture pixel (px, py) of a picture placed at its offset point (ox, oy) stands at
    // (px - ox, oy - py); outline points run y up, so outline (x, y) is pixel (x, H - y).
    const int W = 200, H = 120;
    for (const int cuts : {0, 1, 3, 8})
    {
        SCOPED_TRACE(cuts);
        Vexa::SeedRandom(11);
        CLayerErase erase;
        const int ox = 70, oy = 100;
        erase.BeginDivision(W, H, cuts, ox, oy, 0, 0, 0);
        const auto vertices = erase.BuildPieceVertices();
        ASSERT_EQ(vertices.size(), erase.GetPieces().size());
        if (cuts >= 3)
        {
            EXPECT_GT(vertices.size(), 1u);
        }
        for (const auto& piece : vertices)
            for (const ERASEVERTEX& v : piece)
            {
                EXPECT_NEAR(v.x, v.pictureX - ox, 1e-4);
                EXPECT_NEAR(v.y, oy - (H - v.pictureY), 1e-4);
                EXPECT_NEAR(v.z, 0, 1e-4);
            }
    }
}

TEST(CLayerErase, PieceVerticesTurnAboutXThenMove)
{
    CLayerErase erase;
    // Speed 4.5: the rotation step is 80, a quarter turn after 20 frames.
    erase.BeginDivision(20, 10, 0, 0, 10, 4500, 4500, 0);
    for (int i = 0; i < 20; ++i)
        erase.Update();
    const ERASEPIECE& piece = erase.GetPieces()[0];
    const auto vertices = erase.BuildPieceVertices();
    // Corner (20, 10): local (10, 5) turned a quarter about x is (10, 0, 5), then moved.
    const ERASEVERTEX& v = vertices[0][2];
    EXPECT_EQ(v.pictureX, 20);
    EXPECT_EQ(v.pictureY, 10);
    EXPECT_NEAR(v.x, 10 + piece.position[0], 1e-4);
    EXPECT_NEAR(v.y, piece.position[1], 1e-4);
    EXPECT_NEAR(v.z, 5 + piece.position[2], 1e-4);
}

TEST(CLayerErase, CutsAreCappedWithAWarning)
{
    vexatest::CapturedWarnings warnings;
    Vexa::SeedRandom(2);
    CLayerErase erase;
    erase.BeginDivision(800, 600, 1000, 400, 300, 0, 0, 0);
    ASSERT_EQ(warnings.Lines().size(), 1u);
    EXPECT_NE(warnings.Lines()[0].find("64"), std::string::npos);
    EXPECT_LE(erase.GetPieces().size(), 64u * 65u / 2u + 1u);
    // The same as 64 cuts asked for.
    Vexa::SeedRandom(2);
    CLayerErase capped;
    capped.BeginDivision(800, 600, 64, 400, 300, 0, 0, 0);
    EXPECT_EQ(capped.GetPieces().size(), erase.GetPieces().size());
}

TEST(CLayerErase, AnEmptyPictureGivesOneFlatPiece)
{
    // A 0 x 0 rectangle draws no cut coordinates, only the two edge choices of each cut.
    Vexa::SeedRandom(4);
    for (int i = 0; i < 4; ++i)
        Vexa::GetRandom32();
    const unsigned int fifth = Vexa::GetRandom32();
    Vexa::SeedRandom(4);
    CLayerErase erase;
    erase.BeginDivision(0, 0, 2, 0, 0, 0, 0, 0);
    EXPECT_EQ(erase.GetPieces().size(), 1u);
    EXPECT_EQ(Vexa::GetRandom32(), fifth);
    EXPECT_TRUE(erase.BuildPieceVertices()[0].size() == 4u);
}

} // namespace
