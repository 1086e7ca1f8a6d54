#include "platform/d3d9/ShadeWorkers.h"

#include <algorithm>
#include <chrono>

namespace platform::d3d9
{
namespace
{
// How long a thread watches for the next job before it sleeps: a little longer than the work between
// two draws of a frame. The caller, with nothing else to do, watches for the last part to finish for
// longer: a sleeping thread takes up to a tenth of a millisecond to wake on a quiet machine, whose
// idle processors sleep deeply.
constexpr std::chrono::microseconds kWatchJob{50};
constexpr std::chrono::microseconds kWatchDone{1000};
// A wait longer than the caller watches means a thread lost its processor in the middle of a part, as
// happens on a busy machine; there watching threads take processors from those that have work, so for
// this many jobs every thread sleeps at once.
constexpr int kSleepingJobs = 200;

// Waits for ready() to hold for up to time without sleeping; returns whether it holds.
template <class Ready> bool Watch(std::chrono::microseconds time, Ready ready)
{
    const auto until = std::chrono::steady_clock::now() + time;
    for (;;)
    {
        for (int i = 0; i < 32; ++i)
        {
            if (ready())
                return true;
            SpinPause();
        }
        if (std::chrono::steady_clock::now() >= until)
            return ready();
    }
}
} // namespace

ShadeWorkers::~ShadeWorkers()
{
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Stop = true;
    }
    m_Start.notify_all();
    for (std::thread& t : m_Threads)
        t.join();
}

void ShadeWorkers::Begin(int threads, int parts, const std::function<void(int)>& job)
{
    threads = std::min(threads, parts);
    m_Begun = &job;
    m_BegunParts = parts;
    m_BegunShared = threads > 1;
    if (!m_BegunShared)
        return;
    const int sleepingJobs = m_SleepingJobs.load(std::memory_order_relaxed);
    if (sleepingJobs > 0)
        m_SleepingJobs.store(sleepingJobs - 1, std::memory_order_relaxed);
    m_BegunWatches = sleepingJobs == 0;
    bool wake;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        while (int(m_Threads.size()) < threads - 1)
        {
            // A new thread waits for the generation after the current one.
            m_Threads.emplace_back([this, seen = m_Generation] { Loop(seen); });
        }
        ++m_Generation;
        m_Job = &job;
        m_Parts = parts;
        m_Finished.store(0);
        m_Next.store(std::uint64_t(std::uint32_t(m_Generation)) << 32);
        m_Published.store(m_Generation, std::memory_order_release);
        wake = m_Sleeping > 0;
    }
    if (wake)
        m_Start.notify_all();
}

void ShadeWorkers::Join()
{
    const std::function<void(int)>& job = *m_Begun;
    const int parts = m_BegunParts;
    m_Begun = nullptr;
    if (!m_BegunShared)
    {
        for (int part = 0; part < parts; ++part)
            job(part);
        return;
    }
    Work(std::uint32_t(m_Generation), parts, &job);
    auto done = [&] { return m_Finished.load(std::memory_order_acquire) == parts; };
    if (m_BegunWatches && Watch(kWatchDone, done))
        return;
    // Watching ran out: the threads sleep for the next jobs.
    if (m_BegunWatches)
        m_SleepingJobs.store(kSleepingJobs, std::memory_order_relaxed);
    std::unique_lock<std::mutex> lock(m_Lock);
    m_CallerSleeps = true;
    m_Done.wait(lock, done);
    m_CallerSleeps = false;
}

void ShadeWorkers::Work(std::uint32_t gen, int parts, const std::function<void(int)>* job)
{
    for (;;)
    {
        std::uint64_t next = m_Next.load();
        do
        {
            // A thread that woke for a finished job finds its generation gone or its parts taken, and
            // never calls it.
            if (std::uint32_t(next >> 32) != gen || int(next & 0xFFFFFFFFu) >= parts)
                return;
        } while (!m_Next.compare_exchange_weak(next, next + 1));
        (*job)(int(next & 0xFFFFFFFFu));
        if (m_Finished.fetch_add(1, std::memory_order_acq_rel) + 1 == parts)
        {
            // The caller may have stopped watching; it sleeps only under the lock.
            std::lock_guard<std::mutex> guard(m_Lock);
            if (m_CallerSleeps)
                m_Done.notify_all();
        }
    }
}

void ShadeWorkers::Loop(std::uint64_t seen)
{
    for (;;)
    {
        if (m_SleepingJobs.load(std::memory_order_relaxed) == 0)
            Watch(kWatchJob, [&] { return m_Published.load(std::memory_order_acquire) != seen; });
        const std::function<void(int)>* job;
        int parts;
        {
            std::unique_lock<std::mutex> lock(m_Lock);
            if (!m_Stop && m_Generation == seen)
            {
                ++m_Sleeping;
                m_Start.wait(lock, [&] { return m_Stop || m_Generation != seen; });
                --m_Sleeping;
            }
            if (m_Stop)
                return;
            seen = m_Generation;
            job = m_Job;
            parts = m_Parts;
        }
        Work(std::uint32_t(seen), parts, job);
    }
}

} // namespace platform::d3d9
