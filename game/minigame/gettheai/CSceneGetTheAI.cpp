/*
 * Runs a dodging game in which the hero at the bottom is steered with the mouse buttons while the
 * heroine above adds cannons on a timetable. The scene class forwards its calls to the game
 * object, whose Update drives everything: the heroine and her cannons first, then the bullets,
 * then steering and hit tests. Cannons receive the game object's own bullet list, and the same
 * list is moved, tested and drawn here. Play starts from a walk-in when Start is called and ends
 * through time up and survival, or through the loss of the last life. Initialize has to run before
 * the other calls.
 */
#include "game/minigame/gettheai/CSceneGetTheAI.h"

#include "game/app/ContentNames.h"
#include "game/app/save/CSystemData.h"
#include "game/app/scene/IGameApp.h"
#include "game/story/records/MinigameRecords.h"

#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Graphic/DrawSSA.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Sound/CBGMPlayer.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cstdlib>

using namespace Vexa;

namespace
{
const char* const SHEET = "mini\\aiget\\Parts1.png";
const char* const BACKGROUND = "mini\\aiget\\bg.bmp";
const char* const HERO_WALK = "mini\\aiget\\HeroWalk.ssa";
const char* const HERO_DEAD = "mini\\aiget\\HeroDead.ssa";
const char* const AI_VOICE = "se\\声\\v002010043.wav";
const char* const HIT_SOUND = "se\\mini\\ai\\se0122000.wav";
const char* const SHOT_SOUNDS[5] = {"se\\投げ振り\\se0130500.wav", "se\\投げ振り\\se0712500.wav",
                                    "se\\声\\v002010042.wav", "se\\声\\v002010048.wav",
                                    "se\\投げ振り\\se0710400.wav"};
const char* const EXPLANATION = "mini\\aiget\\setumei.bmp";
const char* const EXPLANATION_HARD = "mini\\aiget\\setumei_h.bmp";
constexpr float PI = 3.14159265f;
// Covers both entrances: the hero's takes 150 steps and the heroine's 180.
constexpr int START_COUNT = 180;
// Shared by the damage and blink countdowns, which start on the same hit and drop once per update,
// so the icon stops blinking when the hero can be hit again.
constexpr int HIT_FRAMES = 120;
constexpr int HELPLESS_UNTIL = 90; // under control again once the damage countdown is below this
constexpr RECT2DI LIFE_ICON = {175, 265, 40, 40};

// Gives null when the device is not the extended kind; the animation code then draws nothing.
CGraphicEx* AsEx(CGraphic& graphic)
{
    return dynamic_cast<CGraphicEx*>(&graphic);
}

// Kept at 1 or more because callers use it as the divisor of a modulo, where a zero length would
// be undefined.
int Length(CSpriteSSA& sprite)
{
    return std::max(1, sprite.GetLength());
}

void DrawAnimation(CGraphic& graphic, CSpriteSSA& sprite, CTexture& sheet, int time, POINT2DF at, int alpha)
{
    CGraphicEx* ex = AsEx(graphic);
    if (!ex || !sprite.GetInfo())
        return;
    CSpriteSSA::PARTSTATELIST parts;
    sprite.GetPartsAtTime(time, parts, false);
    DrawSSA(at, *ex, sheet, parts, alpha);
}
} // namespace

// ---- the hero

void CHero::Initialize()
{
    m_Sheet.LoadFile(Mstr(SHEET));
    m_Walk.LoadFile(Mstr(HERO_WALK));
    m_Dead.LoadFile(Mstr(HERO_DEAD));
    m_X = 400;
    // Hit tests use this fixed height, while m_DrawnY slides from 1180, 600 pixels lower, to the
    // same 580. The two agree once the walk-in counter has finished.
    m_Line = 580;
    m_DrawnY = CLinearCounter<int>{1180, 580, 150, 0};
    m_Speed = 4;
    m_AnimationFrame = 0;
    m_DamageCountdown = 0;
    m_State = WALKING_IN;
}

bool CHero::IsLoading()
{
    return m_Sheet.IsLoading() || m_Walk.IsLoading() || m_Dead.IsLoading();
}

// Reports the drawn height, not m_Line, so the hero is sorted among the other objects where he is
// seen.
void CHero::GetPosition(int& x, int& y)
{
    x = m_X;
    y = m_DrawnY.GetValue();
}

