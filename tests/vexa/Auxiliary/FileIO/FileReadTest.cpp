/*
 * Checks the file readers against known byte patterns on disk and in memory. Three low-level
 * readers (disk file, window into a larger file, memory buffer) run through one interface and must
 * agree on sizes, short reads and seeks, apart from moves before the start. CFileRead is then
 * tested on top, for name lookup, failure reports and in-memory opening, followed by the
 * whole-file and chunk helpers. Names are relative, so a scoped working directory has to exist
 * before anything is written or opened.
 */
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/CFileRead.h"
#include "vexa/Auxiliary/FileIO/CFileReadFileRange.h"
#include "vexa/Auxiliary/FileIO/CFileReadMemory.h"
#include "vexa/Auxiliary/FileIO/CFileReadNormal.h"
#include "vexa/Auxiliary/FileIO/ChunkValue.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <boost/make_shared.hpp>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Vexa;
using vexatest::Hex;
using vexatest::ToHex;

namespace
{
mstring A(const char* text)
{
    return String::FromASCII(text);
}

// Each byte holds its own offset plus first, cut to 8 bits, so a value read back tells where it
// came from. Bytes(20, 200) gives 200 to 219, and byte 299 of Bytes(300) is 299 - 256 = 43.
std::string Bytes(int count, int first = 0)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<char>((first + i) & 0xFF));
    return out;
}

// The three readers over the same 100 bytes: a disk file, a window at offset 20 of a larger file, memory.
struct Readers
{
    // Declared first, so it is set up before the files are written and destroyed after the three
    // readers.
    vexatest::ScopedWorkingDir dir;
    CFileReadNormal normal;
    CFileReadFileRange range;
    CFileReadMemory memory;

    Readers()
    {
        vexatest::WriteFile(dir / "plain.bin", Bytes(100));
        // The window covers offsets 20 to 119. The neighbours differ from the window's edge bytes:
        // 219 lies just before its first byte 0, and 77 just after its last byte 99, so an offset
        // that is wrong by one shows up.
        vexatest::WriteFile(dir / "outer.bin", Bytes(20, 200) + Bytes(100) + Bytes(30, 77));
        normal.Open(A("plain.bin"));
        range.Open(A("outer.bin"), 20, 100);
        boost::shared_ptr<unsigned char[]> buffer(new unsigned char[100]);
        const std::string bytes = Bytes(100);
        std::copy(bytes.begin(), bytes.end(), buffer.get());
        memory.SetBuffer(buffer, 100);
    }

    // The pointers refer to members, so they are valid only as long as this Readers object lives.
    std::vector<std::pair<const char*, IFileRead*>> All()
    {
        return {{"normal", &normal}, {"range", &range}, {"memory", &memory}};
    }
};
} // namespace

TEST(FileReadTest, EveryReaderCutsReadsAtTheEndAndIgnoresCountsBelowOne)
{
    Readers readers;
    for (auto [name, reader] : readers.All())
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(reader->GetSize(), 100);
        unsigned char buffer[16] = {};
        EXPECT_EQ(reader->Read(buffer, 0), 0);
        EXPECT_EQ(reader->Read(buffer, -5), 0);
        EXPECT_EQ(reader->GetPosition(), 0);
        // From 96 only four of the ten bytes asked for are left, 96 to 99. The position stops at
        // 100 and the next read gives 0 without failing.
        reader->Seek(96, 0);
        EXPECT_EQ(reader->Read(buffer, 10), 4);
        EXPECT_EQ(buffer[0], 96);
        EXPECT_EQ(buffer[3], 99);
        EXPECT_EQ(reader->GetPosition(), 100);
        EXPECT_EQ(reader->Read(buffer, 10), 0);
        // Having hit the end must not block later reads once the position is moved back.
        reader->Seek(0, 0);
        EXPECT_EQ(reader->Read(buffer, 3), 3);
        EXPECT_EQ(ToHex(std::string(buffer, buffer + 3)), "00 01 02");
    }
}

TEST(FileReadTest, SeekOriginsAreBeginningEndCurrent)
{
    Readers readers;
    for (auto [name, reader] : readers.All())
    {
        SCOPED_TRACE(name);
        // Origin 1 is the end and 2 the current position, the reverse of the usual SEEK_CUR and
        // SEEK_END values. The steps run 100, 100 - 4 = 96, 96 - 6 = 90, 90 + 5 = 95, then 10 from
        // the start.
        reader->Seek(0, 1);
        EXPECT_EQ(reader->GetPosition(), 100);
        reader->Seek(-4, 1);
        EXPECT_EQ(reader->GetPosition(), 96);
        reader->Seek(-6, 2);
        EXPECT_EQ(reader->GetPosition(), 90);
        reader->Seek(5, 2);
        EXPECT_EQ(reader->GetPosition(), 95);
        reader->Seek(10, 0);
        EXPECT_EQ(reader->GetPosition(), 10);
        unsigned char b = 0;
        // Reads a byte as well, since GetPosition could be right while the underlying offset is
        // not.
        EXPECT_EQ(reader->Read(&b, 1), 1);
        EXPECT_EQ(b, 10);
    }
    // A move before the start: the disk reader stays, the others stop at 0.
    readers.normal.Seek(10, 0);
    readers.normal.Seek(-100, 2);
    EXPECT_EQ(readers.normal.GetPosition(), 10);
    for (IFileRead* reader :
         {static_cast<IFileRead*>(&readers.range), static_cast<IFileRead*>(&readers.memory)})
    {
        reader->Seek(10, 0);
        reader->Seek(-100, 2);
        EXPECT_EQ(reader->GetPosition(), 0);
        reader->Seek(-1000, 1);
        EXPECT_EQ(reader->GetPosition(), 0);
    }
}

