#pragma once
// The map behind the title menu. Until the title's own location exists this stands in for it with the
// same calls the title makes on a location (the game-routine pointer set before Load; Load once;
// IsLoading until it answers false; Update each backdrop step; DrawBack under the characters and
// DrawFront over them, both at the scroll point of the title's camera): a school ground drawn in code,
// a sand yard with a running track, a tiled path and two rows of trees, scrolled by the camera. It loads
// nothing and has no objects of its own for the depth order.

#include "vexa/Auxiliary/Geometry.h"

class CGameRoutine;

namespace Vexa
{
class CGraphic;
}

class CTitleBackdrop
{
public:
    void Load() { m_Frame = 0; }
    bool IsLoading() const { return false; }
    // One frame of the backdrop's own movement (the tree tops sway).
    void Update() { ++m_Frame; }
    // The ground, the track, the path: everything under the characters.
    void DrawBack(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll);
    // The tree tops: everything over the characters.
    void DrawFront(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll);

    CGameRoutine* m_pGameRoutine = nullptr;
    int m_Frame = 0;
};
