/*
 * Runs the crowd search as a state machine that Update drives once a frame through Step.
 * Initialize resets the counters, loads the sheet and sounds and builds the first stage, and
 * StartGame begins the search. A find leads through the fade-out and loading states into the next
 * stage, while the third find or a time-out goes to End. Characters and crowd are parallel vectors
 * under one index, each character pointing at its walker's data. The clock and a running penalty
 * carry over from stage to stage.
 */
#include "game/minigame/sasaki/CSceneSasaki.h"

#include "game/app/save/CSystemData.h"
#include "game/app/scene/IGameApp.h"
#include "game/field/location/CFieldMapBase.h"
#include "game/field/location/CFieldMapDefault.h"
#include "game/field/location/CFieldMapFrontYard.h"
#include "game/story/records/MinigameRecords.h"

#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Sound/CBGMPlayer.h"

#include <algorithm>
#include <boost/make_shared.hpp>

using Vexa::POINT2DF;
using Vexa::POINT2DI;
using Vexa::RECT2DI;

namespace
{
constexpr const char* SOURCE = ".\\mini\\CSceneSasaki";
const char* const FOUND_SOUND = "se\\mini\\sasaki\\se0717100.wav";
const char* const WRONG_SOUND = "se\\mini\\sasaki\\se0430000.wav";

struct MODEINFO
{
    int places[CSceneSasakiImpl::STAGES];
    const char* sheet;
    const char* explanation;
};

// Indexed by mode, with the places in playing order: mode 2 goes rooftop, road, forest.
const MODEINFO MODES[Sasaki::MODES] = {
    {{SASAKIPLACE_ROAD, SASAKIPLACE_FRONTYARD, SASAKIPLACE_FOREST},
     "mini\\sasaki\\Parts1.png",
     "mini\\sasaki\\setumei.bmp"},
    {{SASAKIPLACE_FRONTYARD, SASAKIPLACE_ROOFTOP, SASAKIPLACE_FOREST},
     "mini\\sasaki\\Parts1.png",
     "mini\\sasaki\\setumei_h.bmp"},
    {{SASAKIPLACE_ROOFTOP, SASAKIPLACE_ROAD, SASAKIPLACE_FOREST},
     "mini\\sasaki\\Parts2.png",
     "mini\\sasaki\\setumei_j.bmp"},
};

// Indexed by place, so the rows must keep the order front yard, forest, rooftop, road. The first
// number picks the walkability map and matches the folder number in MakeLocation, such as 13 for
// the rooftop.
const CSceneSasakiImpl::PLACEINFO PLACES[SASAKIPLACES] = {
    {1, {1560, -400}, false},
    {10, {1725, -430}, true},
    {13, {1560, -300}, false},
    {7, {1842, -301}, false},
};

constexpr POINT2DI ORIGIN{1255, -619};
constexpr Vexa::SIZE2DI SIZE{1600, 1200};

// Digits 0 to 4 in the sheet's top row, 5 to 9 below them; no minus sign.
const RECT2DI DIGITS[11] = {
    {128, 0, 64, 64},  {192, 0, 64, 64},  {256, 0, 64, 64},  {320, 0, 64, 64},
    {384, 0, 64, 64},  {128, 64, 64, 64}, {192, 64, 64, 64}, {256, 64, 64, 64},
    {320, 64, 64, 64}, {384, 64, 64, 64}, {0, 0, 0, 0},
};

const MODEINFO& ModeInfo(int mode)
{
    return MODES[mode >= 0 && mode < Sasaki::MODES ? mode : 0];
}

void LoadEffect(Vexa::CSoundObject& sound, const char* name)
{
    sound.Load(Vexa::SOUNDTYPE_SE, Vexa::String::FromASCII(name), false);
    sound.SetVolume(10000, 0);
}
} // namespace

int CSceneSasakiImpl::PlaceOf(int mode, int stage)
{
    return ModeInfo(mode).places[stage >= 0 && stage < STAGES ? stage : 0];
}

