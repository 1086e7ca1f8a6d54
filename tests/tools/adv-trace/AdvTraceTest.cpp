/*
 * Runs the trace tool in process and compares its exit code, output and error text with fixed
 * expectations. Tests that need files build them in a temporary folder, pass the command line as a
 * list of words through Tool, and compare the tab-separated trace lines. A script runs either on
 * the script core alone in the working folder, or with --data through the engine's frame. The
 * current folder belongs to the whole process, so the tests also check that a run leaves it where
 * it was.
 */
#include "tools/adv-trace/AdvTrace.h"

#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "tools/imagewriter/ImageWriter.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
// Replaces out and err on each call, so a test can reuse the same two strings without clearing
// them.
int Tool(const std::vector<std::string>& args, std::string& out, std::string& err)
{
    std::ostringstream o;
    std::ostringstream e;
    const int code = AdvTrace::RunCommand(args, o, e);
    out = o.str();
    err = e.str();
    return code;
}

// A u8 literal has char8_t characters in C++20 and does not convert to std::string; the cast keeps
// its UTF-8 bytes unchanged up to the terminating null.
std::string Utf8(const char8_t* text)
{
    return std::string(reinterpret_cast<const char*>(text));
}
} // namespace

TEST(AdvTraceTest, PrintsTheTraceVariablesAndTextNumber)
{
    vexatest::ScopedWorkingDir dir;
    const std::filesystem::path data = dir / "data";
    std::filesystem::create_directories(data / "adv");
    std::filesystem::create_directories(data / "script");
    // Calc puts 5 in variable 1, so the If takes its first branch: command 5 (Text) shows once in
    // main's trace and the text after else leaves no line. The task's argument 7 replaces {0} in
    // the sub-task, which gives variable 2 the value 7.
    vexatest::WriteFile(data / "script" / "script9000.txt",
                        "<Calc 1,5><TaskStart a,body,7><If [1]==5><Text hi><else><Text no><EndIf><Exit>");
    vexatest::WriteFile(data / "adv" / "subtask.txt", "<TaskName body><Calc 2,{0}><TaskExit>");
    std::string out;
    std::string err;
    // Without --data the script core alone runs, in the working folder.
    std::filesystem::current_path(data);
    ASSERT_EQ(Tool({"--var", Utf8(u8"3=日本"), "--var", "4=-12", "script\\script9000.txt"}, out, err), 0)
        << err;
    // The first column is the frame: main runs to its Exit in frame 0, and the task it started has
    // its first turn in frame 1. Variable 4 comes back as an integer because -12 reads as a
    // number, while 日本 stays a string.
    EXPECT_EQ(out,
              Utf8(u8"0\tmain\t67\t0\n0\tmain\t92\t0\n0\tmain\t68\t0\n0\tmain\t5\t0\n0\tmain\t69\t0\n"
                   u8"0\tmain\t71\t0\n0\tmain\t81\t3\n1\ta\t67\t0\n1\ta\t97\t1\n"
                   u8"var\t1\tinteger\t5\nvar\t2\tinteger\t7\nvar\t3\tstring\t日本\nvar\t4\tinteger\t-12\n"
                   u8"textno\t1\n"));
    EXPECT_EQ(std::filesystem::current_path(), data);

    // A script that never ends stops after the frames asked for.
    vexatest::WriteFile(data / "loop.txt", "<TaskStart a,spin><Label l><TaskExit>");
    vexatest::WriteFile(data / "adv" / "subtask.txt", "<TaskName spin><TaskExit>");
    // The option gives the last frame, counted from 0, so 0 still runs one frame. The started task
    // would first run in frame 1 and therefore leaves no line.
    ASSERT_EQ(Tool({"--frames", "0", (data / "loop.txt").string()}, out, err), 0) << err;
    EXPECT_EQ(out, "0\tmain\t92\t0\n0\tmain\t80\t0\n0\tmain\t97\t1\ntextno\t0\n");
    std::filesystem::current_path(dir.Path());
}

TEST(AdvTraceTest, EvalAndExpand)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string out;
    };
    // The first two rows pin the script's own arithmetic, not C's: C would give 1 for 8+3*4>=20
    // and -1 for (1)-2. The last row shows that a placeholder without an argument stays as
    // written, while a variable that was not set expands to nothing.
    const Case cases[] = {
        {{"--var", "12=8", "--eval", "[12]+3*4>=20"}, "8\n"},
        {{"--eval", "(1)-2"}, "-2\n"},
        {{"--eval", "{0}*{1}", "--args", "6", "7"}, "42\n"},
        {{"--var", Utf8(u8"3=日本"), "--expand", Utf8(u8"{0}と[3]"), "--args", Utf8(u8"あ")},
         Utf8(u8"あと日本\n")},
        {{"--expand", "{0}[9]"}, "{0}\n"},
    };
    for (const Case& c : cases)
    {
        std::string out;
        std::string err;
        EXPECT_EQ(Tool(c.args, out, err), 0) << err;
        EXPECT_EQ(out, c.out) << c.args.back();
    }
}

