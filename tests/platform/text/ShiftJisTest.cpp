/*
 * Checks conversion between UTF-8 and Shift-JIS as CP932 maps it, in both directions. Expected
 * bytes are written as hex so that a failure shows them readably. Text that cannot be converted is
 * covered too, as is one long text converted on two threads at once.
 */
#include "platform/text/ShiftJis.h"
#include "fixtures/TestSupport.h"

#include <gtest/gtest.h>
#include <thread>

using namespace platform::text;
using vexatest::Hex;
using vexatest::ToHex;

TEST(ShiftJisTest, Cp932Mappings)
{
    struct Case
    {
        const char* utf8;
        const char* sjis;
    };
    const Case cases[] = {
        {"", ""},
        {"abc", "61 62 63"},
        {"行目", "8D 73 96 DA"},
        {"■", "81 A1"},
        {"～", "81 60"}, // U+FF5E, the CP932 wave dash
        {"①", "87 40"},  // NEC special row 13
        {"ｱ", "B1"},     // half-width katakana
        {"ソ", "83 5C"},
        {"ＭＳ ゴシック", "82 6C 82 72 20 83 53 83 56 83 62 83 4E"},
    };
    // Every row must survive both directions, so only characters with a one-to-one mapping belong
    // in the table.
    for (const Case& c : cases)
    {
        EXPECT_EQ(ToHex(Utf8ToSjis(c.utf8)), c.sjis) << c.utf8;
        EXPECT_EQ(SjisToUtf8(Hex(c.sjis)), c.utf8) << c.sjis;
    }
}

TEST(ShiftJisTest, UnconvertibleTextIsDroppedOrReplaced)
{
    std::string out;
    // The literal is split because a hex escape would otherwise swallow the following b as another
    // digit.
    EXPECT_FALSE(TryUtf8ToSjis("a\xF0\x9F\x98\x80"
                               "b",
                               out)); // an emoji has no CP932 form
    // A false return still leaves the convertible characters in out, replacing what it held
    // before.
    EXPECT_EQ(out, "ab");
    EXPECT_FALSE(TryUtf8ToSjis("a\xC3", out)); // truncated sequence
    EXPECT_EQ(out, "a");
    EXPECT_TRUE(TryUtf8ToSjis("x", out));
    // A lone lead byte cannot map back.
    EXPECT_EQ(SjisToUtf8(Hex("41 82")), "A\xEF\xBF\xBD");
}

TEST(ShiftJisTest, LongTextAndThreads)
{
    std::string utf8;
    for (int i = 0; i < 5000; ++i)
        utf8 += "行目abc";
    std::string expected;
    for (int i = 0; i < 5000; ++i)
        expected += Hex("8D 73 96 DA 61 62 63");
    // Both threads only read utf8 and expected, so the strings need no lock.
    std::thread other([&] { EXPECT_EQ(Utf8ToSjis(utf8), expected); });
    EXPECT_EQ(Utf8ToSjis(utf8), expected);
    other.join();
    EXPECT_EQ(SjisToUtf8(expected), utf8);
}