const CSceneSasakiImpl::PLACEINFO& CSceneSasakiImpl::InfoOf(int place)
{
    return PLACES[place >= 0 && place < SASAKIPLACES ? place : 0];
}

// An unknown place gives the front yard, the same fallback as row 0 in InfoOf, so location, map
// and scroll still belong together.
boost::shared_ptr<CFieldMapBase> CSceneSasakiImpl::MakeLocation(int place)
{
    switch (place)
    {
    case SASAKIPLACE_FOREST:
        return boost::make_shared<CFieldMapDefault>(ORIGIN, SIZE, Vexa::Mstr("field\\10林\\MapObject.txt"));
    case SASAKIPLACE_ROOFTOP:
        return boost::make_shared<CFieldMap13>(ORIGIN, SIZE, Vexa::Mstr("field\\13屋上\\MapObject.txt"));
    case SASAKIPLACE_ROAD:
        return boost::make_shared<CFieldMapDefault>(ORIGIN, SIZE, Vexa::Mstr("field\\07道\\MapObject.txt"));
    default:
        return boost::make_shared<CFieldMap01>();
    }
}

void CSceneSasakiImpl::Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input)
{
    if (m_pApp && !m_pApp->GetCursor().m_Mode.empty())
        m_pApp->GetCursor().m_Mode.back() = -1;
    // A null input or one of another type makes the cast yield null, and mode 0 stays.
    int mode = 0;
    if (auto* in = dynamic_cast<CSceneSasakiInput*>(input.get()))
        mode = in->m_Mode;
    Reset(mode);
    if (m_pApp)
    {
        auto& heard = m_pApp->GetSystemData().m_Record.bgmHeard;
        // One bit per track: 35 / 8 is byte 4 and 35 % 8 is bit 3, so 0x08 is set there.
        heard[MUSIC_TRACK / 8] |= static_cast<std::uint8_t>(1u << (MUSIC_TRACK % 8));
        m_pApp->GetBGMPlayer().Load(MUSIC_TRACK);
    }
    m_Sheet.LoadFile(Vexa::String::FromASCII(ModeInfo(m_Mode).sheet));
    LoadEffect(m_FoundSound, FOUND_SOUND);
    LoadEffect(m_WrongSound, WRONG_SOUND);
    BuildStage();
}

void CSceneSasakiImpl::Reset(int mode)
{
    if (mode < 0 || mode >= Sasaki::MODES)
    {
        Vexa::CWarning(SOURCE, __LINE__) << "play mode " << mode << " has no stages; mode 0 is played";
        mode = 0;
    }
    m_Mode = mode;
    m_Hovered = -1;
    m_Time = TIME_ALLOWANCE;
    m_Penalty = 0;
    m_Stage = 0;
    m_TargetOnly = 0;
    m_State = SASAKISTATE_READY;
    m_StateFrame = 0;
    m_Result = 0;
    m_Fade = {0, 0, 0, 0};
    m_FoundDelay = {0, 0, 0, 0};
}

void CSceneSasakiImpl::BuildStage()
{
    const int place = GetPlace();
    const PLACEINFO& info = InfoOf(place);
    // The location reads no game routine and is never told where a hero stands.
    m_pPlace = MakeLocation(place);
    m_pPlace->Load();
    m_Scroll = info.firstScroll;
    m_Walkability.Load(info.mapIndex);

    std::vector<NPCINFO> list;
    MakePlacements(m_Mode, place, list);
    const std::size_t n = list.size();
    // Emptied first, so that no character is left pointing at a member of the last stage.
    m_Characters.clear();
    m_Crowd.clear();
    // Both vectors get their full size before an address is taken. Growing m_Crowd later could
    // move the walkers and leave the characters' pointers dangling.
    m_Characters.resize(n);
    m_Crowd.resize(n);
    m_Hovered = -1;
    for (std::size_t i = 0; i < n; ++i)
    {
        m_Crowd[i].Setup(list[i], &m_Walkability);
        m_Characters[i].Setup(&m_Crowd[i].m_Chara, info.small);
    }
    Trace("stage", {m_Stage, place});
    if (n > 0)
        Trace("target", {list.back().x, list.back().y});
}

