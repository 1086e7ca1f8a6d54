/*
 * Runs the pack tool's command inside the test process, in a temporary working folder, and checks
 * exit codes, printed text and the files left behind. A round trip goes from a source folder
 * through create, list and extract, with the engine's own file manager reading the same archive in
 * between. The other tests call the writer and the path check directly, to get entries with
 * hostile names and archives built under a fixed key.
 */
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "tools/vexa-pack/PackCommand.h"
#include "tools/vexa-pack/PackFolder.h"
#include "tools/vexa-pack/PackWriter.h"
#include "vexa/Auxiliary/FileIO/CFileRead.h"
#include "vexa/Auxiliary/FileIO/CPackFile.h"
#include "vexa/Auxiliary/FileIO/CPackFileManager.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <gtest/gtest.h>
#include <sstream>

using vexatest::ToHex;

namespace
{
// Both streams are captured on every call and copied out only if the caller passed a string, so a
// test asks for just the text it checks. The arguments start at the command word, without a
// program name.
int Tool(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr)
{
    std::ostringstream o;
    std::ostringstream e;
    const int code = VexaPack::RunCommand(args, o, e);
    if (out)
        *out = o.str();
    if (err)
        *err = e.str();
    return code;
}

// A u8 literal is made of char8_t in C++20 and no longer converts to std::string. Reading it
// through const char* keeps the bytes as they are.
std::string Utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}
} // namespace

