/*
 * Checks frame pacing at 60 frames a second against a clock that moves only when the test or the
 * controller's own sleep moves it, so release times can be compared exactly. Frame n is due n *
 * 1000 / 60 ms, rounded down, after the base taken at Reset. The last test uses the real timer
 * instead.
 */
#include "vexa/Auxiliary/CFrameRateController.h"
#include "vexa/Auxiliary/CTimer_timeGetTime.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <vector>

using namespace Vexa;

namespace
{
// A clock that moves only when told to, and records every sleep (advancing itself by it).
class FakeTimer : public ITimer
{
public:
    unsigned int now = 0;
    std::vector<unsigned int> sleeps;
    unsigned int GetTime() override { return now; }
    void Sleep(unsigned int ms) override
    {
        sleeps.push_back(ms);
        // Moving the clock by the sleep makes Wait return exactly at the release time, so a loop
        // of waits runs through hours of frames at once.
        now += ms;
    }
};

struct Paced
{
    boost::shared_ptr<FakeTimer> timer = boost::make_shared<FakeTimer>();
    CFrameRateController controller;
    explicit Paced(unsigned int start)
    {
        // The start time has to be set before Reset, which takes the clock's value as the base for
        // the frames that follow.
        timer->now = start;
        controller.SetTimer(timer);
        controller.SetFramePerSecond(60);
        controller.Reset();
    }
};
} // namespace

TEST(CFrameRateControllerTest, EarlyFrameSleepsToItsReleaseTime)
{
    Paced p(1000);
    p.timer->now = 1010;
    p.controller.Wait();
    ASSERT_EQ(p.timer->sleeps.size(), 1u);
    EXPECT_EQ(p.timer->sleeps[0], 6u); // frame 1 is released at 16 ms
    EXPECT_EQ(p.controller.GetLateCount(), 0u);
}

TEST(CFrameRateControllerTest, ReleaseTimesDoNotDrift)
{
    Paced p(0);
    std::vector<unsigned int> releases;
    for (int i = 0; i < 6; ++i)
    {
        p.controller.Wait();
        releases.push_back(p.timer->now);
    }
    // Each time is worked out from the base, not from the frame before: frame 6 is due at 6 * 1000
    // / 60 = 100, where adding a rounded 16 six times would give 96.
    EXPECT_EQ(releases, (std::vector<unsigned int>{16, 33, 50, 66, 83, 100}));
}

TEST(CFrameRateControllerTest, DueFrameCountsLateWithoutSleeping)
{
    Paced p(0);
    p.timer->now = 17; // due = 60 * 17 / 1000 = 1 = the frame count
    p.controller.Wait();
    EXPECT_TRUE(p.timer->sleeps.empty());
    EXPECT_EQ(p.controller.GetLateCount(), 1u);
}

TEST(CFrameRateControllerTest, SixtyFirstLateFrameRebases)
{
    Paced p(0);
    // Sixty late frames only raise the count. The next one clears both counters and makes the
    // current time the new base, so the controller does not chase the lost time.
    for (int i = 1; i <= 60; ++i)
    {
        p.timer->now += 1000; // far behind every frame
        p.controller.Wait();
        EXPECT_EQ(p.controller.GetLateCount(), static_cast<unsigned>(i));
    }
    p.timer->now += 1000;
    p.controller.Wait();
    EXPECT_EQ(p.controller.GetLateCount(), 0u);
    EXPECT_EQ(p.controller.GetFrameCount(), 0u);
    EXPECT_TRUE(p.timer->sleeps.empty());
    // The next frame counts frame 1 from the new base.
    p.timer->now += 4;
    // Frame 1 is due 16 ms after the new base and 4 have passed, which leaves 12.
    p.controller.Wait();
    ASSERT_EQ(p.timer->sleeps.size(), 1u);
    EXPECT_EQ(p.timer->sleeps[0], 12u);
}

TEST(CFrameRateControllerTest, ScheduleSurvivesTwentyHoursAndClockWrap)
{
    // 21 hours of frames on schedule: 32-bit products would wrap near 19.9 hours.
    Paced p(0xFFFFFF00u); // the 32-bit clock wraps soon after the base
    const unsigned long long frames = 21ull * 3600 * 60;
    for (unsigned long long i = 0; i < frames; ++i)
        p.controller.Wait();
    EXPECT_EQ(p.controller.GetLateCount(), 0u);
    const unsigned long long expected = frames * 1000 / 60;
    // Unsigned subtraction gives the right elapsed time across the wrap: 4536000 frames take
    // 75600000 ms, which fits in 32 bits.
    EXPECT_EQ(static_cast<unsigned int>(p.timer->now - 0xFFFFFF00u), static_cast<unsigned int>(expected));
}

TEST(CFrameRateControllerTest, NoTimerDoesNothing)
{
    CFrameRateController c;
    EXPECT_NO_THROW(c.Wait());
    EXPECT_EQ(c.GetFrameCount(), 0u);
}

TEST(CTimerTest, LiveCountFollowsInstances)
{
    // Counts are compared with the value at the start, so timers alive elsewhere do not matter.
    const int before = CTimer_timeGetTime::GetLiveCount();
    {
        CTimer_timeGetTime a;
        {
            CTimer_timeGetTime b;
            EXPECT_EQ(CTimer_timeGetTime::GetLiveCount(), before + 2);
        }
        EXPECT_EQ(CTimer_timeGetTime::GetLiveCount(), before + 1);
        const unsigned int t0 = a.GetTime();
        a.Sleep(5);
        EXPECT_GE(a.GetTime() - t0, 4u);
    }
    EXPECT_EQ(CTimer_timeGetTime::GetLiveCount(), before);
}
