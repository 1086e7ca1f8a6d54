/*
 * Runs a climbing minigame: one object holds the climber's state machine, a second ties him to the
 * hazard managers, the view and the application, and the scene class forwards its calls to the
 * second. Each frame reads the mouse, commands the climber, tests the hazards against his hit
 * boxes, reports a win or loss, then moves the climber before the walls, windows, falling objects
 * and clouds. They share one view, whose height the climber raises and whose count of built rows
 * paces the hazards. Initialize comes first, then at least one Update before Start, because it
 * builds the opening rows.
 */
#include "game/minigame/climber/CSceneClimber.h"

#include "game/app/save/CSystemData.h"
#include "game/app/scene/IGameApp.h"
#include "game/story/records/MinigameRecords.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Graphic/DrawSSA.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Sound/CBGMPlayer.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cmath>

using namespace Vexa;

namespace
{
const char* const SHEET_FILE = "mini\\crazy\\Parts.png";
const char* const EXPLANATION = "mini\\crazy\\setumei.bmp";
const char* const ANIMATION_FILES[4] = {"mini\\crazy\\ClimberClimbL.ssa", "mini\\crazy\\ClimberClimbR.ssa",
                                        "mini\\crazy\\ClimberTraverseL.ssa",
                                        "mini\\crazy\\ClimberTraverseR.ssa"};
// Indexed by the cause TestHazards returns, so the order here, the numbers there and the picture
// choice in FigureX must change together.
const char* const FALL_SOUND_FILES[CClimber::CAUSES] = {
    "se\\mini\\crazy\\se0712800.wav", "se\\mini\\crazy\\se0616900.wav", "se\\mini\\crazy\\se3210650.wav",
    "se\\mini\\crazy\\se0708550.wav", "se\\mini\\crazy\\se0707850.wav"};

constexpr RECT2DI IMPACT{647, 0, 130, 140};
constexpr POINT2DF IMPACT_CENTRE{65, 15};
constexpr POINT2DF FIGURE_CENTRE{62, 138};
constexpr RECT2DI ARROW{60, 690, 60, 60};
constexpr POINT2DF ARROW_CENTRE{30, 55};
constexpr RECT2DI LIFE_ICON{0, 690, 60, 60};
constexpr POINT2DF LIFE_CENTRE{30, 50};
constexpr float SCALE = 0.8f;

// The source x of the falling figure of a cause.
int FigureX(int cause, int frameCount)
{
    // Cause 3 flickers between two pictures for ten frames: 2, 3, 6, 7 and 10 take x 512, the
    // others 384. After that it stays on 384.
    if (cause == 3)
        return frameCount <= 10 && frameCount % 4 >= 2 ? 512 : 384;
    if (cause == 4)
        return 0;
    return 128 * cause;
}
} // namespace

// ---- the climber

void CClimber::Initialize()
{
    m_Sheet.LoadFile(String::FromASCII(SHEET_FILE));
    CSpriteSSA* animations[4] = {&m_ClimbLeft, &m_ClimbRight, &m_TraverseLeft, &m_TraverseRight};
    for (int i = 0; i < 4; ++i)
        animations[i]->LoadFile(String::FromASCII(ANIMATION_FILES[i]));
    for (int i = 0; i < CAUSES; ++i)
        m_FallSounds[i].Load(SOUNDTYPE_SE, String::FromASCII(FALL_SOUND_FILES[i]), false);
    m_State = CLIMBERSTATE_ENTER;
    m_Column = 3;
    m_X = 440.0f;
    m_Y = m_EnterStepY = -150.0f;
    m_SavedX = 440.0f;
    m_SavedY = 100.0f;
    m_Cause = 0;
    m_FallX = m_FallY = 0.0f;
    m_FrameCount = 0;
    m_Lives = 3;
    m_Invulnerable = 0;
    m_Hand = false;
    m_AtTop = false;
    m_Fade = 255;
}

bool CClimber::IsLoading()
{
    if (m_Sheet.IsLoading() || m_ClimbLeft.IsLoading() || m_ClimbRight.IsLoading() ||
        m_TraverseLeft.IsLoading() || m_TraverseRight.IsLoading())
        return true;
    for (CSoundObject& sound : m_FallSounds)
        if (sound.IsLoading())
            return true;
    return false;
}

