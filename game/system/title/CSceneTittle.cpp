/*
 * Runs the title screen: it loads everything, plays an intro timed by m_Frame, and then shows a
 * menu of two button groups. Behind both runs a live map, fed by a fresh game state that
 * Initialize sets up in the shared game routine. Update moves m_State from loading to intro to
 * menu, and Draw picks its layers by the same state and frame number. A choice that leaves the
 * title is stored in m_Output before Finish, and Finalize hands it on.
 */
#include "game/system/title/CSceneTittle.h"

#include "game/app/ContentNames.h"
#include "game/app/save/CSystemData.h"
#include "game/app/scene/CSceneManager.h"
#include "game/app/scene/IGameApp.h"
#include "game/app/scene/LoadPoll.h"
#include "game/app/scene/SceneId.h"
#include "game/field/chara/CHARAINFO.h"
#include "game/story/CGameRoutine.h"

#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Graphic/DrawSSA.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Sound/CBGMPlayer.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

using namespace Vexa;

namespace
{
constexpr unsigned char VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40;

// The camera's path over the backdrop, and the veil and menu frame fades.
constexpr CLinearCounter<int> CAMERA_X{504, 744, 240, 0};
constexpr CLinearCounter<int> CAMERA_Y{440, 560, 240, 0};
constexpr CLinearCounter<int> VEIL{0, 51, 20, 0};
constexpr CLinearCounter<int> FRAME_ALPHA{0, 255, 60, 0};

// The menu frame's four edges in "system\tittle\Parts01.png" and where they go.
struct FRAMEEDGE
{
    RECT2DI source;
    POINT2DF position;
};
// The frame runs from (28, 28) to (772, 572), which leaves a margin of 28 on an 800 x 600 screen.
// The right edge, 24 wide, therefore stands at x = 772 - 24 = 748.
constexpr FRAMEEDGE FRAME_EDGES[] = {{{0, 0, 744, 24}, {28, 28}},
                                     {{0, 24, 24, 520}, {28, 52}},
                                     {{720, 24, 24, 520}, {748, 52}},
                                     {{24, 520, 720, 24}, {52, 548}}};

// Replaces the top entry of the cursor's mode list, or adds the first one, since back() may not be
// called on an empty vector. Repeated calls do not make the list grow.
void SetCursorMode(IGameApp& app, int mode)
{
    CMouseCursor& cursor = app.GetCursor();
    if (cursor.m_Mode.empty())
        cursor.m_Mode.push_back(mode);
    else
        cursor.m_Mode.back() = mode;
}
} // namespace

// The last three entries reuse the positions of the first three. That works because SwitchGroup
// hides all the buttons before it shows one group.
const CSceneTittleImpl::BUTTONDEF CSceneTittleImpl::BUTTONS[BUTTON_COUNT] = {
    {{180, 322}, {744, 0, 216, 40}, {744, 40, 216, 40}},
    {{229, 371}, {744, 80, 216, 40}, {744, 120, 216, 40}},
    {{278, 420}, {744, 160, 216, 40}, {744, 200, 216, 40}},
    {{326, 469}, {744, 240, 216, 40}, {744, 280, 216, 40}},
    {{374, 518}, {744, 320, 216, 40}, {744, 360, 216, 40}},
    {{180, 322}, {744, 400, 216, 40}, {744, 440, 216, 40}},
    {{229, 371}, {744, 480, 216, 40}, {744, 520, 216, 40}},
    {{278, 420}, {744, 560, 216, 40}, {744, 600, 216, 40}},
};
// The button that takes the focus from each id, in two closed rings: 0, 1, 2, 4 and 5, 6, 7. No
// entry in either table leads to 3. A change in one table needs the reverse change in the other.
const int CSceneTittleImpl::KEY_UP[BUTTON_COUNT] = {4, 0, 1, 2, 2, 7, 5, 6};
const int CSceneTittleImpl::KEY_DOWN[BUTTON_COUNT] = {1, 2, 4, 4, 0, 6, 7, 5};

