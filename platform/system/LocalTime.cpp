/*
 * Splits the system's current time into local calendar fields, leaving them all 0 when the
 * conversion fails.
 */
#include "platform/system/LocalTime.h"

#include <ctime>

namespace platform::system
{

LocalTime GetLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    LocalTime result;
    if (!localtime_r(&now, &parts))
        return result;
    // tm_year counts from 1900 and tm_mon from 0.
    result.year = parts.tm_year + 1900;
    result.month = parts.tm_mon + 1;
    result.day = parts.tm_mday;
    result.hour = parts.tm_hour;
    result.minute = parts.tm_min;
    result.second = parts.tm_sec;
    return result;
}

} // namespace platform::system
