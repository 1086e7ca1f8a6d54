#pragma once
// Everything the game keeps for its whole run: the engine front ends, the music player, the scene
// manager, the story state, the settings record, the save index, the frame pacer, the system sounds
// and the gaiji glyph pictures. Scenes reach it as their application (IGameApp).

#include "game/app/CStorageEx.h"
#include "game/app/save/CSystemData.h"
#include "game/app/save/SaveIndex.h"
#include "game/app/scene/CSceneManager.h"
#include "game/app/scene/IGameApp.h"
#include "game/story/CGameRoutine.h"

#include "vexa/Auxiliary/CFrameRateController.h"
#include "vexa/FrameWork/Windows/IGameThread.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Input/IInputMethodDriver.h"
#include "vexa/Input/IMEINFO.h"
#include "vexa/Sound/CBGMPlayer.h"
#include "vexa/Sound/CSound.h"
#include "vexa/Sound/CSoundObject.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

class CApp;
namespace RoutePlay
{
class CRoutePlayer;
}

class CAppImpl : public IGameApp
{
public:
    static constexpr int SYSTEM_SOUND_COUNT = 6;
    static constexpr int GAIJI_COUNT = 13;
    // Start-up frames after which support texts that never came read "Unkwon".
    static constexpr int SUPPORT_TEXT_WAIT_FRAMES = 300;

    explicit CAppImpl(CApp* app);

    // IGameApp
    Vexa::CGraphicEx& GetGraphic() override { return m_Graphic; }
    Vexa::CKeybord& GetKeybord() override { return m_Keybord; }
    Vexa::CMouse& GetMouse() override { return m_Mouse; }
    Vexa::CMouseCursor& GetCursor() override { return m_Cursor; }
    Vexa::CBGMPlayer& GetBGMPlayer() override { return m_BGMPlayer; }
    Vexa::CSound& GetSound() override { return m_Sound; }
    CSystemData& GetSystemData() override { return *m_pSystemData; }
    Vexa::IMEINFO* GetImeInfo() override { return &m_Ime; }
    SaveIndexMap& GetSaveIndex() override { return m_SaveIndex; }
    CSceneManager& GetSceneManager() override { return m_SceneManager; }
    IGameRoutine& GetGameRoutine() override { return m_GameRoutine; }
    void PlaySystemSound(int n) override;
    void ResetFrameRate() override;
    void SetCursorAutoHide(bool on) override
    {
        m_IsCursorAutoHide = on;
        m_IdleFrames = 0;
    }
    void RequestExit() override;
    int GetPassNumber() const override { return m_Passes; }

    void Setup(Vexa::IGameThread::DEFAULTCONFIG& config);
    void Initialize(const Vexa::IGameThread::DEFAULTDRIVER& drivers);
    // The first scene's input when the run starts on the field map or the field select; a start map the
    // hero cannot enter starts the title instead (first is changed, with a warning line).
    boost::shared_ptr<Vexa::ISceneInput> MakeStartFieldInput(int& first);
    // Test mode: the route player of VEXA_ROUTE, when the file reads.
    void StartRoutePlayer();
    void UpdateFrame();
    void Finalize();

    void ChangeScreenMode(int mode) override;
    void UpdateMouseArea();
    bool IsStartupBusy();
    bool SaveGame(int slot, const Vexa::mstring& caption) { return m_SceneManager.SaveGame(slot, caption); }
    // The support report's text.
    Vexa::mstring MakeSystemInfo(const Vexa::mstring& windows, const Vexa::mstring& video,
                                 const Vexa::mstring& sound) const;

    // The input method's driver and the handler of its confirmed strings (a GUI manager's).
    using IMERECORD = Vexa::IMEINFO;

    CApp* m_pApp;
    Vexa::CGraphicEx m_Graphic;
    Vexa::CStorageEx m_Storage;
    Vexa::CSound m_Sound;
    Vexa::CMouse m_Mouse;
    Vexa::CKeybord m_Keybord;
    Vexa::CMouseCursor m_Cursor;
    IMERECORD m_Ime;
    CSystemData* m_pSystemData;
    Vexa::CBGMPlayer m_BGMPlayer;
    CSceneManager m_SceneManager;
    CGameRoutine m_GameRoutine;
    CSystemData m_SystemData;
    SaveIndexMap m_SaveIndex;
    Vexa::CFrameRateController m_FrameRate;
    Vexa::CSoundObject m_SystemSound[SYSTEM_SOUND_COUNT];
    bool m_SystemSoundVolumeSet[SYSTEM_SOUND_COUNT] = {};
    Vexa::CTextureFile m_Gaiji[GAIJI_COUNT];
    bool m_IsActive = false;
    bool m_IsInitialized = false;
    bool m_IsCursorAutoHide = false;
    int m_DesktopWidth = 800;
    int m_DesktopHeight = 600;
    int m_IdleFrames = 0;
    int m_LastCursorX = 0;
    int m_LastCursorY = 0;
    int m_StartupFrames = 0;
    boost::shared_ptr<Vexa::IFont> m_StartupFont;
    // Test mode: the frame count after which the game ends (0: none), passes run so far.
    int m_FrameLimit = 0;
    int m_Passes = 0;
    // Builds the scenes; empty for the game's own factory (tests put theirs here before Initialize).
    CSceneManager::Factory m_SceneFactory;
    // Test mode with VEXA_ROUTE: the route player.
    boost::shared_ptr<RoutePlay::CRoutePlayer> m_RoutePlayer;
};
