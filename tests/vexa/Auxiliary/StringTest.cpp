/*
 * Pins down the engine string, which holds one character per unit: a double-byte Shift-JIS
 * character is packed as lead byte times 256 plus trail byte, and values with the top bit set
 * stand outside the encoding. The tests go from bytes to units and back, then rely on that packing
 * for case, paths, ordering and streaming. Expected values are built directly from units or hex,
 * so a conversion is not checked only against its own inverse.
 */
#include "vexa/Auxiliary/String.h"
#include "fixtures/TestSupport.h"
#include "vexa/Auxiliary/Literal.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>

using namespace Vexa;
using vexatest::Hex;
using vexatest::ToHex;
using vexatest::Units;

namespace
{
mstring A(const char* s)
{
    return String::FromASCII(s);
}
} // namespace

TEST(StringTest, FromSJISCases)
{
    struct Case
    {
        const char* bytes;
        mstring units;
    };
    const Case cases[] = {
        {"", Units({})},
        {"82 A0", Units({0x82A0})},
        {"41 82", Units({0x41, 0x8200})}, // a lone lead byte at the end takes the trail 0
        {"80 A0 B1 FD", Units({0x80, 0xA0, 0xB1, 0xFD})},
        {"81 41 FC 40", Units({0x8141, 0xFC40})},
        {"83 5C 5C", Units({0x835C, 0x5C})}, // the trail 0x5C of ソ is no path separator
        {"E0 0A", Units({0xE00A})},          // a lead byte takes any trail
        {"9F FF A1 DF", Units({0x9FFF, 0xA1, 0xDF})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(String::FromSJIS(Hex(c.bytes)), c.units) << c.bytes;
}

TEST(StringTest, ToSJISAndLength)
{
    // One byte for 0x41, two for 0x82A0 and two for the top-bit unit, which is written as 81 A1
    // (■), give the length 5.
    const mstring units = Units({0x41, 0x82A0, 0x80000003});
    EXPECT_EQ(ToHex(String::ToSJIS(units)), "41 82 A0 81 A1");
    EXPECT_EQ(String::GetSJISLength(units), 5);
    EXPECT_EQ(String::GetSJISLength(mstring()), 0);
    // Only the low 16 bits are written: 0x12345 loses its leading 1 and becomes 23 45.
    EXPECT_EQ(ToHex(String::CodeToSJIS(0x12345)), "23 45");
    EXPECT_EQ(ToHex(String::CodeToSJIS(0xFF)), "FF");
    EXPECT_EQ(ToHex(String::CodeToSJIS(0x80000000)), "81 A1");
}

TEST(StringTest, RoundTripKeepsEveryValidByteSequence)
{
    const std::string bytes = Hex("41 82 A0 83 5C 5C B1 80 A0 FD 81 40 EA A4");
    EXPECT_EQ(String::ToSJIS(String::FromSJIS(bytes)), bytes);
}

TEST(StringTest, ToLowerTouchesOnlyAToZ)
{
    // '@' and '[' are the neighbours of 'A' and 'Z' in ASCII, so they catch a range that is off by
    // one. 0x8260 is the full-width A, which stays as it is.
    EXPECT_EQ(String::ToLower(Units({'A', 'B', 'C', 0xB1, 0x8260, '@', '[', 'Z'})),
              Units({'a', 'b', 'c', 0xB1, 0x8260, '@', '[', 'z'}));
}

TEST(StringTest, PathParts)
{
    struct Case
    {
        const char* path;
        const char* directory;
        const char* file;
        const char* extension;
    };
    // The directory ends at the last separator of either kind, but the extension starts after the
    // first dot of the whole path. That is why "se\a.b\c.wav" gives "b\c.wav".
    const Case cases[] = {
        {"a\\b/c.txt", "a\\b", "c.txt", "txt"}, {"c.txt", "", "c.txt", "txt"},
        {"\\c.txt", "", "c.txt", "txt"},        {"se\\a.b\\c.wav", "se\\a.b", "c.wav", "b\\c.wav"},
        {"bgm.dat", "", "bgm.dat", "dat"},      {"readme", "", "readme", ""},
        {"image.PNG", "", "image.PNG", "PNG"},  {"", "", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(String::GetDirectory(A(c.path)), A(c.directory)) << c.path;
        EXPECT_EQ(String::GetFileName(A(c.path)), A(c.file)) << c.path;
        EXPECT_EQ(String::GetExtension(A(c.path)), A(c.extension)) << c.path;
    }
}

TEST(StringTest, TrailByte5CNeverSplitsAPath)
{
    // "ソ\x.png": the unit 0x835C is whole, so only the real separator counts.
    const mstring path = String::FromSJIS(Hex("83 5C 5C 78 2E 70 6E 67"));
    EXPECT_EQ(String::GetDirectory(path), Units({0x835C}));
    EXPECT_EQ(String::GetFileName(path), A("x.png"));
}

TEST(StringTest, NumberText)
{
    EXPECT_EQ(String::FromInt(-12), A("-12"));
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value has no
    // direct literal.
    EXPECT_EQ(String::FromInt(-2147483647 - 1), A("-2147483648"));
    EXPECT_EQ(String::FromFloat(0.5f), A("0.500000"));
    EXPECT_EQ(String::ToInt(A(" 42abc")), 42);
    EXPECT_EQ(String::ToInt(A("abc")), 0);
    EXPECT_EQ(String::ToInt(A("-7")), -7);
}

TEST(StringTest, OrdersByUnsignedUnits)
{
    // Compared as signed numbers, 0x80000001 would be negative and come first. Inserting in
    // reverse order shows that the map does the sorting, with a prefix before the longer string.
    std::map<mstring, int> m;
    m[Units({0x80000001})] = 3;
    m[Units({0x41, 0x42})] = 2;
    m[Units({0x41})] = 1;
    auto it = m.begin();
    EXPECT_EQ(it++->second, 1);
    EXPECT_EQ(it++->second, 2);
    EXPECT_EQ(it++->second, 3);
}

TEST(StringTest, StreamWritesShiftJIS)
{
    std::ostringstream s;
    s << Units({0x41, 0x82A0, 0x80000000});
    EXPECT_EQ(ToHex(s.str()), "41 82 A0 81 A1");
}

TEST(StringTest, LiteralsBecomeShiftJIS)
{
    EXPECT_EQ(ToHex(Sjis("行目")), "8D 73 96 DA");
    EXPECT_EQ(ToHex(Sjis("■")), "81 A1");
    EXPECT_EQ(ToHex(Sjis("～")), "81 60"); // CP932 maps U+FF5E to 81 60
    EXPECT_EQ(Mstr("ソ"), Units({0x835C}));
    // The same text twice is converted once and handed back as the same object.
    EXPECT_EQ(&Sjis("例外発生"), &Sjis("例外発生"));
}
