/*
 * Reads keys, mouse and focus for the screens, and changes the cursor, focus, music and heard bits
 * on their behalf. The cursor functions share m_Mode, whose back is the current level.
 * ShowNormalCursor and HideCursor overwrite that level in place, so each PushCursorLevel needs one
 * matching PopCursorLevel to bring the caller's cursor back.
 */
#include "game/system/look/ScreenInput.h"

#include "game/app/scene/IGameApp.h"

#include "game/app/save/CSystemData.h"
#include "vexa/GUI/CGUIManager.h"

#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Sound/CBGMPlayer.h"

using namespace Vexa;

std::array<bool, 4> PushedArrows(IGameApp& app)
{
    const CKeybord& keys = app.GetKeybord();
    std::array<bool, 4> pushed{};
    for (int k = 0; k < 4; ++k)
        pushed[static_cast<std::size_t>(k)] = keys.IsPushed(ARROW_VK[k]);
    return pushed;
}

bool IsCancelPushed(IGameApp& app)
{
    return app.GetMouse().IsRightPushed() || app.GetKeybord().IsPushed(VK_ESCAPE);
}

int FocusedId(const CGUIManager& manager)
{
    const IGUIParts* focus = manager.GetFocusParts();
    return focus ? focus->GetID() : -1;
}

void MoveFocus(CGUIManager& manager, int id)
{
    if (id != FocusedId(manager))
        manager.SetFocus(id);
}

void MarkTrackHeard(CSystemData& data, int track)
{
    // Negative tracks and tracks past the array are ignored, as a write there would hit other
    // memory. Track 10 sets bit 2 of byte 1.
    if (track >= 0 && track / 8 < static_cast<int>(sizeof(data.m_Record.bgmHeard)))
        data.m_Record.bgmHeard[track / 8] |= static_cast<std::uint8_t>(1u << (track % 8));
}

void PlayScreenMusic(IGameApp& app, int track)
{
    MarkTrackHeard(app.GetSystemData(), track);
    app.GetBGMPlayer().Load(track);
    app.GetBGMPlayer().Play(-1, true);
}

void ShowNormalCursor(CMouseCursor& cursor)
{
    cursor.SetAnimation(0);
    if (cursor.m_Mode.empty())
        cursor.m_Mode.push_back(0);
    else
        cursor.m_Mode.back() = 0;
}

void HideCursor(CMouseCursor& cursor)
{
    if (cursor.m_Mode.empty())
        cursor.m_Mode.push_back(-1);
    else
        cursor.m_Mode.back() = -1;
}

void PushCursorLevel(CMouseCursor& cursor)
{
    cursor.m_Mode.push_back(0);
    cursor.SetAnimation(0);
    cursor.m_Mode.back() = 0;
}

void PopCursorLevel(CMouseCursor& cursor)
{
    if (cursor.m_Mode.empty())
        return;
    cursor.m_Mode.pop_back();
    // With no level left there is no mode to restore, so the animation stays as it was.
    if (cursor.m_Mode.empty())
        return;
    const int mode = cursor.m_Mode.back();
    // -1 marks a hidden level and is no animation number.
    if (mode != -1)
        cursor.SetAnimation(mode);
}
