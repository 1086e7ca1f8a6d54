// A shading thread with nothing to shade sleeps until the caller's next hand-over, and the caller wakes
// sleepers only when one has said it sleeps. A wake meant for an earlier hand-over may reach a thread
// that has already seen that hand-over and sleeps for the next one: the thread must still be woken by
// the next, or the caller waits for it for ever at the close of the stream.

#include "platform/d3d9/ShadingStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace d3d9test
{
namespace
{
using platform::d3d9::ShadingStream;

// Whether a thread that set asleep is now waiting: it holds the lock from then until it waits.
bool Sleeps(ShadingStream& st)
{
    if (!st.asleep.load() || !st.lock.try_lock())
        return false;
    st.lock.unlock();
    return true;
}

template <class Ready> bool WaitFor(Ready ready, std::chrono::milliseconds time)
{
    const auto until = std::chrono::steady_clock::now() + time;
    while (!ready())
    {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

TEST(ShadingStreamTest, AThreadWokenForAHandOverItHadSeenIsWokenByTheNext)
{
    auto st = std::make_unique<ShadingStream>();
    // The hand-over's news has advanced, but the caller has not yet looked for sleepers.
    st->news.fetch_add(1);
    std::atomic<bool> woken{false};
    std::thread shading(
        [&]
        {
            st->WaitForNews(st->news.load());
            woken.store(true);
        });
    ASSERT_TRUE(WaitFor([&] { return Sleeps(*st); }, std::chrono::seconds(10)));
    // The rest of that hand-over finds the thread asleep and wakes it: its news has not advanced since
    // it looked, so it sleeps on.
    st->WakeSleepers();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woken.load());
    // The next hand-over (the close) must reach it.
    st->Announce();
    EXPECT_TRUE(WaitFor([&] { return woken.load(); }, std::chrono::seconds(10)));
    if (!woken.load())
    {
        // Freed by hand, so that the test ends.
        {
            std::lock_guard<std::mutex> guard(st->lock);
        }
        st->wake.notify_all();
    }
    shading.join();
}

} // namespace
} // namespace d3d9test