TEST(AdvTraceTest, BadCommandLinesAndMissingFiles)
{
    vexatest::ScopedWorkingDir dir;
    // In order: no script, two scripts, an expression together with a script, a frame count that
    // is no number, a variable without "=", an unknown option, and an option without its value.
    const std::vector<std::string> usage[] = {
        {},
        {"a.txt", "b.txt"},
        {"--eval", "1", "a.txt"},
        {"--frames", "x", "a.txt"},
        {"--var", "x", "a.txt"},
        {"--bogus", "a.txt"},
        {"--data"},
    };
    for (const auto& args : usage)
    {
        std::string out;
        std::string err;
        EXPECT_EQ(Tool(args, out, err), 2);
        EXPECT_NE(err.find("usage:"), std::string::npos);
    }
    std::string out;
    std::string err;
    EXPECT_EQ(Tool({"missing.txt"}, out, err), 1);
    EXPECT_NE(err.find("vexa-adv-trace: "), std::string::npos);
    // The script can be read, but TaskStart needs adv/subtask.txt, which this folder lacks. A
    // failure while running gives 1, as opposed to 2 for a bad command line.
    vexatest::WriteFile(dir / "s.txt", "<TaskStart a,b>");
    EXPECT_EQ(Tool({"s.txt"}, out, err), 1) << "no sub-task file";
    EXPECT_EQ(Tool({"--data", (dir / "nowhere").string(), "s.txt"}, out, err), 1);
    EXPECT_EQ(std::filesystem::current_path(), dir.Path());
}

// With --data the script runs through the engine's frame in a headless application: scripted input,
// the settings and the texts counted as read; each frame's command lines, then its state line.
TEST(AdvTraceTest, RunsTheEngineFrameWithScriptedInputSettingsAndReadTexts)
{
    vexatest::ScopedWorkingDir dir;
    const std::filesystem::path data = dir / "data";
    std::filesystem::create_directories(data / "system" / "adv");
    for (const char* list : {"imagelist.txt", "soundlist.txt", "adv/OffsetList.txt"})
        vexatest::WriteFile(data / "system" / list, "");
    imagewriter::Image window;
    window.width = 800;
    window.height = 400;
    window.rgba.assign(800 * 400 * 4, 128);
    vexatest::WriteFile(data / "system" / "adv" / "window01.png", imagewriter::EncodePNG(window, true));
    // The texts count from 0, and each page waits at its PW. Calc stands behind the third page, so
    // variable 1 becomes 2 only if all three pages were turned.
    vexatest::WriteFile(data / "s.txt", "<TEXTSPEED 0><Text a><PW><Text b><PW><Text c><PW><Calc 1,2>");

    // A click at frame 4 with the pointer on the screen turns the first page.
    vexatest::WriteFile(dir / "click.txt", "3 move 100 100\n4 down left\n5 up left\n");
    std::string out;
    std::string err;
    // The script is named relative to the --data folder; the test's own working folder holds no
    // s.txt.
    ASSERT_EQ(
        Tool({"--data", data.string(), "--input", (dir / "click.txt").string(), "--frames", "6", "s.txt"},
             out, err),
        0)
        << err;
    // Frames 1 to 3 have only a state line because the page is waiting. The press in frame 4 runs
    // the next Text and PW in that same frame, and the release in frame 5 turns nothing.
    EXPECT_EQ(out, "0\tmain\t2\t0\n0\tmain\t5\t0\n0\tmain\t4\t1\n"
                   "frame\t0\tstate\t2\twait\t0\trequest\t0\ttextno\t0\n"
                   "frame\t1\tstate\t2\twait\t0\trequest\t0\ttextno\t0\n"
                   "frame\t2\tstate\t2\twait\t0\trequest\t0\ttextno\t0\n"
                   "frame\t3\tstate\t2\twait\t0\trequest\t0\ttextno\t0\n"
                   "4\tmain\t5\t0\n4\tmain\t4\t1\n"
                   "frame\t4\tstate\t2\twait\t0\trequest\t0\ttextno\t1\n"
                   "frame\t5\tstate\t2\twait\t0\trequest\t0\ttextno\t1\n"
                   "frame\t6\tstate\t2\twait\t0\trequest\t0\ttextno\t1\n"
                   "textno\t1\n");
    EXPECT_EQ(std::filesystem::current_path(), dir.Path()) << "the working folder is restored";

    // Ctrl held skips the texts counted as read and holds at the first unread one.
    vexatest::WriteFile(dir / "ctrl.txt", "1 keydown Left Ctrl\n");
    ASSERT_EQ(Tool({"--data", data.string(), "--input", (dir / "ctrl.txt").string(), "--read", "0-1",
                    "--frames", "12", "s.txt"},
                   out, err),
              0)
        << err;
    EXPECT_NE(out.find("textno\t2\n"), std::string::npos) << out;
    // Command 67 is Calc, the one behind the last page, so its absence shows that the script is
    // still held at text 2.
    EXPECT_EQ(out.find("\tmain\t67\t"), std::string::npos) << "text 2 is unread";
    // Unread text is skipped too once the settings allow it; the script then ends.
    ASSERT_EQ(Tool({"--data", data.string(), "--input", (dir / "ctrl.txt").string(), "--setting",
                    "skipunread=1", "--frames", "30", "s.txt"},
                   out, err),
              0)
        << err;
    EXPECT_NE(out.find("\tmain\t67\t0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("var\t1\tinteger\t2\n"), std::string::npos) << out;

    // The first entry spells out its type because the list's element type is deduced from it;
    // nested braces alone give nothing to deduce from. The rows hold a setting and an input file
    // given without --data, and a read range that runs backwards.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--setting", "volume=3", "s.txt"},
                                                {"--data", data.string(), "--read", "5-2", "s.txt"},
                                                {"--input", "x.txt", "s.txt"}})
    {
        EXPECT_EQ(Tool(bad, out, err), 2) << bad[0];
        EXPECT_NE(err.find("usage:"), std::string::npos);
    }
}
