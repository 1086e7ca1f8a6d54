// The drawing the pictures are made of: blending, copies, reductions, smooth shapes and text.

#include "tools/vexa-content/Canvas.h"
#include "tools/vexa-content/Movie.h"

#include <gtest/gtest.h>

#include <array>

namespace
{

using namespace content;

// Pixels lie row by row, four bytes each: in an image 8 wide, (3, 2) starts at byte (2 * 8 + 3) *
// 4 = 76. Nothing is range-checked, so the point must lie inside the image.
std::array<int, 4> Pixel(const Image& image, int x, int y)
{
    const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(Canvas, BlendingFollowsSourceOver)
{
    struct Case
    {
        Colour under, over;
        std::array<int, 4> result;
    };
    // In the half case red is 200 * 128 / 255, about 100, and blue is what remains of the 200
    // below, 200 * 127 / 255, also about 100. Over nothing the colour must not be darkened by the
    // empty pixel.
    const Case cases[] = {
        {{0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}}, // opaque replaces
        {{0, 0, 0, 255}, {255, 0, 0, 0}, {0, 0, 0, 255}},             // transparent leaves
        {{0, 0, 200, 255}, {200, 0, 0, 128}, {100, 0, 100, 255}},     // half over opaque: the mean
        {{0, 0, 0, 0}, {200, 100, 50, 128}, {200, 100, 50, 128}},     // over nothing: the source itself
    };
    for (const Case& c : cases)
    {
        Image image = MakeImage(1, 1, c.under);
        Blend(image, 0, 0, c.over);
        const auto got = Pixel(image, 0, 0);
        // One step of tolerance leaves room for different rounding in the blending.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[static_cast<std::size_t>(i)], c.result[static_cast<std::size_t>(i)], 1) << i;
        // Blit takes the same rule, by its faster paths.
        Image target = MakeImage(1, 1, c.under);
        Blit(target, MakeImage(1, 1, c.over), 0, 0);
        const auto blitted = Pixel(target, 0, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(blitted[static_cast<std::size_t>(i)], c.result[static_cast<std::size_t>(i)], 1) << i;
    }
}

TEST(Canvas, CopiesAndBlitsClipAtEveryEdge)
{
    const Image source = MakeImage(4, 4, {10, 20, 30, 255});
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{-2, -2}, {6, 6}, {-3, 5}, {7, -1}, {-10, -10}})
    {
        Image target = MakeImage(8, 8, {0, 0, 0, 255});
        Blit(target, source, x, y);
        // The 3 by 3 part lands inside the 4 by 4 area just drawn, in the same colour, so it adds
        // nothing to the count unless its clipping is wrong.
        CopyRect(target, source, {1, 1, 3, 3}, x, y);
        int covered = 0;
        for (int py = 0; py < 8; ++py)
            for (int px = 0; px < 8; ++px)
                covered += Pixel(target, px, py)[0] == 10 ? 1 : 0;
        // The overlap of the 4 wide source with the 8 wide target: x = -2 gives min(2, 8) - 0 = 2.
        // At x = -10 it would be -6, and without the outer max two such sides would multiply to 36
        // instead of 0.
        const int w = std::max(0, std::min(x + 4, 8) - std::max(x, 0));
        const int h = std::max(0, std::min(y + 4, 8) - std::max(y, 0));
        EXPECT_EQ(covered, w * h) << x << "," << y;
    }
}

TEST(Canvas, ReductionAveragesByCoverage)
{
    Image image = MakeImage(2, 2, {0, 0, 0, 0});
    // Fills the left column only. Alpha becomes 2 * 255 / 4 = 127.5, rounded to 128, while a plain
    // mean of the colours would halve the red to 100.
    SetRect(image, {0, 0, 1, 2}, {200, 100, 0, 255});
    const Image one = Scale(image, 1, 1);
    // Colour from the covered half only, alpha from the whole area.
    EXPECT_EQ(Pixel(one, 0, 0), (std::array<int, 4>{200, 100, 0, 128}));
}

TEST(Canvas, RoundedShapesAreSmoothAtTheirEdgesAndSolidInside)
{
    Image image = MakeImage(40, 40, {0, 0, 0, 255});
    FillRounded(image, {0, 0, 40, 40}, 12, {255, 255, 255, 255});
    EXPECT_EQ(Pixel(image, 20, 20)[0], 255);
    EXPECT_EQ(Pixel(image, 0, 0)[0], 0);
    // Along the diagonal into the corner the coverage falls through grey levels.
    bool grey = false;
    // With radius 12 the arc crosses the diagonal about 12 - 12 / 1.414 = 3.5 pixels in, so these
    // twelve steps run from outside the shape to inside it.
    for (int i = 0; i < 12; ++i)
    {
        const int v = Pixel(image, i, i)[0];
        // The margins keep nearly black and nearly white values from passing as a smooth edge.
        grey = grey || (v > 20 && v < 235);
    }
    EXPECT_TRUE(grey);
}

TEST(Canvas, TextIsAntiAliasedAndAsWideAsMeasured)
{
    TextStyle style = Style(24, palette::WHITE, palette::CLEAR);
    const Image text = RenderText("はじめから", style);
    // The picture may be up to 4 pixels wider than the measured text, but never narrower, or
    // glyphs would be cut off.
    EXPECT_GE(text.width, TextWidth("はじめから", 24));
    EXPECT_LE(text.width, TextWidth("はじめから", 24) + 4);
    int partial = 0, full = 0;
    // Starts at 3 and steps by 4 to visit just the alpha byte of each pixel.
    for (std::size_t i = 3; i < text.rgba.size(); i += 4)
    {
        partial += text.rgba[i] > 0 && text.rgba[i] < 255 ? 1 : 0;
        full += text.rgba[i] == 255 ? 1 : 0;
    }
    EXPECT_GT(full, 50);
    EXPECT_GT(partial, 50) << "the glyphs have grey edges";
    // Japanese glyphs are drawn, not placeholder boxes: different characters look different.
    EXPECT_NE(RenderText("は", style).rgba, RenderText("め", style).rgba);
}

TEST(Canvas, SpritesSplitEveryRowIntoRunsByCoverage)
{
    // The row reads: one clear pixel, two opaque, one half covered, two clear. That gives four
    // runs of kinds 0, 1, 2 and 0, with the trailing clear pixels kept as a run of their own.
    Image image = MakeImage(6, 1);
    SetRect(image, {1, 0, 2, 1}, {255, 0, 0, 255});
    SetRect(image, {3, 0, 1, 1}, {0, 255, 0, 128});
    const Sprite sprite = MakeSprite(image);
    ASSERT_EQ(sprite.rows.size(), 1u);
    const auto& runs = sprite.rows[0];
    // The runs are indexed below, so a wrong count has to stop the test.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].kind, 0);
    EXPECT_EQ(runs[1].kind, 1);
    EXPECT_EQ(runs[1].length, 2);
    EXPECT_EQ(runs[2].kind, 2);
    EXPECT_EQ(runs[3].kind, 0);
    EXPECT_EQ(runs[3].length, 2);
}

} // namespace
