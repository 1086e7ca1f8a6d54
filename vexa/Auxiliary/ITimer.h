#pragma once
// The engine's millisecond clock and sleep.

namespace Vexa
{

class ITimer
{
public:
    virtual ~ITimer() = default;
    // Milliseconds of a free-running clock that wraps at 2^32.
    virtual unsigned int GetTime() = 0;
    virtual void Sleep(unsigned int milliseconds) = 0;
};

} // namespace Vexa
