#pragma once
// The system millisecond clock. On Linux the clock already has millisecond resolution, so the
// process-wide resolution raise of the multimedia timer is only counted.

#include "vexa/Auxiliary/ITimer.h"

namespace Vexa
{

class CTimer_timeGetTime : public ITimer
{
public:
    CTimer_timeGetTime();
    ~CTimer_timeGetTime() override;

    unsigned int GetTime() override;
    void Sleep(unsigned int milliseconds) override;

    // Live instances; the raised resolution lasts while this is above 0.
    static int GetLiveCount();
};

} // namespace Vexa
