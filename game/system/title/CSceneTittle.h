#pragma once
// The title screen. Behind its menu the story state is reset to a fresh game and the school ground
// scrolls slowly as a living backdrop. An intro plays first on the title's own frame counter: two
// sprite animations, four effects, the title music and two spoken calls; then a column of picture
// buttons offers new game, load, config and exit (the extras group stays hidden). New game ends the
// scene with choice 0; load and config are pushed over it; exit opens the exit confirmation. A right
// click in the intro jumps to the menu.

#include "game/app/scene/CScenePimpl.h"
#include "game/app/scene/SceneRecords.h"
#include "game/field/location/CFieldMapFrontYard.h"
#include "game/field/object/CharaObject.h"
#include "game/field/object/FieldDepthOrder.h"
#include "game/system/title/TitleButtonListener.h"

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/GUI/CGUIButton.h"
#include "vexa/GUI/CGUIManager.h"
#include "vexa/Graphic/CSpriteSSA.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSoundObject.h"

#include <boost/shared_ptr.hpp>
#include <vector>

class CSceneTittleImpl : public CSceneImplBase
{
public:
    enum STATE
    {
        STATE_LOADING = 0,
        STATE_INTRO = 1,
        STATE_MENU = 2,
    };
    // The sounds, in the order they are held.
    enum SOUND
    {
        SOUND_SPARKLE = 0, // "se\mini\minigame\se0120700.wav"
        SOUND_TITLE_CALL = 1,
        SOUND_START_CALL = 2,
        SOUND_CHIME = 3, // "se\system\se0717200.wav"
        SOUND_FLASH = 4, // "se\system\se0709200.wav"
        SOUND_COUNT = 5,
    };
    enum BUTTON
    {
        BUTTON_NEWGAME = 0,
        BUTTON_LOAD = 1,
        BUTTON_CONFIG = 2,
        BUTTON_EXTRAS = 3,
        BUTTON_EXIT = 4,
        BUTTON_CG = 5,
        BUTTON_KAISOU = 6,
        BUTTON_BGM = 7,
        BUTTON_COUNT = 8,
    };
    // The intro's events, in title frames.
    static constexpr int FRAME_FLASH = 65;
    static constexpr int FRAME_CHIME = 158;
    static constexpr int FRAME_BACKDROP = 246; // music, backdrop and menu frame begin
    static constexpr int FRAME_SPARKLE = 555;
    static constexpr int FRAME_TITLE_CALL = 840; // and the veil begins
    static constexpr int FRAME_START_CALL = 980;
    // The frame counter of the menu state.
    static constexpr int MENU_FRAME = 4000;
    static constexpr int TITLE_TRACK = 1;
    static constexpr int MUSIC_FADE_MS = 1000;
    static constexpr int TITLE_MAP = 42;

    struct BUTTONDEF
    {
        Vexa::POINT2DI position;
        Vexa::RECT2DI normal, highlighted;
    };
    static const BUTTONDEF BUTTONS[BUTTON_COUNT];
    // The focus moves of UP and DOWN from each button.
    static const int KEY_UP[BUTTON_COUNT];
    static const int KEY_DOWN[BUTTON_COUNT];

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;

    // The GUI handler.
    void OnGUIMessage(unsigned int id, Vexa::GUIMESSAGE message);
    // Hides every button, then shows the group's (0 main, 1 extras); button 3 stays hidden.
    void SwitchGroup(int group);
    bool IsLoading();
    // The title call and the start call chosen at Initialize (file names).
    static void ChooseVoices(int newGameCount, Vexa::mstring& titleCall, Vexa::mstring& startCall);

    int m_State = STATE_LOADING;
    int m_Frame = 0;
    // The length of "tittle_omakeoff" in ticks, read when the loading ends (0 when it failed to load).
    int m_IntroLength = 0;
    Vexa::CGUIManager m_GUI;
    std::vector<Vexa::CGUIButton> m_Buttons;
    int m_ExtrasShown = 0;
    // The front yard behind the menu, with a character object for each character of the story state.
    boost::shared_ptr<CFieldMapTittle> m_Backdrop;
    std::vector<CharaObject> m_Charas;
    Vexa::CLinearCounter<int> m_CameraX;
    Vexa::CLinearCounter<int> m_CameraY;
    Vexa::CTextureFile m_Parts[2];
    Vexa::CSpriteSSA m_Animation[2]; // the character's, then "tittle_omakeoff"
    Vexa::CSoundObject m_Sounds[SOUND_COUNT];
    Vexa::CLinearCounter<int> m_Veil;
    Vexa::CLinearCounter<int> m_FrameAlpha;
    boost::shared_ptr<CSceneTittleOutput> m_Output;
    // How often this title asked the music player to play (the intro, or the skip when nothing plays).
    int m_MusicStarts = 0;

private:
    void UpdateIntro();
    void UpdateMenu();
    void StepBackdrop();
    void EnterMenu();
    void StartMusic();
    void MoveFocusByKeys();
    void DrawBackdrop(Vexa::CGraphic& graphic);
    void DrawAnimation(Vexa::CGraphic& graphic, int index);
    TitleButtonListener& Look(int id);

    CFieldDepthOrder m_Order;
};

class CSceneTittle : public CScenePimpl<CSceneTittleImpl>
{
};