void CHero::Draw(CGraphic& graphic)
{
    const POINT2DF at{static_cast<float>(m_X), static_cast<float>(m_DrawnY.GetValue())};
    // ControlHero zeroes the frame count when he goes down, so counts 0 to 29 still show the hit
    // picture. The falling animation is then entered at frame 30 modulo its length, not at its
    // first frame.
    const bool fallen = m_State == DOWN && m_AnimationFrame >= 30;
    if (!fallen)
        graphic.DrawTexture(m_Sheet, at, RECT2DI{0, 475, 32, 14}, POINT2DF{16, 7}, 255);
    switch (m_State)
    {
    case WALKING_IN:
        DrawAnimation(graphic, m_Walk, m_Sheet, m_AnimationFrame % Length(m_Walk), at, 255);
        break;
    // Half transparency lasts as long as the damage countdown, which is also the time in which
    // ControlHero skips the hit test.
    case CONTROLLED:
        DrawAnimation(graphic, m_Walk, m_Sheet, m_AnimationFrame % Length(m_Walk), at,
                      m_DamageCountdown != 0 ? 128 : 255);
        break;
    case HIT:
    case DOWN:
        if (!fallen)
            graphic.DrawTexture(m_Sheet, at, RECT2DI{0, 176, 95, 88}, POINT2DF{50, 80}, 255);
        else
            DrawAnimation(graphic, m_Dead, m_Sheet, m_AnimationFrame % Length(m_Dead), at, 255);
        break;
    case CLEARED:
        DrawAnimation(graphic, m_Walk, m_Sheet, 0, at, 255);
        break;
    default:
        break;
    }
}

// ---- the heroine

void CAi::Initialize(bool mode1, TAMALIST* bullets, CHero* hero)
{
    m_Sheet.LoadFile(Mstr(SHEET));
    m_Walk.LoadFile(Mstr(ContentNames::AIGET_HEROINE_WALK));
    m_Walk2.LoadFile(Mstr(ContentNames::AIGET_HEROINE_WALK2));
    m_Down.LoadFile(Mstr(ContentNames::AIGET_HEROINE_DOWN));
    m_Voice.Load(SOUNDTYPE_SE, Mstr(AI_VOICE), false);
    m_AnimationFrame = 0;
    m_X = CLinearCounter<int>{400, 400, 0, 0};
    m_Y = CLinearCounter<int>{800, 100, 180, 0};
    m_ThrowFrame = 0;
    m_State = WALKING_IN;
    m_IsFiring = false;
    m_IsMode1 = mode1;
    // Both pointers are borrowed from the game object and are used on each throwing update, so the
    // list and the hero must outlive her.
    m_pBullets = bullets;
    m_pHero = hero;
    m_Cannons.clear();
}

bool CAi::IsLoading()
{
    return m_Sheet.IsLoading() || m_Walk.IsLoading() || m_Walk2.IsLoading() || m_Down.IsLoading() ||
           m_Voice.IsLoading();
}

void CAi::GetPosition(int& x, int& y)
{
    x = m_X.GetValue();
    y = m_Y.GetValue();
}

// Uses as many steps as there are pixels to go, which gives one pixel per update: from 400 to 430
// takes 30. Starting at the current value avoids a jump when a move is replaced.
void CAi::MoveTo(int x)
{
    const int from = m_X.GetValue();
    m_X = CLinearCounter<int>{from, x, std::abs(x - from), 0};
}

