/*
 * Runs the tile-breaking game as a state machine advanced by one Update per frame. A click stops a
 * running gauge, whose value fixes the hit window for the whole try; the jump and the dive then
 * lead to the breaking phase, where stacks fall past the striker and must be struck near its hit
 * line. A miss costs a try and returns to the gauge, while breaking enough stacks clears the game.
 * The scene class at the end only passes input, drawing and the result between the framework and
 * this implementation, which must be initialized before it is updated.
 */
#include "game/minigame/kawarawari/CSceneKawarawari.h"

#include "game/app/save/CSystemData.h"
#include "game/app/scene/IGameApp.h"
#include "game/story/records/MinigameRecords.h"

#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Sound/CBGMPlayer.h"

#include <boost/make_shared.hpp>
#include <cstdlib>

namespace
{
const char* const EXPLANATION = "mini\\Kawarawari\\setumei.bmp";
const char* const FIRST_BACKGROUND = "mini\\Kawarawari\\bg1.bmp";
const char* const FALLING_BACKGROUND = "mini\\Kawarawari\\bg2.bmp";
const char* const DIVE_PICTURE = "mini\\Kawarawari\\bg3.png";
const char* const DISPLAY_SHEET = "mini\\Kawarawari\\Parts01.png";
const char* const GRADE_SHEET = "mini\\Kawarawari\\Parts03.png";
const char* const GAUGE_SOUND = "se\\mini\\kawara\\se3134050.wav";
const char* const JUMP_SOUND = "se\\mini\\kawara\\se0138800.wav";
const char* const FALLING_SOUND = "se\\mini\\kawara\\se2942551.wav";
const char* const MISS_SOUND = "se\\mini\\kawara\\se0126350.wav";
const char* const BREAK_SOUND = "se\\mini\\kawara\\se2912200.wav";

constexpr unsigned char VK_ENTER = 13;
constexpr int DIVE_FRAMES = 60;
constexpr int MISS_FRAMES = 60;
constexpr int SHAKE_FRAMES = 15;
constexpr int GRADE_FRAMES = 30;

const Vexa::RECT2DI GRADES[3] = {{0, 0, 420, 220}, {0, 220, 600, 220}, {0, 440, 787, 330}};

void LoadPicture(Vexa::CTextureFile& texture, const char* name)
{
    texture.LoadFile(Vexa::String::FromASCII(name));
}

void LoadEffect(Vexa::CSoundObject& sound, const char* name)
{
    sound.Load(Vexa::SOUNDTYPE_SE, Vexa::String::FromASCII(name), false);
    sound.SetVolume(10000, 0);
}

void Picture(Vexa::CGraphic& graphic, Vexa::CTexture& texture, const Vexa::RECT2DI& source, float x, float y,
             float cx = 0.0f, float cy = 0.0f)
{
    graphic.DrawTexture(texture, Vexa::POINT2DF{x, y}, source, Vexa::POINT2DF{cx, cy}, 255);
}
} // namespace

// A fuller gauge gives a wider window: for values 0 to 100 it is 15 to 35 in mode 0 and 15 to 31
// in mode 1. For other modes it is 0, and as no distance is below 0, nothing can be hit.
int CSceneKawarawariImpl::HitWindow(int mode, int v)
{
    switch (mode)
    {
    case 0:
        return v / 5 + 15;
    case 1:
        return v / 6 + 15;
    default:
        return 0;
    }
}

// The result is an index into GRADES, so it must stay within 0 to 2. Distances 0 to 4 give 2, 5 to
// 9 give 1, and the rest of the window gives 0.
int CSceneKawarawariImpl::GradeOf(int distance)
{
    if (distance < 5)
        return 2;
    if (distance < 10)
        return 1;
    return 0;
}

