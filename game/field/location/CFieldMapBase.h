#pragma once
// A location: the picture side of one place of the field. It loads the place's pictures, draws the
// ground under the characters, hands out its objects for the depth order, draws what lies over the
// characters, keeps the view inside the place and may react to where the hero stands.
//
// The owners call, in this order: construct; set m_pGameRoutine; Load once; IsLoading each frame until it
// answers false; then each frame Update (the field map also OnHeroMove and ClampScroll), and at drawing
// time DrawBack, the objects sorted with the characters, DrawFront, all with one scroll point.

#include "vexa/Auxiliary/Geometry.h"

#include <vector>

namespace Vexa
{
class CGraphic;
}
class IFieldContext;
class IFieldObject;

class CFieldMapBase
{
public:
    static constexpr int VIEW_W = 800;
    static constexpr int VIEW_H = 600;

    CFieldMapBase() = default;
    CFieldMapBase(const CFieldMapBase&) = delete;
    CFieldMapBase& operator=(const CFieldMapBase&) = delete;
    virtual ~CFieldMapBase() = default;

    virtual void Load() = 0;
    virtual void Update() = 0;
    virtual void DrawBack(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll) = 0;
    virtual void DrawFront(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll) = 0;
    // Moves a wanted scroll point so that the view stays inside the place.
    virtual void ClampScroll(Vexa::POINT2DI& scroll) = 0;
    // The hero's map point, once a frame.
    virtual void OnHeroMove(const Vexa::POINT2DI& hero) { (void)hero; }
    // The objects for the depth order; they stay owned by the location.
    virtual std::vector<IFieldObject*> GetObjects() = 0;
    virtual bool IsLoading() = 0;

    // The game routine (not owned); locations that follow the hero read his point through it.
    IFieldContext* m_pGameRoutine = nullptr;
};

// The rule of keeping a view of 800 x 600 inside an area: the lower bound of each axis first, the
// upper one only when the lower did not apply.
void ClampScrollToArea(Vexa::POINT2DI& scroll, const Vexa::RECT2DI& area);
