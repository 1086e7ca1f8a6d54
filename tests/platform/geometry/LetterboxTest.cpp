// The letterbox rule the scaled full screen uses.

#include "platform/geometry/Letterbox.h"

#include <gtest/gtest.h>

namespace
{
using platform::geometry::Letterbox;
using platform::geometry::LetterboxRect;

TEST(LetterboxTest, TheVirtualScreenKeepsItsAspectOnEveryDesktop)
{
    // A desktop wider than the virtual screen gets bars at the sides, a taller one above and
    // below. The smaller of the two scales wins: 800x600 on 1920x1080 could grow 2.4 or 1.8 times,
    // so 1.8 gives 1440x1080 and x is (1920 - 1440) / 2 = 240.
    struct Case
    {
        int w, h, sw, sh;
        LetterboxRect expected;
    } cases[] = {{800, 600, 1920, 1080, {240, 0, 1440, 1080}},
                 {800, 600, 1280, 1024, {0, 32, 1280, 960}},
                 {800, 600, 1024, 768, {0, 0, 1024, 768}},
                 {800, 600, 1366, 768, {171, 0, 1024, 768}},
                 // No area: the whole output.
                 {0, 600, 1920, 1080, {0, 0, 1920, 1080}},
                 {800, 0, 1920, 1080, {0, 0, 1920, 1080}}};
    for (const Case& c : cases)
    {
        // The virtual size goes first, then the desktop size; swapping the pairs would still
        // compile.
        const LetterboxRect r = Letterbox(c.w, c.h, c.sw, c.sh);
        EXPECT_EQ(c.expected.x, r.x) << c.w << "x" << c.h << " on " << c.sw;
        EXPECT_EQ(c.expected.y, r.y) << c.w << "x" << c.h << " on " << c.sw;
        EXPECT_EQ(c.expected.width, r.width) << c.w << "x" << c.h << " on " << c.sw;
        EXPECT_EQ(c.expected.height, r.height) << c.w << "x" << c.h << " on " << c.sw;
    }
}

} // namespace
