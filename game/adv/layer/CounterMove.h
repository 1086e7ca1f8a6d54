#pragma once
// Moving an animated value to a target over n frames: from the value reached so far, so a move started
// while another runs goes on from where that one stands; n = 0 jumps at once.

#include "vexa/Auxiliary/CLinearCounter.h"

template <typename T> void MoveCounter(Vexa::CLinearCounter<T>& counter, T target, int frames)
{
    counter.start = counter.GetValue();
    counter.end = target;
    counter.step = frames;
    counter.nowstep = 0;
}

// A counter standing at value.
template <typename T> Vexa::CLinearCounter<T> StillCounter(T value)
{
    Vexa::CLinearCounter<T> counter;
    counter.start = value;
    counter.end = value;
    return counter;
}
