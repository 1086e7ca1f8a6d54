/*
 * Compares the warning log byte for byte with what callers put in through LogException and the
 * CWarning stream. Both produce the text, the line number followed by 行目, the source path and CR
 * LF. Each test first creates a CapturedWarnings, logs, and then reads the result back as raw
 * bytes or as split lines. Threads, earlier content and an unwritable path are covered as well.
 */
#include "vexa/Auxiliary/WarningLog.h"
#include "fixtures/TestSupport.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace Vexa;
using vexatest::Hex;
using vexatest::ToHex;

TEST(WarningLogTest, ExceptionLineIsByteExact)
{
    vexatest::CapturedWarnings log;
    LogException(CException(".\\Auxiliary\\Windows\\CShell", String::FromASCII("abc"), 12));
    // "例外発生: abc 12行目 .\Auxiliary\Windows\CShell" CR LF
    EXPECT_EQ(ToHex(log.Bytes()), ToHex(Hex("97 E1 8A 4F 94 AD 90 B6 3A 20") + "abc 12" + Hex("8D 73 96 DA") +
                                        " .\\Auxiliary\\Windows\\CShell\r\n"));
}

TEST(WarningLogTest, WarningLineDropsOneTrailingLineFeed)
{
    struct Case
    {
        std::string text;
        std::string expectedText;
    };
    // One line feed is dropped at the very end, and those that remain become CR LF: "x\n\n" keeps
    // one break before the number. Empty text still yields a line, which then starts with the
    // space before the number.
    const Case cases[] = {
        {"abc" + Hex("82 A0") + "\n", "abc" + Hex("82 A0")},
        {"x\n\n", "x\r\n"},
        {"", ""},
        {"a\nb", "a\r\nb"},
    };
    for (const Case& c : cases)
    {
        vexatest::CapturedWarnings log;
        // The number and source follow the streamed text, so the line is completed only when the
        // temporary is destroyed at the end of this statement, in time for the check below.
        CWarning(".\\X\\Y", 7) << c.text;
        EXPECT_EQ(log.Bytes(), c.expectedText + " 7" + Hex("8D 73 96 DA") + " .\\X\\Y\r\n") << ToHex(c.text);
    }
}

TEST(WarningLogTest, StreamsPiecesAndEngineStrings)
{
    vexatest::CapturedWarnings log;
    CWarning(".\\Auxiliary\\FileIO\\CFileRead", 3) << "open " << Mstr("ソ") << ' ' << 42;
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0],
              "open " + Hex("83 5C") + " 42 3" + Hex("8D 73 96 DA") + " .\\Auxiliary\\FileIO\\CFileRead");
}

TEST(WarningLogTest, AppendsAndNeverChangesEarlierLines)
{
    vexatest::CapturedWarnings log;
    CWarning("a", 1) << "first";
    const std::string before = log.Bytes();
    CWarning("b", 2) << "second";
    EXPECT_EQ(log.Bytes().substr(0, before.size()), before);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(WarningLogTest, ConcurrentLinesNeverInterleave)
{
    vexatest::CapturedWarnings log;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        // t is captured by value because the loop changes it while the threads run.
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < 100; ++i)
                    CWarning("src", t) << std::string(200, static_cast<char>('a' + t));
            });
    }
    for (auto& th : threads)
        th.join();
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 800u);
    for (const std::string& line : lines)
    {
        // The first letter tells which thread wrote the line: 'c' must be followed by 199 more of
        // the same and then the number 2. A mixture of two threads breaks one of the two
        // comparisons.
        const char c = line[0];
        EXPECT_EQ(line.substr(0, 200), std::string(200, c));
        std::string tail(" ");
        tail += std::to_string(c - 'a');
        tail += Hex("8D 73 96 DA");
        tail += " src";
        EXPECT_EQ(line.substr(200), tail);
    }
}

TEST(WarningLogTest, UnwritableLogIsSilentlyDropped)
{
    vexatest::CapturedWarnings log;
    // The folder does not exist, so the log cannot be opened; both ways of logging must still
    // return normally to their caller.
    WarningLog::SetPath("/nonexistent-folder/warning.txt");
    EXPECT_NO_THROW(CWarning("a", 1) << "lost");
    EXPECT_NO_THROW(LogException(CException("a", String::FromASCII("lost"), 1)));
}

TEST(CExceptionTest, KeepsMessageSourceAndLine)
{
    const CException e(".\\Auxiliary\\xml\\CXMLDocument", Mstr("閉じタグ"), 99);
    EXPECT_EQ(e.GetMessage(), Mstr("閉じタグ"));
    EXPECT_EQ(e.GetSourcePath(), String::FromASCII(".\\Auxiliary\\xml\\CXMLDocument"));
    EXPECT_EQ(e.GetLine(), 99);
}
