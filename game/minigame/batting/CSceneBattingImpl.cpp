/*
 * Runs the play of Batting as a state machine that Update advances once a frame: a wait, the
 * pitch, a pause after the ball has left, then the count and the next pitch. PreparePitch sets
 * everything for one pitch and picks the ball's program by mode and score; CBall then flies it by
 * itself. The swing's grade is kept in m_Grade until CountPitch turns it into bases and runs or a
 * lost chance. The play goes idle when the chances are gone or the score reaches 10.
 */
#include "game/minigame/batting/CSceneBattingImpl.h"

#include "game/app/save/CSystemData.h"
#include "game/app/scene/IGameApp.h"
#include "game/minigame/CSceneMinigameBase.h"

#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Graphic/DrawSSA.h"
#include "vexa/Sound/CBGMPlayer.h"

#include <cmath>

using namespace Vexa;

namespace
{
constexpr const char* SHEET = "mini\\batting\\Parts01.png";
constexpr int MUSIC_TRACK = 30;
constexpr int WAIT_FRAMES = 60;
constexpr int RESULT_FRAMES = 60;
constexpr int THROW_FRAME = 50;
constexpr POINT2DI THROW_POINT{194, 233};
constexpr POINT2DF PITCHER_POINT{102, 280};
constexpr POINT2DF BATTER_POINT{674, 257};
constexpr float TWO_PI = 6.2831855f, FOUR_PI = 12.566371f, SIX_PI = 18.849556f;

constexpr POINT2DF BASE_POINTS[3] = {{249, 447}, {174, 369}, {98, 445}};
// The row at y 440 comes first, each row from right to left. Draw shows the first m_Chances
// points, so the first miss removes the mark at (360, 360).
constexpr POINT2DF CHANCE_POINTS[10] = {{750, 440}, {670, 440}, {590, 440}, {510, 440}, {430, 440},
                                        {680, 360}, {600, 360}, {520, 360}, {440, 360}, {360, 360}};

void LoadSound(CSoundObject& sound, const char* name)
{
    sound.Load(SOUNDTYPE_SE, String::FromASCII(name), false);
    sound.SetVolume(10000, 0);
}

CGraphicEx& Ex(CGraphic& graphic, IGameApp* app)
{
    // DrawSSA gets a CGraphicEx. If the given graphic is not one, the application's is used, so
    // app must not be null in that case.
    auto* ex = dynamic_cast<CGraphicEx*>(&graphic);
    return ex != nullptr ? *ex : app->GetGraphic();
}

// An animation's frame at a count of 1/60-s ticks, drawn at a point.
void DrawAnimation(CGraphic& graphic, IGameApp* app, CSpriteSSA& animation, CTexture& sheet, int ticks,
                   const POINT2DF& point)
{
    const boost::shared_ptr<CSSAFile> file = animation.GetInfo();
    if (!file)
        return;
    CSpriteSSA::PARTSTATELIST parts;
    // Converts ticks to the file's own frames: at a frame rate of 30, tick 50 shows frame 25.
    animation.GetPartsAtFrame(ticks * file->m_FrameRate / 60, parts, false);
    DrawSSA(point, Ex(graphic, app), sheet, parts, 255);
}

// Grade test of one window: either position within it, or a crossing from before it to past it.
bool Within(int a, int b, int before, int past)
{
    return (before < a && a < past) || (before < b && b < past) || (a < before && b > past);
}
} // namespace

void CPitcher::Load()
{
    m_Sheet.LoadFile(String::FromASCII(SHEET));
    m_Animation.LoadFile(String::FromASCII("mini\\batting\\pitcher.ssa"));
    m_Frame = 0;
    m_Running = 0;
}

bool CPitcher::IsLoading()
{
    return m_Sheet.IsLoading() || m_Animation.IsLoading();
}

void CPitcher::Draw(CGraphic& graphic, IGameApp* app)
{
    DrawAnimation(graphic, app, m_Animation, m_Sheet, m_Frame, PITCHER_POINT);
}

void CBatter::Load()
{
    m_Sheet.LoadFile(String::FromASCII(SHEET));
    m_Animation.LoadFile(String::FromASCII("mini\\batting\\batter.ssa"));
    m_Stance = STANCE_WAIT;
    m_SwingFrame = 0;
}

bool CBatter::IsLoading()
{
    return m_Sheet.IsLoading() || m_Animation.IsLoading();
}

