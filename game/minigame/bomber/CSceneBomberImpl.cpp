/*
 * Runs a round of Bomber. In each frame the bomber and its bombs move first, then the soldiers
 * move and are tested against those bombs, and last the phase handles clicks, breakthrough and
 * time. Start leads from idle to play, which ends in the bomber's fall or in time-up; both return
 * to idle after reporting the outcome to the scene. The two updates run in every phase, so it
 * takes Freeze and Stop to halt bombs and soldiers.
 */
#include "game/minigame/bomber/CSceneBomberImpl.h"

#include "game/app/save/CSystemData.h"
#include "game/app/scene/IGameApp.h"
#include "game/minigame/CSceneMinigameBase.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Graphic/DrawSSA.h"
#include "vexa/Sound/CBGMPlayer.h"

#include <algorithm>

using namespace Vexa;

namespace
{
constexpr int MUSIC_TRACK = 31;
constexpr int REFILL_FRAMES = 30; // out of the refill point on the frame after
// Both the fall sound and the end of the fall phase depend on this: the sound plays on this frame
// of the fall and the failure is reported one frame later.
constexpr int FALL_FRAME = 40;
constexpr RECT2DI FOREGROUND{0, 314, 73, 104};
constexpr RECT2DI REFILL_EMPTY{78, 313, 123, 110};

// Draws nothing when the graphic is not a CGraphicEx or the animation has no info, so callers need
// no check of their own.
void DrawAnimation(CGraphic& graphic, CSpriteSSA& animation, CTexture& sheet, int ticks,
                   const POINT2DF& point)
{
    auto* ex = dynamic_cast<CGraphicEx*>(&graphic);
    if (!ex || !animation.GetInfo())
        return;
    CSpriteSSA::PARTSTATELIST parts;
    animation.GetPartsAtTime(ticks, parts, false);
    DrawSSA(point, *ex, sheet, parts, 255);
}
} // namespace

void CBomber::Initialize()
{
    m_Sheet.LoadFile(String::FromASCII("mini\\bomber\\Parts02.png"));
    m_Walk.LoadFile(String::FromASCII("mini\\bomber\\BomberWalk.ssa"));
    m_Dead.LoadFile(String::FromASCII("mini\\bomber\\BomberDead.ssa"));
    m_HitSound.Load(SOUNDTYPE_SE, String::FromASCII("se\\mini\\bomber\\se1111000.wav"), false);
    m_HitSound.SetVolume(10000, 0);
    m_FallSound.Load(SOUNDTYPE_SE, String::FromASCII("se\\mini\\bomber\\se1112450.wav"), false);
    m_FallSound.SetVolume(10000, 0);
    m_BombList.Initialize();
    Reset();
}

void CBomber::Reset()
{
    m_State = BOMBERSTATE_STAND;
    m_X = 70;
    m_Y = 392;
    m_Speed = 3;
    m_FrameCount = 0;
    m_Bombs = MAX_BOMBS;
    m_Carpets = 3;
    m_RefillPoint = 0;
    m_BombList.Reset();
}

// Leaves out the sounds and the bomb list; the scene's IsLoading asks for those itself.
bool CBomber::IsLoading()
{
    return m_Sheet.IsLoading() || m_Walk.IsLoading() || m_Dead.IsLoading();
}

void CBomber::Update()
{
    ++m_FrameCount;
    switch (m_State)
    {
    case BOMBERSTATE_WALK:
    {
        const int d = m_Speed;
        // The step is tested before it is taken, so the bomber stays within TOP and BOTTOM. Going
        // down from 392 by 3 it reaches 524; 527 would pass 525, so the speed turns to -3 and this
        // same tick moves it to 521.
        if ((d < 0 && m_Y + d < TOP) || (d > 0 && m_Y + d > BOTTOM))
        {
            // A full bomber turns without stopping. Otherwise it hides at the end it was heading
            // for, with the speed already reversed so that it walks away from that end when it
            // comes out.
            if (m_Bombs < MAX_BOMBS)
            {
                m_State = BOMBERSTATE_REFILL;
                m_FrameCount = 0;
                m_RefillPoint = d < 0 ? 1 : 2;
            }
            m_Speed = -m_Speed;
        }
        m_Y = m_Y + m_Speed;
        break;
    }
    case BOMBERSTATE_REFILL:
        if (m_FrameCount > REFILL_FRAMES)
        {
            // A visit gives two bombs at most, and the cap holds: 3 become 5, but 4 also become 5.
            m_Bombs = std::min(MAX_BOMBS, m_Bombs + 2);
            m_State = BOMBERSTATE_WALK;
            m_FrameCount = 0;
            m_RefillPoint = 0;
        }
        break;
    case BOMBERSTATE_DOWN:
        if (m_FrameCount == FALL_FRAME)
            m_FallSound.Play(2);
        break;
    default:
        break;
    }
    m_BombList.Update();
}