// Counters advance in every state, but cannons are updated and added only while throwing. Start
// and the game object's state changes set m_State from outside; nothing here changes it.
void CAi::Update()
{
    ++m_AnimationFrame;
    ++m_X.nowstep;
    ++m_Y.nowstep;
    if (m_State == WALKING_IN)
    {
        if (m_AnimationFrame == 1)
            m_Voice.Play(1);
        // She strays at most about 50 pixels from the centre while walking in, and roams the wider
        // range from 100 to 700 once she throws.
        if (m_X.IsEnd())
            MoveTo(GetRandomRange(450, 350));
    }
    else if (m_State == THROWING)
    {
        // This is the timetable's clock. It starts with throwing, so its first value there is 1,
        // and it keeps step with the play time.
        ++m_ThrowFrame;
        if (m_X.IsEnd())
            MoveTo(GetRandomRange(700, 100));
        int x = 0, y = 0;
        GetPosition(x, y);
        for (auto it = m_Cannons.begin(); it != m_Cannons.end();)
        {
            IHoudai& cannon = **it;
            // A finished cannon stays listed until its shot sound ends, and until then it still
            // gets Update calls, so Update must cope with being called after the last shot.
            if (cannon.m_IsFinished && !cannon.m_ShotSound.IsPlaying())
            {
                it = m_Cannons.erase(it);
                continue;
            }
            // Remembered so that the trace reports just the bullets fired in this update, not the
            // running total.
            const int fired = cannon.m_Fired;
            if (m_pHero && m_pBullets)
                cannon.Update(x, y, *m_pHero, *m_pBullets);
            if (m_pTrace && cannon.m_Fired != fired)
                m_pTrace->Trace("bullets", {cannon.m_Fired - fired});
            ++it;
        }
        // New cannons are appended after the loop above, so their first Update comes on the next
        // frame.
        if (m_IsFiring)
        {
            if (m_IsMode1)
                ScheduleCannonsMode1(m_ThrowFrame);
            else
                ScheduleCannonsMode0(m_ThrowFrame);
        }
    }
}

void CAi::Draw(CGraphic& graphic)
{
    CSpriteSSA* sprite = &m_Walk;
    if (m_State == WALKING_IN && !m_Y.IsEnd())
        sprite = &m_Walk2;
    else if (m_State == FALLEN)
        sprite = &m_Down;
    CGraphicEx* ex = AsEx(graphic);
    if (!ex || !sprite->GetInfo())
        return;
    CSpriteSSA::PARTSTATELIST parts;
    sprite->GetPartsAtTime(m_AnimationFrame % Length(*sprite), parts, false);
    int x = 0, y = 0;
    GetPosition(x, y);
    // Drawn facing left while her move goes left, mirrored otherwise.
    const float angle = m_X.start > m_X.end ? 0.0f : PI;
    DrawSSARotate(POINT2DF{static_cast<float>(x), static_cast<float>(y)}, *ex, m_Sheet, parts, angle,
                  VECTOR3DF{0, 1, 0});
}

void CAi::AddCannon(const boost::shared_ptr<IHoudai>& cannon)
{
    m_Cannons.push_back(cannon);
}

// The class number goes to the trace alone and is not checked against the object, so each caller
// must pass a matching pair.
void CAi::Add(int houdaiClass, const boost::shared_ptr<IHoudai>& cannon)
{
    AddCannon(cannon);
    if (m_pTrace)
        m_pTrace->Trace("cannon", {houdaiClass, m_ThrowFrame});
}

namespace
{
// The random values of a row, drawn in the order the row names them (the counter of the new cannon is
// drawn after them, by its constructor).
float SpeedIn(int high, int low)
{
    return static_cast<float>(GetRandomRange(high, low));
}
} // namespace

