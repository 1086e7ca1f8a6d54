#pragma once
// A drawable object of a mini-game's field: drawn in the order of its position's y.

namespace Vexa
{
class CGraphic;
}

class IDrawObject
{
public:
    virtual ~IDrawObject() = default;
    virtual void Draw(Vexa::CGraphic& graphic) = 0;
    // The point used for aiming and for the depth order.
    virtual void GetPosition(int& x, int& y) = 0;
};
