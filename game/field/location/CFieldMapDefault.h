#pragma once
// The location built from a place's "MapObject.txt": ground pieces under the characters, objects among
// them, last-drawn pieces over them, the view kept inside a scroll area. CFieldMap13 adds a sky behind
// the map, CFieldMap15 two three-frame animations on the ground.

#include "game/field/location/CFieldMapBase.h"
#include "game/field/location/CFieldMapPieceSet.h"
#include "vexa/Auxiliary/mstring.h"

#include <cstdint>

class CFieldMapDefault : public CFieldMapBase
{
public:
    // Scroll area (origin x, origin y, size width, size height).
    CFieldMapDefault(const Vexa::POINT2DI& origin, const Vexa::SIZE2DI& size, const Vexa::mstring& path);
    CFieldMapDefault(const Vexa::RECT2DI& scrollArea, const Vexa::POINT2DI& origin,
                     const Vexa::mstring& path);

    void Load() override;
    void Update() override;
    void DrawBack(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll) override;
    void DrawFront(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll) override;
    void ClampScroll(Vexa::POINT2DI& scroll) override;
    std::vector<IFieldObject*> GetObjects() override;
    bool IsLoading() override;

    const Vexa::mstring& GetPath() const { return m_Path; }
    const Vexa::POINT2DI& GetOrigin() const { return m_Origin; }
    const Vexa::RECT2DI& GetScrollArea() const { return m_ScrollArea; }

    CFieldMapPieceSet m_Pieces;
    Vexa::mstring m_Path;
    Vexa::POINT2DI m_Origin;
    Vexa::RECT2DI m_ScrollArea;
    // Frames since Load; unsigned, so that a long run wraps to 0 instead of turning negative.
    std::uint32_t m_FrameCounter = 0;
};

// The roof terrace: a sky gradient behind the map, not scrolled.
class CFieldMap13 : public CFieldMapDefault
{
public:
    using CFieldMapDefault::CFieldMapDefault;
    void DrawBack(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll) override;
};

// The east garden: two three-frame animations of texture 6 on the ground, 20 frames each.
class CFieldMap15 : public CFieldMapDefault
{
public:
    using CFieldMapDefault::CFieldMapDefault;
    void DrawBack(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll) override;
    // The animation frame shown (0 to 2).
    int GetAnimationFrame() const { return static_cast<int>(m_FrameCounter / 20 % 3); }
};