// The ranges include their start and exclude their end, and the tests within a range are
// independent, so several cannons can be added at once: t = 720 satisfies both 45 and 60. From
// 3600 on no range matches, which is also when the play time ends.
void CAi::ScheduleCannonsMode0(int t)
{
    if (t < 1)
        return;
    if (t < 600)
    {
        if (t % 60 == 0)
            Add(HOUDAI_NORMAL, boost::make_shared<CHoudaiNormal>(5.0f));
        // First due at 33. It does not meet the cannon above within this range, since 33 and 60
        // first share a multiple at 660.
        if (t % 33 == 0)
            Add(HOUDAI_NORMAL2, boost::make_shared<CHoudaiNormal2>(5.0f));
    }
    else if (t < 1200)
    {
        if (t % 45 == 0)
            Add(HOUDAI_NORMAL, boost::make_shared<CHoudaiNormal>(6.0f));
        if (t % 60 == 0)
        {
            // Random values go into locals first because C++ does not fix the order in which
            // function arguments are evaluated. Drawing them inside the call could change the
            // random sequence between builds.
            const float spread = static_cast<float>(GetRandomRange(30, 20));
            const int count = GetRandomRange(6, 4);
            Add(HOUDAI_NWAY, boost::make_shared<CHoudaiNWay>(5.0f, spread, count));
        }
    }
    else if (t < 1800)
    {
        if (t % 60 == 0)
        {
            const float speed = SpeedIn(7, 5);
            Add(HOUDAI_NORMAL, boost::make_shared<CHoudaiNormal>(speed));
        }
        if (t % 60 == 0)
        {
            const int n = GetRandomRange(8, 4);
            const int interval = GetRandomRange(12, 6);
            // The division is between integers, so the fraction is dropped before the cast: n = 7
            // gives 25, not 25.7.
            Add(HOUDAI_NWAY2,
                boost::make_shared<CHoudaiNWay2>(5.0f, static_cast<float>(180 / n), n, interval));
        }
    }
    else if (t < 2700)
    {
        // Falls due at 1800, 1980, 2160, 2340 and 2520.
        if (t % 180 == 0)
            Add(HOUDAI_HENTAI, boost::make_shared<CHoudaiHentai>(10.0f));
        if (t % 60 == 0)
        {
            const int n = GetRandomRange(8, 4);
            const int interval = GetRandomRange(12, 6);
            Add(HOUDAI_NWAY2,
                boost::make_shared<CHoudaiNWay2>(5.0f, static_cast<float>(180 / n), n, interval));
        }
    }
    else if (t < 3600)
    {
        if (t % 60 == 0)
        {
            const float speed = SpeedIn(7, 5);
            Add(HOUDAI_NORMAL, boost::make_shared<CHoudaiNormal>(speed));
        }
        // 157 shares no factor with 60, so this cannon never arrives together with the others of
        // this range; it comes at 2826, 2983, 3140, 3297 and 3454.
        if (t % 157 == 0)
        {
            const float speed = SpeedIn(7, 5);
            Add(HOUDAI_KYAAAA, boost::make_shared<CHoudaiKyaaaa>(speed));
        }
        if (t % 60 == 0)
        {
            const int n = GetRandomRange(15, 12);
            const int interval = GetRandomRange(6, 3);
            Add(HOUDAI_NWAY2,
                boost::make_shared<CHoudaiNWay2>(5.0f, static_cast<float>(360 / n), n, interval));
        }
    }
}

// Works like the mode 0 timetable, with other ranges and cannons, and likewise adds nothing from
// 3600 on.
void CAi::ScheduleCannonsMode1(int t)
{
    if (t < 1)
        return;
    if (t < 600)
    {
        if (t % 60 == 0)
            Add(HOUDAI_NORMAL, boost::make_shared<CHoudaiNormal>(5.0f));
        if (t % 30 == 0)
        {
            const float spread = static_cast<float>(GetRandomRange(30, 20));
            Add(HOUDAI_NWAY, boost::make_shared<CHoudaiNWay>(5.0f, spread, 4));
        }
    }
    else if (t < 1500)
    {
        if (t % 60 == 0)
        {
            const float speed = SpeedIn(7, 5);
            Add(HOUDAI_NORMAL, boost::make_shared<CHoudaiNormal>(speed));
        }
        if (t % 60 == 0)
        {
            const int n = GetRandomRange(12, 8);
            const int interval = GetRandomRange(12, 6);
            Add(HOUDAI_NWAY2,
                boost::make_shared<CHoudaiNWay2>(5.0f, static_cast<float>(360 / n), n, interval));
        }
        // Each multiple of 180 is also one of 60, so this cannon arrives on the same frame as the
        // two above, first at 720.
        if (t % 180 == 0)
            Add(HOUDAI_HENTAI, boost::make_shared<CHoudaiHentai>(10.0f));
    }
    else if (t < 2400)
    {
        if (t % 60 == 0)
        {
            const float speed = SpeedIn(7, 5);
            Add(HOUDAI_NORMAL, boost::make_shared<CHoudaiNormal>(speed));
        }
        if (t % 45 == 0)
        {
            const int n = GetRandomRange(15, 12);
            Add(HOUDAI_NWAY, boost::make_shared<CHoudaiNWay>(8.0f, static_cast<float>(360 / n), n));
        }
        if (t % 157 == 0)
        {
            const float speed = SpeedIn(7, 5);
            Add(HOUDAI_KYAAAA, boost::make_shared<CHoudaiKyaaaa>(speed));
        }
    }
    else if (t < 3600)
    {
        if (t % 60 == 0)
        {
            const float speed = SpeedIn(7, 5);
            Add(HOUDAI_NORMAL, boost::make_shared<CHoudaiNormal>(speed));
        }
        if (t % 60 == 0)
        {
            // The spiral turns either way.
            const int n = GetRandomRange(20, 15);
            // The low random bit picks the sign. Integer division truncates toward zero, so both
            // directions get the same size of angle: n = 17 gives 21 or -21. The draw sits between
            // those of n and the interval, and moving it would change the random sequence.
            const int turn = (GetRandom32() & 1u) ? 360 : -360;
            const int interval = GetRandomRange(6, 3);
            Add(HOUDAI_NWAY2,
                boost::make_shared<CHoudaiNWay2>(4.0f, static_cast<float>(turn / n), n, interval));
        }
        if (t % 157 == 0)
        {
            const float speed = SpeedIn(9, 7);
            Add(HOUDAI_KYAAAA, boost::make_shared<CHoudaiKyaaaa>(speed));
        }
    }
}

