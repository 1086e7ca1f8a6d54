#pragma once
// The files of the shooting gallery ("mini\shooting", "se\mini\shooting") and of the road game
// ("mini\aiget", "se\mini\ai", and the throwing sounds and voices it shares with the story).

#include "tools/vexa-content/Content.h"

#include <string>
#include <vector>

namespace content
{

std::vector<GeneratedFile> ShooterAndAiFiles();

// Lengths of the sounds whose playing time the games depend on, in milliseconds.
inline constexpr int AI_THROW_SOUND_MS = 300;  // se0130500, se0712500
inline constexpr int AI_SPIRAL_SOUND_MS = 500; // se0710400: the spiral fires while it plays
inline constexpr int AI_VOICE_MS = 800;        // the heroine's voices

} // namespace content