void CSceneKawarawariImpl::Initialize(int mode)
{
    // The check for an empty list comes first because back() on an empty container is undefined.
    if (m_pApp && !m_pApp->GetCursor().m_Mode.empty())
        m_pApp->GetCursor().m_Mode.back() = -1;
    m_Mode = mode;
    m_Result = 0;
    LoadPicture(m_FirstBackground, FIRST_BACKGROUND);
    LoadPicture(m_FallingBackground, FALLING_BACKGROUND);
    LoadPicture(m_DivePicture, DIVE_PICTURE);
    LoadPicture(m_DisplaySheet, DISPLAY_SHEET);
    LoadPicture(m_GradeSheet, GRADE_SHEET);
    m_Camera.Initialize(800, 600);
    m_JumpMan.Load();
    m_Striker.Load();
    m_Gauge = {0, 100, 60, 0};
    // Loaded once and never updated or struck; it serves as the pattern that MakeStack copies for
    // each falling stack.
    m_Preload.Load();
    m_Tries = 3;
    LoadEffect(m_GaugeSound, GAUGE_SOUND);
    LoadEffect(m_JumpSound, JUMP_SOUND);
    LoadEffect(m_FallingSound, FALLING_SOUND);
    LoadEffect(m_MissSound, MISS_SOUND);
    LoadEffect(m_BreakSound, BREAK_SOUND);
    if (m_pApp)
    {
        auto& heard = m_pApp->GetSystemData().m_Record.bgmHeard;
        // One bit per track, eight to a byte: track 10 would be bit 2 of byte 1.
        heard[MUSIC_TRACK / 8] |= static_cast<std::uint8_t>(1u << (MUSIC_TRACK % 8));
        m_pApp->GetBGMPlayer().Load(MUSIC_TRACK);
    }
    // StartTry leaves the gauge state behind, so READY has to be set after it. Otherwise the gauge
    // would accept clicks before StartGame.
    StartTry();
    SetState(KAWARAWARISTATE_READY);
}

// Resets what belongs to one try, including the count of broken stacks, so a retry starts from
// none. m_Tries is left alone, and the gauge sound is up to the caller.
void CSceneKawarawariImpl::StartTry()
{
    SetState(KAWARAWARISTATE_GAUGE);
    m_Stacks.clear();
    m_JumpMan.m_IsPlaying = 0;
    m_JumpMan.m_Frame = 0;
    m_Gauge.nowstep = 0;
    m_Striker.Reset();
    m_Broken = 0;
    m_GradeCountdown = 0;
    // The countdown must fall below 0, so the first stack appears on the 31st update of the
    // breaking phase.
    m_SpawnCountdown = 30;
}

void CSceneKawarawariImpl::StartGame()
{
    SetState(KAWARAWARISTATE_GAUGE);
    m_GaugeSound.Play(-1);
}

bool CSceneKawarawariImpl::IsLoading()
{
    return m_FirstBackground.IsLoading() || m_FallingBackground.IsLoading() || m_DivePicture.IsLoading() ||
           m_DisplaySheet.IsLoading() || m_GradeSheet.IsLoading() || m_JumpMan.IsLoading() ||
           m_Striker.IsLoading() || m_Preload.IsLoading() || m_GaugeSound.IsLoading() ||
           m_JumpSound.IsLoading() || m_FallingSound.IsLoading() || m_MissSound.IsLoading() ||
           m_BreakSound.IsLoading();
}

// The fall is set afresh, so the copy starts at the top. It has no pieces and no fade, because the
// pattern itself is never broken.
CKawaraStack CSceneKawarawariImpl::MakeStack() const
{
    CKawaraStack stack = m_Preload;
    stack.m_Y = {-300, 700, 120, 0};
    stack.m_IsBroken = 0;
    return stack;
}

// Every change of state goes through here, so that m_StateFrame counts from the change. Update
// raises it before use, so the first update in a new state sees 1.
void CSceneKawarawariImpl::SetState(int state)
{
    m_State = state;
    m_StateFrame = 0;
}

