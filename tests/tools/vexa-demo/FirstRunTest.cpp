// The demo program started as a new user starts it, as a separate process in a copy of its own folder
// (it works there and writes "warning.txt" there).

#include "fixtures/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace
{

struct Outcome
{
    int code = -1;
    std::string errors;  // what it wrote on stderr
    std::string warning; // "warning.txt", Shift-JIS
};

// Runs a copy of the program with the display variables removed and `environment` added, ended by
// `timeout` after `seconds` (exit code 124 then).
Outcome RunProgram(const vexatest::TempDir& dir, const std::string& environment, int seconds)
{
    const auto program = dir / "vexa-demo";
    std::filesystem::copy_file(VEXA_DEMO_PROGRAM, program, std::filesystem::copy_options::overwrite_existing);
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER "
                                "-u SDL_AUDIODRIVER -u VEXA_TEST_MODE -u VEXA_INPUT_SCRIPT " +
                                environment + " timeout " + std::to_string(seconds) + " '" +
                                program.string() + "' </dev/null >/dev/null 2>'" +
                                (dir / "stderr.txt").string() + "'";
    const int status = std::system(command.c_str());
    Outcome outcome;
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.errors = vexatest::ReadFile(dir / "stderr.txt");
    if (std::filesystem::exists(dir / "warning.txt"))
        outcome.warning = vexatest::ReadFile(dir / "warning.txt");
    return outcome;
}

TEST(FirstRunTest, WithoutADisplayItEndsAtOnceSayingWhyWithAFailureCode)
{
    vexatest::TempDir dir;
    const Outcome outcome = RunProgram(dir, "", 60);
    EXPECT_NE(outcome.code, 0);
    EXPECT_NE(outcome.code, 124) << "it ran on unseen until the timeout";
    EXPECT_NE(outcome.errors.find("no display found"), std::string::npos) << outcome.errors;
    EXPECT_NE(outcome.errors.find("xvfb-run"), std::string::npos) << outcome.errors;
    EXPECT_NE(outcome.warning.find("no display found"), std::string::npos) << outcome.warning;
}

TEST(FirstRunTest, AnInvisibleDriverTheUserAsksForRunsAsBefore)
{
    vexatest::TempDir dir;
    // It runs until the timeout ends it.
    const Outcome outcome = RunProgram(dir, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", 3);
    EXPECT_EQ(outcome.code, 124) << outcome.errors;
    EXPECT_EQ(outcome.warning.find("no display found"), std::string::npos) << outcome.warning;
}

} // namespace
