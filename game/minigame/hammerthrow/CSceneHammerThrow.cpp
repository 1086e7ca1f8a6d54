/*
 * Runs a three-throw hammer game as a state machine that advances one step per frame. A click
 * starts the spin, a second fixes the power, a third fixes the angle and releases the hammer;
 * flight and landing then run by themselves, and spinning too long is a foul. m_Power serves
 * twice: its step count becomes the launch speed, its value is the thrower's x position. Reset
 * must come before StartGame, which opens the first throw. Step changes the game state, while Draw
 * only derives the camera and picture from it.
 */
#include "game/minigame/hammerthrow/CSceneHammerThrow.h"

#include "game/app/save/CSystemData.h"
#include "game/app/scene/IGameApp.h"
#include "game/story/records/MinigameRecords.h"

#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Graphic/DrawSSA.h"
#include "vexa/Graphic/MatrixMath.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Sound/CBGMPlayer.h"

#include <algorithm>
#include <cmath>

using namespace Vexa;

namespace
{
constexpr int MUSIC_TRACK = 33;
constexpr int MUSIC_FADE_MS = 100;
constexpr float PI = 3.14159265358979f;
constexpr float DEGREE = PI / 180;
// These are 1 and 85 degrees in radians, so a throw is never quite level or vertical.
constexpr float ANGLE_LOW = 0.017453292f, ANGLE_HIGH = 1.4835298f;
// The banner is 272 wide and drawn around its middle, so 936 and -136 put it just beyond either
// edge of the 800 wide screen.
constexpr float POWER_LOW = 110, POWER_HIGH = 400, BANNER_FROM = 936, BANNER_TO = -136;
constexpr float RELEASE_AHEAD = 80, RELEASE_HEIGHT = 130, GRAVITY = 0.5f, THROWER_Z = -80;
constexpr float CLOUD_AHEAD = 600, CLOUD_LOWEST = 450;
// The aiming swing takes (this - frames spun) frames: the longer the spin, the faster it sweeps.
constexpr int ANGLE_STEPS_BASE = 110;

const char* const SPIN_SOUND = "se\\mini\\HammerThrow\\se0712550.wav";
const char* const RELEASE_SOUND = "se\\mini\\HammerThrow\\se0731500.wav";
const char* const FLIGHT_SOUND = "se\\mini\\HammerThrow\\se0428150.wav";
const char* const LANDING_SOUND = "se\\mini\\HammerThrow\\se0617300.wav";
const char* const FOUL_SOUND = "se\\mini\\HammerThrow\\se1258700.wav";

CLinearCounter<float> Counter(float start, float end, int step)
{
    CLinearCounter<float> c;
    c.start = start;
    c.end = end;
    c.step = step;
    c.nowstep = 0;
    return c;
}

void LoadEffect(CSoundObject& sound, const char* name)
{
    sound.Load(SOUNDTYPE_SE, String::FromASCII(name), false);
    sound.SetVolume(10000, 0);
}

// The hammer's direction of flight; a standing hammer points along +x.
void Normalize2D(float x, float y, float& outX, float& outY)
{
    // The zero test avoids a division by zero, whose result would spread into the cloud positions
    // and the hammer's rotation.
    const float length = std::sqrt(x * x + y * y);
    if (length == 0)
    {
        outX = 1;
        outY = 0;
        return;
    }
    outX = x / length;
    outY = y / length;
}

int FloorTo(int value, int unit)
{
    // Rounds down for negative values too: -1 with unit 1000 gives -1000, where plain integer
    // division would give 0 and shift the scenery by one tile left of the origin.
    return static_cast<int>(std::floor(static_cast<double>(value) / unit)) * unit;
}

const RECT2DI LARGE_DIGITS[11] = {
    {272, 797, 64, 64}, {336, 797, 64, 64}, {400, 797, 64, 64}, {464, 797, 64, 64},
    {528, 797, 64, 64}, {272, 861, 64, 64}, {336, 861, 64, 64}, {400, 861, 64, 64},
    {464, 861, 64, 64}, {528, 861, 64, 64}, {0, 0, 0, 0},
};
const RECT2DI SMALL_DIGITS[11] = {
    {272, 954, 32, 32}, {304, 954, 32, 32}, {336, 954, 32, 32}, {368, 954, 32, 32},
    {400, 954, 32, 32}, {272, 986, 32, 32}, {304, 986, 32, 32}, {336, 986, 32, 32},
    {368, 986, 32, 32}, {400, 986, 32, 32}, {0, 0, 0, 0},
};
} // namespace

