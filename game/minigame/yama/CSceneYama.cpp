/*
 * Plays the climb as a state machine that moves one frame per Step. Initialize loads the resources
 * and calls Reset; StartGame then starts the scrolling and enters the climb, which Climb ends by a
 * hit or by the time running out. Update only turns the mouse into two presses for Step. The
 * boulder list, the player's two position counters and m_StateFrame are shared by the stepping and
 * the drawing, and Draw picks its pictures from the state. The rules themselves are asked of
 * YamaRules.
 */
#include "game/minigame/yama/CSceneYama.h"

#include "game/app/save/CSystemData.h"
#include "game/app/scene/IGameApp.h"
#include "game/story/records/MinigameRecords.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Graphic/LIGHTINFO.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Sound/CBGMPlayer.h"

#include <cmath>

using namespace Vexa;
using namespace YamaRules;

namespace
{
constexpr int MUSIC_TRACK = 34;
constexpr int TRACK_MOVE_FRAMES = 10;
// All four are compared with m_StateFrame, which goes back to 0 at each change of state.
constexpr int SHAKE_END_FRAME = 20, FAIL_FRAME = 60, FALL_RISE_AFTER = 40, SIGN_FRAMES = 30;

// Start and end are equal, so Climb can raise nowstep each frame without moving a player who
// stands on his track.
CLinearCounter<float> Still(float value)
{
    return CLinearCounter<float>{value, value, 0, 0};
}

void LoadEffect(CSoundObject& sound, const char* name)
{
    sound.Load(SOUNDTYPE_SE, String::FromASCII(name), false);
    sound.SetVolume(10000, 0);
}

// The vector must not be zero, as its length is the divisor.
VECTOR3DF Normalized(float x, float y, float z)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    return VECTOR3DF{x / length, y / length, z / length};
}

// The index is the digit: 0 to 4 lie in the row at 610, 5 to 9 in the row at 674. The eleventh
// rectangle is empty.
const RECT2DI DIGITS[11] = {
    {235, 610, 64, 64}, {299, 610, 64, 64}, {363, 610, 64, 64}, {427, 610, 64, 64},
    {491, 610, 64, 64}, {235, 674, 64, 64}, {299, 674, 64, 64}, {363, 674, 64, 64},
    {427, 674, 64, 64}, {491, 674, 64, 64}, {0, 0, 0, 0},
};
} // namespace

// An input that is null or of another type leaves mode 0.
void CSceneYamaImpl::Initialize(const boost::shared_ptr<ISceneInput>& input)
{
    int mode = 0;
    if (auto* in = dynamic_cast<CSceneYamaInput*>(input.get()))
        mode = in->m_Mode;
    // The list must be tested first, because back() on an empty container is undefined.
    if (m_pApp && !m_pApp->GetCursor().m_Mode.empty())
        m_pApp->GetCursor().m_Mode.back() = -1;
    m_Parts.LoadFile(String::FromASCII("mini\\yama\\Parts01.png"));
    m_Boulder.LoadFile(String::FromASCII("mini\\yama\\stone.lwo"));
    m_ToonRamp.LoadFile(String::FromASCII("mini\\yama\\shadow.bmp"));
    m_Slope.sheet.LoadFile(String::FromASCII("mini\\yama\\Parts01.png"));
    LoadEffect(m_MoveSound, "se\\mini\\Yama\\se0119100.wav");
    LoadEffect(m_HitSound, "se\\mini\\Yama\\se0122000.wav");
    LoadEffect(m_FallSound, "se\\mini\\Yama\\se0414600.wav");
    // Without an application the game still runs, only without music and mouse.
    if (m_pApp)
    {
        auto& heard = m_pApp->GetSystemData().m_Record.bgmHeard;
        // One bit per track: 34 / 8 picks byte 4 and 34 % 8 picks bit 2, so the mask is 4. The
        // other bits of the byte are kept.
        heard[MUSIC_TRACK / 8] |= static_cast<std::uint8_t>(1u << (MUSIC_TRACK % 8));
        m_pApp->GetBGMPlayer().Load(MUSIC_TRACK);
    }
    Reset(mode);
}

