/*
 * Keeps a test thread and a worker thread in lockstep through one mutex and one condition
 * variable. Each blocking Sleep takes the next count of m_Sleeps as its ticket and waits until
 * Step raises m_Released to it; Step then waits for the following Sleep. Free opens the gate for
 * good.
 */
#include "support/SteppedTimer.h"

#include <chrono>
#include <stdexcept>

namespace vexatest
{

namespace
{
// A worker that never comes back to Sleep is a failed test, not a hang.
constexpr auto LIMIT = std::chrono::seconds(30);
} // namespace

unsigned int SteppedTimer::GetTime()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Now;
}

void SteppedTimer::Sleep(unsigned int)
{
    std::unique_lock<std::mutex> lock(m_Lock);
    if (m_Free)
        return;
    const unsigned long long ticket = ++m_Sleeps;
    m_Sleeping = true;
    m_Changed.notify_all();
    m_Changed.wait(lock, [&] { return m_Free || m_Released >= ticket; });
    m_Sleeping = false;
}

void SteppedTimer::WaitSleeping()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    // m_Sleeping alone would not do: after a release it stays true until the worker wakes, while
    // m_Released already equals m_Sleeps.
    if (!m_Changed.wait_for(lock, LIMIT, [&] { return m_Sleeping && m_Released < m_Sleeps; }))
        throw std::runtime_error("the worker thread did not come back to Sleep");
}

void SteppedTimer::Step(unsigned int milliseconds)
{
    WaitSleeping();
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Now += milliseconds;
    // With m_Sleeps at 3, ticket 3 is released and the step ends once a fourth Sleep has begun.
    const unsigned long long next = m_Sleeps + 1;
    m_Released = m_Sleeps;
    m_Changed.notify_all();
    if (!m_Changed.wait_for(lock, LIMIT, [&] { return m_Sleeps >= next || m_Free; }))
        throw std::runtime_error("the worker thread did not come back to Sleep");
}

void SteppedTimer::Run(unsigned int milliseconds)
{
    // Time is rounded up to whole steps: 25 ms takes three steps and moves the clock by 30.
    for (unsigned int t = 0; t < milliseconds; t += 10)
        Step(10);
}

void SteppedTimer::Free()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Free = true;
    m_Changed.notify_all();
}

} // namespace vexatest