void CSceneHammerThrowImpl::Initialize(const boost::shared_ptr<ISceneInput>& input)
{
    int mode = 0;
    // The cast yields null for a missing input as well as for one of another type; both leave mode
    // 0.
    if (auto* in = dynamic_cast<CSceneHammerThrowInput*>(input.get()))
        mode = in->m_Mode;
    if (m_pApp && !m_pApp->GetCursor().m_Mode.empty())
        m_pApp->GetCursor().m_Mode.back() = -1;

    m_Ground.LoadFile(String::FromASCII("mini\\HammerThrow\\field.png"));
    m_Parts1.LoadFile(String::FromASCII("mini\\HammerThrow\\Parts01.png"));
    m_Parts2.LoadFile(String::FromASCII("mini\\HammerThrow\\Parts02.png"));
    m_SpinAnimation.LoadFile(String::FromASCII("mini\\HammerThrow\\ThrowHero.ssa"));
    m_ThrowAnimation.LoadFile(String::FromASCII("mini\\HammerThrow\\DoryaThrowHero.ssa"));
    LoadEffect(m_SpinSound, SPIN_SOUND);
    LoadEffect(m_ReleaseSound, RELEASE_SOUND);
    LoadEffect(m_FlightSound, FLIGHT_SOUND);
    LoadEffect(m_LandingSound, LANDING_SOUND);
    LoadEffect(m_FoulSound, FOUL_SOUND);

    if (m_pApp)
    {
        auto& heard = m_pApp->GetSystemData().m_Record.bgmHeard;
        // One bit per track: track 33 is bit 1 of byte 4.
        heard[MUSIC_TRACK / 8] |= static_cast<std::uint8_t>(1u << (MUSIC_TRACK % 8));
        m_pApp->GetBGMPlayer().Load(MUSIC_TRACK);
    }
    Reset(mode);
}

void CSceneHammerThrowImpl::Reset(int mode)
{
    m_Mode = mode;
    m_Camera.m_Eye = m_StartEye;
    m_Camera.m_Target = m_StartTarget;
    m_Camera.m_Up = VECTOR3DF{0, 1, 0};
    m_Camera.m_Projection = MakePerspectiveFovMatrix(PI / 3, 4.0f / 3.0f, 1, 1000);
    m_Camera.m_IsViewValid = false;

    m_Power = Counter(POWER_LOW, POWER_HIGH, SPIN_STEPS);
    // The length of the sweep is known only when the spin ends, so the step stays 0 until then;
    // the angle is read only while aiming.
    m_Angle = Counter(ANGLE_LOW, ANGLE_HIGH, 0);
    m_AngleLap = 0;
    m_ThrowsUsed = 0;
    m_Ended = 0;
    m_Result = 0;
    m_Target = mode != 0 ? CLEAR_DISTANCE_HARD : CLEAR_DISTANCE;
    m_FoulBanner = Counter(BANNER_FROM, BANNER_TO, END_WAIT);
    m_HammerX = m_HammerY = m_VelocityX = m_VelocityY = 0;

    PrepareThrow();
    // PrepareThrow has just set the ready state, so this must follow it; otherwise a click could
    // start the spin before StartGame was called.
    m_State = HAMMERSTATE_BEFORE;
    m_StateFrame = m_SecondFrame = 0;
}

