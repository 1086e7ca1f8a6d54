/*
 * A flag, a mutex and a condition variable: Set raises the flag and wakes the waiters, whose
 * predicate reads it again under the lock.
 */
#include "platform/system/Event.h"

#include <chrono>

namespace platform::system
{

void ManualResetEvent::Set()
{
    {
        // Changing the flag under the lock keeps a waiter from missing the wake-up between its
        // test and its sleep.
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Set = true;
    }
    m_Changed.notify_all();
}

void ManualResetEvent::Reset()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Set = false;
}

bool ManualResetEvent::IsSet() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Set;
}

bool ManualResetEvent::Wait(std::uint32_t timeoutMilliseconds)
{
    std::unique_lock<std::mutex> guard(m_Lock);
    // Returns the flag's final state, so a timeout of 0 just polls.
    return m_Changed.wait_for(guard, std::chrono::milliseconds(timeoutMilliseconds),
                              [this] { return m_Set; });
}

void ManualResetEvent::Wait()
{
    std::unique_lock<std::mutex> guard(m_Lock);
    m_Changed.wait(guard, [this] { return m_Set; });
}

} // namespace platform::system