void CSceneKawarawariImpl::Update(bool leftPushed, bool enterPushed)
{
    ++m_StateFrame;
    m_Camera.Update();
    // The countdown stops at 0; the shake ends on the frame it gets there.
    if (m_ShakeCountdown > 0 && --m_ShakeCountdown == 0)
        m_Camera.StopShake();
    if (m_GradeCountdown >= 1)
        --m_GradeCountdown;

    switch (m_State)
    {
    case KAWARAWARISTATE_GAUGE:
        // The click reads the value the last frame left; only the left button stops the gauge.
        if (leftPushed)
        {
            // The gauge keeps this value until StartTry. With a value of 50 in mode 0 the window
            // is 50 / 5 + 15 = 25 for the whole breaking phase.
            m_JumpMan.m_IsPlaying = 1;
            SetState(KAWARAWARISTATE_JUMP);
            m_JumpSound.Play(1);
            Trace("gauge", {m_Gauge.GetValue(), HitWindow(m_Mode, m_Gauge.GetValue())});
        }
        else if (m_Gauge.IsEnd())
            m_Gauge.nowstep = 0;
        else
            ++m_Gauge.nowstep;
        break;
    case KAWARAWARISTATE_JUMP:
        if (m_JumpMan.IsFinished())
        {
            // The gauge sound loops on through the jump and ends only here, which is why a retry
            // has to start it again.
            m_GaugeSound.Stop();
            SetState(KAWARAWARISTATE_DIVE);
            Trace("jump");
        }
        else if (m_JumpMan.m_IsPlaying)
            ++m_JumpMan.m_Frame;
        break;
    case KAWARAWARISTATE_DIVE:
        if (m_StateFrame == DIVE_FRAMES)
        {
            SetState(KAWARAWARISTATE_BREAK);
            PlayMusic();
            m_FallingSound.Play(-1);
            Trace("phase");
        }
        break;
    case KAWARAWARISTATE_BREAK:
        UpdateBreaking(leftPushed || enterPushed);
        break;
    case KAWARAWARISTATE_MISS:
        // The exact comparison makes this happen once. After the last try the state stays MISS and
        // the frame count runs past 60, so m_Tries isn't lowered again and the failure isn't
        // reported twice.
        if (m_StateFrame == MISS_FRAMES)
        {
            --m_Tries;
            if (m_Tries == 0)
                SetFailed();
            else
            {
                StartTry();
                m_GaugeSound.Play(-1);
            }
        }
        break;
    default:
        break;
    }
}

// Sets the wait until the next spawn check. In mode 1 the waits depend on the stacks broken so far
// in this try: long before the first, mixed for one to four, short from five on.
void CSceneKawarawariImpl::ChooseSpawnInterval()
{
    switch (m_Mode)
    {
    case 0:
        m_SpawnCountdown = 60;
        break;
    case 1:
        if (m_Broken == 0)
            m_SpawnCountdown = Vexa::GetRandomRange(60, 50);
        else if (m_Broken <= 4)
        {
            static const int INTERVALS[3] = {30, 40, 50};
            // The index must be 0 to 2, so this relies on GetRandomRange taking the upper bound
            // first and never returning it.
            m_SpawnCountdown = INTERVALS[Vexa::GetRandomRange(3, 0)];
        }
        else
            m_SpawnCountdown = Vexa::GetRandomRange(30, 25);
        break;
    default:
        break; // the countdown is not reset
    }
}

// One frame of the breaking phase. The order matters: stacks and striker move first, then a strike
// may start a swing, and only then are hits and misses judged, so a click counts on its own frame.
void CSceneKawarawariImpl::UpdateBreaking(bool strike)
{
    --m_SpawnCountdown;

    for (auto it = m_Stacks.begin(); it != m_Stacks.end();)
    {
        // Finished stacks have to leave the list, because the game is cleared only once it is
        // empty.
        if (it->IsDone())
            it = m_Stacks.erase(it);
        else
        {
            it->Update();
            ++it;
        }
    }
    m_Striker.Update();

    if (m_SpawnCountdown < 0)
    {
        int unbroken = 0;
        for (const auto& stack : m_Stacks)
            if (!stack.IsBroken())
                ++unbroken;
        // Struck stacks that are still flying are already in m_Broken, so only whole ones are
        // added. The sum caps the stacks of a try at the number needed.
        if (m_Broken + unbroken < STACKS_TO_CLEAR)
        {
            m_Stacks.push_back(MakeStack());
            Trace("spawn");
        }
        ChooseSpawnInterval();
    }

    // A strike during a swing is dropped, not stored; the player has to wait until the hand is
    // ready again.
    if (strike && m_Striker.GetSwingState() == CKawaraStriker::SWING_READY)
    {
        m_Striker.Swing();
        Trace("swing");
    }

    const int window = HitWindow(m_Mode, m_Gauge.GetValue());
    const int line = m_Striker.GetHitLine();
    const int swing = m_Striker.GetSwingState();
    // The hand can hit from the frame of the click until the shrinking begins, six frames in all.
    // While it is live no stack counts as missed, even one already past the window.
    const bool live = swing == CKawaraStriker::SWING_SWELLING || swing == CKawaraStriker::SWING_HOLDING;
    for (auto& stack : m_Stacks)
    {
        if (stack.IsBroken())
            continue;
        const int b = stack.GetY();
        if (live)
        {
            // With the hand at rest height, a line of 344 and a window of 25, stacks at 320 to 368
            // are hit. The loop goes on after a hit, so one swing can break several stacks.
            const int distance = std::abs(b - line);
            if (distance < window)
            {
                ++m_Broken;
                stack.Break();
                m_Camera.StartShake(1, 10, 10, 10);
                m_ShakeCountdown = SHAKE_FRAMES;
                m_Grade = GradeOf(distance);
                m_GradeCountdown = GRADE_FRAMES;
                m_BreakSound.Play(1);
                Trace("hit", {m_Grade, distance});
            }
        }
        else if (b >= line + window)
        {
            // One miss ends the phase: the stacks behind it do not replay it.
            m_FrozenFrame = m_StateFrame;
            // SetState zeroes m_StateFrame, so the frame for the still background had to be saved
            // before this call.
            SetState(KAWARAWARISTATE_MISS);
            m_GradeCountdown = 0;
            StopMusic();
            m_FallingSound.Stop();
            m_MissSound.Play(1);
            Trace("miss", {m_Tries});
            break;
        }
    }

    // The state is tested again because the loop above may just have changed it to MISS. Waiting
    // for an empty list lets the last pieces fade out before the game ends.
    if (m_State == KAWARAWARISTATE_BREAK && m_Broken >= STACKS_TO_CLEAR && m_Stacks.empty())
    {
        // MakeOutput passes this value on, so it has to be set apart from the report to the scene.
        m_Result = 1;
        SetCleared();
        m_FrozenFrame = m_StateFrame;
        SetState(KAWARAWARISTATE_CLEAR);
        StopMusic();
        m_FallingSound.Stop();
        Trace("clear");
    }
}

