#pragma once
// The device's shading threads: a job split into numbered parts runs on the calling thread and on
// threads kept from call to call, each taking the next part not yet taken, so that parts whose threads
// are slow to wake (a busy machine) are done by those already running. Run returns when every part is
// done, so that one draw is finished before the next begins; which thread ran a part does not matter.
// A frame hands the threads one job after another with little time between them, so a thread that has
// finished a job watches for the next one for a short while before it sleeps, and the caller watches
// for the last part to finish before it sleeps: waking a sleeping thread costs more than a small draw.
// A job may also be begun and joined later, the caller working on something else in between.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::d3d9
{

// One step of a short busy wait, which lets the core's other hardware thread run.
inline void SpinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

class ShadeWorkers
{
public:
    ShadeWorkers() = default;
    ~ShadeWorkers();
    ShadeWorkers(const ShadeWorkers&) = delete;
    ShadeWorkers& operator=(const ShadeWorkers&) = delete;

    // Runs job(0) .. job(parts - 1), up to parts of them at the same time.
    void Run(int parts, const std::function<void(int)>& job) { Run(parts, parts, job); }
    // The same on up to threads threads (the caller one of them): more parts than threads share the
    // work out evenly when some threads start late or parts differ in size.
    void Run(int threads, int parts, const std::function<void(int)>& job)
    {
        Begin(threads, parts, job);
        Join();
    }
    // Run in two halves: Begin hands the parts to the other threads and returns at once, so that the
    // caller does other work while they run; Join runs the parts no thread has taken yet on the caller
    // and returns when every part is done. job lives until Join returns; nothing else runs between.
    void Begin(int threads, int parts, const std::function<void(int)>& job);
    void Join();

private:
    void Loop(std::uint64_t seen);
    // Takes and runs parts of the job of generation gen until none is left.
    void Work(std::uint32_t gen, int parts, const std::function<void(int)>* job);

    std::vector<std::thread> m_Threads;
    std::mutex m_Lock;
    std::condition_variable m_Start, m_Done;
    const std::function<void(int)>* m_Job = nullptr;
    int m_Parts = 0;
    std::uint64_t m_Generation = 0;
    // The latest generation, readable without the lock by threads watching for a new job.
    std::atomic<std::uint64_t> m_Published{0};
    // Threads sleeping on m_Start, and whether the caller sleeps on m_Done.
    std::atomic<int> m_Sleeping{0};
    bool m_CallerSleeps = false;
    // Jobs left in which no thread watches (see kSleepingJobs).
    std::atomic<int> m_SleepingJobs{0};
    // The generation (high half) and the next part to take (low half).
    std::atomic<std::uint64_t> m_Next{0};
    std::atomic<int> m_Finished{0};
    bool m_Stop = false;
    // The job between Begin and Join: its parts, whether threads run it, and whether its wait may
    // watch (see kSleepingJobs).
    const std::function<void(int)>* m_Begun = nullptr;
    int m_BegunParts = 0;
    bool m_BegunShared = false;
    bool m_BegunWatches = false;
};

} // namespace platform::d3d9
