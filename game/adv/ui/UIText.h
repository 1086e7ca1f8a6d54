#pragma once
// What the adventure windows and menus share about text: the face they start with and the font cell
// sizes they accept.

#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Auxiliary/mstring.h"

namespace Vexa
{
class CGUIManager;
class CKeybord;
} // namespace Vexa

namespace advui
{

// The Windows virtual-key codes the windows read.
inline constexpr unsigned char VK_ESCAPE = 0x1B;
inline constexpr unsigned char VK_PRIOR = 0x21;
inline constexpr unsigned char VK_NEXT = 0x22;
inline constexpr unsigned char VK_LEFT = 0x25;
inline constexpr unsigned char VK_UP = 0x26;
inline constexpr unsigned char VK_RIGHT = 0x27;
inline constexpr unsigned char VK_DOWN = 0x28;

// The arrow keys pressed in this frame.
struct ARROWKEYS
{
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
    bool Any() const { return left || right || up || down; }
};
ARROWKEYS PushedArrows(const Vexa::CKeybord& keybord);

// The focused part's id when it lies from 0 to last; -1 otherwise (the arrow keys move only those).
int FocusedIdUpTo(const Vexa::CGUIManager& manager, int last);

// "ＭＳ ゴシック", the face of every adventure window until the settings choose another.
const Vexa::mstring& DefaultFace();

// A font cell of 1 to 128 pixels a side as given; any other one (from a script or a save) becomes
// 16 x 32 with a warning line naming where it came from.
Vexa::SIZE2DI CheckedCell(int w, int h, const char* what);

} // namespace advui
