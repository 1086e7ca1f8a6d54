#pragma once
// The headless test mode: repeatable runs without a display, a sound device or a person.
// - a virtual clock: GetTickCount reads a counter that only the pacing thread's Sleep calls advance,
//   so the game's frame pacing moves it by exactly one frame (1/60 s) per game frame;
// - a fixed random seed in place of the clock's value;
// - input from a script file (see platform/window/InputScript.h);
// - every frame handed over: a frame that only draws waits for the previous one instead of being
//   dropped, so frame N is the same picture on every run (captures name frames by number).
// It is switched on by the environment (VEXA_TEST_MODE=1, VEXA_INPUT_SCRIPT=<file>,
// VEXA_RANDOM_SEED=<n>) or, in tests, by SetTestOptions.

#include <cstdint>
#include <string>

namespace platform::system
{

struct TestOptions
{
    bool enabled = false;
    std::uint32_t randomSeed = 1;
    std::string inputScript;       // disk path; empty for none
    bool deliverEveryFrame = true; // off only for tests of the hand-over's dropping rule
};

// The options of this process: read from the environment on first use unless set before.
const TestOptions& GetTestOptions();
void SetTestOptions(const TestOptions& options);

// With the test mode on, the calling thread becomes the one whose Sleep calls advance the virtual
// clock (the game thread, which paces the frames). Other threads sleep in real time and see the
// virtual clock stand still while they do.
void SetClockThread();
// Sets the virtual clock (tests).
void SetVirtualTime(std::uint32_t milliseconds);

} // namespace platform::system
