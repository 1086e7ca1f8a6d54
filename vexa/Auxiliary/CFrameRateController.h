#pragma once
// Paces a thread to a fixed number of frames a second: sleeps while ahead of the schedule and, after
// more than 60 late frames in a row, gives up the lost time by re-basing the schedule.

#include "vexa/Auxiliary/ITimer.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace Vexa
{

class CFrameRateController
{
public:
    void SetTimer(const boost::shared_ptr<ITimer>& timer) { m_Timer = timer; }
    void SetFramePerSecond(unsigned int fps) { m_FramePerSecond = fps; }
    unsigned int GetFramePerSecond() const { return m_FramePerSecond; }

    void Reset();
    // Once a frame, after the frame has been handed over.
    void Wait();

    // Consecutive frames that found no time to sleep; a frame is drawn only while this is 0.
    unsigned int GetLateCount() const { return m_LateCount; }
    unsigned int GetFrameCount() const { return m_FrameCount; }

private:
    boost::shared_ptr<ITimer> m_Timer;
    unsigned int m_BaseTime = 0;
    unsigned int m_LateCount = 0;
    unsigned int m_FrameCount = 0;
    unsigned int m_FramePerSecond = 60;
};

} // namespace Vexa
