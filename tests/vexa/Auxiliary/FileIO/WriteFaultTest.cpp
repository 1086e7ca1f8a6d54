// Every way of saving a file, against a full disk, short writes and a failing sync, close or rename:
// the old file stays whole, no temporary file is left, the caller learns of the failure and, where the
// warning log can still be written, one whole line names the file.
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "fixtures/WriteFaults.h"
#include "vexa/Auxiliary/CDataFileParser.h"
#include "vexa/Auxiliary/CDataTag.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/CFileWrite.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/WarningLog.h"
#include "vexa/Graphic/SaveImageFunction.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/SaveImage.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace Vexa;

namespace
{
// The relative path is spelled with a backslash, yet the test looks for the result at
// save/slot1.dat, so each saver has to translate the separator. The log line is later searched for
// this same backslash spelling.
const char* const NAME = "save\\slot1.dat";
const std::string OLD = "the old contents of the save, which must survive";

// About 6000 bytes of little-compressible content.
std::string Content()
{
    // The fixed start value makes each call return the same bytes, so a saver can call this
    // repeatedly and still work on one text.
    std::string s;
    std::uint32_t x = 12345;
    while (s.size() < 6000)
    {
        x = x * 1103515245u + 12345u;
        // The unsigned product wraps by definition, and bits 16 to 21 pick one of 64 characters
        // from '0' (48) to 'o' (111). With no zero byte and nothing above ASCII, pieces of the
        // text survive c_str() and FromASCII whole.
        s.push_back(static_cast<char>('0' + (x >> 16) % 64));
    }
    return s;
}

// One way of saving, reduced to a call without arguments, so that the test can run it under any
// fault and compare a plain bool.
struct Saver
{
    const char* name;
    // True when the save reports success.
    std::function<bool()> save;
};

const Saver SAVERS[] = {
    {"WriteFileAll",
     []
     {
         const std::string bytes = Content();
         // Success means the full count came back; a smaller or negative result counts as a failed
         // save.
         return WriteFileAll(String::FromASCII(NAME), static_cast<int>(bytes.size()), bytes.data()) ==
                static_cast<int>(bytes.size());
     }},
    {"CFileWrite in two blocks",
     []
     {
         const std::string bytes = Content();
         CFileWrite file;
         file.Open(String::FromASCII(NAME));
         // The second block of 3000 is attempted only if the first was taken whole.
         const bool written = file.Write(bytes.data(), 3000) == 3000 &&
                              file.Write(bytes.data() + 3000, static_cast<int>(bytes.size()) - 3000) ==
                                  static_cast<int>(bytes.size()) - 3000;
         // Close stands on the left of && so that it runs even after a failed write. Its own
         // result counts too, which is how a late failure reaches the caller.
         return file.Close() && written;
     }},
    {"CDataFileParser::Save",
     []
     {
         CDataFileParser parser;
         for (int i = 0; i < 200; ++i)
         {
             auto tag = boost::make_shared<CDataTag>();
             tag->SetName(String::FromASCII("FLAG"));
             tag->AddInt(i * 7919 % 10007);
             // Each tag takes its own 20 characters: 200 tags use 4000 of the 6000, so substr
             // never starts past the end.
             tag->AddString(
                 String::FromASCII(Content().substr(static_cast<std::size_t>(i) * 20, 20).c_str()));
             parser.AddTag(tag);
         }
         return parser.Save(String::FromASCII(NAME));
     }},
    {"SaveImage",
     []
     {
         auto p = boost::make_shared<SaveImageFunction>();
         p->m_Pixels = boost::make_shared<CSurfaceBufferMemory>();
         p->m_Pixels->Create({40, 40}, PIXELFORMAT_A8R8G8B8);
         p->m_Size = {40, 40};
         // Failure arrives here as a CException and is turned into false. An exception of another
         // type would escape and fail the test.
         try
         {
             SaveImage(String::FromASCII(NAME), p);
             return true;
         }
         catch (const CException&)
         {
             return false;
         }
     }},
};

// One fault and what it should lead to. The test reads logWritten only for faults that make the
// save fail.
struct Fault
{
    const char* name;
    std::function<void(vexatest::ScopedWriteFaults&)> set;
    bool saved;      // the save succeeds all the same
    bool logWritten; // the warning log has room for its line
};

// The space limit covers the warning log as well as the saved file, so both disk-full rows expect
// an empty log.
const Fault FAULTS[] = {
    {"short writes", [](vexatest::ScopedWriteFaults& f) { f.shortWrite = 7; }, true, true},
    {"disk full at once", [](vexatest::ScopedWriteFaults& f) { f.spaceLeft = 0; }, false, false},
    {"disk full partway", [](vexatest::ScopedWriteFaults& f) { f.spaceLeft = 1000; }, false, false},
    {"fsync fails", [](vexatest::ScopedWriteFaults& f) { f.failFsync = true; }, false, true},
    {"close fails", [](vexatest::ScopedWriteFaults& f) { f.failClose = true; }, false, true},
    {"rename fails", [](vexatest::ScopedWriteFaults& f) { f.failRename = true; }, false, true},
};

std::vector<std::string> FolderFiles(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}
} // namespace