TEST(FileReadTest, WindowNeverMovesBeforeItsFirstByte)
{
    Readers readers;
    // Origins 3 and -1 are not among the three known ones, yet they too must not lead out of the
    // window.
    for (const int origin : {0, 3, -1})
    {
        readers.range.Seek(-7, origin);
        EXPECT_EQ(readers.range.GetPosition(), 0) << origin;
        // Preset to a value other than the expected 0, so that a read which stores nothing cannot
        // pass.
        unsigned char b = 0xFF;
        EXPECT_EQ(readers.range.Read(&b, 1), 1);
        EXPECT_EQ(b, 0) << "byte before the window was read with origin " << origin;
    }
    // Past the end is allowed and reads nothing.
    readers.range.Seek(130, 0);
    unsigned char b = 0;
    EXPECT_EQ(readers.range.Read(&b, 1), 0);
}

TEST(FileReadTest, WindowMustFitInTheFile)
{
    vexatest::ScopedWorkingDir dir;
    vexatest::WriteFile(dir / "149.bin", Bytes(149));
    vexatest::WriteFile(dir / "150.bin", Bytes(150));
    CFileReadFileRange range;
    try
    {
        // The window needs 100 + 50 = 150 bytes, so the 149-byte file is one short and the
        // 150-byte file below fits exactly.
        range.Open(A("149.bin"), 100, 50);
        FAIL() << "a window past the end opened";
    }
    catch (const CException& e)
    {
        EXPECT_EQ(ToHex(String::ToSJIS(e.GetMessage())), ToHex(Sjis("指定されたファイルサイズが不正です")));
        // Line number and path are compared as fixed values, so a change to the reader has to keep
        // them.
        EXPECT_EQ(e.GetLine(), 54);
        EXPECT_EQ(String::ToSJIS(e.GetSourcePath()), ".\\Auxiliary\\FileIO\\CFileReadFileRange");
    }
    // The failed Open leaves an empty reader, and the same object can be opened again.
    EXPECT_EQ(range.GetSize(), 0);
    range.Open(A("150.bin"), 100, 50);
    EXPECT_EQ(range.GetSize(), 50);
    unsigned char b = 0;
    EXPECT_EQ(range.Read(&b, 1), 1);
    EXPECT_EQ(b, 100);
}

TEST(FileReadTest, OpenFindsNamesIgnoringCaseAndSlashKind)
{
    vexatest::ScopedWorkingDir dir;
    std::filesystem::create_directories(dir / "System");
    vexatest::WriteFile(dir / "System" / "Mouse.xml", "<x/>");
    for (const char* name : {"system\\mouse.xml", "SYSTEM/MOUSE.XML", "System\\Mouse.xml"})
    {
        CFileRead file;
        file.Open(A(name));
        EXPECT_EQ(file.GetSize(), 4) << name;
        EXPECT_TRUE(CFileRead::IsExist(A(name))) << name;
        // GetName gives back the name as it was asked for, not the spelling found on disk.
        EXPECT_EQ(file.GetName(), A(name));
    }
    // A Shift-JIS name reaches the disk as UTF-8.
    vexatest::WriteFile(dir / reinterpret_cast<const char*>(u8"背景.txt"), "jp");
    CFileRead file;
    file.Open(Mstr("背景.txt"));
    EXPECT_EQ(file.GetSize(), 2);
    // A name without a UTF-8 form is kept byte for byte on disk.
    vexatest::WriteFile(dir / Hex("85 40 2E 62"), "raw");
    // The disk name ends in a small b and the request in a capital B, so case is ignored even next
    // to a character that is kept as raw bytes.
    file.Open(vexatest::Units({0x8540, '.', 'B'}));
    EXPECT_EQ(file.GetSize(), 3);
}