// ---- the lives

std::vector<int> CLifeDisplay::Places() const
{
    std::vector<int> places;
    // Extra lives beyond PLACES show no icon, and a negative count shows none.
    for (int i = 0; i < m_Lives && i < PLACES; ++i)
        places.push_back(i);
    // m_Lives has already been lowered, so it is the index of the icon just lost: going from 3 to
    // 2 blinks place 2. The icon shows at 120, hides from 119 to 110, shows from 109 to 100, and
    // so on until it is gone at 0. The lower bound matters when a start without lives drops to -1.
    if (m_BlinkCountdown > 0 && (m_BlinkCountdown / 10) % 2 == 0 && m_Lives >= 0 && m_Lives < PLACES)
        places.push_back(m_Lives);
    return places;
}

void CLifeDisplay::Draw(CGraphic& graphic)
{
    for (const int place : Places())
        graphic.DrawTexture(m_Sheet, POINT2DF{static_cast<float>(10 + 40 * place), 10}, LIFE_ICON,
                            POINT2DF{0, 0}, 255);
}

// ---- the game object

void CSceneGetTheAIImpl::Initialize(const boost::shared_ptr<ISceneInput>& input)
{
    const auto* aiInput = dynamic_cast<const CSceneGetTheAIInput*>(input.get());
    // Input that is null or of another type falls back to mode 0 with three lives.
    m_Mode = aiInput ? aiInput->m_Mode : 0;
    const int life = aiInput ? aiInput->m_Life : 3;
    if (m_pApp && !m_pApp->GetCursor().m_Mode.empty())
        m_pApp->GetCursor().m_Mode.back() = -1;
    m_Background.LoadFile(Mstr(BACKGROUND));
    m_Sheet.LoadFile(Mstr(SHEET));
    m_Hero.Initialize();
    m_Bullets.clear();
    m_Ai.m_pTrace = m_pScene;
    // She keeps the addresses of members of this object, so it must stay in place while she is in
    // use.
    m_Ai.Initialize(m_Mode == 1, &m_Bullets, &m_Hero);
    m_Life.m_Sheet.LoadFile(Mstr(SHEET));
    m_Life.m_Lives = life;
    m_Life.m_BlinkCountdown = 0;
    m_Distance = 0;
    // Scrolling stays at 10 pixels per frame because nothing advances this counter until time is
    // up; its 60 steps then bring the view to rest.
    m_ScrollSpeed = CLinearCounter<int>{10, 0, 60, 0};
    // The displayed number runs from 60 to 0 over 3600 updates of play, so it falls by one per 60
    // updates.
    m_Time = CLinearCounter<int>{60, 0, 3600, 0};
    m_Result = false;
    m_IsScrolling = true;
    m_State = GETTHEAISTATE_WALKIN;
    m_StateFrame = -1;
    if (m_pScene)
        m_pScene->m_StartCaption.m_StartCount = START_COUNT;
    m_HitSound.Load(SOUNDTYPE_SE, Mstr(HIT_SOUND), false);
    for (int i = 0; i < 5; ++i)
        m_ShotSounds[i].Load(SOUNDTYPE_SE, Mstr(SHOT_SOUNDS[i]), false);
    if (m_pApp)
    {
        // One bit per track, eight to a byte: a track 13 would set bit 5 of byte 1. The other bits
        // are kept.
        m_pApp->GetSystemData().m_Record.bgmHeard[MUSIC_TRACK / 8] |=
            static_cast<std::uint8_t>(1u << (MUSIC_TRACK % 8));
        m_pApp->GetBGMPlayer().Load(MUSIC_TRACK);
    }
}