// The state picks climbing or sideways pictures and m_Hand picks the side. Update takes the length
// from here before Step runs, so a move lasts as long as its animation.
CSpriteSSA& CClimber::CurrentAnimation()
{
    if (m_State == CLIMBERSTATE_TRAVERSE || m_State == CLIMBERSTATE_GOAL)
        return m_Hand ? m_TraverseLeft : m_TraverseRight;
    return m_Hand ? m_ClimbLeft : m_ClimbRight;
}

void CClimber::Update(CClimbView& view)
{
    Step(view, CurrentAnimation().GetLength());
}

// Spreads one column of 80 pixels over the animation: a length of 20 gives 4 pixels a frame. Step
// has already raised the length to at least 1, or this would divide by zero.
void CClimber::Traverse(int length)
{
    m_X += (m_Hand ? -80.0f : 80.0f) / static_cast<float>(length);
}

bool CClimber::EndTraverse(int length)
{
    if (m_FrameCount < length)
        return false;
    // The column changes only when the move ends, and x is then taken from it, so rounding errors
    // of the float steps do not add up over many moves.
    m_Column += m_Hand ? -1 : 1;
    m_X = climber::ColumnX(m_Column);
    m_FrameCount = 0;
    return true;
}

void CClimber::Step(CClimbView& view, int length)
{
    // Moves run in float and land on the grid when they end, so that no animation length leaves the
    // climber between rows or columns; a length below one frame counts as one.
    const int L = std::max(1, length);
    const float step = 50.0f / static_cast<float>(L);
    ++m_FrameCount;
    if (m_Invulnerable > 0)
        --m_Invulnerable;
    switch (m_State)
    {
    case CLIMBERSTATE_ENTER:
        m_Y += step;
        if (m_FrameCount >= L)
        {
            m_FrameCount = 0;
            m_Hand = !m_Hand;
            // Each step lands exactly 50 above where it began: -100, -50, 0, 50 and 100. The fifth
            // one ends the climb-in, and only then can Command take effect.
            m_Y = m_EnterStepY = m_EnterStepY + 50.0f;
            if (m_Y >= 100.0f)
            {
                m_Y = 100.0f;
                m_State = CLIMBERSTATE_IDLE;
            }
        }
        break;
    case CLIMBERSTATE_CLIMB:
        m_Y += step;
        // The view starts to rise once his feet are at screen y 500 or less, and by the same step,
        // so he keeps his place on the screen. At the goal height it stops, and from there he
        // climbs up the screen instead.
        if (view.ScreenY(m_Y) <= 500.0f && view.m_Height < view.m_GoalHeight)
            view.m_Height = std::min(view.m_GoalHeight, view.m_Height + step);
        if (m_FrameCount >= L)
        {
            m_Hand = !m_Hand;
            m_State = CLIMBERSTATE_IDLE;
            m_FrameCount = 0;
            m_Y = m_SavedY + 50.0f;
            // With the view at its limit H the sum is H + 359.6, so the first row at or above that
            // height sets the flag. Command then refuses to climb further, while sideways moves
            // stay possible.
            if (view.m_Height >= view.m_GoalHeight && view.m_Height + 600.0f - 130.0f - 110.4f <= m_Y)
                m_AtTop = true;
        }
        break;
    case CLIMBERSTATE_TRAVERSE:
        Traverse(L);
        if (EndTraverse(L))
            m_State = CLIMBERSTATE_IDLE;
        break;
    case CLIMBERSTATE_FALL:
        if (m_FrameCount > 10)
            m_Y -= 10.0f;
        // The life is taken when he has dropped out of sight, not at the hit. The 180 invulnerable
        // frames also start here, so they cover the respawn.
        if (view.ScreenY(m_Y) - 88.0f > 600.0f)
        {
            --m_Lives;
            m_Invulnerable = 180;
            m_FrameCount = 0;
            m_State = m_Lives > 0 ? CLIMBERSTATE_RESPAWN : CLIMBERSTATE_OUT;
        }
        break;
    case CLIMBERSTATE_RESPAWN:
        m_X = m_SavedX;
        m_Y = m_SavedY;
        // Only the position was saved, so the column is worked out from it: 440 lies 240 right of
        // column 0, and 240 / 80 gives column 3. Truncating instead of rounding could turn a tiny
        // float error into the column below.
        m_Column = static_cast<int>(std::lround((m_SavedX - climber::ColumnX(0)) / 80.0f));
        m_State = CLIMBERSTATE_IDLE;
        m_FrameCount = 0;
        break;
    case CLIMBERSTATE_GOAL:
        // He walks to column 2 one column at a time, two moves from column 4, and fades only
        // there. After ten frames of standing, 4 a frame takes 64 frames from 255 to 0.
        if (m_Column != 2)
        {
            m_Hand = m_Column > 2;
            Traverse(L);
            EndTraverse(L);
        }
        else if (m_FrameCount > 10)
            m_Fade = std::max(0, m_Fade - 4);
        break;
    default:
        break;
    }
}

