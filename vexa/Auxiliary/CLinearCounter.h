#pragma once
// The animated value behind every move, scale, fade and reveal: runs from start to end in step frames.
// Values are computed upward from the smaller endpoint, so integer results truncate toward it.

#include <cstdint>

namespace Vexa
{

template <typename T> struct CLinearCounter
{
    T start{};
    T end{};
    int step = 0;
    int nowstep = 0;

    bool IsEnd() const { return step == 0 || nowstep >= step; }

    T GetValue() const
    {
        if (IsEnd())
            return end;
        if (nowstep <= 0)
            return start;
        if (start > end)
            return Lerp(end, start, step - nowstep, step);
        return Lerp(start, end, nowstep, step);
    }

    // Float counters only: nowstep may lie outside 0 to step and the value continues the line.
    T GetValueUnclamped() const
    {
        if (step == 0)
            return end;
        if (end < start)
            return Lerp(end, start, step - nowstep, step);
        return Lerp(start, end, nowstep, step);
    }

private:
    // low + (high - low) * factor / steps, in the element type's own precision.
    static T Lerp(T low, T high, int factor, int steps);
};

template <> inline int CLinearCounter<int>::Lerp(int low, int high, int factor, int steps)
{
    const std::int64_t offset = (static_cast<std::int64_t>(high) - low) * factor / steps;
    return static_cast<int>(low + offset);
}

template <>
inline unsigned char CLinearCounter<unsigned char>::Lerp(unsigned char low, unsigned char high, int factor,
                                                         int steps)
{
    return static_cast<unsigned char>(low + (high - low) * factor / steps);
}

template <> inline float CLinearCounter<float>::Lerp(float low, float high, int factor, int steps)
{
    const float difference = high - low;
    return static_cast<float>(low + static_cast<double>(difference) * factor / steps);
}

} // namespace Vexa
