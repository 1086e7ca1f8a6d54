/*
 * Runs the course common to the mini-games as a state machine around the game's own virtual
 * operations. Update moves the run state, the fades and the current caption, then hands the frame
 * to UpdateGame; Draw layers the game, the caption, the explanation and the black fade. Both
 * return at once while IsLoading is true, so no count advances before the resources are there.
 * SetCleared and SetFailed pick the end caption, and once it and its jingle are over, Update
 * raises m_IsFinished. Finalize takes the result from MakeOutput.
 */
#include "game/minigame/CSceneMinigameBase.h"

#include "game/app/scene/IGameApp.h"
#include "game/minigame/MinigameTrace.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Sound/CBGMPlayer.h"

using namespace Vexa;

namespace
{
// Indexed by JINGLE_START, JINGLE_GO, JINGLE_CLEAR and JINGLE_FAIL, so the order must follow those
// constants.
constexpr const char* JINGLE_FILES[CSceneMinigameBase::JINGLES] = {
    "se\\mini\\minigame\\se0120700.wav",
    "se\\mini\\minigame\\se0120800.wav",
    "se\\mini\\minigame\\se0120900.wav",
    "se\\mini\\minigame\\se0121000.wav",
};
constexpr float SCREEN_W = 800, SCREEN_H = 600;
constexpr int MUSIC_FADE_MS = 1000;

CLinearCounter<unsigned char> Fade(int steps)
{
    CLinearCounter<unsigned char> c;
    c.start = 255;
    c.end = 0;
    c.step = steps;
    c.nowstep = 0;
    return c;
}

// nowstep may run on past step, as m_BlackFade does; from then on the picture is left out. A
// counter with step 0 never shows.
bool IsShowing(const CLinearCounter<unsigned char>& fade)
{
    return fade.step != 0 && fade.nowstep < fade.step;
}
} // namespace

CSceneMinigameBase::~CSceneMinigameBase() = default;

void CSceneMinigameBase::Initialize(const boost::shared_ptr<ISceneInput>& input)
{
    m_State = MINIGAMESTATE_EXPLANATION;
    m_HasLoaded = false;
    // Reset before InitializeGame, because Initialize puts m_StartCount back to 1 and would wipe a
    // longer countdown set by the game.
    m_StartCaption.Initialize();
    m_ClearCaption.Initialize();
    m_FailCaption.Initialize();
    m_ExplanationFade = Fade(60);
    m_BlackFade = Fade(36);
    for (int i = 0; i < JINGLES; ++i)
    {
        m_Jingles[i].Load(SOUNDTYPE_SE, String::FromASCII(JINGLE_FILES[i]), false);
        m_Jingles[i].SetVolume(10000, 0);
    }
    if (m_pApp)
        m_pApp->GetBGMPlayer().FadeOut(MUSIC_FADE_MS);
    InitializeGame(input);
    // Asked for after InitializeGame, so the name can depend on the input read there.
    m_Explanation.LoadFile(GetExplanationFileName());
}

void CSceneMinigameBase::Finalize(boost::shared_ptr<ISceneOutput>& output)
{
    MakeOutput(output);
}

bool CSceneMinigameBase::IsLoading()
{
    // Evaluated anew on every Update and Draw, so a resource requested in mid-play pauses both
    // until it has loaded.
    if (m_StartCaption.m_Texture.IsLoading() || m_ClearCaption.m_Texture.IsLoading() ||
        m_FailCaption.m_Texture.IsLoading() || m_Explanation.IsLoading())
        return true;
    for (CSoundObject& jingle : m_Jingles)
        if (jingle.IsLoading())
            return true;
    return IsGameLoading();
}