// Resets what belongs to one throw and leaves m_ThrowsUsed, the target and the mode alone.
// Clearing m_Distance matters for fouls, which are judged by it just like landings. The steps of
// the counters stay as they are, because only their progress starts over.
void CSceneHammerThrowImpl::PrepareThrow()
{
    m_State = HAMMERSTATE_READY;
    m_StateFrame = m_SecondFrame = 0;
    m_Distance = 0;
    m_Power.nowstep = 0;
    m_Angle.nowstep = 0;
    m_FoulBanner.nowstep = 0;
    m_Clouds.clear();
    for (int i = 0; i < 3; ++i)
    {
        CLOUD cloud;
        cloud.x = static_cast<float>(GetRandomRange(800, 100));
        cloud.y = static_cast<float>(GetRandomRange(550, 450));
        cloud.z = static_cast<float>(GetRandomRange(300, -100) + 100);
        cloud.kind = GetRandom(2);
        m_Clouds.push_back(cloud);
    }
}

void CSceneHammerThrowImpl::MakeOutput(boost::shared_ptr<ISceneOutput>& output)
{
    output = MakeMinigameOutput(SCENE_HAMMERTHROW, m_Result != 0);
}

void CSceneHammerThrowImpl::StartGame()
{
    if (m_pApp)
        m_pApp->GetBGMPlayer().Play(-1, true);
    m_State = HAMMERSTATE_READY;
    m_StateFrame = m_SecondFrame = 0;
}

mstring CSceneHammerThrowImpl::GetExplanationFileName()
{
    return String::FromASCII(m_Mode == 1 ? "mini\\HammerThrow\\setumei_h.bmp"
                                         : "mini\\HammerThrow\\setumei.bmp");
}

bool CSceneHammerThrowImpl::IsLoading()
{
    // Covers the pictures, animations and effects; the music loaded in Initialize is not waited
    // for here.
    return m_Ground.IsLoading() || m_Parts1.IsLoading() || m_Parts2.IsLoading() ||
           m_SpinAnimation.IsLoading() || m_ThrowAnimation.IsLoading() || m_SpinSound.IsLoading() ||
           m_ReleaseSound.IsLoading() || m_FlightSound.IsLoading() || m_LandingSound.IsLoading() ||
           m_FoulSound.IsLoading();
}

bool CSceneHammerThrowImpl::IsClick(bool leftPushed) const
{
    switch (m_State)
    {
    case HAMMERSTATE_READY:
    case HAMMERSTATE_AIM:
        return leftPushed;
    case HAMMERSTATE_SPIN:
        // The delay keeps the press that started the spin, or a quick second one, from ending it
        // at once.
        return leftPushed && m_SecondFrame > CLICK_DELAY;
    case HAMMERSTATE_LANDED:
    case HAMMERSTATE_FOUL:
        // No button is needed here: the result stays for END_WAIT frames and then counts as
        // clicked by itself.
        return m_StateFrame > END_WAIT;
    default:
        return false;
    }
}

VECTOR3DF CSceneHammerThrowImpl::ViewEye() const
{
    // The camera follows the hammer but never goes left of or below its starting place, so a low
    // or short flight does not pull the view under the field.
    if (m_State == HAMMERSTATE_FLIGHT || m_State == HAMMERSTATE_LANDED)
        return VECTOR3DF{std::max(m_HammerX, m_StartEye.x), std::max(m_HammerY, m_StartEye.y), m_StartEye.z};
    return m_StartEye;
}

void CSceneHammerThrowImpl::Update()
{
    // Without an application the button counts as not pushed. Step takes it as an argument, so the
    // game can also be driven by a given sequence of presses.
    Step(m_pApp && m_pApp->GetMouse().IsLeftPushed());
}

