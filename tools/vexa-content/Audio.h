#pragma once
// The sounds of the set: short effects, voice-like chirps and looping music.

#include "tools/vexa-content/Codec.h"

#include <string>

namespace content
{

// A short effect by its file's stem ("se0102000", "sys02", ...); every stem names a different sound.
Sound Effect(const std::string& stem);
// A voice-like chirp: character c's voice (0 to 5) saying a phrase of the given syllable count.
Sound Voice(int character, int syllables, int seed);
// Every character at once.
Sound Chorus(int syllables, int seed);

// A music track: its own melody; seconds long, looping from loopSeconds to the end.
Sound Music(int track, int seconds, int loopSeconds);

} // namespace content
