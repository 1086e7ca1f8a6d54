#pragma once
// The notifications of the GUI parts, and the rectangle test of rectangular hit areas.

#include "vexa/Auxiliary/Geometry.h"

namespace Vexa
{

enum GUIMESSAGE : int
{
    GUIMESSAGE_MOUSEIN = 0,
    GUIMESSAGE_MOUSEOUT = 1,
    GUIMESSAGE_FOCUSIN = 2,
    GUIMESSAGE_FOCUSOUT = 3,
    GUIMESSAGE_BUTTONUP = 100,
    GUIMESSAGE_BUTTONDOWN = 101,
    GUIMESSAGE_BUTTONCLICK = 102,
    GUIMESSAGE_SLIDERCHANGE = 200,
    GUIMESSAGE_CHECKCHANGE = 300,
    GUIMESSAGE_RADIOSELECT = 400,
    GUIMESSAGE_TEXTBOXCHANGE = 401
};

// The right and bottom edges are outside.
inline bool IsPointInRect(const RECT2DI& rect, const POINT2DI& point)
{
    return rect.x <= point.x && point.x < rect.x + rect.w && rect.y <= point.y && point.y < rect.y + rect.h;
}

} // namespace Vexa