// Anything within 50 pixels to either side counts as up, even below him. At x 440, cursors from
// 390 to 490 mean up, 389 left and 491 right.
int CClimber::GetSide(int cursorX) const
{
    const float x = static_cast<float>(cursorX);
    if (x < m_X - 50.0f)
        return SIDE_LEFT;
    if (x > m_X + 50.0f)
        return SIDE_RIGHT;
    return SIDE_UP;
}

// Works only from rest, so a held button cannot redirect a move under way.
void CClimber::Command(int side)
{
    if (m_State != CLIMBERSTATE_IDLE)
        return;
    if (side == SIDE_UP && m_AtTop)
        return;
    // Stored before the state changes, because a climb lands 50 above this height and a fall
    // returns him to this point.
    m_SavedX = m_X;
    m_SavedY = m_Y;
    if (side == SIDE_UP)
        m_State = CLIMBERSTATE_CLIMB;
    else if (side == SIDE_LEFT && m_Column > 0)
    {
        // Columns run from 0 to 5, so a left move needs a column above 0 and a right move one of
        // at most 4. At an edge the state stays idle.
        m_Hand = true;
        m_State = CLIMBERSTATE_TRAVERSE;
    }
    else if (side == SIDE_RIGHT && m_Column <= 4)
    {
        m_Hand = false;
        m_State = CLIMBERSTATE_TRAVERSE;
    }
    else
        return;
    m_FrameCount = 0;
    if (m_pTrace)
        m_pTrace->Trace("move", {side, m_Column, static_cast<int>(m_Y)});
}

RECT2DF CClimber::GetHitBox(int kind) const
{
    if (kind == HITBOX_HEAD)
        return RECT2DF{m_X - 10.0f, m_Y + 83.0f, 20.0f, 2.0f};
    if (kind == HITBOX_HAND)
    {
        // During a climb the hand box stays where the move began, although the feet already rise,
        // so it reaches the next row only when the move ends. With the right hand at x 440 and y
        // 100 it is centred on 460 and 154.4.
        const bool climbing = m_State == CLIMBERSTATE_CLIMB;
        const float px = climbing ? m_SavedX : m_X;
        const float py = climbing ? m_SavedY : m_Y;
        const float x = px + (m_Hand ? -25.0f : 25.0f) * SCALE;
        const float y = py + 54.4f;
        return RECT2DF{x - 1.0f, y - 1.0f, 2.0f, 2.0f};
    }
    return RECT2DF{m_X - 17.6f, m_Y + 22.4f, 36.0f, 64.0f};
}

void CClimber::KnockOff(int cause)
{
    m_Cause = cause;
    if (cause >= 0 && cause < CAUSES)
        m_FallSounds[cause].Play(1);
    // A move under way keeps the point where it began as the respawn point.
    if (m_State != CLIMBERSTATE_CLIMB && m_State != CLIMBERSTATE_TRAVERSE)
    {
        m_SavedX = m_X;
        m_SavedY = m_Y;
    }
    // Kept apart from m_X and m_Y because the impact picture stays at this point while the figure
    // drops.
    m_FallX = m_X;
    m_FallY = m_Y;
    m_State = CLIMBERSTATE_FALL;
    m_FrameCount = 0;
    if (m_pTrace)
        m_pTrace->Trace("knock", {cause, m_Lives - 1}); // the lives this fall leaves
}