// Draws two copies of the background, each doubled to 800 by 600 and placed 600 apart. With an
// offset of 0 to 599 they cover the screen, and at the wrap the second copy stands where the first
// began, so the scroll has no seam.
void CSceneKawarawariImpl::DrawFalling(Vexa::CGraphic& graphic, int offset)
{
    const Vexa::RECT2DI area{0, 1, 400, 300};
    const Vexa::POINT2DF centre{200.0f, 150.0f};
    const Vexa::SIZE2DF twice{2.0f, 2.0f};
    graphic.DrawTextureScaled(m_FallingBackground, Vexa::POINT2DF{400.0f, static_cast<float>(300 - offset)},
                              area, centre, 255, twice);
    graphic.DrawTextureScaled(m_FallingBackground, Vexa::POINT2DF{400.0f, static_cast<float>(900 - offset)},
                              area, centre, 255, twice);
    for (auto& stack : m_Stacks)
        stack.Draw(graphic);
    m_Striker.Draw(graphic);
}

void CSceneKawarawariImpl::DrawDisplay(Vexa::CGraphic& graphic)
{
    Vexa::CTexture& sheet = m_DisplaySheet;
    Picture(graphic, sheet, {0, 0, 168, 218}, 0.0f, 382.0f);
    // Swaps between two pictures every two frames.
    if ((m_StateFrame / 2) % 2 == 0)
        Picture(graphic, sheet, {168, 0, 168, 218}, 0.0f, 382.0f);
    else
        Picture(graphic, sheet, {336, 0, 168, 218}, 0.0f, 382.0f);
    Picture(graphic, sheet, {0, 355, 540, 135}, 146.0f, 462.0f);
    // The bar is cut to its width, not stretched: a value of 50 shows 261 of 522 pixels and puts
    // the marker's middle at 152 + 261 = 413.
    const int w = m_Gauge.GetValue() * 522 / 100;
    Picture(graphic, sheet, {6, 218, w, 137}, 152.0f, 462.0f);
    Picture(graphic, sheet, {618, 218, 75, 156}, static_cast<float>(152 + w), 462.0f, 37.0f, 0.0f);
    Picture(graphic, sheet, {544, 291, 72, 72}, 151.0f, 503.0f);
    Picture(graphic, sheet, {544, 218, 72, 72}, 600.0f, 503.0f);
    // One icon per try left, from the right edge inwards: 754, 717, 680.
    for (int i = 0; i < m_Tries; ++i)
        Picture(graphic, sheet, {544, 364, 42, 42}, static_cast<float>(754 - 37 * i), 0.0f);
}