void CBatter::Draw(CGraphic& graphic, IGameApp* app)
{
    switch (m_Stance)
    {
    case STANCE_WAIT:
        graphic.DrawTexture(m_Sheet, POINT2DF{689, 257}, RECT2DI{0, 0, 151, 126}, POINT2DF{78, 121}, 255);
        break;
    case STANCE_READY:
        DrawAnimation(graphic, app, m_Animation, m_Sheet, 0, BATTER_POINT);
        break;
    default:
        DrawAnimation(graphic, app, m_Animation, m_Sheet, m_SwingFrame, BATTER_POINT);
        break;
    }
}

int CSceneBattingImpl::JudgeSwing(float previousX, float x)
{
    // Both positions become offsets from the batter's line. The windows lie inside one another, so
    // the narrowest is tested first, and their bounds are exclusive. From 660 to 670 the offsets
    // are -14 and -4: outside -3 to 3 but inside -5 to 5, grade 3. From 664 to 684 they are -10
    // and 10: neither is inside the first window, but the ball has crossed it, grade 4. Without
    // the crossing test a fast ball could jump over the best window.
    const int a = static_cast<int>(previousX) - BATTER_LINE;
    const int b = static_cast<int>(x) - BATTER_LINE;
    if (Within(a, b, -3, 3))
        return 4;
    if (Within(a, b, -5, 5))
        return 3;
    if (Within(a, b, -10, 8))
        return 2;
    if (Within(a, b, -20, 10))
        return 1;
    return 0;
}

void CSceneBattingImpl::Initialize(int mode)
{
    m_Mode = mode;
    // back() on an empty container is undefined, hence the test.
    if (m_pApp && !m_pApp->GetCursor().m_Mode.empty())
        m_pApp->GetCursor().m_Mode.back() = -1;
    m_Background.LoadFile(String::FromASCII("mini\\batting\\bg.bmp"));
    m_Sheet.LoadFile(String::FromASCII(SHEET));
    m_Pitcher.Load();
    m_Batter.Load();
    m_Ball.Load();
    LoadSound(m_PitchSound, "se\\mini\\batting\\se0130500.wav");
    LoadSound(m_MissSound, "se\\mini\\batting\\se0712500.wav");
    LoadSound(m_HitSounds[0], "se\\mini\\batting\\se1200300.wav");
    LoadSound(m_HitSounds[1], "se\\mini\\batting\\se1200100.wav");
    LoadSound(m_HitSounds[2], "se\\mini\\batting\\se1200100.wav");
    LoadSound(m_HitSounds[3], "se\\mini\\batting\\se1205250.wav");
    if (m_pApp)
    {
        CSystemData& settings = m_pApp->GetSystemData();
        // One bit a track: track 30 is bit 6 of byte 3. It is set as soon as the music is
        // requested, before it plays.
        settings.m_Record.bgmHeard[MUSIC_TRACK / 8] |= static_cast<std::uint8_t>(1u << (MUSIC_TRACK % 8));
        m_pApp->GetBGMPlayer().Load(MUSIC_TRACK);
    }
    ResetPlay(mode);
}

void CSceneBattingImpl::ResetPlay(int mode)
{
    m_Mode = mode;
    m_Score = 0;
    m_Chances = CHANCES;
    m_Countdown = 0;
    m_Grade = 0;
    m_First = m_Second = m_Third = 0;
    m_BatterRunning = 0;
    m_Result = 0;
    PreparePitch();
    // Has to follow PreparePitch, which sets the waiting state; otherwise the pitch would begin
    // before Start is called.
    m_GameState = BATTINGSTATE_IDLE;
}

void CSceneBattingImpl::Start()
{
    // Takes the state from idle to waiting. Score, chances and bases stay as they are, so a fresh
    // play needs ResetPlay first.
    PreparePitch();
    if (m_pApp)
        m_pApp->GetBGMPlayer().Play(-1, true);
}

bool CSceneBattingImpl::IsLoading()
{
    if (m_Background.IsLoading() || m_Sheet.IsLoading() || m_Ball.m_Sheet.IsLoading() ||
        m_Batter.IsLoading() || m_Pitcher.IsLoading())
        return true;
    if (m_PitchSound.IsLoading() || m_MissSound.IsLoading())
        return true;
    for (CSoundObject& sound : m_HitSounds)
        if (sound.IsLoading())
            return true;
    return false;
}

void CSceneBattingImpl::PreparePitch()
{
    m_StateFrame = 0;
    m_Grade = 0;
    m_GameState = BATTINGSTATE_WAIT;
    // Set here but counted down only in the result state.
    m_Countdown = RESULT_FRAMES;
    m_Pitcher.m_Running = 0;
    m_Pitcher.m_Frame = 0;
    m_Batter.m_Stance = CBatter::STANCE_WAIT;
    m_Batter.m_SwingFrame = 0;
    // Reset empties the program, so it comes before the new steps are added.
    m_Ball.Reset();
    AddPitchSteps();
    Trace("pitch", {m_Score, m_Chances});
}

