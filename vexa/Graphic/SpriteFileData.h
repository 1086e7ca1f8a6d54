#pragma once
// The content of an XML sprite file: cells cut from one texture, sprites composed of cells, and
// animations stringing sprites together with durations and jumps.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/Geometry.h"

#include <vector>

namespace Vexa
{

class CXMLNode;

struct SPRITEPART
{
    int posx = 0;
    int posy = 0;
    int cellno = 0;
};

struct SPRITEFRAME
{
    int sprite = 0; // -1: a jump
    int value = 0;  // duration in frames, or the jump target's entry number
};

struct SPRITEFILEDATA
{
    mstring textureName; // relative to the folder of the sprite file
    std::vector<RECT2DI> cells;
    std::vector<std::vector<SPRITEPART>> sprites;
    std::vector<std::vector<SPRITEFRAME>> animations;
};

// The largest cell, sprite and animation number a file may give.
inline constexpr int SPRITEFILE_MAX_INDEX = 4095;

// Reads the element children of root; path is the sprite file's own path (the texture's folder and
// the failure messages). Throws CException on a negative or too large number, or on a part, frame or
// jump that names a cell, sprite or entry the file does not hold (or a jump onto a jump).
SPRITEFILEDATA ReadSpriteFileData(const CXMLNode& root, const mstring& path);

} // namespace Vexa
