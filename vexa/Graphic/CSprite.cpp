/*
 * Steps a sprite through the entries of one animation and hands out what to draw. SetAnimation
 * picks the first entry, UpdateFrame counts m_FramesLeft down and moves m_Position on once it
 * finds 0, and GetDrawRecord gathers the current sprite's parts for DrawSpriteParts. An
 * m_FramesLeft of -1 means stopped, and UpdateFrame then changes nothing.
 */
#include "vexa/Graphic/CSprite.h"

#include "vexa/Graphic/CGraphic.h"

namespace Vexa
{

void CSprite::SetAnimation(int i)
{
    // A non-empty path means a loaded file, since CSpriteFile sets and clears the two together.
    if (m_File.GetPath().empty())
        return;
    const auto& animations = m_File.GetFile()->animations;
    m_Animation = i;
    m_Position = 0;
    if (i < 0 || static_cast<std::size_t>(i) >= animations.size() ||
        animations[static_cast<std::size_t>(i)].empty())
    {
        m_Sprite = -1;
        m_FramesLeft = -1;
        return;
    }
    const SPRITEFRAME& first = animations[static_cast<std::size_t>(i)][0];
    m_Sprite = first.sprite;
    m_FramesLeft = first.value;
}

void CSprite::UpdateFrame()
{
    if (!m_Playing || m_FramesLeft == -1 || !m_File.GetFile())
        return;
    if (m_FramesLeft > 0)
    {
        --m_FramesLeft;
        return;
    }
    const auto& animations = m_File.GetFile()->animations;
    if (m_Animation < 0 || static_cast<std::size_t>(m_Animation) >= animations.size())
    {
        m_FramesLeft = -1;
        return;
    }
    const std::vector<SPRITEFRAME>& entries = animations[static_cast<std::size_t>(m_Animation)];
    ++m_Position;
    if (m_Position < 0 || static_cast<std::size_t>(m_Position) >= entries.size())
    {
        m_FramesLeft = -1; // the last sprite stays shown
        return;
    }
    // A sprite of -1 marks a jump, with the target position in value; a value of 0 starts the
    // animation over.
    const SPRITEFRAME* entry = &entries[static_cast<std::size_t>(m_Position)];
    if (entry->sprite == -1)
    {
        // The file was checked: the target exists and is no jump.
        m_Position = entry->value;
        entry = &entries[static_cast<std::size_t>(m_Position)];
    }
    m_Sprite = entry->sprite;
    // This call already counts as the entry's first frame: a duration of 3 stores 2, two calls
    // bring it to 0 and the third moves on.
    m_FramesLeft = entry->value - 1;
}

const std::vector<SPRITEPART>* CSprite::GetCurrentParts() const
{
    const auto& file = m_File.GetFile();
    if (!file || m_Sprite < 0 || static_cast<std::size_t>(m_Sprite) >= file->sprites.size())
        return nullptr;
    return &file->sprites[static_cast<std::size_t>(m_Sprite)];
}

SPRITEDRAWRECORD CSprite::GetDrawRecord() const
{
    // The record only borrows from the shared file, so it must be used while a handle still holds
    // that file.
    SPRITEDRAWRECORD record;
    if (const auto& file = m_File.GetFile())
    {
        record.texture = &file->texture;
        record.cells = &file->cells;
        record.parts = GetCurrentParts();
    }
    return record;
}

void DrawSpriteParts(const SPRITEDRAWRECORD& record, CGraphic& graphics, const POINT2DF& position)
{
    if (!record.texture || !record.cells || !record.parts)
        return;
    for (auto it = record.parts->rbegin(); it != record.parts->rend(); ++it)
    {
        // The file was checked: every part names one of its cells.
        const RECT2DI& cell = (*record.cells)[static_cast<std::size_t>(it->cellno)];
        graphics.DrawTexture(*record.texture, position, cell,
                             POINT2DF{static_cast<float>(it->posx), static_cast<float>(it->posy)}, 255);
    }
}

} // namespace Vexa