// Leaving the walk-in also stops the hero's m_DrawnY counter, so at least 150 updates should have
// passed; otherwise he would be drawn below the line where he is hit.
void CSceneGetTheAIImpl::Start()
{
    m_Hero.m_State = CHero::CONTROLLED;
    m_Ai.m_State = CAi::THROWING;
    m_Ai.m_IsFiring = true;
    SetState(GETTHEAISTATE_PLAY);
    if (m_pApp)
        m_pApp->GetBGMPlayer().Play(-1, true);
}

bool CSceneGetTheAIImpl::IsLoading()
{
    if (m_Background.IsLoading() || m_Sheet.IsLoading() || m_Ai.IsLoading() || m_Hero.IsLoading() ||
        m_Life.m_Sheet.IsLoading() || m_HitSound.IsLoading())
        return true;
    for (CSoundObject& sound : m_ShotSounds)
        if (sound.IsLoading())
            return true;
    return false;
}

void CSceneGetTheAIImpl::SetState(int state)
{
    m_State = state;
    // Update raises the count before looking at it, so the first update in a new state sees 0.
    m_StateFrame = -1;
}

void CSceneGetTheAIImpl::StopMusic()
{
    if (m_pApp)
        m_pApp->GetBGMPlayer().Stop();
}

void CSceneGetTheAIImpl::Update()
{
    if (m_pApp)
    {
        // The buttons are copied into members for ControlHero; without an app the flags keep their
        // last values.
        m_LeftHeld = m_pApp->GetMouse().GetButtonState(0).heldFrames != 0;
        m_RightHeld = m_pApp->GetMouse().GetButtonState(1).heldFrames != 0;
    }
    ++m_StateFrame;
    if (m_IsScrolling)
        m_Distance += m_ScrollSpeed.GetValue();
    if (m_Life.m_BlinkCountdown >= 1)
        --m_Life.m_BlinkCountdown;
    ++m_Hero.m_AnimationFrame;
    if (m_Hero.m_DamageCountdown >= 1)
        --m_Hero.m_DamageCountdown;
    if (m_Hero.m_State == CHero::WALKING_IN)
        ++m_Hero.m_DrawnY.nowstep;
    // The countdown starts at 120 and first falls below 90 on the 31st update after a hit. He can
    // steer from that update on but stays immune until the countdown reaches 0.
    if (m_Hero.m_State == CHero::HIT && m_Hero.m_DamageCountdown < HELPLESS_UNTIL)
        m_Hero.m_State = CHero::CONTROLLED;
    m_Ai.Update();
    // A bullet is tested where the previous frame left it, before it moves.
    for (auto it = m_Bullets.begin(); it != m_Bullets.end();)
    {
        // A bullet that leaves the field in Move stays listed, and open to the hit test, until the
        // next update removes it.
        if ((*it)->IsOutside())
        {
            it = m_Bullets.erase(it);
            continue;
        }
        (*it)->Move();
        ++it;
    }
    switch (m_State)
    {
    case GETTHEAISTATE_PLAY:
        ++m_Time.nowstep;
        ControlHero();
        // The last life lost on the frame the time runs out is a loss: time up only while still playing.
        if (m_State == GETTHEAISTATE_PLAY && m_Time.nowstep >= m_Time.step)
        {
            SetState(GETTHEAISTATE_TIMEUP);
            if (m_pScene)
                m_pScene->Trace("timeup");
        }
        break;
    case GETTHEAISTATE_TIMEUP:
        // Bullets still in flight can take the last life even now, which is why the state is
        // checked again before going on.
        ControlHero();
        if (m_State != GETTHEAISTATE_TIMEUP || !m_Bullets.empty())
            break;
        // Slowing down needs an empty bullet list on each frame, so it pauses if a cannon that is
        // still running adds another bullet.
        if (m_ScrollSpeed.nowstep < m_ScrollSpeed.step)
        {
            ++m_ScrollSpeed.nowstep;
            break;
        }
        m_IsScrolling = false;
        m_Hero.m_State = CHero::CLEARED;
        SetState(GETTHEAISTATE_SURVIVED);
        StopMusic();
        if (m_pScene)
            m_pScene->Trace("survived");
        break;
    case GETTHEAISTATE_DOWN:
        if (m_StateFrame == 60)
        {
            const int y = m_Ai.m_Y.GetValue();
            // Sends her up 300 pixels in 30 steps, from 100 to -200. Her counter advances in every
            // state, so she keeps moving although the failed state has no case here.
            m_Ai.m_Y = CLinearCounter<int>{y, y - 300, 30, 0};
            SetState(GETTHEAISTATE_FAILED);
            if (m_pScene)
                m_pScene->SetFailed();
        }
        break;
    case GETTHEAISTATE_SURVIVED:
        // The state is not changed again, so the frame count runs on past both marks and each
        // exact comparison succeeds once.
        if (m_StateFrame == 30)
        {
            m_Ai.m_State = CAi::FALLEN;
            const int x = m_Ai.m_X.GetValue();
            // A move of no distance holds her in place; Draw also takes its mirrored branch, as
            // start is not greater than end.
            m_Ai.m_X = CLinearCounter<int>{x, x, 0, 0};
        }
        if (m_StateFrame == 90)
        {
            m_Result = true;
            if (m_pScene)
                m_pScene->SetCleared();
        }
        break;
    default:
        break;
    }
}

