#pragma once
// A manual-reset event: once set it stays set, releasing every waiter, until it is reset.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform::system
{

class ManualResetEvent
{
public:
    explicit ManualResetEvent(bool initiallySet = false) : m_Set(initiallySet) {}

    void Set();
    void Reset();
    bool IsSet() const;
    // Waits until the event is set or the timeout passes; true when it is set.
    bool Wait(std::uint32_t timeoutMilliseconds);
    void Wait();

private:
    mutable std::mutex m_Lock;
    std::condition_variable m_Changed;
    bool m_Set;
};

} // namespace platform::system
