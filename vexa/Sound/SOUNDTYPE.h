#pragma once
// The sound types, each with its own volume and mute in the sound front end.

namespace Vexa
{

enum SOUNDTYPE
{
    // Sound effects, also the system sounds.
    SOUNDTYPE_SE = 0,
    // Music of the BGM player.
    SOUNDTYPE_BGM = 1,
    // Voices of the adventure engine.
    SOUNDTYPE_VOICE = 2,
};

inline constexpr int SOUNDTYPE_COUNT = 3;

} // namespace Vexa