void CSceneGetTheAIImpl::ControlHero()
{
    // Left wins when both buttons are held. The limits are tested before the step, so from 400 in
    // steps of 4 he can reach 48 on the left and 752 on the right.
    if (m_LeftHeld)
    {
        if (m_Hero.m_State == CHero::CONTROLLED && m_Hero.m_X >= 50)
            m_Hero.m_X -= m_Hero.m_Speed;
    }
    else if (m_RightHeld)
    {
        if (m_Hero.m_State == CHero::CONTROLLED && m_Hero.m_X <= 750)
            m_Hero.m_X += m_Hero.m_Speed;
    }
    if (m_Hero.m_State == CHero::HIT || m_Hero.m_State == CHero::DOWN || m_Hero.m_DamageCountdown > 0)
        return;
    for (const auto& bullet : m_Bullets)
    {
        // The box is centred on him and based on m_Line: at x = 400 it starts at (389, 528) and
        // measures 22 by 66.
        if (!bullet->HitTest(m_Hero.m_X - 11, m_Hero.m_Line - 52, 22, 66))
            continue;
        --m_Life.m_Lives;
        m_Life.m_BlinkCountdown = HIT_FRAMES;
        m_Hero.m_DamageCountdown = HIT_FRAMES;
        m_Hero.m_State = CHero::HIT;
        m_HitSound.Play(1);
        if (m_pScene)
            m_pScene->Trace("hit", {m_Life.m_Lives});
        // Also a start without lives ends at the first hit.
        if (m_Life.m_Lives <= 0)
        {
            m_IsScrolling = false;
            // This stops new cannons only. She is still throwing, so cannons already listed go on
            // being updated.
            m_Ai.m_IsFiring = false;
            m_Hero.m_AnimationFrame = 0;
            m_Hero.m_State = CHero::DOWN;
            SetState(GETTHEAISTATE_DOWN);
            StopMusic();
            if (m_pScene)
                m_pScene->Trace("down");
        }
        // One hit per update is enough: without this, several overlapping bullets would each take
        // a life. The bullet that hit is not removed.
        break;
    }
}

