#pragma once
// The game's mouse pointer: the sprite of an XML sprite file drawn at the mouse position above
// everything. Scenes hide and show it through a mode stack whose last element is the mode in force.

#include "vexa/Graphic/CSprite.h"

#include <deque>

namespace Vexa
{

class CGraphic;
class CMouse;

class CMouseCursor : public CSprite
{
public:
    // Loads the sprite file (CException when it is damaged), plays its animation 0 and leaves one
    // mode level, shown.
    void LoadFile(const mstring& path);
    // Draws the current sprite at the mouse's virtual-screen position, unless the pointer is hidden or
    // outside the window's client area.
    void Draw(const CMouse& mouse, CGraphic& graphics) const;
    void ClearMode() { m_Mode.clear(); }

    // Last element: -1 hidden, anything else shown. Without any element the pointer is not drawn.
    std::deque<int> m_Mode;
};

} // namespace Vexa
