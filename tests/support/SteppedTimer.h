#pragma once
// An engine timer for tests of threads that pace themselves with ITimer::Sleep: time stands still
// until the test steps it, and every Sleep of the worker waits for the next step. Step returns once
// the worker has come back to Sleep, so one step is exactly one pass of the worker's loop.

#include "vexa/Auxiliary/ITimer.h"

#include <condition_variable>
#include <mutex>

namespace vexatest
{

class SteppedTimer : public Vexa::ITimer
{
public:
    explicit SteppedTimer(unsigned int start = 1000) : m_Now(start) {}

    unsigned int GetTime() override;
    void Sleep(unsigned int milliseconds) override;

    // Waits until the worker sleeps (its first pass is done).
    void WaitSleeping();
    // Advances the clock, lets the worker run one pass and waits until it sleeps again.
    void Step(unsigned int milliseconds);
    // Steps of 10 ms covering the given time.
    void Run(unsigned int milliseconds);
    // Lets every later Sleep return at once, so the worker can be closed.
    void Free();

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    unsigned int m_Now;
    unsigned long long m_Sleeps = 0;
    unsigned long long m_Released = 0;
    bool m_Sleeping = false;
    bool m_Free = false;
};

} // namespace vexatest