void CClimber::Draw(CGraphic& graphic, const CClimbView& view)
{
    const POINT2DF at{m_X, view.ScreenY(m_Y)};
    const int alpha = m_Invulnerable > 0 ? 128 : 255;
    auto* ex = dynamic_cast<CGraphicEx*>(&graphic);
    auto animate = [&](CSpriteSSA& sprite, int time, int a)
    {
        if (!ex)
            return;
        SSAPARTSTATELIST parts;
        sprite.GetPartsAtTime(time, parts, false);
        DrawSSAScale(POINT2DF{SCALE, SCALE}, at, m_Sheet, *ex, parts, a);
    };
    switch (m_State)
    {
    case CLIMBERSTATE_IDLE:
        animate(CurrentAnimation(), 0, alpha);
        break;
    case CLIMBERSTATE_ENTER:
        animate(CurrentAnimation(), m_FrameCount, 255);
        break;
    case CLIMBERSTATE_CLIMB:
    case CLIMBERSTATE_TRAVERSE:
        animate(CurrentAnimation(), m_FrameCount, alpha);
        break;
    case CLIMBERSTATE_FALL:
        if (m_FrameCount > 10 && m_Cause >= 1 && m_Cause <= 3)
            graphic.DrawTextureScaled(m_Sheet, POINT2DF{m_FallX, view.ScreenY(m_FallY) - 42.4f}, IMPACT,
                                      IMPACT_CENTRE, 255, SIZE2DF{SCALE, SCALE});
        graphic.DrawTextureScaled(m_Sheet, at, RECT2DI{FigureX(m_Cause, m_FrameCount), 301, 128, 148},
                                  FIGURE_CENTRE, 255, SIZE2DF{SCALE, SCALE});
        break;
    case CLIMBERSTATE_GOAL:
        animate(CurrentAnimation(), m_Column == 2 ? 0 : m_FrameCount, m_Fade);
        break;
    default:
        break;
    }
}

// ---- the game object

void CSceneClimberImpl::Initialize(const boost::shared_ptr<ISceneInput>& input)
{
    if (m_pApp)
    {
        if (!m_pApp->GetCursor().m_Mode.empty())
            m_pApp->GetCursor().m_Mode.back() = -1;
        // One bit per track, eight to a byte: track 37 sets bit 5 of byte 4 and leaves the other
        // bits as they were.
        m_pApp->GetSystemData().m_Record.bgmHeard[MUSIC_TRACK / 8] |=
            static_cast<std::uint8_t>(1u << (MUSIC_TRACK % 8));
        m_pApp->GetBGMPlayer().Load(MUSIC_TRACK);
    }
    const auto* climberInput = dynamic_cast<const CSceneClimberInput*>(input.get());
    // No input, or one of another type, gives mode 0. Only mode 1 selects the harder falling
    // objects.
    m_Mode = climberInput ? climberInput->m_Mode : 0;
    m_Sheet.LoadFile(String::FromASCII(SHEET_FILE));
    if (m_pScene)
        m_pScene->m_StartCaption.m_StartCount = START_COUNTDOWN; // he climbs in during the caption's wait
    m_IsCleared = false;
    m_Phase = CLIMBERPHASE_IDLE;
    m_ArrowShown = false;
    m_BlinkCountdown = 0;
    m_View.Initialize();
    m_Climber.m_pTrace = m_pScene;
    m_Climber.Initialize();
    m_Windows.m_pTrace = m_Walls.m_pTrace = m_Falls.m_pTrace = m_Clouds.m_pTrace = m_pScene;
    m_Windows.Initialize();
    m_Walls.Initialize();
    m_Falls.Initialize(m_Mode == 1);
    m_Clouds.Initialize();
}

void CSceneClimberImpl::Start()
{
    if (m_pApp)
        m_pApp->GetBGMPlayer().Play(-1, true);
    // Update already moves the climber before this phase, so the climb-in plays, but commands,
    // hazard tests and results wait for it.
    m_Phase = CLIMBERPHASE_PLAY;
    m_ArrowShown = true;
    m_Windows.Start();
    m_Falls.Start();
}

