// Pictures of the mini-game frame over the stub, captured in the game program and compared with the ones
// looked at once: the explanation, the rising letters, their hold, the fly-off with trails, the clear
// caption, the fail caption bouncing and falling. A run under a machine loaded on every core gives the
// same trace and the same pictures.

#include "StubGame.h"

#include "support/GoldenFrame.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{
using minigametest::PassOf;
using minigametest::STUBPLAN;
using minigametest::StubRun;

constexpr int CLICK = 100;
// Play begins 135 passes after the click; the end call comes on the 60th play frame.
constexpr int END = CLICK + 135 + 59;

struct SHOT
{
    int pass;
    const char* name;
    std::uint64_t hash;
};

// Busy threads on every core for the object's lifetime.
class CoreLoad
{
public:
    CoreLoad()
    {
        const unsigned n = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            m_Threads.emplace_back(
                [this]
                {
                    volatile std::uint64_t x = 0;
                    while (!m_Stop.load(std::memory_order_relaxed))
                        x = x * 6364136223846793005ull + 1;
                });
    }
    ~CoreLoad()
    {
        m_Stop = true;
        for (auto& t : m_Threads)
            t.join();
    }

private:
    std::atomic<bool> m_Stop{false};
    std::vector<std::thread> m_Threads;
};

struct RESULT
{
    std::string trace;
    std::vector<std::uint64_t> hashes;
};

RESULT RunAndCompare(const STUBPLAN& plan, const std::vector<SHOT>& shots, bool loaded)
{
    auto options = minigametest::RigOptions();
    for (const SHOT& s : shots)
        options.captures.insert(s.pass);
    StubRun run(plan, options);
    run.clickAt = CLICK;
    RESULT result;
    std::unique_ptr<CoreLoad> load = loaded ? std::make_unique<CoreLoad>() : nullptr;
    EXPECT_EQ(run.Run(), 0);
    load.reset();
    result.trace = run.trace;
    EXPECT_LE(PassOf(run.trace, "loaded"), CLICK - 36); // the black fade is over before the click
    EXPECT_EQ(PassOf(run.trace, "click"), CLICK);
    EXPECT_EQ(PassOf(run.trace, plan.clearAfter ? "cleared" : "failed"), END);
    for (const SHOT& s : shots)
    {
        const auto image = vexatest::ReadPng(run.m_Rig.CaptureOf(s.pass));
        EXPECT_TRUE(image) << s.name;
        result.hashes.push_back(image ? vexatest::PixelHash(*image) : 0);
        if (!loaded)
            vexatest::ExpectFrame(run.m_Rig.CaptureOf(s.pass), s.hash, std::string("minigame_") + s.name);
    }
    return result;
}

TEST(MinigameCaptures, ClearCourseMatchesItsPicturesAndRepeatsUnderLoad)
{
    STUBPLAN plan;
    plan.clearAfter = 60;
    const std::vector<SHOT> shots = {
        {CLICK - 1, "explanation", 0x8ab7053309f8d9a2ull}, {CLICK + 25, "rising", 0x7c90b2a5b23a640aull},
        {CLICK + 100, "hold", 0x6d9d06c06a838b56ull},      {CLICK + 145, "flyoff", 0xfe60d9f36dc27368ull},
        {END + 100, "clear", 0x762edc1bd8c1fdbull},
    };
    const RESULT first = RunAndCompare(plan, shots, false);
    const RESULT second = RunAndCompare(plan, shots, true);
    EXPECT_EQ(first.trace, second.trace);
    EXPECT_EQ(first.hashes, second.hashes);
}

TEST(MinigameCaptures, FailCaptionBouncesAndFalls)
{
    STUBPLAN plan;
    plan.failAfter = 60;
    RunAndCompare(
        plan,
        {{END + 25, "failbounce", 0xfdc5f8da7a549528ull}, {END + 170, "failfall", 0xfd870763439aafbull}},
        false);
}

} // namespace
