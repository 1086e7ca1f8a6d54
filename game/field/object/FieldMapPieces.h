#pragma once
// The drawable pieces of a place that take part in the depth order: a rectangle cut from a picture,
// put with its centre point on the position, and a polygon (one triangle strip of texel points) put
// with its first point on the position less its anchor. The sort point of both is the position.

#include "game/field/object/IFieldObject.h"
#include "vexa/Auxiliary/Geometry.h"

#include <cstdint>
#include <vector>

namespace Vexa
{
class CTextureFile;
}

// The position shared by both piece classes.
class CFieldObjectPlaced : public IFieldObject
{
public:
    Vexa::POINT2DI GetPosition() override { return Vexa::POINT2DI{m_X, m_Y}; }

    std::int32_t m_X = 0, m_Y = 0; // the record's position plus the place's draw origin

protected:
    ~CFieldObjectPlaced() = default;
};

class CFieldObjectRect : public CFieldObjectPlaced
{
public:
    CFieldObjectRect() = default;
    CFieldObjectRect(Vexa::POINT2DI position, Vexa::CTextureFile* texture, Vexa::RECT2DI source,
                     Vexa::POINT2DI centre);
    void Draw(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll) override;

    Vexa::CTextureFile* m_pTexture = nullptr; // one of the place's pictures
    Vexa::RECT2DI m_Source;
    std::int32_t m_CenterX = 0, m_CenterY = 0;
};

class CFieldObjectPolygon : public CFieldObjectPlaced
{
public:
    CFieldObjectPolygon() = default;
    CFieldObjectPolygon(Vexa::POINT2DI position, Vexa::CTextureFile* texture,
                        std::vector<Vexa::POINT2DI> points, Vexa::POINT2DI anchor);
    void Draw(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll) override;

    Vexa::CTextureFile* m_pTexture = nullptr;
    std::vector<Vexa::POINT2DI> m_Points;
    std::int32_t m_AnchorX = 0, m_AnchorY = 0;
};