void CSceneYamaImpl::Reset(int mode)
{
    m_Mode = mode;
    m_Camera.Initialize(800, 600);
    m_Camera.m_IsPerspective = 0;
    m_Slope.scroll = 0;
    m_Slope.scrolling = 0;
    m_Boulders.clear();
    m_State = YAMASTATE_BEFORE;
    m_StateFrame = 0;
    m_Track = 1;
    m_PlayerX = Still(TRACK_POINTS[1].playerX);
    m_PlayerY = Still(TRACK_POINTS[1].playerY);
    // The value picks one of four walking cells in the drawing. Climb restarts the counter at step
    // 60, so that the end value 4, a fifth cell, is not held.
    m_WalkFrame = CLinearCounter<int>{0, 4, 60, 0};
    m_WalkLap = 0;
    // Falls by one for every 36 frames of climbing: 3600 frames for 100 units.
    m_Remaining = CLinearCounter<int>{100, 0, PLAY_FRAMES, 0};
    m_Fall = FALLPICTURE();
    // -1 equals no track, so the first single boulder may take any of the three.
    m_LastTrack = -1;
    // Only the end of the time sets this to 1, so a game left early is reported as not won.
    m_Result = 0;
}

void CSceneYamaImpl::MakeOutput(boost::shared_ptr<ISceneOutput>& output)
{
    output = MakeMinigameOutput(SCENE_YAMA, m_Result != 0);
}

// Expects the state that Reset leaves: boulders, player and remaining time are not set back here.
void CSceneYamaImpl::StartGame()
{
    m_Slope.scrolling = 1;
    m_State = YAMASTATE_CLIMB;
    m_StateFrame = 0;
    if (m_pApp)
        m_pApp->GetBGMPlayer().Play(-1, true);
}

mstring CSceneYamaImpl::GetExplanationFileName()
{
    // Only mode 1 has its own picture here, whereas ScheduleAt treats every mode other than 0
    // alike.
    return String::FromASCII(m_Mode == 1 ? "mini\\yama\\setumei_trial.bmp" : "mini\\yama\\setumei.bmp");
}

bool CSceneYamaImpl::IsLoading()
{
    return m_Parts.IsLoading() || m_Boulder.IsLoading() || m_ToonRamp.IsLoading() ||
           m_Slope.sheet.IsLoading() || m_MoveSound.IsLoading() || m_HitSound.IsLoading() ||
           m_FallSound.IsLoading();
}

void CSceneYamaImpl::Update()
{
    const bool left = m_pApp && m_pApp->GetMouse().IsLeftPushed();
    const bool right = m_pApp && m_pApp->GetMouse().IsRightPushed();
    Step(left, right);
}

void CSceneYamaImpl::Step(bool leftPushed, bool rightPushed)
{
    // Counted before the switch, so the first frame a state handles is 1, not 0.
    ++m_StateFrame;
    m_Camera.Update();
    if (m_Slope.scrolling)
        ++m_Slope.scroll;

    switch (m_State)
    {
    case YAMASTATE_CLIMB:
        Climb(leftPushed, rightPushed);
        break;
    case YAMASTATE_HIT:
        if (m_StateFrame == SHAKE_END_FRAME)
            m_Camera.StopShake();
        // The test for equality and the change of state below let the failure be reported once per
        // game. Until then neither boulders nor player are advanced, so the picture stands still.
        if (m_StateFrame == FAIL_FRAME)
        {
            m_Result = 0;
            if (m_pScene)
                m_pScene->SetFailed();
            m_State = YAMASTATE_FALLEN;
            m_StateFrame = 0;
            // The position counters stopped at the hit, so the fall starts where the player was
            // touched.
            m_Fall.x = static_cast<int>(m_PlayerX.GetValue()) - 40;
            m_Fall.y = static_cast<int>(m_PlayerY.GetValue());
            m_Fall.z = 0;
            m_Fall.alpha = CLinearCounter<int>{0, 255, 100, 0};
            m_Fall.counter = 0;
            m_FallSound.Play(1);
        }
        break;
    case YAMASTATE_FALLEN:
        // No wave is added and no hit is tested any more, so the list only drains.
        MoveBoulders(m_Boulders);
        // The first rise comes on frame 41; by frame 50 the picture has gone up 10 x 3 = 30, and
        // its alpha counter stands at step 10.
        if (m_StateFrame > FALL_RISE_AFTER)
        {
            m_Fall.y += 3;
            ++m_Fall.counter;
            ++m_Fall.alpha.nowstep;
        }
        break;
    default:
        break;
    }
}