TEST(PackToolTest, CreateListExtractRoundTrip)
{
    vexatest::ScopedWorkingDir dir;
    std::filesystem::create_directories(dir / "src" / "BG");
    std::filesystem::create_directories(dir / "src" / Utf8(u8"背景"));
    vexatest::WriteFile(dir / "src" / "BG" / "Bg001.PNG", std::string(5000, 'p'));
    vexatest::WriteFile(dir / "src" / Utf8(u8"背景") / "a.txt", "jp");
    vexatest::WriteFile(dir / "src" / "top.bin", "x");

    // Each pass writes adv.dat again over the one from the pass before, so create must also
    // replace an existing archive. The options go between the command word and the two paths.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--plain-index"}, {"--store"}, {"--pack", "--plain-index"}})
    {
        std::vector<std::string> args = {"create"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("adv.dat");
        args.push_back("src");
        std::string err;
        ASSERT_EQ(Tool(args, nullptr, &err), 0) << err;

        std::string listing;
        ASSERT_EQ(Tool({"list", "adv.dat"}, &listing), 0);
        // Names are listed in lower case with backslashes, so BG/Bg001.PNG appears as
        // bg\bg001.png. The Japanese folder name is printed as UTF-8.
        EXPECT_NE(listing.find("bg\\bg001.png"), std::string::npos) << listing;
        EXPECT_NE(listing.find(Utf8(u8"背景\\a.txt")), std::string::npos) << listing;

        // The engine reads what the tool wrote, under the folder's key.
        Vexa::CPackFileManager::GetInstance().Mount(Vexa::String::FromASCII("adv.dat"), Vexa::mstring());
        Vexa::CFileRead file;
        // The path starts with the archive's name without its extension, and the upper-case A.TXT
        // must still find the entry packed from a.txt.
        file.Open(Vexa::Mstr("adv\\背景\\A.TXT"));
        EXPECT_EQ(file.GetSize(), 2);
        file.Close();
        // The manager is a single shared instance, so a mount left here would outlive this pass,
        // while the next one rewrites the archive.
        Vexa::CPackFileManager::GetInstance().Unmount(Vexa::String::FromASCII("adv.dat"));

        // With the last pass's output gone, the files read below can only come from this
        // extraction.
        std::filesystem::remove_all(dir / "out");
        ASSERT_EQ(Tool({"extract", "adv.dat", "out"}, nullptr, &err), 0) << err;
        // Files come back under the archive's lower-case names, not the spelling they had in the
        // source folder.
        EXPECT_EQ(vexatest::ReadFile(dir / "out" / "bg" / "bg001.png"), std::string(5000, 'p'));
        EXPECT_EQ(vexatest::ReadFile(dir / "out" / Utf8(u8"背景") / "a.txt"), "jp");
        EXPECT_EQ(vexatest::ReadFile(dir / "out" / "top.bin"), "x");
    }
}

TEST(PackToolTest, ExtractRefusesNamesThatLeaveTheFolder)
{
    vexatest::ScopedWorkingDir dir;
    std::filesystem::create_directories(dir / "out");
    std::string error;
    ASSERT_TRUE(VexaPack::WriteArchive(dir / "evil.dat",
                                       {{"..\\escape.txt", "bad", std::nullopt, {}},
                                        {"\\abs.txt", "bad", std::nullopt, {}},
                                        {"c:\\drive.txt", "bad", std::nullopt, {}},
                                        {"a\\..\\..\\up.txt", "bad", std::nullopt, {}},
                                        {"ok\\fine.txt", "good", std::nullopt, {}}},
                                       {}, error));
    std::string err;
    // A refused name makes the exit code 1 but does not stop the run: the good entry after the
    // four bad ones is still written.
    EXPECT_EQ(Tool({"extract", "evil.dat", "out"}, nullptr, &err), 1);
    EXPECT_NE(err.find("refused"), std::string::npos) << err;
    // The target is out, so one step up from it is the working folder, where both of these files
    // would land.
    EXPECT_FALSE(std::filesystem::exists(dir / "escape.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "up.txt"));
    EXPECT_FALSE(std::filesystem::exists("/abs.txt"));
    EXPECT_EQ(vexatest::ReadFile(dir / "out" / "ok" / "fine.txt"), "good");

    std::filesystem::path relative;
    // The check is strict about form as well: empty and single-dot parts fail, and a/../b fails
    // although it would stay inside the folder.
    for (const char* name : {"", "a\\\\b", ".\\x", "a/../b"})
        EXPECT_FALSE(VexaPack::SafeRelativePath(name, relative)) << name;
    // A trail byte 0x5C is no separator.
    ASSERT_TRUE(VexaPack::SafeRelativePath(Vexa::Sjis("ソ\\x"), relative));
    // The name goes in as Shift-JIS and comes out as a UTF-8 path of two parts, folder ソ and file
    // x.
    EXPECT_EQ(relative.generic_string(), Utf8(u8"ソ/x"));
}

TEST(PackToolTest, BadInputGivesClearErrorsAndNonZeroExit)
{
    vexatest::ScopedWorkingDir dir;
    vexatest::WriteFile(dir / "junk.dat", "not an archive at all, just text that is long enough....");
    // The two files differ only in case, so lower-casing would give both the archive name a\x.txt.
    // This setup needs a file system that keeps them apart.
    std::filesystem::create_directories(dir / "case" / "a");
    vexatest::WriteFile(dir / "case" / "a" / "X.txt", "1");
    vexatest::WriteFile(dir / "case" / "a" / "x.txt", "2");
    struct Case
    {
        std::vector<std::string> args;
        // 2 stands for a command line that is itself wrong, 1 for a well-formed command that
        // failed on its files.
        int code;
        const char* message;
    };
    const Case cases[] = {
        {{}, 2, "no command"},
        {{"frobnicate"}, 2, "unknown command"},
        {{"create", "only.dat"}, 2, "needs"},
        {{"create", "--fast", "a.dat", "src"}, 2, "unknown option"},
        {{"create", "a.dat", "missing"}, 1, "no such folder"},
        {{"create", "a.dat", "case"}, 1, "differ only in letter case"},
        {{"list", "missing.dat"}, 1, "no such archive"},
        {{"list", "junk.dat"}, 1, "not a DAF2 archive"},
        {{"extract", "junk.dat", "out"}, 1, "not a DAF2 archive"},
    };
    for (const Case& c : cases)
    {
        std::string err;
        EXPECT_EQ(Tool(c.args, nullptr, &err), c.code) << c.message;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    // The help documents the key positions the reader uses.
    std::string help;
    EXPECT_EQ(Tool({"--help"}, &help), 0);
    // The expected text is built from the reader's constant, so changing the positions without the
    // help, or the help without the positions, fails here.
    const auto& p = Vexa::CPackFile::KEY_POSITIONS;
    const std::string positions = std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " +
                                  std::to_string(p[2]) + ", " + std::to_string(p[3]);
    EXPECT_NE(help.find(positions), std::string::npos) << help;
}

namespace
{
// Generated data sets are compared byte for byte: a given key makes the whole archive, its key area's
// noise included, a function of the entries and the key.
TEST(PackWriter, AGivenKeyGivesTheSameBytesEveryTime)
{
    const std::vector<VexaPack::Entry> entries = {{"a.txt", "alpha", {}, {}}, {"b\\c.txt", "beta", {}, {}}};
    VexaPack::Options options;
    options.key = 0x12345678u;
    const std::string first = VexaPack::BuildArchive(entries, options);
    EXPECT_EQ(VexaPack::BuildArchive(entries, options), first);
    // The new key differs from the first in its lowest bit only, and that must be enough to change
    // the archive.
    options.key = 0x12345679u;
    EXPECT_NE(VexaPack::BuildArchive(entries, options), first);
    // No archive of another key shares the first's key area.
    EXPECT_NE(VexaPack::BuildArchive(entries, options).substr(Vexa::CPackFile::KEY_AREA_OFFSET, 16),
              first.substr(Vexa::CPackFile::KEY_AREA_OFFSET, 16));
}
} // namespace
