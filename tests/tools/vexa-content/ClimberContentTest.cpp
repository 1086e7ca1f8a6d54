// The climbing game's demo files: the background tiles vertically, the sheet holds every rectangle the
// game takes from it, and the four animations run 20 ticks.

#include "tools/vexa-content/ClimberContent.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CSSAFile.h"
#include "vexa/Graphic/SSAEvaluation.h"

#include <gtest/gtest.h>

namespace
{

TEST(ClimberContent, TheBackgroundRepeatsEvery50RowsAcrossItsSeam)
{
    const content::Image bg = content::ClimberBackground();
    // The loop below indexes with 800 and 600 as constants, so a picture of another size must stop
    // the test first.
    ASSERT_EQ(bg.width, 800);
    ASSERT_EQ(bg.height, 600);
    int differing = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            for (int c = 0; c < 4; ++c)
            {
                // Reads channel c of column x in a given row, so that two rows can be compared
                // byte by byte.
                const auto at = [&](int row)
                { return bg.rgba[static_cast<std::size_t>((row * 800 + x) * 4 + c)]; };
                // The modulo carries the comparison over the seam: row 550 is held against row 0.
                // Differences are counted and checked once, instead of reporting up to 1,920,000
                // bytes singly.
                differing += at(y) != at((y + 50) % 600);
            }
    EXPECT_EQ(differing, 0) << "the bottom row runs on into the top one";
}

TEST(ClimberContent, SheetSizeAndAnimationLengths)
{
    int animations = 0;
    for (const content::ClimberFile& f : content::ClimberFiles())
    {
        if (f.entry.path == "mini\\crazy\\Parts.png")
        {
            EXPECT_GE(f.entry.width, 777);
            EXPECT_GE(f.entry.height, 750);
        }
        if (f.entry.kind != content::Kind::Animation)
            continue;
        ++animations;
        Vexa::CSSAFile file;
        // Parsed straight from the generated bytes, so no file has to be on disk.
        file.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(f.bytes.data()), f.bytes.size(),
                            Vexa::String::FromASCII(f.entry.path.c_str()));
        EXPECT_EQ(Vexa::GetSSALength(file), content::CLIMBER_ANIMATION_TICKS) << f.entry.path;
    }
    // Without this count, a list with no animations would pass the loop unnoticed.
    EXPECT_EQ(animations, 4);
}

} // namespace
