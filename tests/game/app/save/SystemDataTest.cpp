/*
 * Checks the system record, a block of fixed size that is stored in system.dat byte for byte. The
 * tests therefore work mostly on raw bytes: they take a copy with RecordBytes, change or compare
 * values at known file offsets, and pass the bytes back through FromBytes or a file and Read.
 * Offsets, defaults, mending of bad values, the read-text bits and the font name field are covered
 * this way. Read falls back to the defaults when the file is absent, short or unreadable, and
 * these cases differ in the warning and in the .broken copy.
 */
#include "game/app/save/CSystemData.h"

#include "fixtures/TestSupport.h"
#include "support/SaveFolder.h"

#include "vexa/Auxiliary/Literal.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{
using vexatest::Hex;
using vexatest::ToHex;

constexpr std::size_t SIZE = CSystemData::RECORD_SIZE;

// memcpy lets the value sit at any offset in the buffer without an aligned access. PutInt is its
// counterpart for writing.
std::int32_t IntAt(const std::string& bytes, std::size_t offset)
{
    std::int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

void PutInt(std::string& bytes, std::size_t offset, std::int32_t v)
{
    std::memcpy(bytes.data() + offset, &v, 4);
}

// Returns a copy, so a picture taken before a change can be compared with one taken after it.
std::string RecordBytes(const CSystemData& data)
{
    return std::string(reinterpret_cast<const char*>(data.Bytes()), SIZE);
}

// The record is large: keep it off the stack.
std::unique_ptr<CSystemData> Make()
{
    return std::make_unique<CSystemData>();
}

TEST(SystemData, FieldsSitAtTheirFileOffsets)
{
    using R = CSystemData::RECORD;
    // The offsets are the file format: moving a field would make stored files read wrongly. They
    // also fit together: fontName takes 256 bytes from 56 to 311, and readFlags takes 2200 scripts
    // × 512 bytes from 312, which ends exactly where newGameCount starts, at 1126712.
    const struct
    {
        std::size_t actual, expected;
    } fields[] = {
        {offsetof(R, isSoftwareTnL), 4},      {offsetof(R, screenMode), 8},
        {offsetof(R, isKeepAspect), 12},      {offsetof(R, masterVolume), 16},
        {offsetof(R, voiceVolume), 28},       {offsetof(R, isMasterOn), 32},
        {offsetof(R, fieldSlowWalk), 38},     {offsetof(R, isAutoSkipRead), 40},
        {offsetof(R, textSpeed), 44},         {offsetof(R, windowAlpha), 52},
        {offsetof(R, fontName), 56},          {offsetof(R, readFlags), 312},
        {offsetof(R, newGameCount), 1126712}, {offsetof(R, storyFlagA), 1126716},
        {offsetof(R, storyFlagB), 1126720},   {offsetof(R, lastSlot), 1128760},
        {offsetof(R, lastPage), 1128764},     {offsetof(R, kaisouUnlock), 1128772},
        {offsetof(R, cgSeenMask), 1128900},   {offsetof(R, bgmHeard), 1132996},
    };
    for (const auto& f : fields)
        EXPECT_EQ(f.actual, f.expected);
    EXPECT_EQ(sizeof(R), 1134148u);
}

TEST(SystemData, DefaultsAreExactBytes)
{
    // Starting from zeros makes the test strict: a byte not listed below must be 0 in the default
    // record, including the unused tail of the font field.
    std::string expected(SIZE, '\0');
    const struct
    {
        std::size_t offset;
        int width;
        std::int32_t value;
    } values[] = {
        {4, 1, 1},     {5, 1, 1},  {7, 1, 1},   {8, 4, 1},    {16, 4, 5000},    {20, 4, 5000}, {24, 4, 5000},
        {28, 4, 5000}, {32, 1, 1}, {33, 1, 1},  {34, 1, 1},   {35, 1, 1},       {36, 1, 1},    {37, 1, 1},
        {38, 1, 1},    {44, 4, 5}, {48, 4, 10}, {52, 4, 200}, {1128760, 4, -1},
    };
    for (const auto& v : values)
    {
        if (v.width == 4)
            PutInt(expected, v.offset, v.value);
        else
            expected[v.offset] = static_cast<char>(v.value);
    }
    // The default font name as 13 Shift-JIS bytes. The replacement has the same length as the part
    // it replaces, so the string keeps its size and the later offsets stay right.
    const std::string font = Hex("82 6C 82 72 20 83 53 83 56 83 62 83 4E");
    expected.replace(56, font.size(), font);

    auto data = Make();
    const std::string actual = RecordBytes(*data);
    ASSERT_EQ(actual.size(), expected.size());
    // Comparing byte by byte makes a failure name the offset, which can be looked up in the offset
    // table above.
    for (std::size_t i = 0; i < SIZE; ++i)
        ASSERT_EQ(actual[i], expected[i]) << "byte " << i;
    EXPECT_EQ(data->GetFontName(), Vexa::Mstr("ＭＳ ゴシック"));
}

TEST(SystemData, ReadTakesWholeFilesAndKeepsShortOnesAsBroken)
{
    const struct
    {
        std::size_t size;
        // Whether the file's values are taken. One byte too few is refused, while seven extra
        // bytes are ignored.
        bool used;
    } cases[] = {{SIZE - 1, false}, {SIZE, true}, {SIZE + 7, true}, {0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        // A new folder for each case, so the .broken copy left by a short file is not found by the
        // case after it.
        vexatest::ScopedSaveFolder folder;
        vexatest::CapturedWarnings warnings;
        std::string bytes(c.size, '\0');
        // The mark is the master volume at bytes 16 to 19, so the file needs at least 20 bytes;
        // the empty file goes without. After Read, 1234 shows that the file was used and 5000 that
        // the defaults were.
        if (c.size >= 20)
            PutInt(bytes, 16, 1234);
        vexatest::WriteFile(folder / "system.dat", bytes);

        auto data = Make();
        data->Read();
        EXPECT_EQ(data->m_Record.masterVolume, c.used ? 1234 : 5000);
        EXPECT_EQ(std::filesystem::exists(folder / "system.dat.broken"), !c.used);
        if (!c.used)
        {
            EXPECT_EQ(vexatest::ReadFile(folder / "system.dat.broken"), bytes);
            EXPECT_EQ(warnings.Lines().size(), 1u);
        }
        else
        {
            EXPECT_TRUE(warnings.Lines().empty());
        }
    }
}

TEST(SystemData, MissingFileGivesDefaultsSilently)
{
    vexatest::ScopedSaveFolder folder;
    vexatest::CapturedWarnings warnings;
    auto data = Make();
    // A value that is not the default, to show that Read resets the record and does not just leave
    // it alone when there is no file.
    data->m_Record.masterVolume = 1;
    data->Read();
    EXPECT_EQ(data->m_Record.masterVolume, 5000);
    EXPECT_TRUE(warnings.Lines().empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "system.dat.broken"));
}

TEST(SystemData, WriteStoresTheRecordWithAZeroFirstWord)
{
    vexatest::ScopedSaveFolder folder;
    auto data = Make();
    // The first word is written as 0 whatever memory holds. The reread record must then equal the
    // whole file.
    data->m_Record.zero = 77;
    data->m_Record.newGameCount = 3;
    ASSERT_TRUE(data->Write());
    const std::string file = vexatest::ReadFile(folder / "system.dat");
    ASSERT_EQ(file.size(), SIZE);
    EXPECT_EQ(IntAt(file, 0), 0);
    EXPECT_EQ(IntAt(file, 1126712), 3);
    auto again = Make();
    again->Read();
    EXPECT_EQ(RecordBytes(*again), file);
}

TEST(SystemData, ValuesOutOfRangeAreMendedOnRead)
{
    // Two kinds of mending. Volumes, text speed and alpha are clamped to the nearest limit, so
    // 10001 becomes 10000. Screen mode, last slot and last page go back to their defaults instead,
    // so screen mode 3 becomes 1 and slot 21 becomes -1. A flag byte other than 0 becomes 1, and
    // the last byte of the font field, 311, is forced to 0.
    const struct
    {
        std::size_t offset;
        int width;
        std::int32_t stored, expected;
    } cases[] = {
        {8, 4, 3, 1},          {8, 4, -1, 1},         {8, 4, 2, 2},          {8, 4, 0, 0},
        {1128760, 4, 21, -1},  {1128760, 4, -2, -1},  {1128760, 4, 20, 20},  {1128764, 4, 10, 0},
        {1128764, 4, -1, 0},   {1128764, 4, 9, 9},    {16, 4, 10001, 10000}, {20, 4, -5, 0},
        {24, 4, 70000, 10000}, {28, 4, 10000, 10000}, {44, 4, 51, 50},       {44, 4, -1, 0},
        {48, 4, 21, 20},       {48, 4, -3, 0},        {52, 4, 256, 255},     {52, 4, -1, 0},
        {4, 1, 2, 1},          {7, 1, 255, 1},        {12, 1, 9, 1},         {33, 1, 0x80, 1},
        {40, 1, 3, 1},         {39, 1, 0, 0},         {311, 1, 'A', 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " value " << c.stored);
        auto base = Make();
        // A default record with one value changed, so the result at that offset comes from mending
        // this value alone.
        std::string bytes = RecordBytes(*base);
        if (c.width == 4)
            PutInt(bytes, c.offset, c.stored);
        else
            bytes[c.offset] = static_cast<char>(c.stored);
        auto data = Make();
        ASSERT_TRUE(data->FromBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
        const std::string after = RecordBytes(*data);
        EXPECT_EQ(c.width == 4 ? IntAt(after, c.offset) : static_cast<unsigned char>(after[c.offset]),
                  c.expected);
    }
}

TEST(SystemData, AFontNameFillingTheFieldStillEndsInside)
{
    auto base = Make();
    std::string bytes = RecordBytes(*base);
    // Fills the whole field, bytes 56 to 311, leaving no terminator. Loading puts a NUL into the
    // last byte, so 255 characters remain.
    std::memset(bytes.data() + 56, 'A', 256);
    auto data = Make();
    ASSERT_TRUE(data->FromBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    EXPECT_EQ(data->GetFontName().size(), 255u);
}

TEST(SystemData, TextBitsOfEachScriptStayInsideItsBlock)
{
    // The bit for a text is at byte 312 + script × 512 + text / 8, bit text % 8. Text 4095 of
    // script 2199 gives 312 + 1125888 + 511 = 1126711, bit 7, the last one of the block. The
    // refused numbers matter because they would land in a neighbour: text 4096 of script 5 would
    // be text 0 of script 6.
    const struct
    {
        int text, script;
        long byte; // -1: no bit
        int bit;
    } cases[] = {
        {0, 0, 312, 0},   {9, 0, 313, 1}, {4095, 2199, 1126711, 7}, {0, 1, 824, 0}, {-1, 5, -1, 0},
        {4096, 5, -1, 0}, {0, -1, -1, 0}, {100, 2200, -1, 0},       {-8, 1, -1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "text " << c.text << " script " << c.script);
        auto data = Make();
        const std::string before = RecordBytes(*data);
        data->SetTextRead(c.text, c.script);
        const std::string after = RecordBytes(*data);
        if (c.byte < 0)
        {
            // Setting a text without a bit must change nothing. Asking for it gives true when the
            // script is 2200 or more, and false for a negative script or a text out of range.
            EXPECT_EQ(after, before);
            EXPECT_EQ(data->IsTextRead(c.text, c.script), c.script >= 2200);
            continue;
        }
        EXPECT_TRUE(data->IsTextRead(c.text, c.script));
        for (std::size_t i = 0; i < SIZE; ++i)
        {
            // The read flags start as zeros, so the one changed byte holds exactly this bit; all
            // other bytes must be as before.
            const unsigned char want =
                static_cast<long>(i) == c.byte ? static_cast<unsigned char>(1u << c.bit) : before[i];
            ASSERT_EQ(static_cast<unsigned char>(after[i]), want) << "byte " << i;
        }
    }
}

TEST(SystemData, ALongFontNameIsCutOnAWholeCharacter)
{
    auto data = Make();
    // Sets the byte at 312, directly after the font field. It is checked at the end, so a name
    // written past its field would show.
    data->SetTextRead(0, 0);
    Vexa::mstring name;
    name.push_back('A');
    name.push_back('B');
    for (int i = 0; i < 200; ++i)
        name.push_back(0x82A0); // あ
    data->SetFontName(name);
    // 2 + 126 × 2 = 254 bytes fit; a 127th character would need byte 255, which holds the NUL.
    const std::string bytes = RecordBytes(*data);
    EXPECT_EQ(bytes.substr(56, 4), Hex("41 42 82 A0"));
    EXPECT_EQ(bytes.substr(56 + 252, 2), Hex("82 A0"));
    EXPECT_EQ(bytes.substr(56 + 254, 2), std::string("\0\0", 2));
    // Two ASCII letters and 126 double-byte characters: 128 characters in 254 bytes.
    EXPECT_EQ(data->GetFontName().size(), 128u);
    EXPECT_TRUE(data->IsTextRead(0, 0));
}

} // namespace

namespace
{
TEST(SystemData, AnUnreadableFileGivesTheDefaultsWithAWarning)
{
    vexatest::ScopedSaveFolder folder;
    vexatest::CapturedWarnings warnings;
    // A folder with this name exists but cannot be read as a file. Unlike a short file, it gives a
    // warning but no .broken copy.
    std::filesystem::create_directories(folder / "system.dat" / "inside");
    auto data = std::make_unique<CSystemData>();
    data->m_Record.masterVolume = 1;
    data->Read();
    EXPECT_EQ(data->m_Record.masterVolume, 5000);
    EXPECT_FALSE(warnings.Lines().empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "system.dat.broken"));
}
} // namespace