bool CBomber::Throw()
{
    // A bomber inside a refill point or falling cannot throw, and a refused throw costs no bomb.
    if (m_State != BOMBERSTATE_WALK || m_Bombs <= 0)
        return false;
    m_BombList.AddThrow(m_X + 32, m_Y - 47);
    --m_Bombs;
    return true;
}

void CBomber::ShotDown()
{
    m_X = 100;
    m_BombList.Freeze();
    m_HitSound.Play(1);
    m_State = BOMBERSTATE_DOWN;
    // The fall sound, the dead animation and the scene's fall phase all count from this zero.
    m_FrameCount = 0;
    m_RefillPoint = 0;
}

void CBomber::Draw(CGraphic& graphic)
{
    const POINT2DF at{static_cast<float>(m_X), static_cast<float>(m_Y)};
    switch (m_State)
    {
    case BOMBERSTATE_STAND:
        graphic.DrawTexture(m_Sheet, at, RECT2DI{350, 0, 110, 140}, POINT2DF{55, 132}, 255);
        break;
    case BOMBERSTATE_WALK:
        // The walk wraps around its length, while the dead animation below gets the plain count
        // and is not wrapped here.
        DrawAnimation(graphic, m_Walk, m_Sheet, m_FrameCount % LoopLength(m_Walk), at);
        break;
    case BOMBERSTATE_DOWN:
        DrawAnimation(graphic, m_Dead, m_Sheet, m_FrameCount, at);
        break;
    // In a refill point the bomber itself is not drawn; the scene draws the picture of the
    // occupied point instead.
    default:
        break;
    }
}

void CSceneBomberImpl::Initialize(int mode)
{
    if (m_pApp)
    {
        // Only the top entry of the cursor's mode stack changes, and back() needs the stack not to
        // be empty.
        if (!m_pApp->GetCursor().m_Mode.empty())
            m_pApp->GetCursor().m_Mode.back() = -1;
        CSystemData& settings = m_pApp->GetSystemData();
        // Marks the track as heard in a bit set of eight tracks to a byte: track 31 is bit 7 of
        // byte 3.
        settings.m_Record.bgmHeard[MUSIC_TRACK / 8] |= static_cast<std::uint8_t>(1u << (MUSIC_TRACK % 8));
        m_pApp->GetBGMPlayer().Load(MUSIC_TRACK);
    }
    m_Background.LoadFile(String::FromASCII("mini\\bomber\\bg.bmp"));
    m_Sheet1.LoadFile(String::FromASCII("mini\\bomber\\Parts01.png"));
    m_Sheet2.LoadFile(String::FromASCII("mini\\bomber\\Parts02.png"));
    m_Bomber.Initialize();
    m_Soldiers.Initialize(mode == 1);
    ResetPlay(mode);
}

void CSceneBomberImpl::ResetPlay(int mode)
{
    m_Mode = mode;
    m_Phase = BOMBERPHASE_IDLE;
    m_Cleared = 0;
    m_Timer = CLinearCounter<int>{};
    // Counts from 60 down to 0 over 3600 steps, one step for each frame of play, so the number
    // shown falls by one every 60 frames.
    m_Timer.start = 60;
    m_Timer.end = 0;
    m_Timer.step = 3600;
    m_Timer.nowstep = 0;
    m_Bomber.Reset();
    m_Soldiers.Reset(mode == 1);
    // The callback keeps a plain pointer to this object, and the soldiers get a copy of it. Both
    // lists are members here, so they do not outlive what it points to, but a copied game object
    // would still trace through the old one.
    m_Bomber.m_BombList.m_Trace = [this](const char* word, std::initializer_list<int> numbers)
    { Trace(word, numbers); };
    m_Soldiers.m_Trace = m_Bomber.m_BombList.m_Trace;
}

