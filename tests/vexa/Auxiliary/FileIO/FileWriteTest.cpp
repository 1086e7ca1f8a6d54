/*
 * Checks the write side: replacing a whole file in one call, writing through an open CFileWrite,
 * emptying a file, and packing with zlib. Failed writes do not throw; they leave a warning in the
 * log and return 0, so the tests look at the return value, the log and the disk together.
 */
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "vexa/Auxiliary/FileIO/CCompressZlib.h"
#include "vexa/Auxiliary/FileIO/CFileWrite.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <gtest/gtest.h>
#include <random>

using namespace Vexa;
using vexatest::ToHex;

namespace
{
mstring A(const char* text)
{
    return String::FromASCII(text);
}

// Counts the direct entries of the folder, subfolders included, without going deeper.
int FileCount(const std::filesystem::path& folder)
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}
} // namespace

TEST(FileWriteTest, WriteFileAllReplacesTheWholeFile)
{
    vexatest::ScopedWorkingDir dir;
    std::filesystem::create_directories(dir / "Save");
    vexatest::WriteFile(dir / "Save" / "Comm.dat", "a much longer old content");
    EXPECT_EQ(WriteFileAll(A("save\\comm.dat"), 3, "new"), 3);
    EXPECT_EQ(vexatest::ReadFile(dir / "Save" / "Comm.dat"), "new");
    // One entry also shows that the lower-case name reached the existing Comm.dat instead of
    // creating a second file beside it.
    EXPECT_EQ(FileCount(dir / "Save"), 1) << "a temporary file was left behind";

    // A null pointer is allowed with length 0. The result 0 is also what a failure returns, so the
    // existence check is what proves success.
    EXPECT_EQ(WriteFileAll(A("save/empty.dat"), 0, nullptr), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "Save" / "empty.dat"));
    EXPECT_EQ(std::filesystem::file_size(dir / "Save" / "empty.dat"), 0u);
}

TEST(FileWriteTest, FailedWritesWarnAndKeepWhatWasThere)
{
    vexatest::ScopedWorkingDir dir;
    std::filesystem::create_directories(dir / "busy");
    vexatest::CapturedWarnings log;
    // The target folder is missing; the target is a folder.
    EXPECT_EQ(WriteFileAll(A("nofolder\\x.dat"), 3, "abc"), 0);
    EXPECT_EQ(WriteFileAll(A("busy"), 3, "abc"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "busy"));
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(ToHex(lines[0]), ToHex(Sjis("ファイルのオープンに失敗") + "nofolder\\x.dat 58" + Sjis("行目") +
                                     " .\\Auxiliary\\FileIO\\CFileWrite"));
}

TEST(FileWriteTest, FileWriteWarnsAndReturnsZeroWhenNothingIsOpen)
{
    vexatest::ScopedWorkingDir dir;
    vexatest::CapturedWarnings log;
    CFileWrite file;
    // Writing before any Open returns 0 silently: the single line counted below comes from the
    // failed Open.
    EXPECT_EQ(file.Write("abc", 3), 0);
    file.Open(A("missing\\file.dat"));
    EXPECT_EQ(file.Write("abc", 3), 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(ToHex(log.Lines()[0]), ToHex(Sjis("ファイルのオープンに失敗") + "missing\\file.dat 58" +
                                           Sjis("行目") + " .\\Auxiliary\\FileIO\\CFileWrite"));

    // The same object is used again after the failed Open, which must leave nothing behind that
    // blocks the next one.
    file.Open(A("ok.dat"));
    EXPECT_EQ(file.Write("abc", 3), 3);
    EXPECT_EQ(file.Write("abc", 0), 0);
    file.Close();
    EXPECT_EQ(vexatest::ReadFile(dir / "ok.dat"), "abc");
    vexatest::WriteFile(dir / "ok.dat", "content");
    WriteFileEmpty(A("OK.DAT"));
    EXPECT_EQ(std::filesystem::file_size(dir / "ok.dat"), 0u);
}

TEST(FileWriteTest, ZlibRoundTripAndItsFailures)
{
    CCompressZlib zlib;
    const std::string text(10000, 'a');
    std::string packed(text.size(), '\0');
    // The output buffer is as large as the input, so a result below 10000 means that the data
    // really shrank.
    const int size = zlib.Encode(text.data(), 10000, packed.data(), 10000);
    ASSERT_LT(size, 10000);
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78) << "zlib header expected";
    std::string unpacked(10000, '\0');
    EXPECT_EQ(zlib.Decode(packed.data(), size, unpacked.data(), 10000), 10000);
    EXPECT_EQ(unpacked, text);
    // A damaged or short stream gives the bytes produced.
    EXPECT_LT(zlib.Decode(packed.data(), size / 2, unpacked.data(), 10000), 10000);
    // The first two bytes of a zlib stream, read as one big-endian number, must divide by 31. "ga"
    // is 0x6761 = 26465, which leaves 22, so nothing is decoded.
    EXPECT_EQ(zlib.Decode("garbage", 7, unpacked.data(), 10000), 0);

    // The fixed seed makes the noise the same on each run.
    std::mt19937 random(5);
    std::string noise(4096, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    std::string out(noise.size(), '\0');
    // Random bytes do not shrink, and a zlib stream adds its own header and checksum, so it cannot
    // fit into 4096 bytes. Encode then returns 4096, which a caller can tell from a packed result
    // because it is not below the input length.
    EXPECT_EQ(zlib.Encode(noise.data(), 4096, out.data(), 4096), 4096);
}
