#pragma once
// The device's shading threads: a job split into numbered parts runs on the calling thread and on
// threads kept from call to call, each taking the next part not yet taken, so that parts whose threads
// are slow to wake (a busy machine) are done by those already running. Run returns when every part is
// done, so that one draw is finished before the next begins; which thread ran a part does not matter.

#include <atomic>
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

    // Runs job(0) .. job(parts - 1), up to parts of them at the same time.
    void Run(int parts, const std::function<void(int)>& job);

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
    // The generation (high half) and the next part to take (low half).
    std::atomic<std::uint64_t> m_Next{0};
    std::atomic<int> m_Finished{0};
    bool m_Stop = false;
};

} // namespace platform::d3d9