void CSceneTittleImpl::ChooseVoices(int newGameCount, mstring& titleCall, mstring& startCall)
{
    // Before the first new game the pair is fixed. Later the title call is drawn from seven, where
    // 6 stands for the call by all and 0 to 5 for single ones, and the start call from six.
    if (newGameCount == 0)
    {
        titleCall = String::FromASCII(ContentNames::TITLE_CALL_ALL);
        startCall = String::FromASCII(ContentNames::StartCall(0).c_str());
        return;
    }
    const int title = static_cast<int>(GetRandom32() % 7);
    const int start = static_cast<int>(GetRandom32() % 6);
    titleCall =
        String::FromASCII(title == 6 ? ContentNames::TITLE_CALL_ALL : ContentNames::TitleCall(title).c_str());
    startCall = String::FromASCII(ContentNames::StartCall(start).c_str());
}

void CSceneTittleImpl::Initialize(const boost::shared_ptr<ISceneInput>&)
{
    CSystemData& settings = m_pApp->GetSystemData();
    CBGMPlayer& music = m_pApp->GetBGMPlayer();
    music.Stop();
    // One bit per track, eight to a byte: a track numbered 10 would set bit 2 of byte 1, the value
    // 4. The |= keeps the tracks already heard.
    settings.m_Record.bgmHeard[TITLE_TRACK / 8] |= static_cast<std::uint8_t>(1u << (TITLE_TRACK % 8));
    music.Load(TITLE_TRACK);

    SetCursorMode(*m_pApp, -1);

    // The story state of a fresh game, the hero on the title's own map.
    auto* routine = dynamic_cast<CGameRoutine*>(&m_pApp->GetGameRoutine());
    if (routine != nullptr)
    {
        CGameRoutineImpl& story = routine->GetImpl();
        // The settings pointer and the global routine pointer are set first, so that both are in
        // place while NewGame runs.
        story.m_pSystemData = &settings;
        g_pGameRoutine = routine;
        story.NewGame();
        story.PlaceHero(TITLE_MAP, 640, 720, 0);
        // Cleared last, after the new game and the hero's placing, so neither of them can leave it
        // set.
        story.m_IsStarted = false;
    }
    m_Backdrop = boost::make_shared<CFieldMapTittle>();
    m_Charas.clear();
    if (routine != nullptr)
    {
        m_Backdrop->m_pGameRoutine = &routine->GetImpl();
        std::vector<CHARAINFO*> list;
        routine->GetCharaList(list);
        // The vector gets its full size before Setup runs, so no character object moves
        // afterwards. Without a game routine it stays empty and the map is shown without
        // characters.
        m_Charas.assign(list.size(), CharaObject());
        for (std::size_t i = 0; i < list.size(); ++i)
            m_Charas[i].Setup(list[i], false);
    }
    m_Backdrop->Load();

    m_Parts[0].LoadFile(String::FromASCII("system\\tittle\\Parts01.png"));
    m_Parts[1].LoadFile(String::FromASCII("system\\tittle\\Parts02.png"));
    m_Animation[0].LoadFile(String::FromASCII(ContentNames::TITLE_CHARACTER_ANIMATION));
    m_Animation[1].LoadFile(String::FromASCII("system\\tittle\\tittle_omakeoff.ssa"));
    mstring titleCall, startCall;
    ChooseVoices(settings.m_Record.newGameCount, titleCall, startCall);
    // The order has to match the SOUND_ indexes by which UpdateIntro plays the sounds.
    const mstring names[SOUND_COUNT] = {String::FromASCII("se\\mini\\minigame\\se0120700.wav"), titleCall,
                                        startCall, String::FromASCII("se\\system\\se0717200.wav"),
                                        String::FromASCII("se\\system\\se0709200.wav")};
    for (int i = 0; i < SOUND_COUNT; ++i)
    {
        m_Sounds[i].Load(SOUNDTYPE_SE, names[i], false);
        m_Sounds[i].SetVolume(10000, 0);
    }

    m_GUI.Initialize(&m_pApp->GetMouse(), &m_pApp->GetKeybord(), nullptr);
    m_GUI.SetMessageFunction(
        boost::bind(&CSceneTittleImpl::OnGUIMessage, this, boost::placeholders::_1, boost::placeholders::_2));
    // Filled whole before the loop registers the buttons by reference; resizing the vector later
    // would leave the GUI with references to buttons that have moved.
    m_Buttons.assign(BUTTON_COUNT, CGUIButton());
    for (int id = 0; id < BUTTON_COUNT; ++id)
    {
        CGUIButton& button = m_Buttons[id];
        button.SetPosition(BUTTONS[id].position);
        button.SetListener(boost::make_shared<TitleButtonListener>(&m_Parts[0], BUTTONS[id].normal,
                                                                   BUTTONS[id].highlighted));
        m_GUI.RegistParts(id, button);
    }
    // The title opens with the main group only. The extras button is hidden as well, as it is
    // whenever SwitchGroup returns to that group.
    for (const int id : {BUTTON_EXTRAS, BUTTON_CG, BUTTON_KAISOU, BUTTON_BGM})
        m_Buttons[id].SetEnableVisible(false, false);

    m_ExtrasShown = 0;
    m_Veil = VEIL;
    m_FrameAlpha = FRAME_ALPHA;
    m_CameraX = CAMERA_X;
    m_CameraY = CAMERA_Y;
    m_State = STATE_LOADING;
    m_Frame = 0;
    m_Output.reset();
    m_MusicStarts = 0;
}

