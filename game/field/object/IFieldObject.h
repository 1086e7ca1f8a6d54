#pragma once
// Everything drawn in the field's depth order: the map objects of a place and the characters. The
// drawing point of an object is also its sort key (smaller y first, then smaller x).

#include "vexa/Auxiliary/Geometry.h"

namespace Vexa
{
class CGraphic;
}

class IFieldObject
{
public:
    // The object's drawing point.
    virtual Vexa::POINT2DI GetPosition() = 0;
    // Draws the object at its place minus the scroll point.
    virtual void Draw(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll) = 0;

protected:
    // Objects are destroyed through their own classes, never through this interface.
    ~IFieldObject() = default;
};
