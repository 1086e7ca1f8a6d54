/*
 * Checks how work passes from a second thread to the window thread. The test thread binds itself
 * as the window thread, a caller thread waits in RunOnWindowThread, and the outcome or an
 * exception comes back to that caller. Each test binds first and unbinds before it ends.
 */
#include "platform/window/WindowThread.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace
{
using namespace platform::window;

TEST(WindowThread, WorkRunsOnTheWindowThreadAndItsFailureReachesTheCaller)
{
    BindWindowThread();
    std::atomic<bool> done{false};
    bool ranHere = false, failed = false, served = false;
    std::thread caller(
        [&]
        {
            served = RunOnWindowThread([&] { ranHere = IsWindowThread(); });
            try
            {
                RunOnWindowThread([] { throw std::runtime_error("no"); });
            }
            catch (const std::runtime_error&)
            {
                failed = true;
            }
            done = true;
        });
    // The caller's work runs only while this thread pumps, so joining before done is set would
    // wait for ever.
    while (!done)
        RunPendingWork();
    caller.join();
    EXPECT_TRUE(served);
    EXPECT_TRUE(ranHere);
    EXPECT_TRUE(failed);
    // On the window thread itself the work runs at once.
    bool direct = false;
    EXPECT_TRUE(RunOnWindowThread([&] { direct = true; }));
    EXPECT_TRUE(direct);
    UnbindWindowThread();
}

TEST(WindowThread, WaitersAreReleasedWhenTheWindowThreadStops)
{
    BindWindowThread();
    // -1 means the call has not returned; nothing pumps here, so the expected 0 shows that the
    // caller was released without its work being served.
    std::atomic<int> result{-1};
    std::thread caller([&] { result = RunOnWindowThread([] {}) ? 1 : 0; });
    // Whether or not the work was queued before the stop, the caller returns.
    UnbindWindowThread();
    caller.join();
    EXPECT_EQ(0, result.load());
    EXPECT_FALSE(RunOnWindowThread([] {}));
}

} // namespace
