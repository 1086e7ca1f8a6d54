#include "platform/d3d9/ShadeWorkers.h"

namespace platform::d3d9
{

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

void ShadeWorkers::Run(int parts, const std::function<void(int)>& job)
{
    if (parts <= 1)
    {
        job(0);
        return;
    }
    std::uint32_t gen;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        while (int(m_Threads.size()) < parts - 1)
        {
            // A new thread waits for the generation after the current one.
            m_Threads.emplace_back([this, seen = m_Generation] { Loop(seen); });
        }
        ++m_Generation;
        gen = std::uint32_t(m_Generation);
        m_Job = &job;
        m_Parts = parts;
        m_Finished.store(0);
        m_Next.store(std::uint64_t(gen) << 32);
    }
    m_Start.notify_all();
    Work(gen, parts, &job);
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Done.wait(lock, [&] { return m_Finished.load() == parts; });
    m_Job = nullptr;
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
        if (m_Finished.fetch_add(1) + 1 == parts)
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            m_Done.notify_all();
        }
    }
}

void ShadeWorkers::Loop(std::uint64_t seen)
{
    for (;;)
    {
        const std::function<void(int)>* job;
        int parts;
        {
            std::unique_lock<std::mutex> lock(m_Lock);
            m_Start.wait(lock, [&] { return m_Stop || m_Generation != seen; });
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