// The order matters: boulders move and the track changes before the hit test, so it judges the
// positions that are drawn. New boulders come last and are first moved and tested on the next
// frame.
void CSceneYamaImpl::Climb(bool leftPushed, bool rightPushed)
{
    ++m_PlayerX.nowstep;
    ++m_PlayerY.nowstep;
    if (++m_WalkFrame.nowstep >= m_WalkFrame.step)
    {
        m_WalkFrame.nowstep = 0;
        ++m_WalkLap;
    }
    ++m_Remaining.nowstep;

    MoveBoulders(m_Boulders);

    int track = m_Track;
    // Left wins when both buttons are pressed, except on track 0, where left has no effect and
    // right is taken.
    if (leftPushed && m_Track != 0)
        track = m_Track - 1;
    else if (rightPushed && m_Track != TRACKS - 1)
        track = m_Track + 1;
    if (track != m_Track)
    {
        m_Track = track;
        // The glide starts from the present position, not from the old track, so a press in
        // mid-move causes no jump. Going from x 300 to 440 the player is at 370 after 5 frames; a
        // press to the left then leads from 370 back to 300 in 10 new frames.
        m_PlayerX =
            CLinearCounter<float>{m_PlayerX.GetValue(), TRACK_POINTS[track].playerX, TRACK_MOVE_FRAMES, 0};
        m_PlayerY =
            CLinearCounter<float>{m_PlayerY.GetValue(), TRACK_POINTS[track].playerY, TRACK_MOVE_FRAMES, 0};
        m_MoveSound.Play(1);
        Trace("track", {track});
    }

    // The test uses the gliding position, not m_Track, so the player can also be touched between
    // two tracks.
    const float px = m_PlayerX.GetValue(), py = m_PlayerY.GetValue();
    bool hit = false;
    for (const BOULDER& b : m_Boulders)
        hit = hit || IsHit(px, py, b);
    if (hit)
    {
        m_State = YAMASTATE_HIT;
        m_StateFrame = 0;
        m_Slope.scrolling = 0;
        m_Camera.StartShake(1, 10, 5, 0);
        m_HitSound.Play(1);
        StopMusic();
        Trace("hit");
    }

    // A hit on the frame the time runs out is a hit: the time counts only for a player still climbing.
    if (m_State == YAMASTATE_CLIMB && m_Remaining.nowstep >= PLAY_FRAMES)
    {
        m_Slope.scrolling = 0;
        m_State = YAMASTATE_CLEAR;
        m_StateFrame = 0;
        StopMusic();
        m_Result = 1;
        Trace("timeup");
        if (m_pScene)
            m_pScene->SetCleared();
    }

    // While climbing, m_StateFrame and m_Remaining.nowstep count the same frames: one gives the
    // rhythm, the other the difficulty. On the frame the time runs out the remaining count is 0,
    // for which no wave is due.
    const WAVE wave = ScheduleAt(m_Mode, m_Remaining.GetValue(), m_StateFrame);
    if (wave.kind != WAVE_NONE)
    {
        // AddWave appends at the end, so the old size marks where the new boulders begin.
        const std::size_t before = m_Boulders.size();
        AddWave(wave, m_LastTrack, m_Boulders);
        auto it = m_Boulders.begin();
        std::advance(it, static_cast<long>(before));
        for (; it != m_Boulders.end(); ++it)
        {
            int t = 0;
            // The track is found again by its start x. The exact float comparison holds because a
            // new boulder carries a copy of that value and has not moved yet.
            while (t < TRACKS - 1 && TRACK_POINTS[t].startX != it->x)
                ++t;
            // Rounded, because the float product may lie just under the whole number of
            // thousandths.
            Trace("boulder",
                  {t, static_cast<int>(std::lround(it->speed * 1000)), static_cast<int>(it->size)});
        }
    }
}

