// The engine's frames on the demo data set, captured through the whole application (game thread,
// window thread, graphics core, Direct3D 9 driver, software device) by the trace tool's frame run,
// with scripted input; compared with the ones looked at once.

#include "fixtures/TestSupport.h"
#include "platform/capture/FrameCapture.h"
#include "support/GoldenFrame.h"
#include "tools/adv-trace/AdvTrace.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

#ifdef VEXA_CONTENT_GAME_DIR

namespace
{
struct CAPTURE
{
    int frame;
    const char* name;
    std::uint64_t hash;
};

// Runs the demo script with the input, capturing the frames, and compares them; the trace printed.
std::string RunCapturing(const char* script, const std::string& input, int frames,
                         const std::vector<CAPTURE>& captures)
{
    vexatest::TempDir folder;
    vexatest::WriteFile(folder.Path() / "input.txt", input);
    platform::capture::CaptureOptions capture;
    for (const CAPTURE& c : captures)
        capture.frames.insert(c.frame);
    capture.directory = folder.Path().string();
    platform::capture::SetCaptureOptions(capture);
    std::ostringstream out;
    std::ostringstream err;
    const int code = AdvTrace::RunCommand({"--data", VEXA_CONTENT_GAME_DIR, "--input",
                                           (folder.Path() / "input.txt").string(), "--frames",
                                           std::to_string(frames), script},
                                          out, err);
    platform::capture::SetCaptureOptions(platform::capture::CaptureOptions());
    EXPECT_EQ(code, 0) << err.str();
    for (const CAPTURE& c : captures)
    {
        char file[32];
        std::snprintf(file, sizeof file, "frame%05d.png", c.frame);
        vexatest::ExpectFrame(folder.Path() / file, c.hash, std::string("adveng_") + c.name);
    }
    return out.str();
}
} // namespace

TEST(AdventureEngineCaptureTest, PageWithNameRubyAndWindowThenTheBackLog)
{
    // The first text revealed whole, a click to the line wait's end and one to the page's end, then
    // Page Up opens the back-log holding that page.
    RunCapturing("script\\script9010.txt",
                 "40 move 100 100\n"
                 "50 down left\n51 up left\n"
                 "90 down left\n91 up left\n"
                 "100 keydown PageUp\n101 keyup PageUp\n",
                 112,
                 {{48, "page", 0x38053541ff14c262},
                  {88, "line_wait_kept", 0xd172b6c006da0295},
                  {110, "backlog", 0x94a9716767268cd1}});
}

TEST(AdventureEngineCaptureTest, ChoiceMenuOverThePage)
{
    RunCapturing("script\\script9012.txt", "0 move 400 10\n", 40, {{38, "choices", 0x975610980db710f3}});
}

TEST(AdventureEngineCaptureTest, CardMenuChoosingAndTheChosenCardInVariableTwo)
{
    // Two held cards, 130 apart around the centre; the pointer over the first once they are dealt, a
    // click on it, and the menu ends after the chosen card's animation.
    const std::string trace =
        RunCapturing("script\\script9013.txt", "0 move 10 10\n140 move 335 305\n160 down left\n161 up left\n",
                     600, {{150, "cards_choosing", 0xd6724208e46b4403}});
    EXPECT_NE(trace.find("var\t2\tinteger\t1\n"), std::string::npos) << trace.substr(trace.size() - 300);
    EXPECT_NE(trace.find("\tstate\t2\t"), std::string::npos) << "the text after the menu waits for its page";
}

#endif