void CSceneHammerThrowImpl::Step(bool leftPushed)
{
    // Both counters rise before the state is handled, so a state entered with 0 sees 1 on its
    // first own frame.
    ++m_StateFrame;
    ++m_SecondFrame;
    UpdateScenery();
    // The clouds keep drifting after the end, but the states stand still, so the scene is told the
    // result only once.
    if (m_Ended)
        return;

    switch (m_State)
    {
    case HAMMERSTATE_READY:
        if (IsClick(leftPushed))
        {
            m_State = HAMMERSTATE_SPIN;
            m_StateFrame = m_SecondFrame = 0;
            m_SpinSound.Play(1);
            Trace("spin");
        }
        break;
    case HAMMERSTATE_SPIN:
        // The power's end is tested before the click, so that the fastest spin is the 89th frame's and a
        // spin of 90 frames without a click is a foul whatever the 91st frame brings.
        if (m_Power.IsEnd())
        {
            m_State = HAMMERSTATE_FOUL;
            m_StateFrame = m_SecondFrame = 0;
            m_SpinSound.Stop();
            m_FoulSound.Play(1);
            Trace("foul");
        }
        else if (IsClick(leftPushed))
        {
            m_State = HAMMERSTATE_AIM;
            m_StateFrame = m_SecondFrame = 0;
            // A spin of 30 frames gives a sweep of 80 frames, one of 89 frames a sweep of 21. The
            // foul after 90 frames keeps this step well above zero.
            m_Angle = Counter(ANGLE_LOW, ANGLE_HIGH, ANGLE_STEPS_BASE - m_Power.nowstep);
            m_AngleLap = 0;
            m_SpinSound.Stop();
        }
        else
            ++m_Power.nowstep;
        break;
    case HAMMERSTATE_AIM:
        if (IsClick(leftPushed))
        {
            // The number of spun frames is the launch speed in units per frame: 40 frames at 45
            // degrees give about 28.3 both forward and upward.
            const float n = static_cast<float>(m_Power.nowstep);
            // The click is handled before the angle advances, so the hammer leaves along the line
            // the last picture showed.
            const float a = m_Angle.GetValueUnclamped();
            m_HammerX = m_Power.GetValue() + RELEASE_AHEAD;
            m_HammerY = RELEASE_HEIGHT;
            m_VelocityX = n * std::cos(a);
            m_VelocityY = n * std::sin(a);
            m_State = HAMMERSTATE_FLIGHT;
            m_StateFrame = m_SecondFrame = 0;
            m_ReleaseSound.Play(1);
            Trace("release", {m_Power.nowstep, m_Angle.nowstep});
        }
        else if (++m_Angle.nowstep >= m_Angle.step)
        {
            // The sweep jumps back to the lowest angle instead of turning round, and since it
            // wraps on reaching the step, the highest angle itself is never used.
            m_Angle.nowstep = 0;
            ++m_AngleLap;
        }
        break;
    case HAMMERSTATE_FLIGHT:
        if (m_StateFrame == FLIGHT_SOUND_FRAME)
            m_FlightSound.Play(-1);
        // The hammer hangs at its release point for the first frames while the throwing animation
        // plays.
        if (m_StateFrame > FLIGHT_STILL)
        {
            // The position moves by the old velocity before gravity changes it; swapping these
            // lines would shorten every throw slightly. Speed 28.3 both ways from height 130 falls
            // below the ground on the 119th moving frame.
            m_HammerX += m_VelocityX;
            m_HammerY += m_VelocityY;
            m_VelocityY -= GRAVITY;
            // Measured from the thrower and not from the release point, so the 80 units of reach
            // count. The throw above ends near 80 + 119 * 28.3, about 3445, which the display
            // splits into 34 and 45.
            m_Distance = static_cast<int>(m_HammerX - m_Power.GetValue());
            if (m_HammerY < 0)
            {
                m_State = HAMMERSTATE_LANDED;
                m_StateFrame = m_SecondFrame = 0;
                m_LandingSound.Play(1);
                m_FlightSound.Stop();
                // Only the height is put back to the ground; the distance keeps the full last
                // step, including the part below it.
                m_HammerY = 0;
                Trace("land", {m_Distance});
            }
        }
        break;
    case HAMMERSTATE_LANDED:
    case HAMMERSTATE_FOUL:
        // Also runs after a landing, where the banner is not drawn; PrepareThrow sets it back
        // before the next throw.
        ++m_FoulBanner.nowstep;
        if (IsClick(leftPushed))
        {
            // The distance must exceed the target, since an equal one does not clear. A clear is
            // tested before the throws run out, so the third throw can still win.
            if (m_Target < m_Distance)
                EndWith(true);
            else if (m_ThrowsUsed == 2)
                EndWith(false);
            else
            {
                // Throws used run 0, 1, 2, so there are three, and a foul uses one up like a
                // landing does.
                PrepareThrow();
                ++m_ThrowsUsed;
                Trace("next", {m_ThrowsUsed});
            }
        }
        break;
    default:
        break;
    }
}

