/*
 * Draws the pieces cut from a place's pictures, each at its position less the scroll point. The
 * pieces only point at their pictures, which must outlive them. Centre and anchor shift what is
 * drawn but not GetPosition, so they leave the depth order alone.
 */
#include "game/field/object/FieldMapPieces.h"

#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CTextureFile.h"

CFieldObjectRect::CFieldObjectRect(Vexa::POINT2DI position, Vexa::CTextureFile* texture, Vexa::RECT2DI source,
                                   Vexa::POINT2DI centre)
    : m_pTexture(texture), m_Source(source), m_CenterX(centre.x), m_CenterY(centre.y)
{
    m_X = position.x;
    m_Y = position.y;
}

void CFieldObjectRect::Draw(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll)
{
    // A piece without a picture keeps its place in the order but draws nothing.
    if (!m_pTexture)
        return;
    graphic.DrawTexture(
        *m_pTexture, Vexa::POINT2DF{static_cast<float>(m_X - scroll.x), static_cast<float>(m_Y - scroll.y)},
        m_Source, Vexa::POINT2DF{static_cast<float>(m_CenterX), static_cast<float>(m_CenterY)}, 255);
}

CFieldObjectPolygon::CFieldObjectPolygon(Vexa::POINT2DI position, Vexa::CTextureFile* texture,
                                         std::vector<Vexa::POINT2DI> points, Vexa::POINT2DI anchor)
    : m_pTexture(texture), m_Points(std::move(points)), m_AnchorX(anchor.x), m_AnchorY(anchor.y)
{
    m_X = position.x;
    m_Y = position.y;
}

void CFieldObjectPolygon::Draw(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll)
{
    if (!m_pTexture)
        return;
    // At (500, 400) with scroll (100, 50) and anchor (10, 20) the strip is put at (390, 330).
    graphic.DrawTexturePolygon(*m_pTexture,
                               Vexa::POINT2DF{static_cast<float>(m_X - scroll.x - m_AnchorX),
                                              static_cast<float>(m_Y - scroll.y - m_AnchorY)},
                               m_Points);
}
