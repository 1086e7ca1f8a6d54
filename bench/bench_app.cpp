// The application frame over 10 s each: the window thread's CPU use while no frame is pending (it
// sleeps 1 ms per pass), against a bare thread that does nothing but the same 1 ms sleeps; and the
// latency of a frame hand-over (game thread posts, window thread starts executing), against a bare
// condition-variable wake-up between two threads.

#include "vexa/Auxiliary/CTimer_timeGetTime.h"
#include "vexa/FrameWork/Windows/CRecordingFrameExecutor.h"
#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"

#include "platform/system/Clock.h"
#include "platform/window/WindowThread.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
// The window-thread and hand-over cases run for MEASURE, the bare references only for REFERENCE.
// The results are CPU shares and latencies per event, so the two spans need not be equal to be
// compared.
constexpr std::chrono::seconds MEASURE{10};
constexpr std::chrono::seconds REFERENCE{2};

// The clock counts only the CPU time of the thread that calls this, so it has to be called on the
// thread being measured. Only the difference of two readings is used; 2 s and 500,000,000 ns come
// back as 2.5.
double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Converts to floating-point seconds without truncation: 1,500 ms gives 1.5, not 1.
double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// A game that runs one function in its first frame and then ends.
class OneShotGame : public Vexa::IGameThread
{
public:
    explicit OneShotGame(std::function<void()> body) : m_Body(std::move(body)) {}

protected:
    void LocalSetup(DEFAULTCONFIG&) override {}
    // The driver's frame is borrowed, not owned. It has to be kept here because the body runs
    // later, without access to the drivers.
    void LocalInitialize(const DEFAULTDRIVER& drivers) override { m_Frame = drivers.frame; }
    // The whole measurement is one call of the body, which does its own looping. The exit request
    // comes after it, so the application is still running while the body measures.
    void LocalUpdateFrame() override
    {
        m_Body();
        SetExitRequest(true);
    }
    void LocalFinalize() override {}

public:
    // Null until LocalInitialize has run. Public because the body of the hand-over case reaches it
    // through the game object.
    Vexa::RENDERFRAME* m_Frame = nullptr;

private:
    std::function<void()> m_Body;
};

// Callers read the results their game body stored once this returns. The name is a writable array
// because argv holds non-const pointers, and the list ends in null as it does for a real main.
void RunGame(const boost::shared_ptr<OneShotGame>& game,
             const boost::shared_ptr<Vexa::IFrameExecutor>& executor)
{
    Vexa::CSingleWindowAppWindows app(game, executor);
    char name[] = "bench_app";
    char* argv[] = {name, nullptr};
    app.Run(1, argv);
}

// Share of one core used by the window thread while the game thread posts nothing.
void BM_WindowThreadIdle(benchmark::State& state)
{
    // Written by the game body through a reference and read after RunGame, so it is declared
    // outside the loop.
    double share = 0;
    for (auto _ : state)
    {
        auto game = boost::make_shared<OneShotGame>(
            [&share]
            {
                double cpu0 = 0, cpu1 = 0;
                // The reading is passed to the window thread because ThreadCpuSeconds reports on
                // its caller; taken directly here it would measure the game thread.
                platform::window::RunOnWindowThread([&] { cpu0 = ThreadCpuSeconds(); });
                const auto wall0 = Clock::now();
                // The game thread sleeps inside its single frame, so it posts nothing during the
                // span.
                std::this_thread::sleep_for(MEASURE);
                platform::window::RunOnWindowThread([&] { cpu1 = ThreadCpuSeconds(); });
                // CPU seconds over wall seconds: 0.05 s used in 10 s is a share of 0.005, reported
                // as 0.5 percent.
                share = (cpu1 - cpu0) / Seconds(Clock::now() - wall0);
            });
        RunGame(game, boost::make_shared<Vexa::CRecordingFrameExecutor>());
    }
    state.counters["cpu_percent"] = share * 100;
}

