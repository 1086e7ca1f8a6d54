#pragma once
// The mini-game frame's files: the letter sheet of its three captions and its go, clear and fail jingles.

#include "tools/vexa-content/Codec.h"
#include "tools/vexa-content/Regions.h"

#include <string>
#include <vector>

namespace content
{

// "mini\common\micom001.png": 96-pixel cells "GAMEOVER" (rows 0 and 1), "START" and "CLEAR!".
std::vector<PictureSpec> MinigamePictures();

struct MinigameSound
{
    std::string path;
    Sound sound;
};
// The jingles beside the start jingle: go 0.5 s, clear 2.0 s, fail 2.5 s.
std::vector<MinigameSound> MinigameJingles();

} // namespace content