void CSceneBattingImpl::AddPitchSteps()
{
    CBall& ball = m_Ball;
    // The play is about to end at this score, so the ball gets no program.
    if (m_Score >= 10)
        return;
    const int pair = m_Score / 2; // scores 2 and 3, 4 and 5 ... share a pitch
    if (m_Mode == 0)
    {
        switch (pair)
        {
        case 0:
            ball.AddSpeed(5.0f, 10);
            break;
        case 1:
            ball.AddSpeed(10.0f, 0);
            break;
        case 2:
            ball.AddSpeed(5.0f, 0);
            // Shrinking, waiting and growing take about 80 frames. At 5 pixels a frame that brings
            // the ball from x 194 to about 600, so it has its full size again shortly before the
            // line at 674.
            ball.AddScale(0.1f);
            ball.AddNoting(60);
            ball.AddScale(1.0f);
            break;
        case 3:
            ball.AddSpeed(5.0f, 0);
            ball.AddNoting(30);
            ball.AddSpeed(10.0f, 10);
            break;
        default:
            ball.AddSpeed(10.0f, 10);
            // The targets are absolute angles, each a full turn beyond the last, so every rotation
            // is one closed loop. At 10 pixels a frame for 60 frames its radius is about 95: the
            // ball rises from y 233 to about 42 and comes back. A faster or longer loop could take
            // it above y 0, which ends the pitch.
            ball.AddRotate(TWO_PI, 60);
            ball.AddNoting(20);
            ball.AddRotate(FOUR_PI, 60);
            ball.AddNoting(20);
            ball.AddRotate(SIX_PI, 60);
            break;
        }
        return;
    }
    // In any other mode the ball has no steps and flies straight at Reset's speed of 5.
    if (m_Mode != 1)
        return;
    switch (pair)
    {
    case 0:
        if (m_Score == 0)
            ball.AddSpeed(5.0f, 0);
        else
            ball.AddSpeed(10.0f, 10);
        break;
    case 1:
        ball.AddSpeed(5.0f, 10);
        ball.AddNoting(GetRandomRange(40, 20));
        ball.AddRotate(TWO_PI, 10);
        ball.AddSpeed(10.0f, 0);
        break;
    case 2:
    {
        const int n = GetRandomRange(50, 10);
        ball.AddSpeed(5.0f, 0);
        ball.AddNoting(n);
        ball.AddSpeed(15.0f, 10);
        break;
    }
    case 3:
    {
        const int n = GetRandomRange(100, 60);
        ball.AddSpeed(20.0f, 20);
        // The ball gathers speed first, then stands in mid-flight; the stop gives back the 20 it
        // had, and the next step brings it down to 5.
        ball.AddStop(n);
        ball.AddSpeed(5.0f, 0);
        break;
    }
    default:
    {
        ball.AddSpeed(10.0f, 0);
        const int n = GetRandomRange(100, 60);
        const int d = GetRandomRange(-30, -200);
        ball.AddNoting(n);
        // A negative d puts the ball back to the left, so it covers that stretch again.
        ball.AddWarp(static_cast<float>(d), 0);
        break;
    }
    }
}

void CSceneBattingImpl::CountPitch()
{
    // Traced before the pitch is counted, so the numbers are those the pitch was thrown at.
    Trace("count", {m_Score, m_Chances});
    if (m_Grade <= 0)
    {
        m_BatterRunning = 0;
        // A miss also clears the bases, so runners only score through hits in a row. A pitch
        // without a swing comes here too, as its grade is still 0.
        m_First = m_Second = m_Third = 0;
        --m_Chances;
        return;
    }
    m_BatterRunning = 1;
    int runs = 0;
    // Each pass moves everyone on by one base, third base first so that no runner is overwritten.
    // The batter enters on the first pass only. With a runner on first, grade 2 leaves runners on
    // second and third and no run; with all bases full, grade 4 gives four runs.
    for (int i = 0; i < m_Grade; ++i)
    {
        if (m_Third)
            ++runs;
        m_Third = m_Second;
        m_Second = m_First;
        m_First = m_BatterRunning;
        m_BatterRunning = 0;
    }
    m_Score += runs;
}

