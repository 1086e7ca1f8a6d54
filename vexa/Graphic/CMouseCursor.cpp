#include "vexa/Graphic/CMouseCursor.h"

#include "vexa/Input/CMouse.h"

namespace Vexa
{

void CMouseCursor::LoadFile(const mstring& path)
{
    ClearMode();
    m_File.Release();
    m_File.Load(path);
    m_Playing = true;
    m_FramesLeft = -1;
    m_Mode.push_back(0);
    SetAnimation(0);
    m_Mode.back() = 0;
}

void CMouseCursor::Draw(const CMouse& mouse, CGraphic& graphics) const
{
    // An emptied mode stack has no mode in force; reading its last element would be undefined.
    if (m_Mode.empty() || m_Mode.back() == -1)
        return;
    if (!mouse.IsRawPositionInSourceRect())
        return;
    DrawSpriteParts(GetDrawRecord(), graphics,
                    POINT2DF{static_cast<float>(mouse.GetX()), static_cast<float>(mouse.GetY())});
}

} // namespace Vexa