TEST(FileReadTest, FailedOpenWritesTheWarningAndPassesTheException)
{
    vexatest::ScopedWorkingDir dir;
    std::filesystem::create_directories(dir / "folder");
    struct Case
    {
        const char* name;
        std::string message;
    };
    const Case cases[] = {
        // No disk file and no archive key on the way.
        {"none\\missing.png", Sjis("アーカイブが見つかりません")},
        // A folder exists but never opens as a file.
        {"folder", Sjis("ファイルのオープンに失敗")},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case, so that the count of one line belongs to this Open. The
        // line is built from a fixed prefix, the name, the inner message and the place; for the
        // folder the inner message repeats the prefix.
        vexatest::CapturedWarnings log;
        CFileRead file;
        EXPECT_THROW(file.Open(A(c.name)), CException) << c.name;
        EXPECT_EQ(file.GetSize(), 0);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(ToHex(log.Lines()[0]), ToHex(Sjis("ファイルのオープンに失敗") + c.name + c.message + " 84" +
                                               Sjis("行目") + " .\\Auxiliary\\FileIO\\CFileRead"));
    }
    // IsExist answers true for a folder although Open has just refused it, so a true result does
    // not promise that a file can be opened.
    EXPECT_TRUE(CFileRead::IsExist(A("folder")));
    EXPECT_FALSE(CFileRead::IsExist(A("none\\missing.png")));
}

TEST(FileReadTest, OpenMemoryServesACopyAndClosedReadersReadNothing)
{
    vexatest::ScopedWorkingDir dir;
    vexatest::WriteFile(dir / "m.bin", Bytes(300));
    CFileRead file;
    file.OpenMemory(A("m.bin"));
    // With the file gone from the disk, the 300 bytes can only come from the copy in memory.
    std::filesystem::remove(dir / "m.bin");
    EXPECT_EQ(file.GetSize(), 300);
    unsigned char buffer[300];
    EXPECT_EQ(file.Read(buffer, 300), 300);
    EXPECT_EQ(buffer[299], 299 & 0xFF);
    file.Close();
    EXPECT_EQ(file.Read(buffer, 10), 0);
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.GetPosition(), 0);
    // No result is checked: Seek on a closed reader just has to return.
    file.Seek(5, 0);
}

TEST(FileReadTest, WholeFileReads)
{
    vexatest::ScopedWorkingDir dir;
    vexatest::WriteFile(dir / "z.txt", std::string("AB\0Z", 4));
    vexatest::WriteFile(dir / "empty.txt", "");
    std::string text = "old";
    // The string version drops its old content and stops at the first zero byte, so four bytes
    // give "AB". The vector version below keeps all four.
    ReadFileAllToString(A("z.txt"), text);
    EXPECT_EQ(text, "AB");
    std::vector<unsigned char> bytes(10, 7);
    ReadFileAll(bytes, A("z.txt"));
    EXPECT_EQ(bytes.size(), 4u);
    // The vector is cleared, also for an empty file.
    ReadFileAll(bytes, A("empty.txt"));
    EXPECT_TRUE(bytes.empty());
    ReadFileAllToString(A("empty.txt"), text);
    EXPECT_EQ(text, "");
    vexatest::CapturedWarnings log;
    EXPECT_THROW(ReadFileAll(bytes, A("gone\\x.bin")), CException);
}

TEST(FileReadTest, ChunkValues)
{
    struct Case
    {
        std::string bytes;
        std::string text;
        int position;
    };
    const Case cases[] = {
        {std::string("abc\0x", 5), "abc", 4},
        {std::string("ab\0\1x", 5), "ab", 4},
        {std::string("\0\1", 2), "", 2},
        {"abc", "abc", 3},
    };
    for (const Case& c : cases)
    {
        boost::shared_ptr<unsigned char[]> buffer(new unsigned char[c.bytes.size()]);
        std::copy(c.bytes.begin(), c.bytes.end(), buffer.get());
        CFileReadMemory memory;
        memory.SetBuffer(buffer, static_cast<int>(c.bytes.size()));
        // The string and its zero byte together take an even number of bytes. "abc" plus zero is
        // 4, so x stays unread; "ab" plus zero is 3, so one pad byte is skipped to reach 4.
        // Without a zero byte the text ends with the data, and the position stays at 3.
        EXPECT_EQ(ReadEvenPaddedString(memory), A(c.text.c_str()));
        EXPECT_EQ(memory.GetPosition(), c.position) << ToHex(c.bytes);
    }

    // Big-endian 3F800000 is 1.0. C0490000 has the sign set, a factor of 2 and the fraction 1 +
    // 73/128, which gives -3.140625. Only its first two bytes are present in the buffer.
    const std::string floats = Hex("3F 80 00 00 C0 49");
    boost::shared_ptr<unsigned char[]> buffer(new unsigned char[floats.size()]);
    std::copy(floats.begin(), floats.end(), buffer.get());
    CFileReadMemory memory;
    memory.SetBuffer(buffer, static_cast<int>(floats.size()));
    EXPECT_EQ(ReadBigEndianFloat(memory), 1.0f);
    // Missing bytes count as zero: C0 49 00 00.
    EXPECT_EQ(ReadBigEndianFloat(memory), -3.140625f);
}