void CSceneBattingImpl::Update(bool leftPushed)
{
    switch (m_GameState)
    {
    case BATTINGSTATE_WAIT:
        // Clicks during the wait are not looked at, so they do not use up the swing.
        if (m_StateFrame == WAIT_FRAMES)
        {
            m_Pitcher.m_Running = 1;
            m_Batter.m_Stance = CBatter::STANCE_READY;
            m_GameState = BATTINGSTATE_PITCH;
            m_StateFrame = 0;
        }
        break;
    case BATTINGSTATE_PITCH:
        // The pitcher's frame keeps counting past this value, so the ball is thrown once a pitch.
        if (m_Pitcher.m_Frame == THROW_FRAME)
        {
            m_PitchSound.Play(1);
            m_Ball.Throw(THROW_POINT);
            Trace("throw");
        }
        // The stance allows one swing a pitch. A click before the throw uses it up as well: the
        // ball still stands at x 0, far outside the windows, and the grade is 0.
        if (m_Batter.m_Stance != CBatter::STANCE_SWING && leftPushed)
        {
            m_Batter.m_Stance = CBatter::STANCE_SWING;
            m_Grade = JudgeSwing(m_Ball.GetPreviousX(), m_Ball.GetX());
            Trace("swing", {m_Grade});
            if (m_Grade == 0)
            {
                m_MissSound.Play(1);
            }
            else
            {
                // Grades 1 to 4 use sounds 0 to 3; grade 0 must not get here, as the index would
                // be -1.
                m_HitSounds[m_Grade - 1].Play(1);
                m_Ball.Hit(m_Grade);
            }
        }
        // A ball that was not hit leaves on the right, a hit one over the top, since hits fly to
        // the left. At grade 3 it rises about 5.2 pixels a frame, some 45 frames from y 233.
        if (m_Ball.IsInFlight() &&
            (static_cast<int>(m_Ball.GetX()) > 800 || static_cast<int>(m_Ball.GetY()) < 0))
        {
            m_GameState = BATTINGSTATE_RESULT;
            m_StateFrame = 0;
        }
        break;
    case BATTINGSTATE_RESULT:
        // The ball keeps flying meanwhile; 60 updates count down and the next one counts the
        // pitch.
        if (m_Countdown > 0)
        {
            --m_Countdown;
            break;
        }
        // The order matters: PreparePitch clears the grade and chooses the next program by the new
        // score.
        CountPitch();
        PreparePitch();
        // One pitch either costs a chance or may add runs, so both ends cannot come together. Each
        // end replaces the waiting state that PreparePitch has just set.
        if (m_Chances == 0)
        {
            m_Result = 0;
            if (m_pScene)
                m_pScene->SetFailed();
            m_GameState = BATTINGSTATE_IDLE;
            m_StateFrame = 0;
            if (m_pApp)
                m_pApp->GetBGMPlayer().Stop();
        }
        else if (m_Score >= 10)
        {
            m_Result = 1;
            if (m_pScene)
                m_pScene->SetCleared();
            m_GameState = BATTINGSTATE_IDLE;
            m_StateFrame = 0;
            if (m_pApp)
                m_pApp->GetBGMPlayer().Stop();
        }
        break;
    default:
        break;
    }
    ++m_StateFrame;
    if (m_Pitcher.m_Running)
        ++m_Pitcher.m_Frame;
    if (m_Batter.m_Stance == CBatter::STANCE_SWING)
        ++m_Batter.m_SwingFrame;
    // The ball moves last, so a swing is judged on the positions of the frame before, and a ball
    // thrown in this call already makes its first move.
    m_Ball.Update();
}

void CSceneBattingImpl::Draw(CGraphic& graphic)
{
    graphic.DrawTexture(m_Background, POINT2DF{400, 300}, RECT2DI{0, 0, 800, 600}, POINT2DF{400, 300}, 255);
    m_Pitcher.Draw(graphic, m_pApp);
    m_Batter.Draw(graphic, m_pApp);
    m_Ball.Draw(graphic);
    const unsigned char bases[3] = {m_First, m_Second, m_Third};
    for (int i = 0; i < 3; ++i)
        if (bases[i])
            graphic.DrawTexture(m_Sheet, BASE_POINTS[i], RECT2DI{0, 252, 69, 76}, POINT2DF{34, 38}, 255);
    for (int i = 0; i < m_Chances && i < CHANCES; ++i)
        graphic.DrawTexture(m_Sheet, CHANCE_POINTS[i], RECT2DI{69, 252, 74, 74}, POINT2DF{37, 37}, 255);
    RECT2DI digits[11];
    for (int d = 0; d < 10; ++d)
        digits[d] = RECT2DI{64 * (d % 5), 372 + 64 * (d / 5), 64, 64};
    digits[10] = RECT2DI{0, 0, 0, 0}; // the score is never negative
    graphic.DrawNumber(m_Sheet, POINT2DF{700, 495}, digits, m_Score, 2, CGraphic::NUMBERALIGN_RIGHT);
}

void CSceneBattingImpl::Trace(const char* word, std::initializer_list<int> numbers) const
{
    // Without a scene, events are dropped.
    if (m_pScene)
        m_pScene->Trace(word, numbers);
}
