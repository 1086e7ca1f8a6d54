/*
 * Checks how picture and voice numbers turn into file names and offsets, how a tag's text is cut
 * out, and how the three list files are read. The tests that look up files run in a scoped working
 * directory, where the game paths resolve. Files a lookup should find are written before the first
 * question, because an engine keeps its first answer. Some tests fill the engine's maps by hand,
 * while one goes through LoadResourceLists with plain and packed files. The last test checks the
 * folder tables that supply the long folder names.
 */
#include "game/adv/resource/ResourceLists.h"
#include "game/adv/resource/FolderTables.h"
#include "game/adv/script/CAdventureEngine.h"

#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "vexa/Auxiliary/CDataFileParser.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/DiskPath.h"
#include "vexa/Auxiliary/String.h"

#include <boost/make_shared.hpp>
#include <filesystem>
#include <gtest/gtest.h>

using vexatest::Hex;
using vexatest::ToHex;

namespace
{
Vexa::mstring A(const std::string& sjis)
{
    return Vexa::String::FromSJIS(sjis);
}

std::string S(const Vexa::mstring& text)
{
    return Vexa::String::ToSJIS(text);
}

// An empty file at a game path in Shift-JIS ("adv\bg\x.png"), under its disk name.
void Touch(const vexatest::ScopedWorkingDir& dir, const std::string& gamePath)
{
    const std::filesystem::path path = dir.Path() / Vexa::ToDiskPath(A(gamePath));
    std::filesystem::create_directories(path.parent_path());
    vexatest::WriteFile(path, "x");
}

// Given as Shift-JIS bytes, so the expected names do not depend on the encoding this source is
// compiled with.
const std::string JINBUTSU = Hex("90 6C 95 A8");     // 人物
const std::string SONOTA = Hex("82 BB 82 CC 91 BC"); // その他
} // namespace

TEST(ResourceListsTest, PictureNamesByRange)
{
    vexatest::ScopedWorkingDir dir;
    // Two pictures exist in two formats each, which fixes the order of preference: the bmp wins
    // over the jpg for number 1, and the png wins over the jpg for 12345.
    Touch(dir, "adv\\bg\\bg_000_01.bmp");
    Touch(dir, "adv\\bg\\bg_000_01.jpg");
    Touch(dir, "adv\\bg\\bg_123_45.png");
    Touch(dir, "adv\\bg\\bg_123_45.jpg");
    Touch(dir, "adv\\event\\01\\e01_000_00.jpg");
    Touch(dir, "adv\\event\\60\\h60_123_45.png");
    Touch(dir, "adv\\event\\61\\e61_999_99.bmp");
    CAdventureEngine engine;
    // Without its list entry 5 would be a background number and 20000000 a standing picture, so
    // these two prove that the list is asked before the ranges.
    engine.m_ImageList[5] = AdvImageInfo{A("listed.png"), 0, 0};
    engine.m_ImageList[20000000] = AdvImageInfo{A("std.png"), 3, 4};
    struct Case
    {
        int number;
        std::string file;
        int x;
        int y;
    };
    // Below 100000 the last two digits split off (12345 gives 123_45), and up to 9999999 the
    // leading part is the event folder (6012345 gives 60, 123, 45). From 10000000 on, the number
    // divided by 10000000 picks the folder: 489999999 gives 48, while 490000000 gives 49, which
    // has none and falls to sxxx. A missing background or event file empties the name but leaves
    // the range's offset; a standing picture's name comes back without the file existing.
    const Case cases[] = {
        {5, "listed.png", 0, 0},
        {20000000, "std.png", 3, 4},
        {1, "adv\\bg\\bg_000_01.bmp", 450, 350},
        {12345, "adv\\bg\\bg_123_45.png", 450, 350},
        {99999, "", 450, 350},
        {100000, "adv\\event\\01\\e01_000_00.jpg", 400, 300},
        {6012345, "adv\\event\\60\\h60_123_45.png", 400, 300},
        {6199999, "adv\\event\\61\\e61_999_99.bmp", 400, 300},
        {9999999, "", 400, 300},
        {10000000, "std\\s001_" + JINBUTSU + "01\\s010000000.png", 0, 0},
        {489999999, "std\\s048_" + JINBUTSU + "48\\s489999999.png", 0, 0},
        {490000000, "std\\sxxx_" + SONOTA + "\\s490000000.png", 0, 0},
        {849999999, "std\\sxxx_" + SONOTA + "\\s849999999.png", 0, 0},
        {850000001, "std\\s085_" + Hex("90 B6 93 6B") + "\\s850000001.png", 0, 0},
        {919999999, "std\\s091_" + Hex("8F 97 8E 71 8E 84 95 9E 90 D4") + "\\s919999999.png", 0, 0},
        {920000000, "std\\sxxx_" + SONOTA + "\\s920000000.png", 0, 0},
        {2147483647, "std\\sxxx_" + SONOTA + "\\s2147483647.png", 0, 0},
    };
    for (const Case& c : cases)
    {
        const AdvImageInfo info = engine.GetImageInfo(c.number);
        EXPECT_EQ(ToHex(S(info.fileName)), ToHex(c.file)) << c.number;
        EXPECT_EQ(info.offsetX, c.x) << c.number;
        EXPECT_EQ(info.offsetY, c.y) << c.number;
    }
}