void CSceneBomberImpl::Start()
{
    if (m_pApp)
        m_pApp->GetBGMPlayer().Play(-1, true);
    // State, frame count and refill point are set together, so the walk starts at its first frame
    // with no refill point shown as occupied.
    m_Bomber.m_State = BOMBERSTATE_WALK;
    m_Bomber.m_FrameCount = 0;
    m_Bomber.m_RefillPoint = 0;
    m_Soldiers.Start();
    m_Phase = BOMBERPHASE_PLAY;
}

bool CSceneBomberImpl::IsLoading()
{
    return m_Background.IsLoading() || m_Sheet1.IsLoading() || m_Sheet2.IsLoading() || m_Bomber.IsLoading() ||
           m_Bomber.m_BombList.IsLoading() || m_Bomber.m_HitSound.IsLoading() ||
           m_Bomber.m_FallSound.IsLoading() || m_Soldiers.IsLoading();
}

void CSceneBomberImpl::StopMusic()
{
    if (m_pApp)
        m_pApp->GetBGMPlayer().Stop();
}

// The clicks are read after the updates, so a bomb thrown now makes its first move and its first
// hit test in the next frame.
void CSceneBomberImpl::Update(bool leftPushed, bool rightPushed, bool rightDown)
{
    m_Bomber.Update();
    m_Soldiers.Update(m_Bomber.m_BombList);
    switch (m_Phase)
    {
    case BOMBERPHASE_PLAY:
        ++m_Timer.nowstep;
        // Holding the right button blocks throwing. Throw comes last in the condition because it
        // spends a bomb when it succeeds.
        if (leftPushed && !rightDown && m_Bomber.Throw())
            Trace("throw", {m_Bomber.m_Y});
        // A run is charged only if it can start: while the counter shows a run or the pause after
        // it, the click costs nothing. The bomber's state is not asked, so a run can also be
        // called from inside a refill point.
        if (rightPushed && m_Bomber.m_Carpets > 0 && m_Bomber.m_BombList.m_CarpetCounter == 0)
        {
            m_Bomber.m_BombList.StartCarpet();
            --m_Bomber.m_Carpets;
            Trace("carpet");
        }
        if (m_Soldiers.IsBreakthrough())
        {
            StopMusic();
            m_Bomber.ShotDown();
            m_Soldiers.Stop();
            m_Phase = BOMBERPHASE_DOWN;
            Trace("breakthrough");
        }
        // A soldier through on the timer's last frame loses the game: the timer counts only while
        // play goes on.
        if (m_Phase == BOMBERPHASE_PLAY && m_Timer.IsEnd())
        {
            StopMusic();
            m_Cleared = 1;
            m_Phase = BOMBERPHASE_TIMEUP;
            Trace("timeup");
        }
        break;
    case BOMBERPHASE_DOWN:
        // ShotDown zeroed this count and CBomber::Update raises it, so the failure is reported on
        // the 41st frame after the breakthrough.
        if (m_Bomber.m_FrameCount > FALL_FRAME)
        {
            if (m_pScene)
                m_pScene->SetFailed();
            m_Phase = BOMBERPHASE_IDLE;
        }
        break;
    case BOMBERPHASE_TIMEUP:
        // The soldiers were still running in the update above, so one may yet spawn or die in this
        // frame. A breakthrough is no longer looked for, and the clear stands.
        m_Bomber.m_BombList.Freeze();
        m_Bomber.m_State = BOMBERSTATE_STAND;
        m_Bomber.m_FrameCount = 0;
        m_Bomber.m_RefillPoint = 0;
        m_Soldiers.Stop();
        if (m_pScene)
            m_pScene->SetCleared();
        m_Phase = BOMBERPHASE_IDLE;
        break;
    default:
        break;
    }
}

