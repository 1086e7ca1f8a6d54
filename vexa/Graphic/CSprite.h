#pragma once
// Plays one animation of an XML sprite file, one frame step at a time.

#include "vexa/Graphic/CSpriteFile.h"

namespace Vexa
{

class CGraphic;

// What one frame of a sprite draws: the file's texture and cells and the current sprite's parts.
struct SPRITEDRAWRECORD
{
    CTexture* texture = nullptr;
    const std::vector<RECT2DI>* cells = nullptr;
    const std::vector<SPRITEPART>* parts = nullptr; // null: nothing to draw
};

// Draws the parts from the last to the first (the first on top), each cell with its top-left corner
// at (-posx, -posy) from position.
void DrawSpriteParts(const SPRITEDRAWRECORD& record, CGraphic& graphics, const POINT2DF& position);

class CSprite
{
public:
    virtual ~CSprite() = default;

    // Starts animation i at its first entry. An animation the file does not hold, or one without
    // entries, stops the sprite with nothing to draw.
    void SetAnimation(int i);
    // One frame: shows every entry for its duration, follows jumps, stops after the last entry.
    void UpdateFrame();
    // The parts of the current sprite; null when there is none to draw.
    const std::vector<SPRITEPART>* GetCurrentParts() const;
    SPRITEDRAWRECORD GetDrawRecord() const;

    CSpriteFile m_File;
    int m_Sprite = -1;
    int m_FramesLeft = -1; // -1: stopped
    int m_Animation = 0;
    int m_Position = 0;
    bool m_Playing = false;
};

} // namespace Vexa
