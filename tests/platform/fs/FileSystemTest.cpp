/*
 * Checks the path from the engine's character units to files on a case-sensitive disk. Units are
 * first turned into UTF-8 paths with forward slashes, and names are then matched against the real
 * directory entries without regard to ASCII case. Lookups, reads and writes must agree on the
 * entry they find, also when files appear or vanish between calls. The tests work on real files in
 * temporary directories, and the last one covers replacing a file through a commit step.
 */
#include "platform/fs/FileSystem.h"
#include "fixtures/TestSupport.h"
#include "platform/text/FileName.h"
#include "vexa/Auxiliary/String.h"

#include <gtest/gtest.h>
#include <vector>

using vexatest::Hex;
using vexatest::ToHex;

namespace
{
// Lets a braced list stand for a path. The empty list is the case of a path without units.
std::string Disk(std::initializer_list<std::uint32_t> units)
{
    const std::vector<std::uint32_t> v(units);
    return platform::fs::ToDiskPath(v);
}

// In C++20 a u8 literal is made of char8_t and does not convert to std::string, so its bytes are
// reread as char.
std::string Utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}
} // namespace

TEST(FileSystemTest, GamePathBecomesUtf8WithSlashesOnUnits)
{
    struct Case
    {
        // One unit is one character: a single byte, or a double-byte code with the lead byte on
        // top, as in 0x835C. A backslash inside such a unit therefore cannot be mistaken for a
        // separator.
        std::vector<std::uint32_t> units;
        std::string expected;
    };
    const Case cases[] = {
        {{'a', 'd', 'v', '\\', 'b', 'g', '/', 'x'}, "adv/bg/x"},
        // "ソ" is 83 5C: its trail byte is "\" and must not split the name.
        {{0x835C, '\\', 'a'}, Utf8(u8"ソ/a")},
        // Half-width katakana are single bytes.
        {{0xB1, '.', 't'}, Utf8(u8"ｱ.t")},
        // 85 40 has no character in code page 932: its bytes stay as they are.
        {{'d', '\\', 0x8540, 0x82A0}, "d/" + Hex("85 40") + Utf8(u8"あ")},
        // A gaiji unit is the black square, as in every text form.
        {{0x80000001u}, Utf8(u8"■")},
        // The path ends at a zero unit, as the runtime library would see it.
        {{'a', 0, 'b'}, "a"},
        {{'\\', 'x'}, "/x"},
    };
    // Compared as hex so that a failure shows the bytes, even where they are not valid UTF-8.
    for (const Case& c : cases)
        EXPECT_EQ(ToHex(platform::fs::ToDiskPath(c.units)), ToHex(c.expected));
    EXPECT_EQ(Disk({}), "");
}

TEST(FileSystemTest, NamesShiftJisCannotSpellComeBackAsTheirDiskBytes)
{
    // A folder named with characters code page 932 lacks (an emoji, an accented Latin letter) reaches
    // the engine escaped and must reach the disk again unchanged, next to ordinary Japanese text.
    const std::string disks[] = {Utf8(u8"/home/\U0001F600x/あ"), Utf8(u8"/home/Zoë/セーブ"), "/a/\xFF\xFE"};
    for (const std::string& disk : disks)
    {
        // Goes the whole way round: disk bytes to Shift-JIS, to an engine string, to units and
        // back to disk bytes. The third path holds FF FE, which is not UTF-8 at all, and must
        // survive too.
        const std::string sjis = platform::text::FileNameToSjis(disk);
        const Vexa::mstring engine = Vexa::String::FromSJIS(sjis);
        const std::vector<std::uint32_t> units(engine.begin(), engine.end());
        EXPECT_EQ(ToHex(platform::fs::ToDiskPath(units)), ToHex(disk));
    }
}

TEST(FileSystemTest, ComponentsMatchIgnoringAsciiCaseAndOpenAgreesWithExistence)
{
    vexatest::TempDir dir;
    std::filesystem::create_directories(dir / "System" / "Sub");
    vexatest::WriteFile(dir / "System" / "Sub" / "Config.DAT", "abc");
    vexatest::WriteFile(dir / "System" / Utf8(u8"Ａ背景.png"), "x");
    const std::string base = dir.Path().string() + "/";

    std::string actual;
    ASSERT_TRUE(platform::fs::Resolve(base + "system/SUB/config.dat", actual));
    // Resolve gives back the spelling on disk for each component, not the one asked for.
    EXPECT_EQ(actual, base + "System/Sub/Config.DAT");
    EXPECT_EQ(platform::fs::GetKind(base + "SYSTEM/sub/CONFIG.dat"), platform::fs::Kind::File);
    EXPECT_EQ(platform::fs::GetKind(base + "system/sub"), platform::fs::Kind::Directory);
    // Only A to Z fold: the full-width letter must match exactly.
    EXPECT_EQ(platform::fs::GetKind(base + "system/" + Utf8(u8"Ａ背景.PNG")), platform::fs::Kind::File);
    EXPECT_EQ(platform::fs::GetKind(base + "system/" + Utf8(u8"ａ背景.png")), platform::fs::Kind::None);
    EXPECT_EQ(platform::fs::GetKind(base + "system/none/config.dat"), platform::fs::Kind::None);

    std::FILE* f = platform::fs::OpenRead(base + "system/sub/config.dat");
    ASSERT_NE(f, nullptr);
    char buffer[4] = {};
    // Asks for one byte more than the file has, so a result of 3 shows that the content is exactly
    // "abc".
    EXPECT_EQ(std::fread(buffer, 1, 4, f), 3u);
    std::fclose(f);
    // A folder never opens as a file.
    EXPECT_EQ(platform::fs::OpenRead(base + "system/sub"), nullptr);
    EXPECT_EQ(platform::fs::OpenRead(base + "system/missing.dat"), nullptr);
}