void BM_BareSleepLoop(benchmark::State& state)
{
    double share = 0;
    for (auto _ : state)
    {
        // A new thread, so that its CPU time holds the sleeping loop and none of the benchmark
        // library's work.
        std::thread t(
            [&share]
            {
                const double cpu0 = ThreadCpuSeconds();
                const auto wall0 = Clock::now();
                while (Clock::now() - wall0 < REFERENCE)
                    platform::system::Sleep(1);
                share = (ThreadCpuSeconds() - cpu0) / Seconds(Clock::now() - wall0);
            });
        // The join also makes the share written by the thread visible here.
        t.join();
    }
    state.counters["cpu_percent"] = share * 100;
}

// Times are in microseconds. All fields stay zero when there were no samples.
struct LatencyFigures
{
    double mean = 0, p50 = 0, p99 = 0;
    std::size_t count = 0;
};

// Takes its own copy because the percentiles need sorted samples and sorting would reorder the
// caller's.
LatencyFigures Summarise(std::vector<double> us)
{
    LatencyFigures f;
    // Without this an empty set would divide by zero and index past the end.
    if (us.empty())
        return f;
    std::sort(us.begin(), us.end());
    double sum = 0;
    for (double v : us)
        sum += v;
    f.mean = sum / static_cast<double>(us.size());
    // For an even count this is the upper of the two middle samples: with 4 samples, index 2.
    f.p50 = us[us.size() / 2];
    // Integer index: 200 samples give 198, the second largest; 100 samples give 99, the largest.
    f.p99 = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    f.count = us.size();
    return f;
}

// Records when each frame starts executing.
class TimingExecutor : public Vexa::CRecordingFrameExecutor
{
public:
    // The clock's tick count since its epoch, kept as an integer so that it can be atomic;
    // BM_FrameHandOver turns it back into a time point.
    std::atomic<long long> started{0};
    std::atomic<int> executed{0};
    void ExecuteFrame(Vexa::ReturnMessageList& returns) override
    {
        // Stored before the frame's work, so the latency leaves out the time spent executing. The
        // counter goes up last, so a thread that sees it change can already read this frame's
        // start.
        started = Clock::now().time_since_epoch().count();
        CRecordingFrameExecutor::ExecuteFrame(returns);
        ++executed;
    }
};

void Report(benchmark::State& state, const LatencyFigures& f)
{
    state.counters["mean_us"] = f.mean;
    state.counters["p50_us"] = f.p50;
    state.counters["p99_us"] = f.p99;
    state.counters["handovers"] = static_cast<double>(f.count);
}

// Each hand-over waits for the previous frame to be executed, then posts one drawing message.
void BM_FrameHandOver(benchmark::State& state)
{
    LatencyFigures figures;
    for (auto _ : state)
    {
        auto executor = boost::make_shared<TimingExecutor>();
        // Declared before it is assigned because the body uses the game itself. The capture is by
        // reference, so the game does not hold a shared pointer to itself.
        boost::shared_ptr<OneShotGame> game;
        game = boost::make_shared<OneShotGame>(
            [&]
            {
                std::vector<double> us;
                const auto end = Clock::now() + MEASURE;
                Vexa::ReturnMessageList returns;
                while (Clock::now() < end)
                {
                    // Read before posting. Read afterwards, it might already include this frame,
                    // and the wait below would never end.
                    const int before = executor->executed;
                    game->m_Frame->messages.push_back(boost::make_shared<Vexa::RenderMessage::Base>(
                        Vexa::RenderMessage::Base{Vexa::RenderMessage::MESSAGETYPE_CLEARCOLOR}));
                    // Taken once the message is built and queued, so its allocation is not part of
                    // the latency.
                    const auto posted = Clock::now();
                    Vexa::CSingleWindowAppWindows::GetSingleWindowApp()->PostFrame(returns);
                    // Polls instead of blocking, so that no second wake-up is involved, and keeps
                    // a single frame in flight.
                    while (executor->executed == before)
                        std::this_thread::yield();
                    // Both times come from the same steady clock, so they can be subtracted across
                    // threads.
                    const auto started = Clock::time_point(Clock::duration(executor->started.load()));
                    us.push_back(std::chrono::duration<double, std::micro>(started - posted).count());
                }
                figures = Summarise(us);
            });
        RunGame(game, executor);
    }
    Report(state, figures);
}