// Objects with a smaller y come first, so those lower on the screen cover them. The stable sort
// keeps heroine, hero, then bullets at equal heights. The pointers are borrowed and hold only
// until the bullet list changes.
std::vector<IDrawObject*> CSceneGetTheAIImpl::DrawOrder()
{
    std::vector<std::pair<int, IDrawObject*>> objects;
    objects.reserve(m_Bullets.size() + 2);
    auto push = [&objects](IDrawObject* object)
    {
        int x = 0, y = 0;
        object->GetPosition(x, y);
        objects.emplace_back(y, object);
    };
    push(&m_Ai);
    push(&m_Hero);
    for (const auto& bullet : m_Bullets)
        push(bullet.get());
    std::stable_sort(objects.begin(), objects.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<IDrawObject*> order;
    order.reserve(objects.size());
    for (const auto& object : objects)
        order.push_back(object.second);
    return order;
}

void CSceneGetTheAIImpl::Draw(CGraphic& graphic)
{
    // The double modulo keeps the offset within 0 to 599 even for a negative distance: 1250 gives
    // 50 and -50 gives 550. Two copies 600 apart then fill the screen.
    const int d = ((m_Distance % 600) + 600) % 600;
    const float fd = static_cast<float>(d);
    graphic.DrawTexture(m_Background, POINT2DF{0, fd}, RECT2DI{0, 0, 800, 600}, POINT2DF{0, 0}, 255);
    graphic.DrawTexture(m_Background, POINT2DF{0, fd - 600}, RECT2DI{0, 0, 800, 600}, POINT2DF{0, 0}, 255);
    for (IDrawObject* object : DrawOrder())
        object->Draw(graphic);
    // These strips are 660 high but repeat every 600, so they overlap by 60 pixels, where the copy
    // drawn second lies on top. Coming after the objects, they cover them.
    graphic.DrawTexture(m_Sheet, POINT2DF{648, fd - 600}, RECT2DI{620, 0, 152, 660}, POINT2DF{0, 0}, 255);
    graphic.DrawTexture(m_Sheet, POINT2DF{648, fd}, RECT2DI{620, 0, 152, 660}, POINT2DF{0, 0}, 255);
    // The shift of 162 puts the left side out of step with the right: d = 500 gives 62. Each
    // 600-pixel cycle holds two pieces 250 high, at 0 and 320, mirrored by the half turn about the
    // y axis.
    const float m = static_cast<float>((d + 162) % 600);
    const VECTOR3DF yAxis{0, 1, 0};
    for (const float y : {m - 600, m})
        graphic.DrawTextureRotated(m_Sheet, POINT2DF{150, y}, RECT2DI{620, 0, 152, 250}, POINT2DF{0, 0}, 255,
                                   PI, yAxis);
    for (const float y : {m - 280, m + 320})
        graphic.DrawTextureRotated(m_Sheet, POINT2DF{150, y}, RECT2DI{620, 322, 152, 250}, POINT2DF{0, 0},
                                   255, PI, yAxis);
    RECT2DI digits[11];
    // Digits lie in two rows of five cells: 7 is at x = 265 + 128 = 393, y = 417.
    for (int i = 0; i < 10; ++i)
        digits[i] = RECT2DI{265 + 64 * (i % 5), i < 5 ? 353 : 417, 64, 64};
    graphic.DrawNumber(m_Sheet, POINT2DF{800, 0}, digits, m_Time.GetValue(), -1, CGraphic::NUMBERALIGN_RIGHT);
    m_Life.Draw(graphic);
}

// ---- the scene

CSceneGetTheAI::CSceneGetTheAI() : m_pImpl(boost::make_shared<CSceneGetTheAIImpl>()) {}

void CSceneGetTheAI::InitializeGame(const boost::shared_ptr<ISceneInput>& input)
{
    // Both pointers must be set first, since Initialize uses them for the music, the start caption
    // and the heroine's trace.
    m_pImpl->m_pApp = m_pApp;
    m_pImpl->m_pScene = this;
    m_pImpl->Initialize(input);
}

void CSceneGetTheAI::MakeOutput(boost::shared_ptr<ISceneOutput>& output)
{
    auto result = boost::make_shared<CSceneGetTheAIOutput>();
    // Stays 0 until the survived state reaches frame 90, so an output made earlier counts as not
    // cleared.
    result->m_IsCleared = m_pImpl->m_Result ? 1 : 0;
    output = result;
}

void CSceneGetTheAI::UpdateGame()
{
    m_pImpl->Update();
}

void CSceneGetTheAI::DrawGame(CGraphic& graphic)
{
    m_pImpl->Draw(graphic);
}

void CSceneGetTheAI::StartGame()
{
    m_pImpl->Start();
}

// Depends on the mode read from the input, so InitializeGame has to come first.
mstring CSceneGetTheAI::GetExplanationFileName()
{
    return Mstr(m_pImpl->m_Mode == 1 ? EXPLANATION_HARD : EXPLANATION);
}

bool CSceneGetTheAI::IsGameLoading()
{
    return m_pImpl->IsLoading();
}