TEST(ResourceListsTest, ExistenceIsAskedOncePerName)
{
    vexatest::ScopedWorkingDir dir;
    CAdventureEngine engine;
    EXPECT_TRUE(engine.GetImageInfo(202).fileName.empty());
    // Numbers below 1000000 have an empty folder name, which leaves two backslashes in a row. With
    // neither file present the wav name is the fallback.
    EXPECT_EQ(S(engine.GetVoiceFileName(7)), "voice\\\\v000000007.wav");
    Touch(dir, "adv\\bg\\bg_002_02.png");
    Touch(dir, "voice\\v000000007.ogg");
    EXPECT_TRUE(engine.GetImageInfo(202).fileName.empty()) << "the first answer holds for the engine's life";
    EXPECT_EQ(S(engine.GetVoiceFileName(7)), "voice\\\\v000000007.wav");
    // The memory of answers belongs to one engine, so a new one sees the files written since.
    CAdventureEngine fresh;
    EXPECT_EQ(S(fresh.GetImageInfo(202).fileName), "adv\\bg\\bg_002_02.png");
    EXPECT_EQ(S(fresh.GetVoiceFileName(7)), "voice\\\\v000000007.ogg");
}

TEST(ResourceListsTest, StandingPictureOffsetKeys)
{
    // The last digit picks one of three variants by its remainder; a 9 keeps its own row.
    const char* const keys[] = {"s1234XXXX0", "s1234XXXX1", "s1234XXXX2", "s1234XXXX0", "s1234XXXX1",
                                "s1234XXXX2", "s1234XXXX0", "s1234XXXX1", "s1234XXXX2", "s1234XXXX9"};
    for (int digit = 0; digit <= 9; ++digit)
    {
        const std::string name = "std\\s012_x\\s12345678" + std::to_string(digit) + ".png";
        EXPECT_EQ(MakeStandOffsetKey(A(name)), keys[digit]) << name;
    }
    // With ten digits the variant is still taken from the character at index 9: the 4 leaves
    // remainder 1 and the 7 behind it stays, giving 17.
    EXPECT_EQ(MakeStandOffsetKey(A("s2147483647.png")), "s2147XXXX17");
    // Too short for the mask, so the name comes back with just its extension cut off.
    EXPECT_EQ(MakeStandOffsetKey(A("s12.png")), "s12");
    EXPECT_EQ(MakeStandOffsetKey(A("a")), "");

    vexatest::ScopedWorkingDir dir;
    CAdventureEngine engine;
    engine.m_OffsetList["s1001XXXX0"] = AdvOffset{10, 20};
    engine.m_OffsetList["s1001XXXX2"] = AdvOffset{-5, 7};
    engine.m_OffsetList["s1001XXXX9"] = AdvOffset{99, 9};
    // 100199996 masks to s1001XXXX0, as 6 leaves remainder 0, and 100100005 takes variant 2.
    // 100100001 and 100200000 mask to keys without a row and get (0, 0).
    const std::tuple<int, int, int> cases[] = {
        {100100000, 10, 20}, {100100003, 10, 20}, {100199996, 10, 20}, {100100005, -5, 7},
        {100100009, 99, 9},  {100100001, 0, 0},   {100200000, 0, 0},
    };
    for (const auto& [number, x, y] : cases)
    {
        const AdvImageInfo info = engine.GetImageInfo(number);
        EXPECT_EQ(info.offsetX, x) << number;
        EXPECT_EQ(info.offsetY, y) << number;
    }
}