void BM_BareWakeUp(benchmark::State& state)
{
    LatencyFigures figures;
    for (auto _ : state)
    {
        std::mutex lock;
        std::condition_variable changed;
        bool posted = false, stop = false;
        Clock::time_point postedAt, wokeAt;
        // Atomic because the posting thread polls it without holding the lock.
        std::atomic<int> woken{0};
        std::thread waiter(
            [&]
            {
                std::unique_lock<std::mutex> guard(lock);
                for (;;)
                {
                    // The predicate covers a post made before the wait began as well as spurious
                    // wake-ups.
                    changed.wait(guard, [&] { return posted || stop; });
                    if (stop)
                        return;
                    // Taken with the mutex held again, so the latency includes reacquiring it.
                    wokeAt = Clock::now();
                    // Left set, the predicate would hold at once and the loop would count wake-ups
                    // nobody posted.
                    posted = false;
                    ++woken;
                }
            });
        std::vector<double> us;
        const auto end = Clock::now() + REFERENCE;
        while (Clock::now() < end)
        {
            const int before = woken;
            {
                std::lock_guard<std::mutex> guard(lock);
                posted = true;
                postedAt = Clock::now();
            }
            // Notified after the lock is released, so the waiter does not wake only to block on
            // the mutex.
            changed.notify_one();
            while (woken == before)
                std::this_thread::yield();
            // The waiter keeps the mutex from its wake-up until it waits again, so getting it here
            // means that wokeAt is complete and the waiter is ready for the next post.
            std::lock_guard<std::mutex> guard(lock);
            us.push_back(std::chrono::duration<double, std::micro>(wokeAt - postedAt).count());
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            // Set under the lock so that the waiter cannot miss it between testing the predicate
            // and going to sleep.
            stop = true;
        }
        changed.notify_one();
        waiter.join();
        figures = Summarise(us);
    }
    Report(state, figures);
}
} // namespace

// One iteration, because each case runs for a fixed span itself; real time, because the threads
// mostly sleep. Both settings become part of the benchmark's name, which main uses as a key.
BENCHMARK(BM_WindowThreadIdle)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_BareSleepLoop)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FrameHandOver)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_BareWakeUp)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Prints the usual table and also keeps each run's counters by benchmark name and counter
    // name, for the summary lines.
    struct Collect : benchmark::ConsoleReporter
    {
        std::map<std::string, std::map<std::string, double>> counters;
        void ReportRuns(const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs)
            {
                for (const auto& [name, counter] : r.counters)
                    counters[r.benchmark_name()][name] = counter.value;
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& c = reporter.counters;
    // A case left out by a filter has no counters. The map then yields zeros, and this returns 0
    // instead of dividing by zero.
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    // The key has to match the registered name with its suffixes; after a change to the
    // registration it would silently read as 0.
    const double idle = c["BM_WindowThreadIdle/iterations:1/real_time"]["cpu_percent"];
    const double sleep = c["BM_BareSleepLoop/iterations:1/real_time"]["cpu_percent"];
    std::printf("window thread idle: %.3f %% of a core; bare 1 ms sleep loop %.3f %%; ratio %.2f\n", idle,
                sleep, ratio(idle, sleep));
    // The reference stays valid when the next line inserts into the map, since std::map does not
    // move its elements.
    auto& h = c["BM_FrameHandOver/iterations:1/real_time"];
    auto& w = c["BM_BareWakeUp/iterations:1/real_time"];
    std::printf("frame hand-over latency: mean %.1f us, median %.1f us, p99 %.1f us over %.0f hand-overs\n",
                h["mean_us"], h["p50_us"], h["p99_us"], h["handovers"]);
    std::printf("bare wake-up latency:    mean %.1f us, median %.1f us, p99 %.1f us; ratio of means %.2f\n",
                w["mean_us"], w["p50_us"], w["p99_us"], ratio(h["mean_us"], w["mean_us"]));
    benchmark::Shutdown();
    return 0;
}