// Sorts by the y that GetPosition reports, so what stands lower on the screen is drawn later and
// covers what is behind it. The pointers are borrowed from the two lists and hold only until an
// update erases an entry.
std::vector<IDrawObject*> CSceneBomberImpl::DepthOrder()
{
    struct ENTRY
    {
        int y;
        IDrawObject* object;
    };
    std::vector<ENTRY> entries;
    for (const auto& soldier : m_Soldiers.m_Soldiers)
    {
        int x = 0, y = 0;
        soldier->GetPosition(x, y);
        entries.push_back({y, soldier.get()});
    }
    for (const auto& bomb : m_Bomber.m_BombList.m_Bombs)
    {
        int x = 0, y = 0;
        bomb->GetPosition(x, y);
        entries.push_back({y, bomb.get()});
    }
    // Equal y keeps the order of insertion: soldiers before bombs, each list in its own order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ENTRY& a, const ENTRY& b) { return a.y < b.y; });
    std::vector<IDrawObject*> order;
    order.reserve(entries.size());
    for (const ENTRY& e : entries)
        order.push_back(e.object);
    return order;
}

void CSceneBomberImpl::Draw(CGraphic& graphic)
{
    graphic.DrawTexture(m_Background, POINT2DF{400, 300}, RECT2DI{0, 0, 800, 600}, POINT2DF{400, 300}, 255);
    graphic.DrawTexture(m_Sheet1, POINT2DF{515, 5}, RECT2DI{0, 0, 275, 88}, POINT2DF{0, 0}, 255);
    RECT2DI digits[11];
    for (int d = 0; d < 10; ++d)
        digits[d] = RECT2DI{51 * (d % 5), 93 + 67 * (d / 5), 51, 67};
    digits[10] = RECT2DI{0, 0, 0, 0}; // the seconds are never negative
    graphic.DrawNumber(m_Sheet1, POINT2DF{607, 15}, digits, GetSeconds(), 2, CGraphic::NUMBERALIGN_LEFT);
    graphic.DrawTexture(m_Sheet1, POINT2DF{5, 5}, RECT2DI{0, 230, 120, 81}, POINT2DF{0, 0}, 255);
    for (int i = 0; i < m_Bomber.m_Bombs; ++i)
        graphic.DrawTexture(m_Sheet1, POINT2DF{140.0f + 40 * i, 10}, RECT2DI{280, 230, 60, 65},
                            POINT2DF{0, 0}, 255);
    for (int i = 0; i < m_Bomber.m_Carpets; ++i)
        graphic.DrawTexture(m_Sheet1, POINT2DF{360.0f + 40 * i, 10}, RECT2DI{340, 230, 60, 65},
                            POINT2DF{0, 0}, 255);
    // The top refill point is drawn before the bomber and the soldiers, so they pass in front of
    // it; the foreground pieces and the bottom point come after them and cover them.
    if (m_Bomber.m_RefillPoint == 1)
        graphic.DrawTexture(m_Sheet2, POINT2DF{70, 210}, RECT2DI{0, 143, 125, 183}, POINT2DF{62, 119}, 255);
    else
        graphic.DrawTexture(m_Sheet1, POINT2DF{70, 210}, REFILL_EMPTY, POINT2DF{62, 110}, 255);
    m_Bomber.Draw(graphic);
    for (IDrawObject* object : DepthOrder())
        object->Draw(graphic);
    for (int k = 0; k < 5; ++k)
        graphic.DrawTexture(m_Sheet1, POINT2DF{164, 210.0f + 92 * k}, FOREGROUND, POINT2DF{35, 85}, 255);
    if (m_Bomber.m_RefillPoint == 2)
        graphic.DrawTexture(m_Sheet2, POINT2DF{70, 600}, RECT2DI{125, 143, 125, 183}, POINT2DF{62, 181}, 255);
    else
        graphic.DrawTexture(m_Sheet1, POINT2DF{70, 600}, REFILL_EMPTY, POINT2DF{62, 110}, 255);
}

void CSceneBomberImpl::Trace(const char* word, std::initializer_list<int> numbers) const
{
    if (m_pScene)
        m_pScene->Trace(word, numbers);
}