// The output is null when the scene ends without a menu choice, because Initialize resets it and
// only the finish helper in OnGUIMessage fills it.
void CSceneTittleImpl::Finalize(boost::shared_ptr<ISceneOutput>& output)
{
    m_pApp->GetBGMPlayer().FadeOut(MUSIC_FADE_MS);
    output = m_Output;
}

TitleButtonListener& CSceneTittleImpl::Look(int id)
{
    // The unchecked cast relies on Initialize having given every button a TitleButtonListener.
    return static_cast<TitleButtonListener&>(*m_Buttons[id].GetListener());
}

bool CSceneTittleImpl::IsLoading()
{
    // Every object is polled each time, so that a failed load is reported as soon as it is known.
    bool loading = IsStillLoading(*m_Backdrop);
    for (CharaObject& chara : m_Charas)
        loading = IsStillLoading(chara) || loading;
    for (CTextureFile& picture : m_Parts)
        loading = IsStillLoading(picture) || loading;
    for (CSpriteSSA& animation : m_Animation)
        loading = IsStillLoading(animation) || loading;
    for (CSoundObject& sound : m_Sounds)
        loading = IsStillLoading(sound) || loading;
    return loading;
}

void CSceneTittleImpl::Update()
{
    switch (m_State)
    {
    case STATE_LOADING:
        if (!IsLoading())
        {
            // The intro's length can be read only now that its animation is loaded. Counting
            // starts at 1, and Update runs the first intro step on the next call.
            m_State = STATE_INTRO;
            m_Frame = 1;
            m_IntroLength = m_Animation[1].GetLength();
        }
        break;
    case STATE_INTRO:
        UpdateIntro();
        break;
    case STATE_MENU:
        UpdateMenu();
        break;
    default:
        break;
    }
}

// Reached from the end of the intro and from a skip. The cursor mode set to -1 in Initialize goes
// back to 0, and m_Frame jumps to a fixed value, so the animations go on from the same place
// however long the intro ran.
void CSceneTittleImpl::EnterMenu()
{
    SetCursorMode(*m_pApp, 0);
    m_pApp->GetCursor().SetAnimation(0);
    m_State = STATE_MENU;
    m_Frame = MENU_FRAME;
}

void CSceneTittleImpl::StartMusic()
{
    m_pApp->GetBGMPlayer().Play(-1, true);
    ++m_MusicStarts;
}

void CSceneTittleImpl::UpdateIntro()
{
    // The menu takes over three frames before the intro animation ends: with a length of 300, at
    // frame 297.
    if (m_Frame >= m_IntroLength - 3)
    {
        EnterMenu();
        return;
    }
    // The map, the camera and the frame's fade all start at FRAME_BACKDROP, when Draw begins to
    // show them; the veil waits for FRAME_TITLE_CALL.
    if (m_Frame >= FRAME_BACKDROP)
    {
        StepBackdrop();
        ++m_FrameAlpha.nowstep;
        if (m_Frame >= FRAME_TITLE_CALL)
            ++m_Veil.nowstep;
    }
    // The cues compare for equality, and m_Frame rises by one per update, so each plays once. A
    // skip leaves this state, and the cues not yet reached stay silent.
    switch (m_Frame)
    {
    case FRAME_FLASH:
        m_Sounds[SOUND_FLASH].Play(1);
        break;
    case FRAME_CHIME:
        m_Sounds[SOUND_CHIME].Play(1);
        break;
    case FRAME_BACKDROP:
        StartMusic();
        break;
    case FRAME_SPARKLE:
        m_Sounds[SOUND_SPARKLE].Play(1);
        break;
    case FRAME_TITLE_CALL:
        m_Sounds[SOUND_TITLE_CALL].Play(1);
        break;
    case FRAME_START_CALL:
        m_Sounds[SOUND_START_CALL].Play(1);
        break;
    default:
        break;
    }
    // A skip leaves the fade and camera counters as they are. Before FRAME_BACKDROP they have not
    // moved, so the menu then opens with the fades at their beginning.
    if (m_pApp->GetMouse().IsRightPushed())
    {
        EnterMenu();
        // The music may already be playing or queued (the skip came on or after its frame).
        if (!m_pApp->GetBGMPlayer().IsPlaying())
            StartMusic();
    }
    ++m_Frame;
}