void CSceneSasakiImpl::MakeOutput(boost::shared_ptr<Vexa::ISceneOutput>& output)
{
    output = MakeMinigameOutput(SCENE_SASAKI, m_Result != 0);
}

void CSceneSasakiImpl::StartGame()
{
    m_State = SASAKISTATE_SEARCH;
    m_StateFrame = 0;
    if (m_pApp)
        m_pApp->GetBGMPlayer().Play(-1, true);
}

Vexa::mstring CSceneSasakiImpl::GetExplanationFileName()
{
    return Vexa::String::FromASCII(ModeInfo(m_Mode).explanation);
}

// Polled alone between stages, as the sheet and the sounds are loaded once in Initialize.
bool CSceneSasakiImpl::IsStageLoading()
{
    for (CharaObject& c : m_Characters)
        if (c.IsLoading())
            return true;
    return m_pPlace && m_pPlace->IsLoading();
}

bool CSceneSasakiImpl::IsLoading()
{
    return IsStageLoading() || m_Sheet.IsLoading() || m_FoundSound.IsLoading() || m_WrongSound.IsLoading();
}

void CSceneSasakiImpl::UpdateCrowd()
{
    if (m_pPlace)
        m_pPlace->Update();
    for (CharaObject& c : m_Characters)
        c.Update();
    for (WALKERINFO& w : m_Crowd)
        w.Step();
}

int CSceneSasakiImpl::Pick(POINT2DI point)
{
    int found = -1;
    int foundY = 0;
    for (std::size_t i = 0; i < m_Characters.size(); ++i)
    {
        CharaObject& c = m_Characters[i];
        const RECT2DI r = c.GetHitRect();
        const bool inView = m_Scroll.x <= r.x + r.w && r.x <= m_Scroll.x + CFieldMapBase::VIEW_W &&
                            m_Scroll.y <= r.y + r.h && r.y <= m_Scroll.y + CFieldMapBase::VIEW_H;
        const bool holds = r.x <= point.x && point.x < r.x + r.w && r.y <= point.y && point.y < r.y + r.h;
        if (!inView || !holds)
            continue;
        const int y = c.GetPosition().y;
        // The first hit is taken whatever its y, negative ones included; after that a strictly
        // larger y is needed, so on a tie the earlier index stays.
        if (found < 0 || y > foundY)
        {
            found = static_cast<int>(i);
            foundY = y;
        }
    }
    return found;
}

void CSceneSasakiImpl::Update()
{
    POINT2DI mouse{0, 0};
    bool left = false;
    if (m_pApp)
    {
        mouse = {m_pApp->GetMouse().GetX(), m_pApp->GetMouse().GetY()};
        left = m_pApp->GetMouse().IsLeftPushed();
    }
    Step(mouse, left);
}