void CSceneYamaImpl::StopMusic()
{
    if (m_pApp)
        m_pApp->GetBGMPlayer().Stop();
}

// The size is the scale on all three axes, and the roll counter's value is the angle about a fixed
// axis.
void CSceneYamaImpl::DrawBoulder(CGraphic& graphic, BOULDER& b)
{
    LIGHTINFO light;
    light.direction = Normalized(1, -0.2f, 1.3f);
    graphic.DrawModelToneRotated(VECTOR3DF{b.x, b.y, b.z}, VECTOR3DF{b.size, b.size, b.size}, m_Boulder,
                                 m_ToonRamp, light, 5, b.roll.GetValueUnclamped(), Normalized(1, 0, -0.8f),
                                 255);
}

// Draws from the farthest to the nearest, so that nearer things cover those behind them.
void CSceneYamaImpl::DrawDepthOrdered(CGraphic& graphic, bool withPlayer)
{
    const bool fallen = m_State == YAMASTATE_FALLEN;
    // Once fallen, the rising fall picture is sorted by its own y, so it passes behind boulders as
    // it goes up.
    const float frontY = fallen ? static_cast<float>(m_Fall.y) : m_PlayerY.GetValue();
    // DepthOrder returns indices, which a list cannot look up directly. The pointers hold because
    // the list does not change while drawing.
    std::vector<BOULDER*> boulders;
    for (BOULDER& b : m_Boulders)
        boulders.push_back(&b);
    const float px = m_PlayerX.GetValue(), py = m_PlayerY.GetValue();
    const VECTOR3DF corner{0, 0, 0};
    for (int item : DepthOrder(frontY, m_Boulders, withPlayer))
    {
        if (item >= 0)
        {
            DrawBoulder(graphic, *boulders[static_cast<std::size_t>(item)]);
            continue;
        }
        if (fallen)
        {
            // Each of the three cells shows for 8 frames: counter 17 gives 17 / 8 = 2 and the cell
            // at x 630, and counter 24 starts again with the first.
            const int j = (m_Fall.counter / 8) % 3;
            graphic.DrawTexture3D(m_Parts,
                                  VECTOR3DF{static_cast<float>(m_Fall.x), static_cast<float>(m_Fall.y),
                                            static_cast<float>(m_Fall.z)},
                                  RECT2DI{470 + 80 * j, 800, 60, 80}, corner, m_Fall.alpha.GetValue());
        }
        else if (m_State == YAMASTATE_HIT)
        {
            graphic.DrawTexture3D(m_Parts, VECTOR3DF{px, py, 0}, RECT2DI{580, 600, 150, 150},
                                  VECTOR3DF{110, 120, 0}, 255);
            if (m_StateFrame < SIGN_FRAMES)
                graphic.DrawTexture3D(m_Parts, VECTOR3DF{px - 50, py + 250, 0}, RECT2DI{230, 800, 150, 170},
                                      corner, 255);
        }
        else
            graphic.DrawTexture3D(m_Parts, VECTOR3DF{px, py, 0},
                                  RECT2DI{235 + 170 * m_WalkFrame.GetValue(), 435, 170, 170},
                                  VECTOR3DF{80, 150, 0}, 255);
    }
}