void CSceneHammerThrowImpl::EndWith(bool cleared)
{
    if (m_pApp)
        m_pApp->GetBGMPlayer().FadeOut(MUSIC_FADE_MS);
    m_Result = cleared ? 1 : 0;
    // Set even when there is no scene to tell, because this flag is what stops Step; m_Result is
    // kept for MakeOutput.
    m_Ended = 1;
    if (m_pScene)
    {
        if (cleared)
            m_pScene->SetCleared();
        else
            m_pScene->SetFailed();
    }
}

void CSceneHammerThrowImpl::UpdateScenery()
{
    // The view is the one the state shows now, which is what the last picture showed; it does not depend
    // on whether that picture was drawn.
    const VECTOR3DF eye = ViewEye();
    for (CLOUD& cloud : m_Clouds)
        cloud.x -= 1;
    // Clouds far behind or far above or below the view are dropped first, which makes room for new
    // ones in the same frame.
    m_Clouds.remove_if([&](const CLOUD& c)
                       { return c.x < eye.x - 1000 || c.y < eye.y - 900 || c.y > eye.y + 900; });
    // At most one cloud is added per frame. As the test allows equality, the list can grow to one
    // more than MAX_CLOUDS.
    if (m_State == HAMMERSTATE_FLIGHT && m_Clouds.size() <= MAX_CLOUDS)
    {
        float dx = 0, dy = 0;
        Normalize2D(m_VelocityX, m_VelocityY, dx, dy);
        const float base = std::atan2(dy, dx);
        CLOUD cloud;
        // New clouds appear 600 units ahead of the hammer, within about 30 degrees of its course,
        // so the sky stays filled wherever it flies. The lower bound on y keeps a falling hammer
        // from placing them near the ground.
        const float angle = base + static_cast<float>(GetRandom(60) - 30) * DEGREE;
        cloud.x = m_HammerX + CLOUD_AHEAD * std::cos(angle);
        cloud.y = std::max(m_HammerY + CLOUD_AHEAD * std::sin(angle), CLOUD_LOWEST);
        cloud.z = static_cast<float>(-80 + GetRandom(400) - 100);
        cloud.kind = GetRandom(2);
        m_Clouds.push_back(cloud);
    }
}

void CSceneHammerThrowImpl::SetView()
{
    const VECTOR3DF eye = ViewEye();
    m_Camera.m_Eye = eye;
    // The target shares the eye's x and y, so the camera looks straight along z and only slides,
    // never tilts.
    m_Camera.m_Target = VECTOR3DF{eye.x, eye.y, 0};
    m_Camera.m_Up = VECTOR3DF{0, 1, 0};
    m_Camera.m_IsViewValid = false;
}

