/*
 * Builds archives, with the pack writer or byte by byte, mounts them and reads the entries back
 * through CFileRead. A path is looked up on disk first; then its folder part is matched against
 * the mounted keys, from the nearest folder upwards, and the rest is the entry name. The mount
 * table is shared by the whole process, so tests register their archives in a Mounted object that
 * unmounts them at the end. The later tests patch or cut archive bytes and check what stays listed
 * and readable, and the last one looks up entries while a second thread changes the table.
 */
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "tools/vexa-pack/PackWriter.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/CFileRead.h"
#include "vexa/Auxiliary/FileIO/CPackFileManager.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace Vexa;
using vexatest::Hex;
using vexatest::ToHex;

namespace
{
// Takes Shift-JIS rather than plain ASCII, because some entry names hold two-byte characters.
mstring A(const std::string& text)
{
    return String::FromSJIS(text);
}

// A linear congruential generator on unsigned values, where overflow simply wraps. The top byte of
// each state is used, so a seed gives the same bytes on each run, and they hardly compress.
std::string Noise(std::size_t size, unsigned seed)
{
    std::string out(size, '\0');
    for (char& c : out)
    {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    return out;
}

// Repeats a 24-character phrase and cuts it to size, which gives data that compresses well. Size 0
// gives an empty string.
std::string Text(std::size_t size)
{
    std::string out;
    while (out.size() < size)
        out += "background picture data ";
    out.resize(size);
    return out;
}

// Mounts for one test and unmounts afterwards: the mount table is the program's one global.
struct Mounted
{
    std::vector<mstring> paths;
    void Mount(const std::string& path, const std::string& name = "")
    {
        CPackFileManager::GetInstance().Mount(A(path), A(name));
        paths.push_back(A(path));
    }
    // Unmounts by archive path, also where Mount was given another name. Some tests unmount an
    // archive themselves first, so Unmount has to accept a path that is already gone.
    ~Mounted()
    {
        for (const mstring& path : paths)
            CPackFileManager::GetInstance().Unmount(path);
    }
};

// Works for disk files and archive entries alike. A short read is reported here but the buffer is
// still returned, with zeros where nothing arrived, and a CException from Open goes on to the
// caller.
std::string ReadAll(const std::string& name)
{
    CFileRead file;
    file.Open(A(name));
    std::string bytes(static_cast<std::size_t>(file.GetSize()), '\0');
    EXPECT_EQ(file.Read(bytes.data(), file.GetSize()), file.GetSize());
    return bytes;
}

// The message of the CException that opening name throws, as Shift-JIS.
std::string OpenFailure(const std::string& name)
{
    vexatest::CapturedWarnings log;
    try
    {
        CFileRead file;
        file.Open(A(name));
    }
    catch (const CException& e)
    {
        return String::ToSJIS(e.GetMessage());
    }
    // Plain text that equals none of the expected messages, so an Open that succeeds by mistake
    // fails the comparison.
    return "opened";
}

// Reads four bytes, lowest first. The top byte is made unsigned before the shift by 24, since as
// an int a value of 0x80 or more would run into the sign bit. The caller must make sure that at +
// 4 lies within the string.
std::uint32_t U32(const std::string& bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8 |
           static_cast<unsigned char>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// The counterpart of U32: overwrites four bytes in place, lowest first, and never makes the string
// longer.
void PutU32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}
} // namespace

TEST(PackFileTest, EntriesReadBackByteExactInEveryLayout)
{
    // The third field forces stored or packed, and nullopt leaves the choice to the writer. The
    // set covers both kinds, noise, an empty file and a name with the character whose second
    // Shift-JIS byte equals the backslash, which a split by single bytes would cut in two.
    const std::vector<VexaPack::Entry> entries = {
        {"bg\\bg001.png", Text(5000), VexaPack::Storage::Stored, {}},
        {"bg\\bg002.png", Text(7000), VexaPack::Storage::Packed, {}},
        {"se\\noise.wav", Noise(3000, 1), std::nullopt, {}},
        {"empty.txt", "", std::nullopt, {}},
        {Vexa::Sjis("文字\\ソ.txt"), "so", VexaPack::Storage::Packed, {}},
    };
    for (const bool packIndex : {true, false})
    {
        SCOPED_TRACE(packIndex ? "packed index" : "plain index");
        vexatest::ScopedWorkingDir dir;
        VexaPack::Options options;
        options.packIndex = packIndex;
        std::string error;
        ASSERT_TRUE(VexaPack::WriteArchive(dir / "adv.dat", entries, options, error)) << error;
        // Declared after the working directory, so the archive is unmounted before the directory
        // object is destroyed.
        Mounted mounted;
        mounted.Mount("adv.dat");
        for (const VexaPack::Entry& entry : entries)
        {
            // Mount got no name, so the key comes from the archive's file name: adv.dat serves
            // paths under adv.
            const std::string path = "adv\\" + entry.name;
            EXPECT_TRUE(CFileRead::IsExist(A(path))) << path;
            EXPECT_EQ(ReadAll(path), entry.data) << path;
        }
        // One entry, whatever the case and the kind of slash.
        for (const char* name : {"ADV\\BG\\BG001.PNG", "adv/bg/bg001.png", "Adv\\bg/Bg001.png"})
            EXPECT_EQ(ReadAll(name), entries[0].data) << name;
        // OpenMemory of a stored entry reads through its window.
        CFileRead file;
        file.OpenMemory(A("adv\\bg\\bg001.png"));
        EXPECT_EQ(file.GetSize(), 5000);
    }
}

// Archives stated byte by byte, not made by the project's writer, so that a misreading of the format
// that the writer shares cannot pass. Key area bytes 5, 13, 2 and 10 give the key from its highest byte
// to its lowest; every other key-area byte is filler.
TEST(PackFileTest, HandWrittenArchivesReadAsTheFormatStates)
{
    // Numbers in the header and the records are stored XORed with the key: the count 47 33 22 11
    // is 0x11223347, and 0x11223347 ^ 0x11223344 = 3. The flag for a packed index, the entry types
    // and the names are stored as they are. The header takes 48 bytes, so the index runs from 48
    // to 144, and five filler bytes lead to the data base at 150.
    vexatest::ScopedWorkingDir dir;
    // Key 11223344, plain index of three entries, data base 150 (five filler bytes after the index).
    const std::string advArchive =
        Hex("44 41 46 32 04 03 02 01"                          // "DAF2", a word that is not read
            " 47 33 22 11"                                     // 3 entries
            " AB 8D 8F CF"                                     // not read
            " 25 33 22 11 25 33 22 11"                         // index: 97 bytes stored, 97 unpacked
            " 00 00 00 00"                                     // the index is plain
            " D2 33 22 11"                                     // data base 150
            " A0 A1 33 A3 A4 11 A6 A7 A8 A9 44 AB AC 22 AE AF" // key area
            // bg\a.txt: length 32, offset 31, stored 7, window 5, type 0
            " 64 33 22 11 5B 33 22 11 43 33 22 11 41 33 22 11 00 00 00 00"
            " 62 67 5C 61 2E 74 78 74 00 00 00 00"
            // bg\b.txt: length 36, offset 0, stored 28, unpacked 17, type 1 (zlib)
            " 60 33 22 11 44 33 22 11 58 33 22 11 55 33 22 11 01 00 00 00"
            " 62 67 5C 62 2E 74 78 74 00 00 00 00 00 00 00 00"
            // "ソ.txt" (its trail byte is '\'): length 29, offset 38, 2 bytes, type 0
            " 59 33 22 11 62 33 22 11 46 33 22 11 46 33 22 11 00 00 00 00"
            " 83 5C 2E 74 78 74 00 00 00"
            " 78 78 78 78 78" // filler up to the data base
            // base + 0: a zlib stream holding one stored block of "packed entry text"
            " 78 01 01 11 00 EE FF 70 61 63 6B 65 64 20 65 6E 74 72 79 20 74 65 78 74"
            " 3A D0 06 A0"                // its Adler-32
            " 2D 2D 2D"                   // filler
            " 68 65 6C 6C 6F 21 21 73 6F" // base + 31: "hello!!", base + 38: "so"
        );
    // Guards against a slip in the typed bytes: 150 up to the data base, 28 for the zlib stream, 3
    // filler and 9 for the two stored entries make 190.
    ASSERT_EQ(advArchive.size(), 190u);
    vexatest::WriteFile(dir / "adv.dat", advArchive);
    // Key A5C3E1F7, an index of one entry packed as a zlib stream, the data right after it.
    const std::string stdArchive =
        Hex("44 41 46 32 00 00 00 00"
            " F6 E1 C3 A5"                                     // 1 entry
            " F7 E1 C3 A5"                                     // not read
            " D0 E1 C3 A5 EB E1 C3 A5"                         // index: 39 bytes stored, 28 unpacked
            " 01 00 00 00"                                     // the index is a zlib stream
            " A0 E1 C3 A5"                                     // data base 87
            " A0 A1 E1 A3 A4 A5 A6 A7 A8 A9 F7 AB AC C3 AE AF" // key area
            // x.txt: length 28, offset 0, stored 4, window 4, type 0; in a stored block
            " 78 01 01 1C 00 E3 FF"
            " EB E1 C3 A5 F7 E1 C3 A5 F3 E1 C3 A5 F3 E1 C3 A5 00 00 00 00"
            " 78 2E 74 78 74 00 00 00"
            " 16 D5 0E F3" // the index stream's Adler-32
            " 64 61 74 61" // "data"
        );
    vexatest::WriteFile(dir / "std.dat", stdArchive);

    Mounted mounted;
    mounted.Mount("adv.dat");
    mounted.Mount("std.dat");
    const struct
    {
        std::string path;
        std::string data;
    } reads[] = {
        {"adv\\bg\\a.txt", "hello"},
        {"adv\\bg\\b.txt", "packed entry text"},
        {"adv\\" + Hex("83 5C") + ".txt", "so"},
        {"std\\x.txt", "data"},
    };
    // The first entry stores the seven bytes "hello!!" but has a window of 5, so only "hello" may
    // come out.
    for (const auto& read : reads)
    {
        EXPECT_TRUE(CFileRead::IsExist(A(read.path))) << ToHex(read.path);
        EXPECT_EQ(ReadAll(read.path), read.data) << ToHex(read.path);
    }
    EXPECT_FALSE(CFileRead::IsExist(A("adv\\bg\\c.txt")));
}

TEST(PackFileTest, UnknownStorageTypeOpensAsAClosedReader)
{
    vexatest::ScopedWorkingDir dir;
    std::string error;
    // The last field overrides the type number in the record. Type 7 is neither stored (0) nor
    // zlib (1).
    ASSERT_TRUE(VexaPack::WriteArchive(dir / "std.dat", {{"odd.bin", "abc", std::nullopt, 7u}}, {}, error));
    Mounted mounted;
    mounted.Mount("std.dat");
    // The entry is in the index, so it counts as existing, yet Open gives an empty reader instead
    // of throwing.
    EXPECT_TRUE(CFileRead::IsExist(A("std\\odd.bin")));
    CFileRead file;
    file.Open(A("std\\odd.bin"));
    EXPECT_EQ(file.GetSize(), 0);
    char c;
    EXPECT_EQ(file.Read(&c, 1), 0);
}

TEST(PackFileTest, DiskFileWinsAndTopLevelFilesNeverComeFromArchives)
{
    vexatest::ScopedWorkingDir dir;
    std::string error;
    ASSERT_TRUE(
        VexaPack::WriteArchive(dir / "adv.dat", {{"bg\\bg001.png", "archive", std::nullopt, {}}}, {}, error));
    // An archive mounted under the key "\" alone still never serves a top-level name.
    ASSERT_TRUE(VexaPack::WriteArchive(dir / ".dat", {{"bg001.png", "top", std::nullopt, {}}}, {}, error));
    Mounted mounted;
    mounted.Mount("adv.dat");
    mounted.Mount(".dat");
    EXPECT_EQ(ReadAll("adv\\bg\\bg001.png"), "archive");
    // The file is created while the archive stays mounted. The same path gave "archive" a moment
    // ago and must now give "disk", so the disk has to be asked again on each open.
    std::filesystem::create_directories(dir / "adv" / "bg");
    vexatest::WriteFile(dir / "adv" / "bg" / "bg001.png", "disk");
    EXPECT_EQ(ReadAll("adv\\bg\\bg001.png"), "disk");
    EXPECT_EQ(ReadAll("ADV/BG/BG001.PNG"), "disk");
    // The name has no folder part, so there is no key to look under, not even the bare backslash
    // of the second archive.
    EXPECT_FALSE(CFileRead::IsExist(A("bg001.png")));
    EXPECT_EQ(OpenFailure("bg001.png"), Sjis("アーカイブが見つかりません"));
}

TEST(PackFileTest, LookupFailuresNameTheirCause)
{
    vexatest::ScopedWorkingDir dir;
    std::string error;
    ASSERT_TRUE(VexaPack::WriteArchive(dir / "adv.dat", {{"bg\\a.png", "a", std::nullopt, {}}}, {}, error));
    // With 104 bytes there is room for the whole 48-byte header, so it is the magic alone that
    // makes this archive empty.
    vexatest::WriteFile(dir / "bad.dat", "DAF3" + std::string(100, '\0'));
    Mounted mounted;
    mounted.Mount("adv.dat");
    mounted.Mount("bad.dat");
    struct Case
    {
        const char* path;
        std::string message;
    };
    const Case cases[] = {
        {"adv\\bg\\missing.png", Sjis("リストに存在しません")},
        {"nokey\\a.png", Sjis("アーカイブが見つかりません")},
        // A wrong magic mounts with no entries.
        {"bad\\a.png", Sjis("リストに存在しません")},
        // An absolute path is outside the game folder: never an archive lookup.
        {"\\adv\\bg\\a.png", Sjis("アーカイブが見つかりません")},
        {"/adv/bg/a.png", Sjis("アーカイブが見つかりません")},
    };
    for (const Case& c : cases)
    {
        // The two messages tell the cases apart: either no mounted key matches the path, or a key
        // matches but its archives do not list the name.
        EXPECT_EQ(ToHex(OpenFailure(c.path)), ToHex(c.message)) << c.path;
        EXPECT_FALSE(CFileRead::IsExist(A(c.path))) << c.path;
    }
}

TEST(PackFileTest, MountKeysAndMissingArchives)
{
    vexatest::ScopedWorkingDir dir;
    std::string error;
    ASSERT_TRUE(VexaPack::WriteArchive(dir / "Adv.dat", {{"x.txt", "adv", std::nullopt, {}}}, {}, error));
    ASSERT_TRUE(
        VexaPack::WriteArchive(dir / "opening_low.dat", {{"movie.txt", "low", std::nullopt, {}}}, {}, error));
    // A key starts with a backslash and has its slashes turned into backslashes, so an empty name
    // becomes a lone backslash.
    EXPECT_EQ(CPackFileManager::MakeKey(A("adv")), A("\\adv"));
    EXPECT_EQ(CPackFileManager::MakeKey(A("")), A("\\"));
    EXPECT_EQ(CPackFileManager::MakeKey(A("a/b")), A("\\a\\b"));
    Mounted mounted;
    mounted.Mount("Adv.dat");
    // The second argument replaces the key taken from the file name, so the entry is found under
    // opening and not under opening_low.
    mounted.Mount("opening_low.dat", "Opening");
    EXPECT_EQ(ReadAll("adv\\x.txt"), "adv");
    EXPECT_EQ(ReadAll("opening\\movie.txt"), "low");
    {
        vexatest::CapturedWarnings log;
        // Called directly, because nothing gets mounted that would have to be removed later. A
        // missing archive gives a warning and no exception.
        CPackFileManager::GetInstance().Mount(A("voice.dat"), A(""));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(ToHex(log.Lines()[0]), ToHex("voice.dat" + Sjis("が存在してません") + " 402" +
                                               Sjis("行目") + " .\\Auxiliary\\FileIO\\CPackFileManager"));
    }
    EXPECT_EQ(OpenFailure("voice\\a.ogg"), Sjis("アーカイブが見つかりません"));

    // The movie unmounts with "opening.dat" whichever of its archives it mounted.
    CPackFileManager::GetInstance().Unmount(A("opening.dat"));
    // The mounted file was opening_low.dat, so this match went by the key opening and not by the
    // archive's name.
    EXPECT_FALSE(CFileRead::IsExist(A("opening\\movie.txt")));
    EXPECT_EQ(OpenFailure("opening\\movie.txt"), Sjis("アーカイブが見つかりません"));
    EXPECT_TRUE(CFileRead::IsExist(A("adv\\x.txt")));
}

TEST(PackFileTest, UnmountRemovesOnlyTheNamedArchiveOfAKey)
{
    vexatest::ScopedWorkingDir dir;
    std::string error;
    ASSERT_TRUE(
        VexaPack::WriteArchive(dir / "opening.dat", {{"a.txt", "high", std::nullopt, {}}}, {}, error));
    ASSERT_TRUE(VexaPack::WriteArchive(dir / "extra.dat", {{"a.txt", "extra", std::nullopt, {}}}, {}, error));
    Mounted mounted;
    mounted.Mount("opening.dat");
    mounted.Mount("extra.dat", "opening");
    // Both archives share the key opening and both hold a.txt; the one mounted first answers.
    EXPECT_EQ(ReadAll("opening\\a.txt"), "high");
    // Here an archive of that name is mounted under the key, so it alone is removed, whatever the
    // case of the name, and extra.dat takes over.
    CPackFileManager::GetInstance().Unmount(A("OPENING.DAT"));
    EXPECT_EQ(ReadAll("opening\\a.txt"), "extra");
    // No archive called opening.dat is left under the key now, so the same call removes what is
    // still there, extra.dat.
    CPackFileManager::GetInstance().Unmount(A("opening.dat"));
    EXPECT_FALSE(CFileRead::IsExist(A("opening\\a.txt")));
}

TEST(PackFileTest, OpenWalksLikeIsExistAcrossArchivesAndKeys)
{
    vexatest::ScopedWorkingDir dir;
    std::string error;
    ASSERT_TRUE(VexaPack::WriteArchive(
        dir / "adv.dat",
        {{"bg\\one.png", "first", std::nullopt, {}}, {"bg\\both.png", "first", std::nullopt, {}}}, {},
        error));
    ASSERT_TRUE(VexaPack::WriteArchive(
        dir / "adv2.dat",
        {{"bg\\two.png", "second", std::nullopt, {}}, {"bg\\both.png", "second", std::nullopt, {}}}, {},
        error));
    // A nearer key without the file, then the file further up.
    ASSERT_TRUE(
        VexaPack::WriteArchive(dir / "advbg.dat", {{"other.png", "near", std::nullopt, {}}}, {}, error));
    ASSERT_TRUE(
        VexaPack::WriteArchive(dir / "unknown.dat", {{"bg\\three.png", "?", std::nullopt, 9u}}, {}, error));
    ASSERT_TRUE(
        VexaPack::WriteArchive(dir / "known.dat", {{"bg\\three.png", "third", std::nullopt, {}}}, {}, error));
    // The key adv now holds adv, adv2, unknown and known, tried in mount order, and the key adv\bg
    // holds advbg. For adv\bg\one.png the walk first looks for one.png in advbg, then goes up one
    // folder and looks for bg\one.png under adv.
    Mounted mounted;
    mounted.Mount("adv.dat");
    mounted.Mount("adv2.dat", "adv");
    mounted.Mount("advbg.dat", "adv/bg");
    mounted.Mount("unknown.dat", "adv");
    mounted.Mount("known.dat", "adv");
    for (const char* path : {"adv\\bg\\one.png", "adv\\bg\\two.png", "adv\\bg\\both.png",
                             "adv\\bg\\other.png", "adv\\bg\\three.png"})
        EXPECT_TRUE(CFileRead::IsExist(A(path))) << path;
    EXPECT_EQ(ReadAll("adv\\bg\\one.png"), "first");
    EXPECT_EQ(ReadAll("adv\\bg\\two.png"), "second");
    // Both adv.dat and adv2.dat list this name, and the earlier mount wins.
    EXPECT_EQ(ReadAll("adv\\bg\\both.png"), "first");
    EXPECT_EQ(ReadAll("adv\\bg\\other.png"), "near");
    // An entry of unknown type lets the walk go on to the next archive.
    EXPECT_EQ(ReadAll("adv\\bg\\three.png"), "third");
}

TEST(PackFileTest, DamagedArchivesFailCleanly)
{
    // The stored data of a.txt fills the first 3000 bytes after the data base, the stream of b.txt
    // follows, and then c.txt. The noise in b.txt keeps its stream long, so that the cuts and
    // patches below land inside it.
    const std::vector<VexaPack::Entry> entries = {
        {"a.txt", Text(3000), VexaPack::Storage::Stored, {}},
        {"b.txt", Noise(2000, 3) + Text(2000), VexaPack::Storage::Packed, {}},
        {"c.txt", Text(100), VexaPack::Storage::Stored, {}},
    };
    VexaPack::Options plain;
    // A plain index can be patched in place. The fixed key lets the test decode header fields and
    // encode its own values.
    plain.packIndex = false;
    plain.key = 0x12345678;
    const std::string good = VexaPack::BuildArchive(entries, plain);
    const std::uint32_t key = 0x12345678;
    const std::size_t index = 48;
    const std::size_t dataBase = U32(good, 28) ^ key;
    // Records follow each other without a table of offsets: each starts with its own length, so
    // the second begins at the index start plus the first length.
    const std::size_t secondEntry = index + (U32(good, index) ^ key);

    struct Case
    {
        const char* name;
        std::function<std::string()> make;
        int listed;   // of the three entries
        int readable; // byte-exact
        bool warns;
    };
    // Damage to the index shows up at mount time, as a warning and fewer listed entries. Damage to
    // the data shows up only when an entry is opened, so those cases list all three without a
    // warning. A record that cannot be read ends the walk: a.txt before it stays usable, while
    // c.txt after it is lost although its bytes are intact.
    const Case cases[] = {
        {"short file", [&] { return good.substr(0, 30); }, 0, 0, false},
        {"wrong magic", [&] { return "XAF2" + good.substr(4); }, 0, 0, false},
        {"index cut by the end of the file", [&] { return good.substr(0, secondEntry + 10); }, 1, 0, true},
        {"entry length 0",
         [&]
         {
             // With length 0 the walk would stay on the same record forever if it trusted the
             // value.
             std::string b = good;
             PutU32(b, secondEntry, 0 ^ key);
             return b;
         },
         1, 1, true},
        {"entry length past the index",
         [&]
         {
             // This is close to the largest signed 32-bit number, so adding it to the record's
             // offset as an int would overflow instead of comparing as too large.
             std::string b = good;
             PutU32(b, secondEntry, 0x7FFFFFF0 ^ key);
             return b;
         },
         1, 1, true},
        {"name without its zero byte",
         [&]
         {
             // The name starts after five 4-byte fields, at offset 20. Filling the rest of the
             // record with x removes the zero byte and the padding, so a search for the end of the
             // name must stop at the record's own end.
             std::string b = good;
             const std::size_t length = U32(b, secondEntry) ^ key;
             for (std::size_t i = 20; i < length; ++i)
                 b[secondEntry + i] = 'x';
             return b;
         },
         1, 1, true},
        {"huge entry count",
         [&]
         {
             // The walk has to end with the index and not with the count: the three real records
             // are kept, and the wrong count gives a warning.
             std::string b = good;
             PutU32(b, 8, 0xFFFFFFFF ^ key);
             return b;
         },
         3, 3, true},
        {"empty index with entries claimed",
         [&]
         {
             // Offset 16 is the stored size of the index. With size 0 there is nothing to walk,
             // although the header still claims three entries.
             std::string b = good;
             PutU32(b, 16, 0 ^ key);
             return b;
         },
         0, 0, true},
        {"huge index size",
         [&]
         {
             std::string b = good;
             PutU32(b, 16, 0xFFFFFFF0 ^ key);
             return b;
         },
         3, 3, true},
        {"data past the end of the file", [&] { return good.substr(0, dataBase + 3500); }, 3, 1, false},
        {"damaged zlib stream of an entry",
         [&]
         {
             // Overwrites bytes 10 to 39 of the stream of b.txt, past its header, so that one
             // entry fails while a.txt and c.txt stay readable.
             std::string b = good;
             for (std::size_t i = dataBase + 3000 + 10; i < dataBase + 3000 + 40; ++i)
                 b[i] = static_cast<char>(i * 7);
             return b;
         },
         3, 2, false},
        {"entry claims a huge unpacked size",
         [&]
         {
             // Offset 12 in a record is the unpacked size. The claim of almost 2 GB has to make
             // only b.txt unreadable.
             std::string b = good;
             PutU32(b, secondEntry + 12, 0x7FFFFFFF ^ key);
             return b;
         },
         3, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        vexatest::ScopedWorkingDir dir;
        vexatest::WriteFile(dir / "adv.dat", c.make());
        vexatest::CapturedWarnings log;
        Mounted mounted;
        mounted.Mount("adv.dat");
        // Checked before the reads, because a failed open writes a warning of its own and would
        // blur what Mount reported.
        EXPECT_EQ(!log.Lines().empty(), c.warns);
        int listed = 0;
        int readable = 0;
        for (const VexaPack::Entry& entry : entries)
        {
            listed += CFileRead::IsExist(A("adv\\" + entry.name)) ? 1 : 0;
            // Only a CException counts as an expected failure to read. Something else, such as a
            // failed allocation for a huge size, escapes and fails the test.
            try
            {
                if (ReadAll("adv\\" + entry.name) == entry.data)
                    ++readable;
            }
            catch (const CException&)
            {
            }
        }
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(readable, c.readable);
    }
}

TEST(PackFileTest, DamagedPackedIndexAndShortEntryFailures)
{
    vexatest::ScopedWorkingDir dir;
    const std::vector<VexaPack::Entry> entries = {{"a.txt", Text(3000), VexaPack::Storage::Packed, {}}};
    VexaPack::Options options;
    options.key = 0x01020304;
    std::string bytes = VexaPack::BuildArchive(entries, options);
    const std::uint32_t key = 0x01020304;
    const std::size_t dataBase = U32(bytes, 28) ^ key;
    // The stream is cut: the entry inflates short and must not expose the rest of its buffer.
    vexatest::WriteFile(dir / "adv.dat", bytes.substr(0, dataBase + 20));
    {
        // Lives in its own block, so the cut archive is unmounted before adv.dat is written again
        // and mounted a second time.
        Mounted mounted;
        mounted.Mount("adv.dat");
        const std::string message = OpenFailure("adv\\a.txt");
        // The message names the entry inside the archive, without the mount key. The index is
        // whole here, so the entry is found and only its 20 bytes of stream fall short.
        EXPECT_EQ(ToHex(message), ToHex(Sjis("展開したサイズが不正です ") + "a.txt"));
    }
    // A packed index whose stream is damaged mounts with what could be read.
    std::string damaged = bytes;
    // Flips each byte of the packed index except the first four. The two zlib header bytes stay
    // valid, so decoding begins and then runs into the damage.
    for (std::size_t i = 48 + 4; i < dataBase; ++i)
        damaged[i] = static_cast<char>(~damaged[i]);
    vexatest::WriteFile(dir / "adv.dat", damaged);
    vexatest::CapturedWarnings log;
    Mounted mounted;
    mounted.Mount("adv.dat");
    EXPECT_FALSE(CFileRead::IsExist(A("adv\\a.txt")));
}

TEST(PackFileTest, KeyComesFromTheFourKeyPositions)
{
    VexaPack::Options options;
    options.key = 0xA1B2C3D4;
    const std::string bytes = VexaPack::BuildArchive({{"x", "y", std::nullopt, {}}}, options);
    const auto area = reinterpret_cast<const unsigned char*>(bytes.data()) + CPackFile::KEY_AREA_OFFSET;
    EXPECT_EQ(CPackFile::MakeKey(area), 0xA1B2C3D4u);
    // The first key position holds the highest byte and the last one the lowest, so the key bytes
    // are spread over the key area and do not lie there as a plain 32-bit number.
    EXPECT_EQ(area[CPackFile::KEY_POSITIONS[0]], 0xA1);
    EXPECT_EQ(area[CPackFile::KEY_POSITIONS[3]], 0xD4);
    // Two archives of the same content get different keys.
    const std::string first = VexaPack::BuildArchive({{"x", "y", std::nullopt, {}}}, {});
    const std::string second = VexaPack::BuildArchive({{"x", "y", std::nullopt, {}}}, {});
    // Offset 8 holds the entry count XORed with the key. Both archives have one entry, so
    // different bytes there mean different keys.
    EXPECT_NE(first.substr(8, 4), second.substr(8, 4));
}

TEST(PackFileTest, LookupsWhileAnotherThreadMountsAndUnmounts)
{
    vexatest::ScopedWorkingDir dir;
    std::string error;
    ASSERT_TRUE(VexaPack::WriteArchive(dir / "adv.dat",
                                       {{"a.txt", Text(2000), VexaPack::Storage::Packed, {}}}, {}, error));
    vexatest::CapturedWarnings log;
    Mounted mounted;
    // One archive file is mounted under two keys: steady stays for the whole test while moving
    // comes and goes.
    mounted.Mount("adv.dat", "steady");
    std::atomic<bool> stop{false};
    std::thread mounter(
        [&]
        {
            for (int i = 0; i < 300; ++i)
            {
                CPackFileManager::GetInstance().Mount(A("adv.dat"), A("moving"));
                // Unmounts by the key moving, since the file itself is adv.dat. The mount of the
                // same file under steady must not be touched, or the opens below would throw.
                CPackFileManager::GetInstance().Unmount(A("moving"));
            }
            stop = true;
        });
    int opened = 0;
    while (!stop)
    {
        CFileRead file;
        file.Open(A("steady\\a.txt"));
        opened += file.GetSize() == 2000;
        // Either outcome is fine, but nothing in between: the open throws a CException, or it
        // yields all 2000 bytes even if the other thread unmounts the archive right afterwards.
        try
        {
            CFileRead moving;
            moving.Open(A("moving\\a.txt"));
            EXPECT_EQ(moving.GetSize(), 2000);
        }
        catch (const CException&)
        {
            // Unmounted at that moment.
        }
    }
    // Joining first makes sure that the last Unmount has run; only then is the absence of moving
    // certain.
    mounter.join();
    EXPECT_GT(opened, 0);
    EXPECT_FALSE(CFileRead::IsExist(A("moving\\a.txt")));
}
