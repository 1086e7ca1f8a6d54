#pragma once
// The millisecond clock and sleeping, in place of timeGetTime and Sleep.

#include <cstdint>

namespace platform::system
{

// Milliseconds of a steady clock as a 32-bit count that wraps, like timeGetTime.
std::uint32_t GetTickCount();

// Sleep(0) gives up the rest of the time slice; Sleep(n) sleeps about n milliseconds.
void Sleep(std::uint32_t milliseconds);

} // namespace platform::system
