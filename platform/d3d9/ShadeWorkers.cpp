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
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        while (int(m_Threads.size()) < parts - 1)
        {
            const int part = int(m_Threads.size()) + 1;
            // A new thread waits for the generation after the current one.
            m_Threads.emplace_back([this, part, seen = m_Generation] { Loop(part, seen); });
        }
        m_Job = &job;
        m_Parts = parts;
        m_Pending = int(m_Threads.size());
        ++m_Generation;
    }
    m_Start.notify_all();
    job(0);
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Done.wait(lock, [this] { return m_Pending == 0; });
    m_Job = nullptr;
}

void ShadeWorkers::Loop(int part, std::uint64_t seen)
{
    for (;;)
    {
        const std::function<void(int)>* job;
        bool mine;
        {
            std::unique_lock<std::mutex> lock(m_Lock);
            m_Start.wait(lock, [&] { return m_Stop || m_Generation != seen; });
            if (m_Stop)
                return;
            seen = m_Generation;
            job = m_Job;
            mine = part < m_Parts;
        }
        if (mine)
            (*job)(part);
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            --m_Pending;
        }
        m_Done.notify_one();
    }
}

} // namespace platform::d3d9
