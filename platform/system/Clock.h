#pragma once
// The millisecond clock and sleeping, in place of timeGetTime and Sleep.

#include <cstdint>

namespace platform::system
{

// Milliseconds of a steady clock as a 32-bit count that wraps, like timeGetTime.
std::uint32_t GetTickCount();

// Sleep(0) gives up the rest of the time slice; Sleep(n) sleeps about n milliseconds.
void Sleep(std::uint32_t milliseconds);

// The local wall-clock time, in place of GetLocalTime.
struct LocalTime
{
    int year = 0;  // four digits
    int month = 0; // 1 to 12
    int day = 0;   // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The current local time of the system's time zone.
LocalTime GetLocalTime();

} // namespace platform::system
