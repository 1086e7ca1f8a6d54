// The shading threads run every part of a job exactly once, whether the job is run at once or begun
// and joined later; a begun job's parts run on the other threads while the caller does other work,
// and the caller runs whatever is left when it joins.

#include "platform/d3d9/ShadeWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace d3d9test
{
namespace
{
using platform::d3d9::ShadeWorkers;

struct JobCase
{
    int threads, parts;
};

constexpr JobCase kJobCases[] = {{1, 1}, {1, 5}, {2, 2}, {2, 9}, {4, 4}, {4, 16}, {4, 3}, {8, 40}};

TEST(ShadeWorkersTest, EveryPartRunsOnceWhetherRunOrBegunAndJoined)
{
    ShadeWorkers workers;
    for (const JobCase& c : kJobCases)
    {
        for (const bool begun : {false, true})
        {
            SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.parts) + " parts" +
                         (begun ? ", begun" : ", run"));
            // Several jobs in a row: a thread still finishing one must not run a part of the next twice.
            for (int round = 0; round < 20; ++round)
            {
                std::vector<std::atomic<int>> runs(std::size_t(c.parts));
                std::function<void(int)> job = [&](int part) { runs[std::size_t(part)].fetch_add(1); };
                if (begun)
                {
                    workers.Begin(c.threads, c.parts, job);
                    workers.Join();
                }
                else
                {
                    workers.Run(c.threads, c.parts, job);
                }
                for (int part = 0; part < c.parts; ++part)
                    ASSERT_EQ(1, runs[std::size_t(part)].load()) << "part " << part << ", round " << round;
            }
        }
    }
}

TEST(ShadeWorkersTest, ABegunJobRunsOnTheOtherThreadsWhileTheCallerWorks)
{
    ShadeWorkers workers;
    for (const int threads : {2, 4})
    {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        // Each part but the caller's waits for the caller's signal, given only after the other threads
        // have started theirs: with a job that only ran at Join this would never happen.
        std::atomic<int> started{0}, ran{0};
        std::atomic<bool> go{false};
        const std::thread::id caller = std::this_thread::get_id();
        std::function<void(int)> job = [&](int)
        {
            ran.fetch_add(1);
            if (std::this_thread::get_id() == caller)
                return;
            started.fetch_add(1);
            while (!go.load())
                std::this_thread::yield();
        };
        workers.Begin(threads, threads, job);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (started.load() < threads - 1 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        EXPECT_EQ(threads - 1, started.load());
        go.store(true);
        workers.Join();
        EXPECT_EQ(threads, ran.load());
    }
}

TEST(ShadeWorkersTest, OneThreadRunsTheBegunPartsOnTheCallerAtJoin)
{
    ShadeWorkers workers;
    std::vector<int> order;
    std::function<void(int)> job = [&](int part) { order.push_back(part); };
    workers.Begin(1, 3, job);
    EXPECT_TRUE(order.empty());
    workers.Join();
    EXPECT_EQ((std::vector<int>{0, 1, 2}), order);
}

} // namespace
} // namespace d3d9test