void CSceneTittleImpl::UpdateMenu()
{
    // Right click closes the extras group. In the main group it does nothing.
    if (m_ExtrasShown && m_pApp->GetMouse().IsRightPushed())
    {
        m_pApp->PlaySystemSound(2);
        SwitchGroup(0);
    }
    ++m_Veil.nowstep;
    ++m_FrameAlpha.nowstep;
    StepBackdrop();
    MoveFocusByKeys();
    m_GUI.UpdateFrame();
    ++m_Frame;
}

void CSceneTittleImpl::MoveFocusByKeys()
{
    // Down wins when both up and down are pushed. Left and right pass the first test but lead to
    // no move.
    const CKeybord& keys = m_pApp->GetKeybord();
    const bool up = keys.IsPushed(VK_UP), down = keys.IsPushed(VK_DOWN);
    if (!up && !down && !keys.IsPushed(VK_LEFT) && !keys.IsPushed(VK_RIGHT))
        return;
    IGUIParts* focus = m_GUI.GetFocusParts();
    if (focus == nullptr)
        return;
    const int id = focus->GetID();
    // The id is used as an index into the key tables, so anything outside them is turned away.
    if (id < 0 || id >= BUTTON_COUNT)
        return;
    if (down)
        m_GUI.SetFocus(KEY_DOWN[id]);
    else if (up)
        m_GUI.SetFocus(KEY_UP[id]);
}

// One step of the scene behind the title, called once per update by both intro and menu. The
// story's field moves first, then the map and the characters that show it.
void CSceneTittleImpl::StepBackdrop()
{
    if (auto* routine = dynamic_cast<CGameRoutine*>(&m_pApp->GetGameRoutine()))
        routine->GetImpl().UpdateField();
    m_Backdrop->Update();
    for (CharaObject& chara : m_Charas)
        chara.Update();
    ++m_CameraX.nowstep;
    ++m_CameraY.nowstep;
}

// Group 0 is the main menu, any other value the extras. Everything is hidden first because the two
// groups share positions, and StartShow is called on each button shown.
void CSceneTittleImpl::SwitchGroup(int group)
{
    for (CGUIButton& button : m_Buttons)
        button.SetEnableVisible(false, false);
    const int first = group == 0 ? BUTTON_NEWGAME : BUTTON_CG;
    const int last = group == 0 ? BUTTON_EXIT : BUTTON_BGM;
    for (int id = first; id <= last; ++id)
    {
        m_Buttons[id].SetEnableVisible(true, true);
        Look(id).StartShow();
    }
    // The loop has switched on the whole range from new game to exit, so the extras button is
    // taken out again afterwards.
    if (group == 0)
        m_Buttons[BUTTON_EXTRAS].SetEnableVisible(false, false);
    m_ExtrasShown = group;
    // Other buttons now lie under a mouse that may not have moved, so the focus is worked out
    // again.
    m_GUI.UpdateMouseFocus();
}

