/*
 * Checks the save index, a map from slot number to record that is kept as text tags in comm.dat,
 * together with the small helpers around it. Most index tests write a map or a raw file into a
 * scoped save folder, read it back with ReadSaveIndex and compare the records. The rest cover
 * captions, date text, slot file names and the black thumbnail. The save clock and the environment
 * are shared by the whole process, so tests that change them put them back before they end.
 */
#include "game/app/save/SaveIndex.h"
#include "game/app/save/SavePaths.h"

#include "fixtures/TestSupport.h"
#include "support/SaveFolder.h"

#include "vexa/Auxiliary/CDataFileParser.h"
#include "vexa/Auxiliary/CDataTag.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using namespace Vexa;
using vexatest::Hex;

// The slot is not part of the record: it is the map key, and becomes the first value of the
// written tag.
SAVEDATAINDEX Record(int episode, int protect, const char* date, const mstring& comment, int thumbnail)
{
    SAVEDATAINDEX r;
    r.episode = episode;
    r.protect = protect;
    r.date = String::FromASCII(date);
    r.comment = comment;
    r.thumbnail = thumbnail;
    return r;
}

// Equal sizes plus finding each slot of a in b means that both maps have the same keys. The count
// check comes before at(), which would throw on an absent slot.
void ExpectSame(const SaveIndexMap& a, const SaveIndexMap& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [slot, r] : a)
    {
        SCOPED_TRACE(slot);
        ASSERT_TRUE(b.count(slot));
        const SAVEDATAINDEX& s = b.at(slot);
        EXPECT_EQ(r.episode, s.episode);
        EXPECT_EQ(r.protect, s.protect);
        EXPECT_EQ(r.date, s.date);
        EXPECT_EQ(r.comment, s.comment);
        EXPECT_EQ(r.thumbnail, s.thumbnail);
    }
}

TEST(SaveIndex, RoundTripsPlainAndPacked)
{
    vexatest::ScopedSaveFolder folder;
    // One short record does not pack smaller and stays plain text; two hundred alike records are stored
    // packed.
    for (const int count : {1, 200})
    {
        SCOPED_TRACE(count);
        SaveIndexMap index;
        // The single record goes to slot 999; the larger run fills slots 0 to 199, with episodes
        // going round 0 to 21 and protect alternating between 0 and 1.
        for (int i = 0; i < count; ++i)
            index[count == 1 ? 999 : i] = Record(i % 22, i % 2, "09/12/03 09:05", Mstr("第１話"), -1);
        WriteSaveIndex(index);
        const std::string file = vexatest::ReadFile(folder / "comm.dat");
        // rfind with position 0 can match at the very start only, so this asks whether the file
        // begins with the packed header.
        EXPECT_EQ(file.rfind("DFPFile", 0) == 0, count == 200);
        SaveIndexMap back;
        ReadSaveIndex(back);
        ExpectSame(index, back);
    }
}

TEST(SaveIndex, TagsAreWrittenInAscendingSlotOrder)
{
    vexatest::ScopedSaveFolder folder;
    SaveIndexMap index;
    index[999] = Record(1, 0, "a", mstring(), -1);
    index[5] = Record(2, 1, "b", mstring(), -1);
    index[40] = Record(3, 0, "c", mstring(), -1);
    WriteSaveIndex(index);
    // The tags are read with the parser itself, since ReadSaveIndex fills a sorted map and would
    // hide the order in the file.
    CDataFileParser parser;
    parser.Load(GetSaveIndexPath());
    std::vector<int> slots;
    while (const auto tag = parser.GetNextTag())
    {
        EXPECT_EQ(tag->GetName(), String::FromASCII("savedataindex"));
        // Six values: the slot, then the five fields of the record.
        EXPECT_EQ(tag->GetCount(), 6);
        slots.push_back(tag->GetInt(0));
    }
    EXPECT_EQ(slots, (std::vector<int>{5, 40, 999}));
}

TEST(SaveIndex, ADoubleQuoteInACommentComesBackFullWidth)
{
    vexatest::ScopedSaveFolder folder;
    SaveIndexMap index;
    index[1] = Record(1, 0, "09/12/03 09:05", String::FromASCII("say \"hi\""), -1);
    WriteSaveIndex(index);
    SaveIndexMap back;
    ReadSaveIndex(back);
    ASSERT_TRUE(back.count(1));
    // A plain double quote delimits strings in the tag text, so one inside a comment cannot be
    // stored as it is. Both come back as the Shift-JIS pair 81 68, while the other characters keep
    // their single bytes.
    EXPECT_EQ(vexatest::ToHex(String::ToSJIS(back[1].comment)),
              vexatest::ToHex(Hex("73 61 79 20 81 68 68 69 81 68")));
    EXPECT_EQ(back[1].thumbnail, -1);
}

