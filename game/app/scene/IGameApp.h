#pragma once
// The application object as the scenes and the scene manager see it. The application (game/app)
// implements it and owns everything reached through it for its whole life; scenes get it as
// CSceneBase::m_pApp. It lives on this floor so that scenes need nothing of the floors above them.

#include "game/app/save/SaveIndex.h"

#include "vexa/Auxiliary/mstring.h"

class CSceneManager;
class CSystemData;
class IGameRoutine;

namespace Vexa
{
class CBGMPlayer;
class CFrameRateController;
class CGraphicEx;
class CKeybord;
class CMouse;
class CMouseCursor;
class CSound;
struct IMEINFO;
} // namespace Vexa

class IGameApp
{
public:
    virtual ~IGameApp() = default;

    virtual Vexa::CGraphicEx& GetGraphic() = 0;
    virtual Vexa::CKeybord& GetKeybord() = 0;
    virtual Vexa::CMouse& GetMouse() = 0;
    virtual Vexa::CMouseCursor& GetCursor() = 0;
    virtual Vexa::CBGMPlayer& GetBGMPlayer() = 0;
    virtual Vexa::CSound& GetSound() = 0;
    virtual CSystemData& GetSystemData() = 0;
    virtual SaveIndexMap& GetSaveIndex() = 0;
    virtual CSceneManager& GetSceneManager() = 0;
    virtual IGameRoutine& GetGameRoutine() = 0;
    // The input method record a text box's GUI manager takes; null where there is no input method.
    virtual Vexa::IMEINFO* GetImeInfo() { return nullptr; }

    // Plays system sound n once: 0 focus, 1 confirm, 2 cancel, 3 menu opens, 4 save screen, 5 load and
    // recollection screens.
    virtual void PlaySystemSound(int n) = 0;
    // Base time = now, counts 0: the time just spent does not count as late frames.
    virtual void ResetFrameRate() = 0;
    // The adventure scene sets it while it runs on top: an idle cursor may then hide. Either way the idle
    // count starts again.
    virtual void SetCursorAutoHide(bool on) = 0;
    // Ends the game thread after this frame.
    virtual void RequestExit() = 0;
    // Switches the screen mode (0 full screen for speed, 1 full screen for quality, 2 window) and stores
    // it in the settings record; the current mode switches nothing.
    virtual void ChangeScreenMode(int mode) = 0;
    // The game pass running now, counted from 0 as the input script counts frames.
    virtual int GetPassNumber() const = 0;
};