TEST(ResourceListsTest, VoiceFileNames)
{
    vexatest::ScopedWorkingDir dir;
    Touch(dir, "voice\\v001_" + Hex("90 6C 95 A8") + "01\\v001000002.ogg");
    CAdventureEngine engine;
    // The number divided by 1000000 picks the folder: 44999999 gives 44, while 45000000 and the
    // negative numbers fall to vxxx. Just 1000002 has an ogg on disk, so its neighbour 1000003
    // gets the wav name. The sign counts toward the nine places, hence -00000001.
    const std::pair<int, std::string> cases[] = {
        {123, "voice\\\\v000000123.wav"},
        {1000002, "voice\\v001_" + JINBUTSU + "01\\v001000002.ogg"},
        {1000003, "voice\\v001_" + JINBUTSU + "01\\v001000003.wav"},
        {44000000, "voice\\v044_" + JINBUTSU + "44\\v044000000.wav"},
        {44999999, "voice\\v044_" + JINBUTSU + "44\\v044999999.wav"},
        {45000000, "voice\\vxxx_" + SONOTA + "\\v045000000.wav"},
        {-1, "voice\\vxxx_" + SONOTA + "\\v-00000001.wav"},
        {-1000000, "voice\\vxxx_" + SONOTA + "\\v-01000000.wav"},
    };
    for (const auto& [number, file] : cases)
        EXPECT_EQ(ToHex(S(engine.GetVoiceFileName(number))), ToHex(file)) << number;
}

TEST(ResourceListsTest, TagText)
{
    // The text starts behind the last ASCII space, so a voice number or an earlier word is
    // dropped. The full-width space 81 40 does not separate and stays in the text.
    const std::pair<std::string, std::string> cases[] = {
        {"<Text " + Hex("82 A0 82 A2 81 41 82 A4") + ">", Hex("82 A0 82 A2 81 41 82 A4")},
        {"<Text 1000002 hello,world>", "hello,world"},
        {"<Text two words>", "words"},
        {"<Text>", ""},
        {"<Text >", ""},
        {"<Name x", ""},
        {" ", ""},
        {"", ""},
        {"<Text " + Hex("81 40") + "a>", Hex("81 40") + "a"},
    };
    for (const auto& [tag, text] : cases)
        EXPECT_EQ(ToHex(S(CAdventureEngine::GetTagText(A(tag)))), ToHex(text)) << tag;
}

