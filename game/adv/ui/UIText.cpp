/*
 * Stateless helpers for keys, focus and font cells: the queries read the objects passed in, and a
 * bad cell size is replaced instead of raising an error, so text setup can go on.
 */
#include "game/adv/ui/UIText.h"

#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/GUI/CGUIManager.h"
#include "vexa/Input/CKeybord.h"

namespace advui
{

namespace
{
const char SOURCE[] = ".\\adv\\ui\\UIText.cpp";
constexpr int MAX_CELL = 128;
} // namespace

ARROWKEYS PushedArrows(const Vexa::CKeybord& keybord)
{
    ARROWKEYS keys;
    keys.left = keybord.IsPushed(VK_LEFT);
    keys.right = keybord.IsPushed(VK_RIGHT);
    keys.up = keybord.IsPushed(VK_UP);
    keys.down = keybord.IsPushed(VK_DOWN);
    return keys;
}

int FocusedIdUpTo(const Vexa::CGUIManager& manager, int last)
{
    const Vexa::IGUIParts* focus = manager.GetFocusParts();
    // A negative id gives -1 just as no focus does; with last 7, ids 8 and -3 both do.
    if (!focus || focus->GetID() < 0 || focus->GetID() > last)
        return -1;
    return focus->GetID();
}

const Vexa::mstring& DefaultFace()
{
    return Vexa::Mstr("ＭＳ ゴシック");
}

Vexa::SIZE2DI CheckedCell(int w, int h, const char* what)
{
    // Both sides stand or fall together: 0 x 40 becomes 16 x 32, not 16 x 40.
    if (w >= 1 && w <= MAX_CELL && h >= 1 && h <= MAX_CELL)
        return Vexa::SIZE2DI{w, h};
    Vexa::CWarning(SOURCE, __LINE__) << what << " font cell " << w << " x " << h
                                     << " is out of range, using 16 x 32";
    return Vexa::SIZE2DI{16, 32};
}

} // namespace advui
