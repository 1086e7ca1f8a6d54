#pragma once
// The local wall-clock time, in place of GetLocalTime.

namespace platform::system
{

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