// Things drawn later cover earlier ones: ground, flat pictures, boulders with the player, front
// strip, and the count on top.
void CSceneYamaImpl::Draw(CGraphic& graphic)
{
    graphic.SetCamera(m_Camera.GetCamera());
    const VECTOR3DF corner{0, 0, 0};
    const auto at = [](int x, int y) { return VECTOR3DF{static_cast<float>(x), static_cast<float>(y), 0}; };

    // Neighbouring tiles lie 230 and 140 apart, so after 140 frames the picture has moved by
    // exactly one tile and can start again unseen. At scroll 210, m is 70 and k is -115.
    const int s = m_Slope.scroll, m = s % 140, k = -(230 * m / 140);
    for (int i = 0; i <= 4; ++i)
        graphic.DrawTexture3D(m_Slope.sheet, at(k + 230 * i, 740 - m + 140 * i), RECT2DI{0, 290, 230, 640},
                              corner, 255);
    for (int i = 0; i <= 6; ++i)
        graphic.DrawTexture3D(m_Slope.sheet, at(k - 300 + 230 * i, 140 - m + 140 * i),
                              RECT2DI{0, 0, 1024, 140}, corner, 255);

    const float px = m_PlayerX.GetValue(), py = m_PlayerY.GetValue();
    if (m_State != YAMASTATE_FALLEN)
    {
        // This and the boulders' flat pictures come before the depth order, so that none of them
        // covers a boulder or the player.
        graphic.DrawTexture3D(m_Parts, VECTOR3DF{px, py, 0}, RECT2DI{0, 960, 128, 64}, VECTOR3DF{64, 32, 0},
                              255);
        for (const BOULDER& b : m_Boulders)
            graphic.DrawTexture3D(m_Parts, VECTOR3DF{b.x + 50, b.y - 50, b.z}, RECT2DI{768, 896, 256, 128},
                                  VECTOR3DF{128, 64, 0}, 255);
        DrawDepthOrdered(graphic, true);
    }
    else
    {
        graphic.DrawTexture3D(m_Parts, VECTOR3DF{px, py, 0}, RECT2DI{750, 670, 170, 120},
                              VECTOR3DF{100, 40, 0}, 255);
        // The figure is held back until frame 41, when it begins to rise and fade in.
        DrawDepthOrdered(graphic, m_StateFrame > FALL_RISE_AFTER);
        if (m_StateFrame < SIGN_FRAMES)
            graphic.DrawTexture3D(m_Parts, VECTOR3DF{px - 50, py + 150, 0}, RECT2DI{380, 800, 90, 90}, corner,
                                  255);
    }

    // The front strip moves one and a half times as fast as the ground: scroll 100 gives 150 % 140
    // = 10 and k2 = 16. The factor has to come before the remainder, or the strip would jump at
    // each wrap of the ground.
    const int s2 = (s * 150 / 100) % 140, k2 = 230 * s2 / 140;
    for (int i = 0; i <= 3; ++i)
        graphic.DrawTexture3D(m_Slope.sheet, at(400 - k2 + 230 * i, 140 - s2 + 140 * i),
                              RECT2DI{235, 290, 700, 140}, corner, 255);

    const POINT2DF origin{0, 0};
    graphic.DrawTexture(m_Parts, POINT2DF{0, 0}, RECT2DI{235, 738, 128, 64}, origin, 255);
    graphic.DrawTexture(m_Parts, POINT2DF{320, 0}, RECT2DI{363, 738, 128, 64}, origin, 255);
    // Three digits are enough, as the count starts at 100.
    graphic.DrawNumber(m_Parts, POINT2DF{128, 0}, DIGITS, m_Remaining.GetValue(), 3,
                       CGraphic::NUMBERALIGN_LEFT);
}

// Does nothing when no scene is attached.
void CSceneYamaImpl::Trace(const char* word, std::initializer_list<int> numbers) const
{
    if (m_pScene)
        m_pScene->Trace(word, numbers);
}
