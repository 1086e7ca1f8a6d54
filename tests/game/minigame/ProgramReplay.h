#pragma once
// For the game runs of the mini-game tests: a rig run's recorded input played through the game program
// itself (build/game/larkspin2, started on the same mini-game in the test mode), which writes its own
// trace and scene log for the test to compare; a pixel of a captured picture.

#include "support/MinigameRig.h"
#include "support/ProgramRun.h"

#include "tools/imagewriter/ImageWriter.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <utility>

namespace minigametest
{

#ifdef VEXA_CONTENT_GAME_DIR
// The program's run of a rig run's recorded input with the rig's options at the story clock given, for
// the number of passes given.
inline vexatest::PROGRAMRUN RunThroughProgram(const vexatest::MinigameRig::Options& options,
                                              const std::string& recorded, int clock, int passes)
{
    return vexatest::RunProgram(VEXA_CONTENT_GAME_DIR, passes, recorded,
                                {{"VEXA_START_SCENE", std::to_string(options.sceneId)},
                                 {"VEXA_START_MODE", std::to_string(options.mode)},
                                 {"VEXA_START_LIFE", std::to_string(options.life)},
                                 {"VEXA_START_CLOCK", std::to_string(clock)},
                                 {"VEXA_RANDOM_SEED", std::to_string(options.seed)},
                                 // The scene after the game stays the game placeholder: the trace and the
                                 // decision's line are what these runs compare.
                                 {"VEXA_ADV_STAND_IN", "1"}});
}

// The trace of the program's run of the rig's recorded input; empty when it could not run.
inline std::string ReplayThroughProgram(const vexatest::MinigameRig& rig)
{
    const vexatest::MinigameRig::Options& options = rig.GetOptions();
    const int limit = rig.FinishedPass() > 0 ? rig.FinishedPass() + 2 : options.frameLimit;
    const vexatest::PROGRAMRUN run = RunThroughProgram(options, rig.RecordedInput(), options.clock, limit);
    return run.code == 0 ? run.trace : std::string();
}

// The decision after a game that a rig run finished on pass `finishedPass`, its recorded input replayed
// through the program at each story clock: the same trace as the rig's, and the scene log's one line
// "ENDED CLEARED -> NEXT FIELDS" on the pass after the end.
inline void ExpectDecisionsThroughProgram(const vexatest::MinigameRig::Options& options,
                                          const std::string& recorded, const std::string& trace,
                                          int finishedPass,
                                          std::initializer_list<std::pair<int, const char*>> clockAndLine)
{
    ASSERT_GT(finishedPass, 0) << "the rig's run did not end";
    const std::string pass = std::to_string(finishedPass + 1) + " ";
    for (const auto& [clock, line] : clockAndLine)
    {
        const vexatest::PROGRAMRUN run = RunThroughProgram(options, recorded, clock, finishedPass + 4);
        ASSERT_EQ(run.code, 0) << run.console;
        EXPECT_EQ(run.trace, trace) << "clock " << clock;
        EXPECT_EQ(run.sceneLog, pass + line + "\n") << "clock " << clock;
    }
}

inline void ExpectDecisionsThroughProgram(const vexatest::MinigameRig& rig,
                                          std::initializer_list<std::pair<int, const char*>> clockAndLine)
{
    ExpectDecisionsThroughProgram(rig.GetOptions(), rig.RecordedInput(), rig.Trace(), rig.FinishedPass(),
                                  clockAndLine);
}
#endif

// The pixel as 0xRRGGBB.
inline std::uint32_t PixelOf(const imagewriter::Image& image, int x, int y)
{
    const std::uint8_t* p = &image.rgba[static_cast<std::size_t>((y * image.width + x) * 4)];
    return static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
}

} // namespace minigametest