bool CSceneClimberImpl::IsLoading()
{
    return m_Sheet.IsLoading() || m_View.m_Background.IsLoading() || m_Climber.IsLoading() ||
           m_Windows.IsLoading() || m_Walls.IsLoading() || m_Falls.IsLoading() || m_Clouds.IsLoading();
}

// The order decides which cause wins when several overlap. Returning at the first hit matters,
// because the water, wall, falling object and bolt tests also mark or remove what they hit, and
// later hazards must stay untouched.
int CSceneClimberImpl::TestHazards()
{
    if (m_Windows.IsHit(m_Climber.GetHitBox(CClimber::HITBOX_HAND)))
        return 0;
    if (m_Windows.IsWaterHit(m_Climber.GetHitBox(CClimber::HITBOX_HEAD)))
        return 2;
    if (m_Walls.IsHit(m_Climber.GetHitBox(CClimber::HITBOX_HAND)))
        return 4;
    if (m_Falls.IsHit(m_Climber.GetHitBox(CClimber::HITBOX_HEAD)))
        return 1;
    if (m_Clouds.IsHit(m_Climber.GetHitBox(CClimber::HITBOX_BODY)))
        return 3;
    return -1;
}

void CSceneClimberImpl::Update()
{
    if (m_pApp)
    {
        m_CursorX = m_pApp->GetMouse().GetX();
        m_CursorY = m_pApp->GetMouse().GetY();
    }
    m_CursorSide = m_Climber.GetSide(m_CursorX);
    if (m_BlinkCountdown > 0)
        --m_BlinkCountdown;
    if (m_Phase == CLIMBERPHASE_PLAY)
    {
        // Any held time counts, not just a fresh press, so holding the button chains one move
        // after another.
        if (m_pApp && m_pApp->GetMouse().GetButtonState(0).heldFrames != 0)
            m_Climber.Command(m_CursorSide);
        if (m_HazardsOn && !m_Climber.IsFalling() && m_Climber.m_State != CLIMBERSTATE_GOAL &&
            m_Climber.m_Invulnerable == 0)
        {
            const int cause = TestHazards();
            if (cause >= 0)
                m_Climber.KnockOff(cause);
        }
        // Read before the climber's own update, because RESPAWN lasts a single step and would
        // otherwise be gone before the icon could start to blink.
        const int state = m_Climber.m_State;
        if ((state == CLIMBERSTATE_RESPAWN || state == CLIMBERSTATE_OUT) && m_BlinkCountdown == 0)
            m_BlinkCountdown = BLINK_FRAMES;
        if (state == CLIMBERSTATE_OUT)
        {
            if (m_pApp)
                m_pApp->GetBGMPlayer().Stop();
            m_IsCleared = false;
            if (m_pScene)
                m_pScene->SetFailed();
            m_Phase = CLIMBERPHASE_FAILED;
        }
        else if (state == CLIMBERSTATE_GOAL && m_Climber.m_Column == 2)
        {
            if (m_pApp)
                m_pApp->GetBGMPlayer().Stop();
            // The win is reported as soon as he stands in column 2. The new phase keeps this from
            // running twice, while the climber's update goes on below and fades him out.
            m_IsCleared = true;
            if (m_pScene)
                m_pScene->SetCleared();
            m_Phase = CLIMBERPHASE_CLEARED;
        }
    }
    // The climber goes first because he may raise the view, and the managers below then work with
    // this frame's height.
    m_Climber.Update(m_View);
    if (m_Climber.m_State == CLIMBERSTATE_IDLE &&
        m_Windows.IsGoal(m_View, m_Climber.GetHitBox(CClimber::HITBOX_HAND)))
    {
        m_Climber.m_State = CLIMBERSTATE_GOAL;
        m_Climber.m_FrameCount = 0;
        m_Clouds.m_LightningOff = true;
        m_ArrowShown = false;
        if (m_pScene)
            m_pScene->Trace("goal");
    }
    // The walls come before the windows, which raise the row count, so a new window row gets its
    // wall patches one frame later.
    m_Walls.Update(m_View);
    m_Windows.Update(m_View);
    m_Falls.Update(m_View);
    m_Clouds.Update(m_View, m_Climber.m_X, m_Climber.m_Y);
}