void CSceneHammerThrowImpl::Draw(CGraphic& graphic)
{
    SetView();
    graphic.SetCamera(m_Camera);

    const COLOR_A8R8G8B8 sky{255, 121, 23, 255};
    graphic.FillTransformed(RECT2DF{0, 0, 800, 600}, POINT2DF{0, 0}, SIZE2DF{1, 1}, 0, VECTOR3DF{0, 0, 1},
                            sky, sky, sky, sky);

    const int e = static_cast<int>(m_Camera.m_Eye.x);
    // The scenery is laid out in repeating pieces around the eye. An eye at x 1234 gives 1000, 800
    // and 1212, the start of the ground tile, the band and the narrow strip it is in; one tile
    // before and one after cover the edges of the view.
    const int g = FloorTo(e, 1000), w = FloorTo(e, 800), f = FloorTo(e, 202);
    const auto at = [](int x, float y, float z) { return VECTOR3DF{static_cast<float>(x), y, z}; };
    const VECTOR3DF corner{0, 0, 0};
    // The 512 picture is doubled to 1024 while the tiles are 1000 apart, so neighbours overlap by
    // 24. The quarter turn around x lays it flat.
    for (int i = -1; i <= 1; ++i)
        graphic.DrawTexture3DScaledRotated(m_Ground, at(g + 1000 * i, 0, 100), RECT2DI{0, 0, 512, 512},
                                           VECTOR3DF{0, 256, 0}, 255, SIZE2DF{2, 2}, -PI / 2,
                                           VECTOR3DF{1, 0, 0});
    const struct
    {
        RECT2DI source;
        float y, z;
    } bands[] = {
        {{0, 824, 800, 200}, 340, 200}, {{0, 625, 800, 199}, 250, 150}, {{0, 410, 800, 210}, 270, 0}};
    for (const auto& band : bands)
        for (int i = -1; i <= 1; ++i)
            graphic.DrawTexture3D(m_Parts2, at(w + 800 * i, band.y, band.z), band.source, corner, 255);
    // Six pieces of 202 run from 404 before the eye's own piece to 808 after its start, about as
    // far as the view needs on both sides.
    for (int k = 0; k < 6; ++k)
        graphic.DrawTexture3D(m_Parts2, at(f - 404 + 202 * k, 200, 0), RECT2DI{411, 250, 202, 159}, corner,
                              255);
    for (const CLOUD& cloud : m_Clouds)
        graphic.DrawTexture3D(m_Parts2, VECTOR3DF{cloud.x, cloud.y, cloud.z},
                              cloud.kind == 0 ? RECT2DI{0, 140, 300, 110} : RECT2DI{0, 250, 410, 160}, corner,
                              255);
    graphic.DrawTexture3D(m_Parts2, VECTOR3DF{-90, 380, 0}, RECT2DI{652, 0, 296, 410}, corner, 255);
    // Placed relative to the current stretch of 1000, so it comes round again during a long
    // flight; the pieces before and after it stand at fixed places and are left behind.
    graphic.DrawTexture3D(m_Parts2, at(g + 600, 400, 0), RECT2DI{810, 410, 94, 385}, corner, 255);
    graphic.DrawTexture3D(m_Parts2, VECTOR3DF{400, 0, -80}, RECT2DI{0, 0, 640, 140}, VECTOR3DF{320, 52, 0},
                          255);

    if (auto* ex = dynamic_cast<CGraphicEx*>(&graphic))
    {
        // The animations are laid out with y down; the field's y points up.
        CSpriteSSA::PARTSTATELIST parts;
        switch (m_State)
        {
        case HAMMERSTATE_BEFORE:
        case HAMMERSTATE_READY:
            m_SpinAnimation.GetPartsAtTime(0, parts, true);
            break;
        case HAMMERSTATE_SPIN:
            m_SpinAnimation.GetPartsAtTime(m_SecondFrame, parts, true);
            break;
        case HAMMERSTATE_AIM:
            m_ThrowAnimation.GetPartsAtTime(0, parts, true);
            break;
        case HAMMERSTATE_FLIGHT:
            m_ThrowAnimation.GetPartsAtTime(m_SecondFrame, parts, true);
            break;
        case HAMMERSTATE_LANDED:
            m_ThrowAnimation.GetPartsAtTime(50, parts, true);
            break;
        default:
            m_ThrowAnimation.GetPartsAtFrame(0, parts, true);
            break;
        }
        // The counter's value is the thrower's x, so he moves from 110 toward 400 while spinning
        // and stays where he let go until the next throw is prepared.
        DrawSSA3D(VECTOR3DF{m_Power.GetValue(), 0, THROWER_Z}, POINT2DF{0.85f, 0.85f}, *ex, m_Parts1, parts);
    }

    switch (m_State)
    {
    case HAMMERSTATE_AIM:
    {
        graphic.FillRect(RECT2DF{0, 0, 800, 600}, COLOR_A8R8G8B8{0, 0, 0, 64});
        const float hx = m_Power.GetValue() + RELEASE_AHEAD;
        graphic.DrawTexture3D(m_Parts1, VECTOR3DF{hx, RELEASE_HEIGHT, THROWER_Z}, RECT2DI{592, 797, 150, 150},
                              VECTOR3DF{15, 140, 0}, 255);
        const float a = m_Angle.GetValueUnclamped();
        // Nine marks from 40 to 360 units show the course. They start from the same point and use
        // the same unclamped angle as the release in Step, and must stay in line with it.
        for (int i = 1; i <= 9; ++i)
            graphic.DrawTexture3D(
                m_Parts1,
                VECTOR3DF{hx + 40.0f * i * std::cos(a), RELEASE_HEIGHT + 40.0f * i * std::sin(a), THROWER_Z},
                RECT2DI{634, 705, 32, 32}, VECTOR3DF{16, 16, 0}, 255);
        break;
    }
    case HAMMERSTATE_FLIGHT:
        // The same limit as in Step, so the hammer appears on the frame it first moves; it is
        // turned to point along its current velocity.
        if (m_StateFrame > FLIGHT_STILL)
        {
            float dx = 0, dy = 0;
            Normalize2D(m_VelocityX, m_VelocityY, dx, dy);
            graphic.DrawTexture3DScaledRotated(m_Parts1, VECTOR3DF{m_HammerX, m_HammerY, THROWER_Z},
                                               RECT2DI{545, 0, 158, 87}, VECTOR3DF{100, 40, 0}, 255,
                                               SIZE2DF{0.85f, 0.85f}, std::atan2(dy, dx), VECTOR3DF{0, 0, 1});
        }
        break;
    case HAMMERSTATE_LANDED:
        graphic.DrawTexture3DScaled(m_Parts1, VECTOR3DF{m_HammerX, m_HammerY, THROWER_Z},
                                    RECT2DI{544, 87, 159, 87}, VECTOR3DF{90, 70, 0}, 255,
                                    SIZE2DF{0.85f, 0.85f});
        break;
    case HAMMERSTATE_FOUL:
        // The inner cast drops the fraction, so the banner moves by whole pixels.
        graphic.DrawTexture(m_Parts1,
                            POINT2DF{static_cast<float>(static_cast<int>(m_FoulBanner.GetValue())), 300},
                            RECT2DI{0, 940, 272, 84}, POINT2DF{136, 42}, 255);
        break;
    default:
        break;
    }

    const POINT2DF origin{0, 0};
    // Distance and target are kept in hundredths: 3445 is drawn as 34 in large digits and 45 in
    // small ones.
    graphic.DrawNumber(m_Parts1, POINT2DF{676, 0}, LARGE_DIGITS, m_Distance / 100, -1,
                       CGraphic::NUMBERALIGN_RIGHT);
    graphic.DrawTexture(m_Parts1, POINT2DF{676, 24}, RECT2DI{634, 737, 60, 40}, origin, 255);
    graphic.DrawNumber(m_Parts1, POINT2DF{800, 32}, SMALL_DIGITS, m_Distance % 100, 2,
                       CGraphic::NUMBERALIGN_RIGHT);
    graphic.DrawNumber(m_Parts1, POINT2DF{706, 64}, SMALL_DIGITS, m_Target / 100, -1,
                       CGraphic::NUMBERALIGN_RIGHT);
    graphic.DrawTexture(m_Parts1, POINT2DF{704, 68}, RECT2DI{666, 705, 37, 32}, origin, 255);
    graphic.DrawNumber(m_Parts1, POINT2DF{800, 64}, SMALL_DIGITS, m_Target % 100, 2,
                       CGraphic::NUMBERALIGN_RIGHT);
    graphic.DrawTexture(m_Parts1, POINT2DF{500, 64}, RECT2DI{272, 925, 116, 29}, origin, 255);
}

void CSceneHammerThrowImpl::Trace(const char* word, std::initializer_list<int> numbers) const
{
    // The game also runs without a scene; its trace words are then dropped.
    if (m_pScene)
        m_pScene->Trace(word, numbers);
}
