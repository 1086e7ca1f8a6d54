#pragma once
// A critical section re-enters on the thread that holds it, as Windows critical sections do.

#include <mutex>

namespace Vexa
{

class CCriticalSection
{
public:
    void Enter() { m_Mutex.lock(); }
    void Leave() { m_Mutex.unlock(); }

private:
    std::recursive_mutex m_Mutex;
};

// Enters on construction and leaves on destruction, also when an exception leaves the scope.
class CCriticalSectionLocker
{
public:
    explicit CCriticalSectionLocker(CCriticalSection& section) : m_Section(section) { m_Section.Enter(); }
    ~CCriticalSectionLocker() { m_Section.Leave(); }
    CCriticalSectionLocker(const CCriticalSectionLocker&) = delete;
    CCriticalSectionLocker& operator=(const CCriticalSectionLocker&) = delete;

private:
    CCriticalSection& m_Section;
};

} // namespace Vexa
