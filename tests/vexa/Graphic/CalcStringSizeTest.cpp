/*
 * Measures strings in pixels with a fixed-width font, covering line breaks, control characters and
 * two-cell characters.
 */
#include "vexa/Graphic/CalcStringSize.h"

#include "fixtures/TestSupport.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/Core/Driver/Windows/CFontWindows.h"

#include <gtest/gtest.h>

using namespace Vexa;

namespace
{
mstring Text(const char* ascii)
{
    return String::FromASCII(ascii);
}
} // namespace

TEST(CalcStringSizeTest, MeasuresInCells)
{
    const CFontWindows font(Mstr("ＭＳ ゴシック"), 10, 20, true, false, false);
    struct Case
    {
        mstring text;
        int w, h;
    };
    // A cell is 10 x 20. The units 0x82A0 and 0x80000000 take two cells, so with an 'a' they give
    // 30. Tab and carriage return add nothing. Every line feed adds a row, even at the end:
    // "abcd\nx\n" is 3 rows, 60 high.
    const Case cases[] = {
        {Text("ab\ncde"), 30, 40},   {vexatest::Units({0x82A0, 'a'}), 30, 20},
        {Text("a\tb"), 20, 20},      {Text("a\rb"), 20, 20},
        {mstring(), 0, 20},          {Text("\n"), 0, 40},
        {Text("abcd\nx\n"), 40, 60}, {vexatest::Units({0x80000000u, 'a'}), 30, 20},
    };
    for (const Case& c : cases)
    {
        const SIZE2DI size = CalcStringSize(font, c.text);
        EXPECT_EQ(size.w, c.w) << vexatest::ToHex(String::ToSJIS(c.text));
        EXPECT_EQ(size.h, c.h) << vexatest::ToHex(String::ToSJIS(c.text));
    }
}