void CSceneKawarawariImpl::Draw(Vexa::CGraphic& graphic)
{
    graphic.SetCamera(m_Camera.GetCamera());
    switch (m_State)
    {
    case KAWARAWARISTATE_READY:
    case KAWARAWARISTATE_GAUGE:
    case KAWARAWARISTATE_JUMP:
        Picture(graphic, m_FirstBackground, {0, 0, 800, 600}, 400.0f, 300.0f, 400.0f, 300.0f);
        m_JumpMan.Draw(graphic);
        if (m_State != KAWARAWARISTATE_READY)
            DrawDisplay(graphic);
        break;
    case KAWARAWARISTATE_DIVE:
    {
        const Vexa::SIZE2DI size = m_DivePicture.GetSize();
        // Centred by its real size, so the picture may have any dimensions.
        Picture(graphic, m_DivePicture, {0, 0, size.w, size.h}, 400.0f, 300.0f,
                static_cast<float>(size.w / 2), static_cast<float>(size.h / 2));
        break;
    }
    case KAWARAWARISTATE_BREAK:
        DrawFalling(graphic, m_StateFrame * 40 % 600);
        if (m_GradeCountdown >= 1)
        {
            const Vexa::RECT2DI& grade = GRADES[m_Grade];
            // The origin is the middle of the lower edge, so grades of different heights all stand
            // on the bottom of the screen.
            Picture(graphic, m_GradeSheet, grade, 400.0f, 600.0f, static_cast<float>(grade.w / 2),
                    static_cast<float>(grade.h));
        }
        break;
    default:
        // MISS and CLEAR end up here. The saved frame keeps the background still, and the stacks
        // hang where they were because only the breaking phase updates them.
        DrawFalling(graphic, m_FrozenFrame * 30 % 600);
        break;
    }
}

// This and the helpers below do nothing without a scene or an app, so the game logic can run
// without either.
void CSceneKawarawariImpl::Trace(const char* word, std::initializer_list<int> numbers) const
{
    if (m_pScene)
        m_pScene->Trace(word, numbers);
}

void CSceneKawarawariImpl::SetCleared()
{
    if (m_pScene)
        m_pScene->SetCleared();
}

void CSceneKawarawariImpl::SetFailed()
{
    if (m_pScene)
        m_pScene->SetFailed();
}

void CSceneKawarawariImpl::PlayMusic()
{
    if (m_pApp)
        m_pApp->GetBGMPlayer().Play(-1, true);
}

void CSceneKawarawariImpl::StopMusic()
{
    if (m_pApp)
        m_pApp->GetBGMPlayer().Stop();
}

// ---- the scene

CSceneKawarawari::CSceneKawarawari() : m_pImpl(boost::make_shared<CSceneKawarawariImpl>()) {}

void CSceneKawarawari::InitializeGame(const boost::shared_ptr<Vexa::ISceneInput>& input)
{
    // Both pointers must be set before Initialize, which already uses the app for the cursor, the
    // record and the music.
    m_pImpl->m_pApp = m_pApp;
    m_pImpl->m_pScene = this;
    // With no input, or input of another type, the cast gives null and the game runs in mode 0.
    const auto* own = dynamic_cast<const CSceneKawarawariInput*>(input.get());
    m_pImpl->Initialize(own ? own->m_Mode : 0);
}

void CSceneKawarawari::MakeOutput(boost::shared_ptr<Vexa::ISceneOutput>& output)
{
    auto result = boost::make_shared<CSceneKawarawariOutput>();
    // Stays 0 unless the game was cleared, so failing and leaving early give the same output.
    result->m_IsCleared = m_pImpl->m_Result;
    output = result;
}

void CSceneKawarawari::UpdateGame()
{
    // Without an app both stay false, and the game runs on as if nothing were pressed.
    bool left = false, enter = false;
    if (m_pApp)
    {
        left = m_pApp->GetMouse().IsLeftPushed();
        enter = m_pApp->GetKeybord().IsPushed(VK_ENTER);
    }
    m_pImpl->Update(left, enter);
}

void CSceneKawarawari::DrawGame(Vexa::CGraphic& graphic)
{
    m_pImpl->Draw(graphic);
}

void CSceneKawarawari::StartGame()
{
    m_pImpl->StartGame();
}

Vexa::mstring CSceneKawarawari::GetExplanationFileName()
{
    return Vexa::String::FromASCII(EXPLANATION);
}

bool CSceneKawarawari::IsGameLoading()
{
    return m_pImpl->IsLoading();
}
