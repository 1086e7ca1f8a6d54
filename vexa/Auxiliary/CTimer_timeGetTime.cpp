/*
 * Reads the platform's tick count and sleeps through the platform layer; the constructor and
 * destructor also move one atomic count shared by the timers, so threads may create them
 * concurrently.
 */
#include "vexa/Auxiliary/CTimer_timeGetTime.h"

#include "platform/system/Clock.h"

#include <atomic>

namespace Vexa
{

namespace
{
std::atomic<int> g_LiveCount{0};
}

CTimer_timeGetTime::CTimer_timeGetTime()
{
    ++g_LiveCount;
}

CTimer_timeGetTime::~CTimer_timeGetTime()
{
    --g_LiveCount;
}

unsigned int CTimer_timeGetTime::GetTime()
{
    return platform::system::GetTickCount();
}

void CTimer_timeGetTime::Sleep(unsigned int milliseconds)
{
    platform::system::Sleep(milliseconds);
}

int CTimer_timeGetTime::GetLiveCount()
{
    return g_LiveCount.load();
}

} // namespace Vexa
