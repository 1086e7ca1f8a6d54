#pragma once
// The hammer's flight as the throw's rules give it, computed on its own in float: the expectations of the
// throw tests.

#include "vexa/Auxiliary/CLinearCounter.h"

#include <cmath>

namespace throwmath
{

struct EXPECTED
{
    int distance = 0;
    int flightFrames = 0; // state frame of the landing
};

// The flight as the rules give it, computed here on its own in float.
inline EXPECTED Compute(int n, int k)
{
    Vexa::CLinearCounter<float> power{110, 400, 90, n};
    Vexa::CLinearCounter<float> angle{0.017453292f, 1.4835298f, 110 - n, k};
    const float a = angle.GetValueUnclamped();
    const float release = power.GetValue();
    float x = release + 80, y = 130;
    float vx = static_cast<float>(n) * std::cos(a), vy = static_cast<float>(n) * std::sin(a);
    EXPECTED out;
    out.flightFrames = 5;
    while (true)
    {
        ++out.flightFrames;
        x += vx;
        y += vy;
        vy -= 0.5f;
        out.distance = static_cast<int>(x - release);
        if (y < 0)
            return out;
    }
}

} // namespace throwmath