void CSceneClimberImpl::Draw(CGraphic& graphic)
{
    // The background repeats every 600 pixels: the rows below the seam first, then the rest under them.
    const float a = std::fmod(m_View.m_Height, 600.0f);
    // At height 150 the split is at 450: picture rows 450 to 599 fill the top 150 pixels, and rows
    // 0 to 449 follow from y 150. At height 0 the split is 600 and one draw is enough.
    const int c = static_cast<int>(600.0f - a);
    if (c < 600)
        graphic.DrawTexture(m_View.m_Background, POINT2DF{0, 0}, RECT2DI{0, c, 800, 600 - c}, POINT2DF{0, 0},
                            255);
    graphic.DrawTexture(m_View.m_Background, POINT2DF{0, a}, RECT2DI{0, 0, 800, c}, POINT2DF{0, 0}, 255);
    // Later draws cover earlier ones: loosened rock shows over the windows but behind the climber,
    // while falling objects, clouds and bolts pass in front of him.
    m_Walls.DrawWalls(graphic, m_View);
    m_Windows.DrawWindows(graphic, m_View);
    m_Windows.DrawWater(graphic, m_View);
    m_Walls.DrawRock(graphic, m_View);
    m_Climber.Draw(graphic, m_View);
    m_Falls.Draw(graphic, m_View);
    m_Clouds.DrawClouds(graphic, m_View);
    m_Clouds.DrawBolts(graphic, m_View);
    if (m_ArrowShown)
    {
        const float angle = m_CursorSide == 1 ? 1.5707964f : m_CursorSide == 2 ? -1.5707964f : 0.0f;
        graphic.DrawTextureRotated(m_Sheet,
                                   POINT2DF{static_cast<float>(m_CursorX), static_cast<float>(m_CursorY)},
                                   ARROW, ARROW_CENTRE, 255, angle, VECTOR3DF{0, 0, 1});
    }
    const int lives = std::max(0, m_Climber.m_Lives);
    for (int i = 0; i < lives; ++i)
        graphic.DrawTexture(m_Sheet, POINT2DF{static_cast<float>(775 - 40 * i), 50}, LIFE_ICON, LIFE_CENTRE,
                            255);
    // This slot is the one just emptied: with two lives left the icons stand at 775 and 735, and
    // the lost one blinks at 695.
    if (IsBlinkShown(m_BlinkCountdown))
        graphic.DrawTexture(m_Sheet, POINT2DF{static_cast<float>(775 - 40 * lives), 50}, LIFE_ICON,
                            LIFE_CENTRE, 255);
}

// ---- the scene

CSceneClimber::CSceneClimber() : m_pImpl(boost::make_shared<CSceneClimberImpl>()) {}

void CSceneClimber::InitializeGame(const boost::shared_ptr<ISceneInput>& input)
{
    // Both pointers must be set before Initialize, which hands the scene on as trace target and
    // reaches the music and save record through the application.
    m_pImpl->m_pApp = m_pApp;
    m_pImpl->m_pScene = this;
    m_pImpl->Initialize(input);
}

void CSceneClimber::MakeOutput(boost::shared_ptr<ISceneOutput>& output)
{
    auto result = boost::make_shared<CSceneClimberOutput>();
    // The flag stays false until the climber stands in the goal column, so leaving earlier gives
    // 0.
    result->m_IsCleared = m_pImpl->m_IsCleared ? 1 : 0;
    output = result;
}

void CSceneClimber::UpdateGame()
{
    m_pImpl->Update();
}

void CSceneClimber::DrawGame(CGraphic& graphic)
{
    m_pImpl->Draw(graphic);
}

void CSceneClimber::StartGame()
{
    m_pImpl->Start();
}

mstring CSceneClimber::GetExplanationFileName()
{
    return String::FromASCII(EXPLANATION);
}

bool CSceneClimber::IsGameLoading()
{
    return m_pImpl->IsLoading();
}