void CSceneSasakiImpl::Step(POINT2DI mouse, bool leftPushed)
{
    m_Mouse = mouse;
    ++m_StateFrame;
    switch (m_State)
    {
    case SASAKISTATE_READY:
        if (m_pPlace)
            m_pPlace->ClampScroll(m_Scroll);
        UpdateCrowd();
        break;
    case SASAKISTATE_SEARCH:
        Search(mouse, leftPushed);
        break;
    case SASAKISTATE_FOUND:
        UpdateCrowd();
        // The shade counters set in Click have the same length of 18, so the others leave the
        // drawing once they have had time to darken.
        if (m_StateFrame == SHADE_FRAMES)
            m_TargetOnly = 1;
        // The delay takes 36 updates to run out and the 37th leaves the state. The last stage ends
        // there without a fade-out.
        if (!m_FoundDelay.IsEnd())
            ++m_FoundDelay.nowstep;
        else if (m_Stage == STAGES - 1)
            End(true);
        else
        {
            m_Fade = {0, 255, FADE_FRAMES, 0};
            m_State = SASAKISTATE_FADEOUT;
            m_StateFrame = 0;
        }
        break;
    case SASAKISTATE_FADEOUT:
        if (!m_Fade.IsEnd())
            ++m_Fade.nowstep;
        else
        {
            ++m_Stage;
            BuildStage();
            m_State = SASAKISTATE_LOADING;
            m_StateFrame = 0;
        }
        break;
    case SASAKISTATE_LOADING:
        if (IsStageLoading())
            break;
        // The crowd is already on the move when the picture fades in.
        for (int i = 0; i < WARM_UP; ++i)
            UpdateCrowd();
        // The twenty warm-up updates cost no time, since the clock is lowered in Search alone.
        // Walkers whose first wait was 0 to 19 have already tried for a goal by now.
        m_Fade = {255, 0, FADE_FRAMES, 0};
        m_State = SASAKISTATE_SEARCH;
        m_StateFrame = 0;
        // Cleared only now: during the fade-out it keeps the hidden characters from coming back
        // into view.
        m_TargetOnly = 0;
        // The frames spent loading are not caught up.
        if (m_pApp)
            m_pApp->ResetFrameRate();
        break;
    default:
        break;
    }
}

void CSceneSasakiImpl::Search(POINT2DI mouse, bool leftPushed)
{
    // Advances the fade-in begun after loading, so the clock already runs while the picture
    // clears.
    ++m_Fade.nowstep;

    if (mouse.x < 80)
        m_Scroll.x -= 3;
    if (mouse.x > 720)
        m_Scroll.x += 3;
    if (mouse.y < 80)
        m_Scroll.y -= 3;
    if (mouse.y > 520)
        m_Scroll.y += 3;
    if (m_pPlace)
        m_pPlace->ClampScroll(m_Scroll);

    // Tested before the clock is lowered, so the frame that brings it to 0 is still played in
    // full, and a click on the target in that frame counts.
    if (m_Time == 0)
    {
        // The frame of the time-out ends here: no crowd step, no hover and no click, so nothing can
        // follow the fail with a find.
        Trace("timeout");
        End(false);
        return;
    }
    --m_Time;
    // A penalty frame costs 11 in all: 1 for the clock above and 10 here. The full 60 frames take
    // 600 extra, ten of the seconds shown by Draw. A penalty still running at a find goes on in
    // the next stage's search.
    if (m_Penalty > 0)
    {
        --m_Penalty;
        m_Time = std::max(0, m_Time - PENALTY_COST);
    }

    UpdateCrowd();

    // Hit rectangles are in drawing space, so the scroll is added: with scroll (1560, -400) and
    // mouse (100, 50) the point is (1660, -350).
    const int h = Pick(POINT2DI{m_Scroll.x + mouse.x, m_Scroll.y + mouse.y});
    // Acts on a change alone; otherwise StartBlink would be called on each frame the mouse rests
    // on a character.
    if (h != m_Hovered)
    {
        if (m_Hovered >= 0)
            m_Characters[static_cast<std::size_t>(m_Hovered)].m_IsBlink = 0;
        if (h >= 0)
            m_Characters[static_cast<std::size_t>(h)].StartBlink();
        m_Hovered = h;
    }

    // Comes after the hover update, so the click goes to the character under the mouse now, not to
    // the previous one. Click needs a valid m_Hovered.
    if (leftPushed && m_Hovered >= 0)
        Click();
}

