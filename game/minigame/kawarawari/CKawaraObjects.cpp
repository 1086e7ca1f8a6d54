/*
 * Runs the three moving objects of the tile-breaking game. A stack is driven by one fall counter:
 * as long as it is whole it draws one model at that height, and after Break it draws halves and
 * dust at their own offsets from the same, still falling, height. The striker pairs a rising
 * height with a small swing state machine whose scale moves the hit line. The counters advance
 * once per Update, so speeds and durations are in updates. Each object needs Load before it is
 * drawn, and a stack needs Break before it can ever be done.
 */
#include "game/minigame/kawarawari/CKawaraObjects.h"

#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/DrawSSA.h"
#include "vexa/Graphic/LIGHTINFO.h"

#include <cmath>

namespace
{
const char* const JUMPMAN_SHEET = "mini\\Kawarawari\\Parts02.png";
const char* const JUMPMAN_ANIMATION = "mini\\Kawarawari\\JumpMan.ssa";
const char* const STACK_WHOLE = "mini\\Kawarawari\\kawaraAll.lwo";
const char* const STACK_SHADING = "mini\\Kawarawari\\shadow.bmp";
const char* const STACK_HALVES[CKawaraStack::PIECES] = {
    "mini\\Kawarawari\\kawaraWareLD.lwo", "mini\\Kawarawari\\kawaraWareLF.lwo",
    "mini\\Kawarawari\\kawaraWareRD.lwo", "mini\\Kawarawari\\kawaraWareRF.lwo"};
const char* const STACK_DUST[CKawaraStack::PIECES] = {
    "mini\\Kawarawari\\kawaraKona1.lwo", "mini\\Kawarawari\\kawaraKona2.lwo",
    "mini\\Kawarawari\\kawaraKona3.lwo", "mini\\Kawarawari\\kawaraKona4.lwo"};
const char* const STRIKER_SHEET = "mini\\Kawarawari\\Parts01.png";

constexpr float FULL_TURN = 6.2831855f;
// CSceneKawarawariImpl::MakeStack sets the same fall again with its own 120, so a change of the
// fall has to be made in both places.
constexpr int FALL_FRAMES = 120;
constexpr int FADE_FRAMES = 60;
constexpr int FLY_BEFORE_FADE = 30;
const Vexa::VECTOR3DF STACK_SCALE{30.45f, 35.0f, 35.0f};
const Vexa::VECTOR3DF SPIN_AXIS{1.0f, 0.0f, 0.0f};

const Vexa::RECT2DI HAND{0, 492, 640, 288};
const Vexa::RECT2DI WRIST{644, 510, 106, 270};

// Start offsets of the four halves; the sign pair places each half's direction away from the middle
// (x) and forward or back (z).
struct HALFSTART
{
    float x, z;
    int xBase, zBase; // added to (word mod 900)
};
// The random part is 0 to 899, so a base of -1000 gives -1000 to -101 and a base of 100 gives 100
// to 999. No component can be 0, which keeps the halves apart and gives Normalise a usable length.
constexpr HALFSTART HALF_STARTS[CKawaraStack::PIECES] = {
    {-140.0f, 150.0f, -1000, 100},
    {-120.0f, -120.0f, -1000, -1000},
    {140.0f, 150.0f, 100, 100},
    {120.0f, -120.0f, 100, -1000},
};

// Stores the direction at length 1, so that speed alone decides how far a piece moves per update.
// The vector must not be all zero, or the divisions have no valid result.
void Normalise(KAWARAPIECE& piece, float x, float y, float z)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    piece.dx = x / length;
    piece.dy = y / length;
    piece.dz = z / length;
}

// The random step count is the number of updates for one full turn, so pieces with fewer steps
// spin faster.
void StartSpin(KAWARAPIECE& piece)
{
    piece.spin = {0.0f, FULL_TURN, 30 + Vexa::GetRandom(30), 0};
    piece.turns = 0;
}

// Moves the offset along the direction and advances the angle. The counter wraps when it reaches
// its step count, and as a full turn looks the same as angle 0, the wrap doesn't show.
void Fly(KAWARAPIECE& piece)
{
    piece.x += piece.dx * piece.speed;
    piece.y += piece.dy * piece.speed;
    piece.z += piece.dz * piece.speed;
    ++piece.spin.nowstep;
    if (piece.spin.nowstep >= piece.spin.step)
    {
        ++piece.turns;
        piece.spin.nowstep = 0;
    }
}

Vexa::LIGHTINFO StackLight()
{
    Vexa::LIGHTINFO light;
    light.direction = {0.0f, -1.0f, 0.0f};
    return light;
}
} // namespace

// ---- the jumper

void CJumpMan::Load()
{
    m_Sheet.LoadFile(Vexa::String::FromASCII(JUMPMAN_SHEET));
    m_Animation.LoadFile(Vexa::String::FromASCII(JUMPMAN_ANIMATION));
    m_Frame = 0;
    m_IsPlaying = 0;
}

