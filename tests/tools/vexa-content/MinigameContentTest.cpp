// The mini-game frame's demo files: the caption sheet has a letter in every cell the captions cut and
// nothing in the one cell they leave, and the jingles have their lengths, all ending before the caption
// they sound under, so that the captions decide when a game's scene ends.

#include "tools/vexa-content/MinigameContent.h"

#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace
{

int OpaquePixels(const content::Image& image, int x0, int y0)
{
    int count = 0;
    for (int y = y0; y < y0 + 96; ++y)
        for (int x = x0; x < x0 + 96; ++x)
            count += image.rgba[static_cast<std::size_t>((y * image.width + x) * 4 + 3)] > 128 ? 1 : 0;
    return count;
}

TEST(MinigameContent, CaptionSheetHasALetterInEveryCutCell)
{
    const auto pictures = content::MinigamePictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].path, "mini\\common\\micom001.png");
    const content::Image sheet = content::Paint(pictures[0]);
    ASSERT_EQ(sheet.width, 384);
    ASSERT_EQ(sheet.height, 480);
    // Fail, start and clear cells, as the captions cut them.
    const std::set<std::pair<int, int>> cut = {{0, 0},     {96, 0},    {192, 0},  {288, 0},  {0, 96},
                                               {96, 96},   {192, 96},  {288, 96}, {0, 192},  {96, 192},
                                               {192, 192}, {288, 192}, {0, 288},  {96, 288}, {192, 288},
                                               {288, 288}, {0, 384},   {96, 384}, {192, 384}};
    for (int y = 0; y < 480; y += 96)
        for (int x = 0; x < 384; x += 96)
        {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            if (cut.count({x, y}))
                EXPECT_GT(OpaquePixels(sheet, x, y), 400);
            else
                EXPECT_EQ(OpaquePixels(sheet, x, y), 0);
        }
}

TEST(MinigameContent, JinglesHaveTheirLengthsAndEndBeforeTheirCaptions)
{
    struct CASE
    {
        const char* path;
        std::size_t samples;
        int captionFrames; // frames from the jingle's start to the earliest end of its caption
    };
    const CASE cases[] = {{"se\\mini\\minigame\\se0120800.wav", 22050, 50},
                          {"se\\mini\\minigame\\se0120900.wav", 88200, 143},
                          {"se\\mini\\minigame\\se0121000.wav", 110250, 185}};
    const auto jingles = content::MinigameJingles();
    ASSERT_EQ(jingles.size(), std::size(cases));
    for (std::size_t i = 0; i < jingles.size(); ++i)
    {
        const auto& j = jingles[i];
        SCOPED_TRACE(j.path);
        EXPECT_EQ(j.path, cases[i].path);
        EXPECT_EQ(j.sound.rate, 44100);
        EXPECT_EQ(j.sound.channels, 1);
        EXPECT_EQ(j.sound.samples.size(), cases[i].samples);
        const int frames = static_cast<int>((j.sound.samples.size() * 60 + 44099) / 44100);
        EXPECT_LT(frames, cases[i].captionFrames);
        int peak = 0;
        for (const auto s : j.sound.samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 20000);
        EXPECT_LT(std::abs(static_cast<int>(j.sound.samples.back())), 64);
    }
}

} // namespace
