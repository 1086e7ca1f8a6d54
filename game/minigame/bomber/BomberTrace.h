#pragma once
// How the bomb and soldier lists report their events to the game's trace.

#include <functional>
#include <initializer_list>

using BomberTraceFunction = std::function<void(const char* word, std::initializer_list<int> numbers)>;

namespace Vexa
{
class CSpriteSSA;
}

// The looping length of an animation in ticks of 1/60 s. An animation file may give a length of 0 (an
// end frame of -1, or a frame rate above 60 ticks a frame); it counts as one tick, so that a loop has a
// time to show and a burst ends.
int LoopLength(Vexa::CSpriteSSA& animation);