bool CJumpMan::IsLoading()
{
    return m_Sheet.IsLoading() || m_Animation.IsLoading();
}

bool CJumpMan::IsFinished()
{
    if (m_Animation.IsLoading())
        return false;
    return m_Frame >= m_Animation.GetLength();
}

void CJumpMan::Draw(Vexa::CGraphic& graphic)
{
    // The animation parts can only be drawn through CGraphicEx, so with another kind of CGraphic
    // the jumper is left out.
    auto* ex = dynamic_cast<Vexa::CGraphicEx*>(&graphic);
    if (!ex || m_Animation.IsLoading() || !m_Animation.GetInfo())
        return;
    const int frameRate = m_Animation.GetInfo()->m_FrameRate;
    Vexa::CSpriteSSA::PARTSTATELIST parts;
    // m_Frame counts sixtieths of a second and is converted to the animation's own rate: at a
    // frame rate of 30, m_Frame 45 shows animation frame 22.
    m_Animation.GetPartsAtFrame(m_Frame * frameRate / 60, parts, false);
    Vexa::DrawSSA(Vexa::POINT2DF{800.0f, 600.0f}, *ex, m_Sheet, parts, 255);
}

// ---- a stack of tiles

void CKawaraStack::Load()
{
    m_Whole.LoadFile(Vexa::String::FromASCII(STACK_WHOLE));
    for (int i = 0; i < PIECES; ++i)
        m_HalfModels[i].LoadFile(Vexa::String::FromASCII(STACK_HALVES[i]));
    for (int i = 0; i < PIECES; ++i)
        m_DustModels[i].LoadFile(Vexa::String::FromASCII(STACK_DUST[i]));
    m_Shading.LoadFile(Vexa::String::FromASCII(STACK_SHADING));
    // World y grows downward here: the stack goes from -300 to 700 in 120 steps, a little over 8
    // units per update.
    m_Y = {-300, 700, FALL_FRAMES, 0};
    m_IsBroken = 0;
    IsLoading();
}

bool CKawaraStack::IsLoading()
{
    if (m_Whole.IsLoading())
        return true;
    for (auto& model : m_HalfModels)
        if (model.IsLoading())
            return true;
    for (auto& model : m_DustModels)
        if (model.IsLoading())
            return true;
    return m_Shading.IsLoading();
}

// The fall goes on after the break, because Draw adds this height to the offset of every piece and
// IsDone waits for the fall to end.
void CKawaraStack::Update()
{
    ++m_Y.nowstep;
    if (!m_IsBroken)
        return;
    ++m_FramesSinceBreak;
    for (auto& piece : m_Halves)
        Fly(piece);
    for (auto& piece : m_Dust)
        Fly(piece);
    // The pieces fade from the 31st update after the break and stay faded at the fade's end.
    if (m_FramesSinceBreak > FLY_BEFORE_FADE && m_Fade.nowstep < m_Fade.step)
        ++m_Fade.nowstep;
}