TEST(ResourceListsTest, ListFilesPlainAndPacked)
{
    vexatest::ScopedWorkingDir dir;
    std::filesystem::create_directories(dir.Path() / "system" / "adv");
    // Covers repeated and malformed rows: the second row for 1 replaces the first, an incomplete
    // offset gives (0, 0), a text where the number belongs reads as 0, and a number where the name
    // belongs reads as an empty name. Five keys remain: 0, 1, 2, 3 and 6.
    vexatest::WriteFile(dir / "system/imagelist.txt", "#pic 1,\"a.png\",10,20\r\n"
                                                      "#pic 2,\"b.png\",5\r\n"
                                                      "#pic 1,\"c.png\",7,8\r\n"
                                                      "#pic \"x\",\"y.png\",1,2\r\n"
                                                      "#pic 3,4,\"p\",2\r\n"
                                                      "#pic 6\r\n");
    vexatest::WriteFile(dir / "system/adv/OffsetList.txt", "#o \"s0010XXXX0\",100,-200\r\n"
                                                           "#o \"s0010xxxx0\",1,1\r\n"
                                                           "#o 5,6,7\r\n"
                                                           "#o \"s0010XXXX0\",300\r\n");
    // The sound list is packed: many rows compress well.
    Vexa::CDataFileParser sounds;
    // Each number from 0 to 149 comes twice, first as "old" and then as "se", so the later row
    // must win and 150 entries remain.
    for (int i = 0; i < 300; ++i)
    {
        auto tag = boost::make_shared<Vexa::CDataTag>();
        tag->SetName(A("se"));
        tag->AddInt(i % 150);
        tag->AddString(A(std::string(i < 150 ? "old" : "se") + std::to_string(i % 150) + ".ogg"));
        sounds.AddTag(tag);
    }
    sounds.Save(A("system\\soundlist.txt"));
    // Stops here if the file was not packed, since the test would then read three plain lists.
    ASSERT_EQ(vexatest::ReadFile(dir / "system/soundlist.txt").substr(0, 7), "DFPFile");

    CAdventureEngine engine;
    engine.LoadResourceLists();
    ASSERT_EQ(engine.m_ImageList.size(), 5u);
    const std::tuple<int, std::string, int, int> images[] = {
        {1, "c.png", 7, 8}, {2, "b.png", 0, 0}, {0, "y.png", 1, 2}, {3, "", 0, 2}, {6, "", 0, 0},
    };
    for (const auto& [number, file, x, y] : images)
    {
        // Asserted before the lookup, because operator[] would insert a missing key and hide the
        // failure.
        ASSERT_EQ(engine.m_ImageList.count(number), 1u) << number;
        const AdvImageInfo& info = engine.m_ImageList[number];
        EXPECT_EQ(S(info.fileName), file) << number;
        EXPECT_EQ(info.offsetX, x) << number;
        EXPECT_EQ(info.offsetY, y) << number;
    }
    ASSERT_EQ(engine.m_OffsetList.size(), 3u);
    EXPECT_EQ(engine.m_OffsetList["s0010XXXX0"].x, 300);
    EXPECT_EQ(engine.m_OffsetList["s0010XXXX0"].y, 0);
    EXPECT_EQ(engine.m_OffsetList["s0010xxxx0"].x, 1) << "keys keep their case";
    EXPECT_EQ(engine.m_OffsetList[""].x, 6) << "a number where the key belongs reads as the empty key";
    EXPECT_EQ(engine.m_SoundList.size(), 150u);
    EXPECT_EQ(S(engine.GetSoundName(149)), "se149.ogg");
    EXPECT_EQ(S(engine.GetSoundName(0)), "se0.ogg");
    EXPECT_TRUE(engine.GetSoundName(150).empty());
    EXPECT_TRUE(engine.GetSoundName(-1).empty());
    // A listed picture keeps its own offset, even (0, 0).
    EXPECT_EQ(engine.GetImageInfo(2).offsetX, 0);

    // One missing list is enough to make the load throw; the other two files are still there.
    std::filesystem::remove(dir / "system/soundlist.txt");
    CAdventureEngine missing;
    EXPECT_THROW(missing.LoadResourceLists(), Vexa::CException);
}

TEST(ResourceListsTest, FolderTablesHaveTheirShape)
{
    EXPECT_TRUE(AdvFolders::StandFolderUtf8(0).empty());
    EXPECT_TRUE(AdvFolders::VoiceFolderUtf8(0).empty());
    for (int row = 1; row < AdvFolders::STAND_FOLDER_ROWS; ++row)
    {
        char prefix[8];
        std::snprintf(prefix, sizeof(prefix), "s%03d_", row);
        // The prefix must carry the row's own number, so a row inserted or lost in the table shows
        // up here.
        EXPECT_EQ(AdvFolders::StandFolderUtf8(row).substr(0, 5), prefix);
        EXPECT_GT(AdvFolders::StandFolderUtf8(row).size(), 5u);
    }
    for (int row = 1; row < AdvFolders::VOICE_FOLDER_ROWS; ++row)
    {
        char prefix[8];
        std::snprintf(prefix, sizeof(prefix), "v%03d_", row);
        EXPECT_EQ(AdvFolders::VoiceFolderUtf8(row).substr(0, 5), prefix);
    }
    for (int folder = AdvFolders::STAND_FORMAT_FIRST; folder <= AdvFolders::STAND_FORMAT_LAST; ++folder)
    {
        const std::string_view format = AdvFolders::StandFormatUtf8(folder);
        EXPECT_EQ(format.substr(0, 9), "std\\s0" + std::to_string(folder) + "_");
        EXPECT_EQ(format.substr(format.size() - 10), "\\s%09d.png");
    }
    // Numbers just outside the tables give an empty text instead of reading past the end.
    EXPECT_TRUE(AdvFolders::StandFolderUtf8(49).empty());
    EXPECT_TRUE(AdvFolders::VoiceFolderUtf8(45).empty());
    EXPECT_TRUE(AdvFolders::VoiceFolderUtf8(-1).empty());
    EXPECT_TRUE(AdvFolders::StandFormatUtf8(84).empty());
    EXPECT_TRUE(AdvFolders::StandFormatUtf8(92).empty());
}
