#pragma once
// The device's shading threads: a job split into numbered parts runs part 0 on the calling thread and
// the others on threads kept from call to call; Run returns when every part is done, so that one
// draw is finished before the next begins.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::d3d9
{

class ShadeWorkers
{
public:
    ShadeWorkers() = default;
    ~ShadeWorkers();
    ShadeWorkers(const ShadeWorkers&) = delete;
    ShadeWorkers& operator=(const ShadeWorkers&) = delete;

    // Runs job(0) .. job(parts - 1) at the same time.
    void Run(int parts, const std::function<void(int)>& job);

private:
    void Loop(int part, std::uint64_t seen);

    std::vector<std::thread> m_Threads; // thread i runs part i + 1
    std::mutex m_Lock;
    std::condition_variable m_Start, m_Done;
    const std::function<void(int)>* m_Job = nullptr;
    int m_Parts = 0;
    int m_Pending = 0;
    std::uint64_t m_Generation = 0;
    bool m_Stop = false;
};

} // namespace platform::d3d9
