#pragma once
// The drawable of the mini-games whose figures and thrown objects are drawn in depth order: its
// position serves for aiming and for the order.

namespace Vexa
{
class CGraphic;
}

class IDrawObject
{
public:
    virtual ~IDrawObject() = default;
    virtual void Draw(Vexa::CGraphic& graphic) = 0;
    virtual void GetPosition(int& x, int& y) = 0;
};