TEST(SaveIndex, MissingValuesReadAsZeroOrEmpty)
{
    vexatest::ScopedSaveFolder folder;
    // Values are taken by position: slot, episode, protect, date, comment, thumbnail. Slot 7 stops
    // after the episode, and slot 8 has text where the episode belongs and numbers where the date
    // and comment belong. The tag with another name is skipped, which leaves slots 7, 0 and 8.
    vexatest::WriteFile(folder / "comm.dat", "#savedataindex 7, 4\r\n#other 1, 2\r\n#savedataindex \"x\"\r\n"
                                             "#savedataindex 8, \"e\", 1, 5, 6\r\n");
    SaveIndexMap index;
    // A stale entry: reading replaces the map and does not merge into it, so slot 50 must be gone
    // afterwards.
    index[50] = Record(1, 1, "old", mstring(), -1);
    ReadSaveIndex(index);
    ASSERT_EQ(index.size(), 3u);
    EXPECT_FALSE(index.count(50));
    EXPECT_EQ(index[7].episode, 4);
    EXPECT_EQ(index[7].protect, 0);
    EXPECT_TRUE(index[7].date.empty());
    EXPECT_TRUE(index[7].comment.empty());
    EXPECT_EQ(index[7].thumbnail, 0);
    // A slot that is not a number is slot 0.
    EXPECT_TRUE(index.count(0));
    // Values of the wrong kind read as 0 or empty.
    EXPECT_EQ(index[8].episode, 0);
    EXPECT_EQ(index[8].protect, 1);
    EXPECT_TRUE(index[8].date.empty());
    EXPECT_EQ(index[8].thumbnail, 0);
}

TEST(SaveIndex, AMissingFileEmptiesTheIndex)
{
    vexatest::ScopedSaveFolder folder;
    SaveIndexMap index;
    index[1] = SAVEDATAINDEX();
    ReadSaveIndex(index);
    EXPECT_TRUE(index.empty());
    EXPECT_FALSE(HasQuickSave(index));
}

TEST(SaveIndex, EpisodeCaptions)
{
    // Episode numbers above 8 reuse the captions of the first nine. Numbers outside 0 to 21 give
    // an empty caption, so 22 and -1 test both edges.
    const struct
    {
        int episode;
        const char* caption;
    } cases[] = {{0, "お試し版です"}, {1, "第１話"},  {8, "第８話"},  {9, "第６話"},
                 {10, "第４話"},      {14, "第８話"}, {15, "第８話"}, {16, "第４話"},
                 {21, "第９話"},      {22, ""},       {-1, ""},       {1000, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(GetEpisodeCaption(c.episode), Mstr(c.caption)) << c.episode;
}

TEST(SaveIndex, DateTextUsesTwoDigitsAndTheInjectedClock)
{
    const struct
    {
        platform::system::LocalTime time;
        const char* text;
    } cases[] = {{{2009, 12, 3, 9, 5, 0}, "09/12/03 09:05"},
                 {{2000, 1, 1, 0, 0, 0}, "00/01/01 00:00"},
                 {{2123, 10, 31, 23, 59, 59}, "23/10/31 23:59"}};
    for (const auto& c : cases)
    {
        // The clock holds a reference to c, which is valid only during this pass of the loop. Each
        // pass sets a new one, and an empty SaveClock after the loop brings back the real time.
        // The year is cut to its last two digits, so 2123 gives 23.
        SetSaveClock([&] { return c.time; });
        EXPECT_EQ(FormatSaveDate(GetSaveTime()), String::FromASCII(c.text));
    }
    SetSaveClock(SaveClock());
    EXPECT_GE(GetSaveTime().year, 2000);
}

TEST(SaveIndex, SlotFileNamesAndTheFolder)
{
    vexatest::ScopedSaveFolder folder;
    const mstring base = GetSaveDataFolder();
    EXPECT_EQ(GetThumbnailPath(999), base + String::FromASCII("\\thumb999.dat"));
    EXPECT_EQ(GetResumePath(7), base + String::FromASCII("\\resume007.dat"));
    EXPECT_EQ(GetGameSaveFilePath(21), base + String::FromASCII("\\game021.dat"));
    // The part before these last 33 bytes depends on the test's folder, so only the fixed tail is
    // compared.
    EXPECT_EQ(String::ToSJIS(base).substr(String::ToSJIS(base).size() - 33),
              "\\TORVENIK\\Pemmick\\Larkspin2 Trial");
}

TEST(SaveIndex, NoDataFolderIsAnException)
{
    vexatest::ScopedSaveFolder folder;
    // HOME is copied into a string first, because the pointer from getenv need not survive
    // unsetenv. EXPECT_THROW does not end the test on failure, so the line that restores HOME is
    // still reached.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_THROW(GetSaveDataFolder(), CException);
    setenv("HOME", home.c_str(), 1);
}

TEST(SaveIndex, BlackThumbnailIsA24BitBitmap)
{
    vexatest::ScopedSaveFolder folder;
    ASSERT_TRUE(WriteBlackThumbnail(GetThumbnailPath(3)));
    const std::string bmp = vexatest::ReadFile(folder / "thumb003.dat");
    // 54 bytes of headers plus 96 × 72 pixels of 3 bytes: 54 + 20736 = 20790. A row is 288 bytes,
    // a multiple of 4, so the bitmap needs no row padding.
    ASSERT_EQ(bmp.size(), 20790u);
    EXPECT_EQ(vexatest::ToHex(bmp.substr(0, 2)), "42 4D");
    EXPECT_EQ(vexatest::ToHex(bmp.substr(18, 8)), "60 00 00 00 48 00 00 00"); // 96 x 72
    EXPECT_EQ(vexatest::ToHex(bmp.substr(28, 2)), "18 00");                   // 24 bits
    // Nothing but zero bytes after the headers means that every pixel is black.
    EXPECT_EQ(bmp.find_first_not_of('\0', 54), std::string::npos);
}

} // namespace