void CSceneMinigameBase::Update()
{
    if (IsLoading())
        return;
    if (!m_HasLoaded)
    {
        m_HasLoaded = true;
        Trace("loaded");
    }
    ++m_BlackFade.nowstep;
    switch (m_State)
    {
    case MINIGAMESTATE_EXPLANATION:
        if (m_pApp && m_pApp->GetMouse().IsLeftPushed())
        {
            m_State = MINIGAMESTATE_START;
            Trace("click");
        }
        break;
    case MINIGAMESTATE_START:
        // True for one frame only: the caption's Update below takes the count from 1 to 0 in this
        // same frame. With a countdown of 30 the jingle sounds on the 30th frame.
        if (m_StartCaption.m_StartCount == 1)
        {
            m_Jingles[JINGLE_START].Play(1);
            Trace("startjingle");
        }
        ++m_ExplanationFade.nowstep;
        // Tested before the caption is updated, so play begins one frame after the letters are
        // launched. The state is set before StartGame, so an end reported from there is not
        // overwritten.
        if (m_StartCaption.m_State == 3)
        {
            m_State = MINIGAMESTATE_PLAY;
            m_Jingles[JINGLE_GO].Play(1);
            Trace("start");
            StartGame();
        }
        else
        {
            m_StartCaption.Update();
        }
        break;
    case MINIGAMESTATE_PLAY:
        // The letters are still flying off while the game is already being played.
        m_StartCaption.Update();
        break;
    case MINIGAMESTATE_CLEAR:
        // Waits for both the caption and the jingle, so neither is cut short. The clear caption is
        // done at state 1, the fail caption at state 3.
        if (m_ClearCaption.m_State == 1 && !m_Jingles[JINGLE_CLEAR].IsPlaying())
        {
            m_IsFinished = true;
            Trace("finished", {1});
        }
        else
        {
            m_ClearCaption.Update();
        }
        break;
    case MINIGAMESTATE_FAIL:
        if (m_FailCaption.m_State == 3 && !m_Jingles[JINGLE_FAIL].IsPlaying())
        {
            m_IsFinished = true;
            Trace("finished", {0});
        }
        else
        {
            m_FailCaption.Update();
        }
        break;
    default:
        break;
    }
    // Runs after the switch, so the game gets its first frame on the click itself, and an end it
    // reports here moves its caption from the next frame on.
    if (m_State != MINIGAMESTATE_EXPLANATION)
        UpdateGame();
}

void CSceneMinigameBase::Draw(CGraphic& graphic)
{
    if (IsLoading())
        return;
    DrawGame(graphic);
    switch (m_State)
    {
    case MINIGAMESTATE_START:
    case MINIGAMESTATE_PLAY:
        m_StartCaption.Draw(graphic);
        break;
    case MINIGAMESTATE_CLEAR:
        m_ClearCaption.Draw(graphic);
        break;
    case MINIGAMESTATE_FAIL:
        m_FailCaption.Draw(graphic);
        break;
    default:
        break;
    }
    // Drawn over the start caption. The counter stays at 0 until the click, which keeps the
    // picture opaque while the explanation waits.
    if (IsShowing(m_ExplanationFade))
        graphic.DrawTexture(m_Explanation, POINT2DF{0, 0}, RECT2DI{0, 0, 800, 600}, POINT2DF{0, 0},
                            m_ExplanationFade.GetValue());
    if (IsShowing(m_BlackFade))
        graphic.FillRect(RECT2DF{0, 0, SCREEN_W, SCREEN_H}, COLOR_A8R8G8B8{0, 0, 0, m_BlackFade.GetValue()});
}

void CSceneMinigameBase::SetCleared()
{
    EndPlay(MINIGAMESTATE_CLEAR, JINGLE_CLEAR, "cleared");
}

void CSceneMinigameBase::SetFailed()
{
    EndPlay(MINIGAMESTATE_FAIL, JINGLE_FAIL, "failed");
}

void CSceneMinigameBase::EndPlay(int state, int jingle, const char* word)
{
    // Only the two end states refuse a call; one made during the start state ends the run as well.
    if (m_State == MINIGAMESTATE_CLEAR || m_State == MINIGAMESTATE_FAIL)
    {
        Trace("ignored");
        return;
    }
    m_Jingles[jingle].Play(1);
    m_State = state;
    Trace(word);
}

void CSceneMinigameBase::Trace(const char* word, std::initializer_list<int> numbers) const
{
    if (MinigameTrace::IsOn())
        MinigameTrace::Write(m_pApp ? m_pApp->GetPassNumber() : 0, word, numbers);
}