void CSceneSasakiImpl::Click()
{
    CharaObject& hovered = m_Characters[static_cast<std::size_t>(m_Hovered)];
    const int id = hovered.m_pChara->m_CharaId;
    Trace("pick", {id});
    // The id decides, not the index: the target's id appears in none of the crowd's tables, so
    // just one character passes.
    if (id != GetTargetId())
    {
        // A running penalty starts again; it does not add up.
        m_Penalty = PENALTY_FRAMES;
        m_WrongSound.Play(1);
        Trace("wrong");
        return;
    }
    for (CharaObject& c : m_Characters)
        if (c.m_pChara && c.m_pChara->m_CharaId != GetTargetId())
        {
            c.m_IsShade = 1;
            c.m_Shade = {0, 255, SHADE_FRAMES, 0};
        }
    hovered.m_IsBlink = 0;
    m_FoundDelay = {255, 0, FOUND_DELAY, 0};
    m_State = SASAKISTATE_FOUND;
    m_StateFrame = 0;
    m_FoundSound.Play(1);
    Trace("found");
}

// Sets the result that MakeOutput reports, tells the scene and stops the music. Step has no case
// for SASAKISTATE_END, so the crowd then freezes and clicks have no effect.
void CSceneSasakiImpl::End(bool cleared)
{
    m_Result = cleared ? 1 : 0;
    if (m_pScene)
    {
        if (cleared)
            m_pScene->SetCleared();
        else
            m_pScene->SetFailed();
    }
    if (m_pApp)
        m_pApp->GetBGMPlayer().Stop();
    m_State = SASAKISTATE_END;
    m_StateFrame = 0;
}

// Paints from back to front: the place's back, the depth-ordered objects and characters, its
// front, the fade, then scope, panel and time. What comes after the black fill is not dimmed by a
// fade.
void CSceneSasakiImpl::Draw(Vexa::CGraphic& graphic)
{
    if (m_State == SASAKISTATE_LOADING || !m_pPlace)
        return;
    m_pPlace->DrawBack(graphic, m_Scroll);
    m_Order.Clear();
    m_Order.InsertAll(m_pPlace->GetObjects());
    const int target = GetTargetId();
    for (CharaObject& c : m_Characters)
        if (c.m_pChara && (!m_TargetOnly || c.m_pChara->m_CharaId == target))
            InsertFieldObject(m_Order, &c);
    m_Order.Draw(graphic, m_Scroll);
    m_pPlace->DrawFront(graphic, m_Scroll);

    const auto alpha = static_cast<std::uint8_t>(m_Fade.GetValue());
    if (alpha != 0)
    {
        const Vexa::COLOR_A8R8G8B8 black{0, 0, 0, alpha};
        graphic.FillTransformed(Vexa::RECT2DF{0, 0, 800, 600}, POINT2DF{0, 0}, Vexa::SIZE2DF{1, 1}, 0,
                                Vexa::VECTOR3DF{0, 0, 1}, black, black, black, black);
    }
    if (m_State == SASAKISTATE_SEARCH)
        graphic.DrawTexture(m_Sheet, POINT2DF{static_cast<float>(m_Mouse.x), static_cast<float>(m_Mouse.y)},
                            RECT2DI{0, 0, 128, 128}, POINT2DF{64, 64}, 255);
    graphic.DrawTexture(m_Sheet, POINT2DF{736, 128}, RECT2DI{0, 128, 166, 166}, POINT2DF{83, 83}, 255);
    for (CharaObject& c : m_Characters)
        if (c.m_pChara && c.m_pChara->m_CharaId == target)
        {
            c.DrawAt(graphic, POINT2DI{736, 170});
            break;
        }
    // Whole seconds, rounded down: 5940 gives 99, and 59 frames left already show 0.
    graphic.DrawNumber(m_Sheet, POINT2DF{800, 0}, DIGITS, m_Time / 60, 2, Vexa::CGraphic::NUMBERALIGN_RIGHT);
}

void CSceneSasakiImpl::Trace(const char* word, std::initializer_list<int> numbers) const
{
    if (m_pScene)
        m_pScene->Trace(word, numbers);
}