TEST(FileSystemTest, FileCreatedAfterTheListingWasReadIsFound)
{
    vexatest::TempDir dir;
    const std::string base = dir.Path().string() + "/";
    vexatest::WriteFile(dir / "First.txt", "1");
    EXPECT_EQ(platform::fs::GetKind(base + "first.TXT"), platform::fs::Kind::File);
    // The lookup above has already read this directory. An answer taken from that listing alone
    // would miss the new file, and after the removal below it would still report it.
    vexatest::WriteFile(dir / "Second.txt", "2");
    EXPECT_EQ(platform::fs::GetKind(base + "SECOND.txt"), platform::fs::Kind::File);
    std::filesystem::remove(dir / "Second.txt");
    EXPECT_EQ(platform::fs::GetKind(base + "SECOND.txt"), platform::fs::Kind::None);
}

TEST(FileSystemTest, OpenFileSizeIsTheWholeFileWhateverTheReadPosition)
{
    vexatest::TempDir dir;
    vexatest::WriteFile(dir / "Size.bin", std::string(70000, 'x'));
    std::FILE* f = platform::fs::OpenRead(dir.Path().string() + "/size.BIN");
    ASSERT_NE(f, nullptr);
    // Moves off the start, so a size measured from the current position would be 69877 and fail.
    std::fseek(f, 123, SEEK_SET);
    std::int64_t size = -1;
    EXPECT_TRUE(platform::fs::GetOpenFileSize(f, size));
    EXPECT_EQ(size, 70000);
    std::fclose(f);
    // A null handle is reported as a failure and is not passed on to the C library.
    EXPECT_FALSE(platform::fs::GetOpenFileSize(nullptr, size));
}

TEST(FileSystemTest, WritingReusesAnExistingNameThatDiffersInCase)
{
    vexatest::TempDir dir;
    std::filesystem::create_directories(dir / "Save");
    vexatest::WriteFile(dir / "Save" / "Comm.dat", "old");
    const std::string base = dir.Path().string() + "/";
    EXPECT_EQ(platform::fs::ResolveForWrite(base + "save/comm.dat"), base + "Save/Comm.dat");
    // For a new file the existing folder takes its disk spelling, while the last component is kept
    // as the caller wrote it.
    EXPECT_EQ(platform::fs::ResolveForWrite(base + "save/new.dat"), base + "Save/new.dat");
    std::FILE* f = platform::fs::OpenWrite(base + "SAVE/COMM.DAT");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_EQ(vexatest::ReadFile(dir / "Save" / "Comm.dat"), "new");
    // A missing folder is not created on the way: the open fails.
    EXPECT_EQ(platform::fs::OpenWrite(base + "missing/x.dat"), nullptr);
}

TEST(FileSystemTest, ReplacerChangesTheFileOnlyOnCommitAndLeavesNoTemporaryFile)
{
    vexatest::TempDir dir;
    const std::string target = (dir / "settings.dat").string();
    vexatest::WriteFile(target, "old");
    {
        platform::fs::FileReplacer file;
        ASSERT_TRUE(file.Open(target));
        ASSERT_TRUE(file.Write("new content", 11));
        // Written data must stay out of the target until Commit, so a reader meanwhile still gets
        // the old content.
        EXPECT_EQ(vexatest::ReadFile(target), "old");
        // Destroyed without Commit: the old file stays.
    }
    EXPECT_EQ(vexatest::ReadFile(target), "old");
    {
        platform::fs::FileReplacer file;
        ASSERT_TRUE(file.Open(target));
        ASSERT_TRUE(file.Write("new content", 11));
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(vexatest::ReadFile(target), "new content");
    // Counts the directory entries: a temporary file left by the dropped or the committed replacer
    // would make it more than one.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 1);

    platform::fs::FileReplacer folder;
    // A folder cannot be replaced, nor can a file be made in a missing one. After these failed
    // opens there is nothing to commit, so Commit must fail as well.
    EXPECT_FALSE(folder.Open(dir.Path().string()));
    EXPECT_FALSE(folder.Open((dir / "missing" / "x.dat").string()));
    EXPECT_FALSE(folder.Commit());
}