// Rebuilds both piece lists from scratch and restarts the fade. The height counter is left alone,
// so the pieces start where the stack was struck.
void CKawaraStack::Break()
{
    m_IsBroken = 1;
    m_FramesSinceBreak = 0;
    m_Fade = {255, 0, FADE_FRAMES, 0};

    m_Halves.assign(PIECES, KAWARAPIECE{});
    for (int i = 0; i < PIECES; ++i)
    {
        KAWARAPIECE& half = m_Halves[static_cast<std::size_t>(i)];
        half.speed = static_cast<float>(10 + Vexa::GetRandom(10));
        half.model = i;
        StartSpin(half);
        half.x = HALF_STARTS[i].x;
        half.y = 0.0f;
        half.z = HALF_STARTS[i].z;
    }
    // The halves get no vertical direction of their own; they sink only with the stack's fall.
    for (int i = 0; i < PIECES; ++i)
    {
        const unsigned int a = Vexa::GetRandom32();
        const unsigned int b = Vexa::GetRandom32();
        const float x = static_cast<float>(static_cast<int>(b % 900) + HALF_STARTS[i].xBase);
        const float z = static_cast<float>(static_cast<int>(a % 900) + HALF_STARTS[i].zBase);
        Normalise(m_Halves[static_cast<std::size_t>(i)], x, 0.0f, z);
    }

    m_Dust.assign(PIECES, KAWARAPIECE{});
    for (auto& dust : m_Dust)
    {
        dust.speed = static_cast<float>(10 + Vexa::GetRandom(10));
        dust.model = Vexa::GetRandom(3);
        StartSpin(dust);
        // Dust may fly to any side, with y from 0 to 999, so it never moves up against the fall.
        // The draw is repeated if all three are 0, since Normalise can't handle that vector.
        int x = 0, y = 0, z = 0;
        do
        {
            x = static_cast<int>(Vexa::GetRandom32() % 2000) - 1000;
            y = static_cast<int>(Vexa::GetRandom32() % 1000);
            z = static_cast<int>(Vexa::GetRandom32() % 2000) - 1000;
        } while (x == 0 && y == 0 && z == 0);
        Normalise(dust, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    }
}

bool CKawaraStack::IsDone() const
{
    // The fade of a stack struck early has reached its last steps (or its end) long before the fall
    // is over; it is done then as well, so that it cannot stay in the list for good.
    const bool fallen = m_Y.step == 0 || m_Y.nowstep >= m_Y.step;
    // A zero step means Break has not set up the fade, so a whole stack is never done, even at the
    // end of its fall. The fade reaches step 59 of 60 on the 89th update after the break.
    return fallen && m_Fade.step != 0 && m_Fade.nowstep >= m_Fade.step - 1;
}

void CKawaraStack::Draw(Vexa::CGraphic& graphic)
{
    const Vexa::LIGHTINFO light = StackLight();
    const float y = static_cast<float>(m_Y.GetValue());
    if (!m_IsBroken)
    {
        graphic.DrawModelTone({400.0f, y, 0.0f}, STACK_SCALE, m_Whole, m_Shading, light);
        return;
    }
    // All pieces share one alpha, so halves and dust vanish together.
    const int alpha = m_Fade.GetValue();
    for (auto& half : m_Halves)
        graphic.DrawModelToneRotated({400.0f + half.x, y + half.y, half.z}, STACK_SCALE,
                                     m_HalfModels[half.model], m_Shading, light, 5,
                                     half.spin.GetValueUnclamped(), SPIN_AXIS, alpha);
    for (auto& dust : m_Dust)
        graphic.DrawModelToneRotated({400.0f + dust.x, y + dust.y, dust.z}, STACK_SCALE,
                                     m_DustModels[dust.model], m_Shading, light, 5,
                                     dust.spin.GetValueUnclamped(), SPIN_AXIS, alpha);
}

// ---- the striker

void CKawaraStriker::Load()
{
    m_Sheet.LoadFile(Vexa::String::FromASCII(STRIKER_SHEET));
    m_Scale = {1.0f, 1.0f, 0, 0};
    m_SwingState = SWING_READY;
}

bool CKawaraStriker::IsLoading()
{
    return m_Sheet.IsLoading();
}

// Leaves m_SwingState as it is. If a try ended during the shrinking, the zero step of the new
// scale makes the next Update return to the ready state.
void CKawaraStriker::Reset()
{
    m_Scale = {1.0f, 1.0f, 0, 0};
    m_Y = {670.0f, 470.0f, 36, 0};
}

// The caller must check for the ready state first; calling this in mid-swing would restart the
// swelling.
void CKawaraStriker::Swing()
{
    m_Scale = {1.0f, 1.2f, 3, 0};
    m_SwingState = SWING_SWELLING;
    m_Count = 0;
}

// Counting from Swing, updates 1 to 3 swell the hand, the 4th starts the hold and the 6th starts
// the shrinking. That takes 20 updates, and the 27th makes the hand ready again.
void CKawaraStriker::Update()
{
    ++m_Count;
    ++m_Y.nowstep;
    switch (m_SwingState)
    {
    case SWING_SWELLING:
    case SWING_SHRINKING:
        if (m_Scale.step != 0 && m_Scale.nowstep < m_Scale.step)
            ++m_Scale.nowstep;
        else
        {
            m_SwingState = m_SwingState == SWING_SWELLING ? SWING_HOLDING : SWING_READY;
            m_Count = 0;
        }
        break;
    case SWING_HOLDING:
        if (m_Count == 2)
        {
            // Starts from the scale reached, so the hand doesn't jump in size when it begins to
            // shrink.
            m_Scale = {m_Scale.GetValue(), 1.0f, 20, 0};
            m_SwingState = SWING_SHRINKING;
            m_Count = 0;
        }
        break;
    default:
        break;
    }
}

int CKawaraStriker::GetHitLine() const
{
    // At rest at height 470 the line is 470 - 126 = 344. Fully swollen it is 470 - 151.2,
    // truncated to 318, so a swing reaches about 26 units higher.
    return static_cast<int>(m_Y.GetValue() - m_Scale.GetValue() * 126.0f);
}

void CKawaraStriker::Draw(Vexa::CGraphic& graphic)
{
    const float s = m_Scale.GetValue();
    const float y = m_Y.GetValue();
    graphic.m_ZBuffer3D = true;
    // The origin is the middle of the 640 by 288 source, so the hand grows evenly around its
    // height, as GetHitLine assumes.
    graphic.DrawTexture3DScaled(m_Sheet, {500.0f, y, 0.0f}, HAND, {320.0f, 144.0f, 0.0f}, 255, {s, s});
    graphic.m_ZBuffer3D = false;
    // The wrist follows the hand's height but not its scale.
    graphic.DrawTexture3D(m_Sheet, {715.0f, y + 120.0f, 0.0f}, WRIST, {0.0f, 0.0f, 0.0f}, 255);
}