TEST(WriteFaultTest, EverySaveKeepsTheOldFileAndReportsTheFailure)
{
    for (const Saver& saver : SAVERS)
    {
        for (const Fault& fault : FAULTS)
        {
            SCOPED_TRACE(std::string(saver.name) + ", " + fault.name);
            // Each of the 24 pairs of saver and fault gets a new folder, old file and log, so
            // nothing carries over from one pair to the next.
            vexatest::ScopedWorkingDir dir;
            std::filesystem::create_directories(dir / "save");
            vexatest::WriteFile(dir / "save" / "slot1.dat", OLD);
            vexatest::CapturedWarnings log;
            bool saved;
            {
                // Only the save runs inside this scope; the setup before it and the checks after
                // it use ordinary file access.
                vexatest::ScopedWriteFaults faults;
                fault.set(faults);
                saved = saver.save();
            }
            EXPECT_EQ(saved, fault.saved);
            EXPECT_EQ(FolderFiles(dir / "save"), std::vector<std::string>{"slot1.dat"})
                << "a temporary file was left";
            const std::string now = vexatest::ReadFile(dir / "save" / "slot1.dat");
            if (fault.saved)
            {
                EXPECT_NE(now, OLD);
                EXPECT_TRUE(log.Lines().empty());
                continue;
            }
            EXPECT_EQ(now, OLD);
            if (!fault.logWritten)
            {
                EXPECT_EQ(log.Bytes(), "");
                continue;
            }
            const std::string bytes = log.Bytes();
            const auto lines = log.Lines();
            // ASSERT leaves the test here, which protects the lines[0] accesses below.
            ASSERT_EQ(lines.size(), 1u) << bytes;
            EXPECT_EQ(bytes, lines[0] + "\r\n");
            EXPECT_NE(lines[0].find(NAME), std::string::npos) << lines[0];
        }
    }
}

TEST(WriteFaultTest, WarningLineCutShortIsFollowedByAFreshLine)
{
    vexatest::CapturedWarnings log;
    {
        vexatest::ScopedWriteFaults faults;
        // Ten bytes is exactly the length of "first line", so the cut falls just before the next
        // space.
        faults.spaceLeft = 10;
        WarningLog::AppendLine("first line that does not fit", 1, "src");
        EXPECT_EQ(log.Bytes(), "first line");
        // Nothing at all fits: nothing is written, and the cut line still waits for its end.
        WarningLog::AppendLine("lost", 2, "src");
        EXPECT_EQ(log.Bytes(), "first line");
    }
    WarningLog::AppendLine("second", 3, "src");
    WarningLog::AppendLine("third", 4, "src");
    // The line break after "first line" comes from the append of "second", the first one with room
    // again. "lost" leaves no trace, not even an empty line.
    EXPECT_EQ(vexatest::ToHex(log.Bytes()), vexatest::ToHex("first line\r\nsecond 3" + Sjis("行目") +
                                                            " src\r\nthird 4" + Sjis("行目") + " src\r\n"));
}