void CSceneTittleImpl::OnGUIMessage(unsigned int id, GUIMESSAGE message)
{
    if (message == GUIMESSAGE_FOCUSIN)
    {
        m_pApp->PlaySystemSound(0);
        return;
    }
    if (message != GUIMESSAGE_BUTTONCLICK)
        return;
    CSceneManager& scenes = m_pApp->GetSceneManager();
    const auto finish = [this](int choice)
    {
        // The output must be filled before Finish, since Finalize passes on whatever m_Output
        // holds.
        m_Output = boost::make_shared<CSceneTittleOutput>();
        m_Output->m_Choice = choice;
        Finish();
    };
    switch (id)
    {
    case BUTTON_NEWGAME:
        finish(0);
        break;
    case BUTTON_LOAD:
        // Load and config are pushed on top with a picture of the current screen to fade from. The
        // title is not finished and no choice is stored.
        scenes.PushSceneWithFade(SCENE_LOAD, nullptr, scenes.CaptureScreen());
        break;
    case BUTTON_CONFIG:
        scenes.PushSceneWithFade(SCENE_CONFIG, nullptr, scenes.CaptureScreen());
        break;
    case BUTTON_EXTRAS:
        SwitchGroup(1);
        break;
    case BUTTON_EXIT:
        scenes.OpenExitMenu();
        break;
    case BUTTON_CG:
        finish(1);
        break;
    case BUTTON_KAISOU:
        finish(2);
        break;
    case BUTTON_BGM:
        finish(3);
        break;
    default:
        break;
    }
    m_pApp->PlaySystemSound(1);
}

void CSceneTittleImpl::Draw(CGraphic& graphic)
{
    if (m_State == STATE_LOADING)
        return;
    // The state is tested as well as the frame, so the menu has its backdrop whatever number
    // m_Frame was set to.
    if (m_State == STATE_MENU || m_Frame >= FRAME_BACKDROP)
    {
        DrawBackdrop(graphic);
        // The veil lies between the map and the rest, so it darkens only the map: at 51 the black
        // covers 51/255, one fifth. Frame, animations and buttons are drawn over it.
        if (const int veil = m_Veil.GetValue(); veil != 0)
            graphic.FillRect(RECT2DF{0, 0, 800, 600},
                             COLOR_A8R8G8B8{0, 0, 0, static_cast<std::uint8_t>(veil)});
        if (const int alpha = m_FrameAlpha.GetValue(); alpha != 0)
            for (const FRAMEEDGE& edge : FRAME_EDGES)
                graphic.DrawTexture(m_Parts[0], edge.position, edge.source, POINT2DF{0, 0},
                                    static_cast<std::uint8_t>(alpha));
    }
    DrawAnimation(graphic, 0);
    DrawAnimation(graphic, 1);
    if (m_State == STATE_MENU)
        m_GUI.Draw(graphic);
}

void CSceneTittleImpl::DrawBackdrop(CGraphic& graphic)
{
    const POINT2DI scroll{m_CameraX.GetValue(), m_CameraY.GetValue()};
    // The camera is the title's own: the view is never kept inside the yard.
    m_Backdrop->DrawBack(graphic, scroll);
    // The list holds pointers to the map's objects and the characters, so it is built anew for
    // every draw. Characters without data or with a negative pattern are left out.
    m_Order.Clear();
    m_Order.InsertAll(m_Backdrop->GetObjects());
    for (CharaObject& chara : m_Charas)
        if (chara.m_pChara != nullptr && chara.m_pChara->m_Pattern >= 0)
            m_Order.Insert(&chara);
    m_Order.Draw(graphic, scroll);
    // Drawn last, so that the map's front layer covers objects and characters. All three layers
    // use the same scroll and stay aligned.
    m_Backdrop->DrawFront(graphic, scroll);
}

void CSceneTittleImpl::DrawAnimation(CGraphic& graphic, int index)
{
    CSpriteSSA& animation = m_Animation[index];
    const boost::shared_ptr<CSSAFile> file = animation.GetInfo();
    if (!file)
        return;
    CSpriteSSA::PARTSTATELIST parts;
    // Turns screen frames, taken as 60 a second, into animation frames. At a rate of 30, frame 90
    // gives 90 x 30 / 60 = 45, and so does 91. Multiplying first matters: 30 / 60 alone would be 0
    // in integers.
    animation.GetPartsAtFrame(m_Frame * file->m_FrameRate / 60, parts, false);
    // The character's parts come from the second picture, the intro's from the first.
    auto* ex = dynamic_cast<CGraphicEx*>(&graphic);
    DrawSSA(POINT2DF{0, 0}, ex != nullptr ? *ex : m_pApp->GetGraphic(), m_Parts[index == 0 ? 1 : 0], parts,
            255);
}
