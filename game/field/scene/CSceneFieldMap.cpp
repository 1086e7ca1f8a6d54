/*
 * Runs the walking scene: a place, its characters, the pace button and the countdown. Initialize
 * and LoadState both end in Setup, which builds the field and starts the loading display; the
 * picture stays black in STATE_INTRO until loading is over. Each walking frame lets the game state
 * move first, then takes the scroll from the hero, then handles button, mouse and keys. The
 * characters belong to the game state and are only pointed at, so Resume checks them against the
 * current list. m_pHero and m_pHovered point into m_Charas and are reset whenever BindCharacters
 * rebuilds it.
 */
#include "game/field/scene/CSceneFieldMap.h"

#include "game/app/save/CSystemData.h"
#include "game/app/scene/CSceneManager.h"
#include "game/app/scene/IGameApp.h"
#include "game/app/scene/LoadPoll.h"
#include "game/field/location/CFieldMapBase.h"
#include "game/field/location/CreateFieldMap.h"
#include "game/field/scene/FieldSceneParts.h"
#include "game/story/CGameRoutine.h"
#include "game/story/records/CSceneFieldMapInput.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <cstring>

using namespace Vexa;

namespace
{
const char SOURCE[] = ".\\field\\scene\\CSceneFieldMap";

constexpr unsigned char VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;
constexpr int SCREEN_W = 800, SCREEN_H = 600;

} // namespace

const char* const CSceneFieldMapImpl::SOUND_FILES[SOUND_COUNT] = {
    "se\\system\\se0101700.wav", "se\\system\\se0102200.wav", "se\\system\\se0102300.wav"};

// ---------------------------------------------------------------------------------------------------
// The pace button

bool FieldMapButtonListener::IsCollision(const POINT2DI& point)
{
    // The point is relative to the button's centre, and the active area is 5 smaller on each side
    // than the picture: a width of 100 accepts x from -45 to 44.
    const int halfW = m_RectA.w / 2 - 5, halfH = m_RectA.h / 2 - 5;
    return -halfW <= point.x && point.x < halfW && -halfH <= point.y && point.y < halfH;
}

void FieldMapButtonListener::Draw(const POINT2DI& position, CGraphic& graphic)
{
    const RECT2DI& source = m_Highlight ? m_RectA : m_RectB;
    graphic.DrawTexture(*m_pParts, POINT2DF{static_cast<float>(position.x), static_cast<float>(position.y)},
                        source, POINT2DF{static_cast<float>(source.w / 2), static_cast<float>(source.h / 2)},
                        255);
}

// ---------------------------------------------------------------------------------------------------
// The resume record

std::vector<unsigned char> CSceneFieldMapImpl::RESUMEDATA::ToBytes() const
{
    // Bytes 0 to 3 hold the map and 4 to 7 the music number, in the machine's byte order, and byte
    // 8 the exits flag; the rest stays 0. FromBytes reads the same places, so both must change
    // together.
    std::vector<unsigned char> bytes(RESUME_SIZE, 0);
    std::memcpy(bytes.data(), &mapIndex, 4);
    std::memcpy(bytes.data() + 4, &bgmNo, 4);
    bytes[8] = exitsEnabled ? 1 : 0;
    return bytes;
}

bool CSceneFieldMapImpl::RESUMEDATA::FromBytes(const std::vector<unsigned char>& bytes, RESUMEDATA& out)
{
    if (bytes.size() < static_cast<std::size_t>(RESUME_SIZE))
        return false;
    std::memcpy(&out.mapIndex, bytes.data(), 4);
    std::memcpy(&out.bgmNo, bytes.data() + 4, 4);
    out.exitsEnabled = bytes[8] ? 1 : 0;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The scene

CSceneFieldMapImpl::CSceneFieldMapImpl() = default;

CSceneFieldMapImpl::~CSceneFieldMapImpl()
{
    // The GUI manager forgets the button before either goes.
    m_GUI.DeleteParts(m_PaceButton);
}

CGameRoutineImpl& CSceneFieldMapImpl::Routine() const
{
    auto* routine = dynamic_cast<CGameRoutine*>(&m_pApp->GetGameRoutine());
    if (routine == nullptr)
        throw CException(SOURCE, Mstr("フィールドマップにゲームの状態がありません"), __LINE__);
    return routine->GetImpl();
}

FieldMapButtonListener& CSceneFieldMapImpl::PaceLook()
{
    return static_cast<FieldMapButtonListener&>(*m_PaceButton.GetListener());
}

mstring CSceneFieldMapImpl::CaptionOf(int mapIndex)
{
    static const char* const CAPTIONS[] = {"",       "前庭",   "校舎裏", "教室",   "廊下",  "校舎前",
                                           "体育館", "通り道", "武道館", "武道館", "林",    "２Ｂ",
                                           "校庭",   "屋上",   "西の庭", "東の庭", "部室棟"};
    // Captions run from 1 to 16; 0 and anything outside the table give an empty string.
    if (mapIndex < 1 || mapIndex >= static_cast<int>(std::size(CAPTIONS)))
        return mstring();
    return Mstr(CAPTIONS[mapIndex]);
}

POINT2DI CSceneFieldMapImpl::CellOf(POINT2DI draw)
{
    // Undoes the slanted drawing of the 8-unit cells: t is the distance along one axis and x - t
    // along the other. (800, 100) gives t = 500 and the cell (300 / 8, 500 / 8) = (37, 62).
    const int t = draw.x / 2 + draw.y;
    return POINT2DI{(draw.x - t) / 8, t / 8};
}

void CSceneFieldMapImpl::Initialize(const boost::shared_ptr<ISceneInput>& input)
{
    auto* record = dynamic_cast<CSceneFieldMapInput*>(input.get());
    if (record == nullptr)
        throw CException(SOURCE, Mstr("フィールドマップの入力がありません"), __LINE__);
    m_ExitsEnabled = record->m_ExitEnabled ? 1 : 0;
    Setup(record->m_MapIndex, record->m_BGMNo);
}

void CSceneFieldMapImpl::LoadState(const std::vector<unsigned char>& bytes)
{
    RESUMEDATA data;
    bool valid = RESUMEDATA::FromBytes(bytes, data);
    // The place is made just to see whether the number has one, and is dropped again; BuildField
    // makes the one that is used, and throws for a number without a place.
    if (valid && !CreateFieldMap(data.mapIndex))
    {
        CWarning(SOURCE, __LINE__) << Sjis("再開データのマップに場所がありません ") << data.mapIndex;
        valid = false;
    }
    if (!valid)
    {
        // The game state already holds the place: rebuild the scene from it.
        const CGameRoutineImpl& routine = Routine();
        if (bytes.size() < static_cast<std::size_t>(RESUME_SIZE))
            CWarning(SOURCE, __LINE__) << Sjis("フィールドマップの再開データが短すぎます ") << bytes.size();
        data.mapIndex = routine.m_MapIndex;
        data.bgmNo = routine.GetFieldBGM(routine.m_MapIndex);
        data.exitsEnabled = routine.m_ExitsEnabled ? 1 : 0;
    }
    Setup(data.mapIndex, data.bgmNo);
    m_ExitsEnabled = data.exitsEnabled;
}

void CSceneFieldMapImpl::SaveState(std::vector<unsigned char>& bytes) const
{
    RESUMEDATA data;
    data.mapIndex = m_MapIndex;
    data.bgmNo = m_BGMNo;
    data.exitsEnabled = m_ExitsEnabled;
    bytes = data.ToBytes();
}

void CSceneFieldMapImpl::Setup(int mapIndex, int bgmNo)
{
    m_Parts.LoadFile(String::FromASCII("system\\FieldMap\\Parts01.png"));
    m_MapIndex = mapIndex;
    m_BGMNo = bgmNo;
    m_State = STATE_INTRO;
    // Replaces the top cursor mode instead of pushing another, so the depth of the stack is
    // unchanged unless it was empty. UpdateIntro sets the mode to 0 when loading is over.
    CMouseCursor& cursor = m_pApp->GetCursor();
    if (cursor.m_Mode.empty())
        cursor.m_Mode.push_back(-1);
    else
        cursor.m_Mode.back() = -1;
    for (int i = 0; i < SOUND_COUNT; ++i)
    {
        m_Sounds[i].Load(SOUNDTYPE_SE, String::FromASCII(SOUND_FILES[i]), false);
        m_Sounds[i].SetVolume(10000, 0);
    }
    BuildField(mapIndex, bgmNo);
    m_pApp->GetSceneManager().GetNowLoading().Start();
}

void CSceneFieldMapImpl::BuildField(int mapIndex, int bgmNo)
{
    CGameRoutineImpl& routine = Routine();
    m_Location = CreateFieldMap(mapIndex);
    if (!m_Location)
        throw CException(SOURCE, Mstr("フィールドマップの場所がありません ") + String::FromInt(mapIndex),
                         __LINE__);
    m_Location->m_pGameRoutine = &routine;
    m_Location->Load();

    std::vector<CHARAINFO*> list;
    routine.GetCharaList(list);
    BindCharacters(list);

    m_GUI.DeleteParts(m_PaceButton);
    m_GUI.Initialize(&m_pApp->GetMouse(), &m_pApp->GetKeybord(), nullptr);
    m_GUI.SetMessageFunction(boost::bind(&CSceneFieldMapImpl::OnGUIMessage, this, boost::placeholders::_1,
                                         boost::placeholders::_2));
    const std::uint8_t slow = m_pApp->GetSystemData().m_Record.fieldSlowWalk ? 1 : 0;
    m_PaceButton.SetListener(boost::make_shared<FieldMapButtonListener>(&m_Parts, slow));
    m_PaceButton.SetPosition(PACE_BUTTON_POSITION);
    m_GUI.RegistParts(PACE_BUTTON_ID, m_PaceButton);

    m_HudOffset = CLinearCounter<int>{-90, 0, 36, 0};
    m_SlowWalk = slow;
    m_Scroll = POINT2DI{0, 0};
    m_pHovered = nullptr;
    m_OverButton = 0;
    m_FootstepCountdown = 0;

    PlayFieldTrack(*m_pApp, bgmNo);
    SetHeroPace();
    // (400, 300) is half the 800 by 600 screen, which puts the hero in the middle: at (1000, 700)
    // the scroll is (600, 400). Without a hero it stays at (0, 0) until ClampScroll.
    if (m_pHero != nullptr)
    {
        const POINT2DI hero = m_pHero->GetPosition();
        m_Scroll = POINT2DI{hero.x - 400, hero.y - 300};
    }
    m_Location->ClampScroll(m_Scroll);
}

// The pace is frames per cell, so a larger number is slower: 8 cells take 32 frames at 4 and 16 at
// 2. m_SlowWalk must be set before the call.
void CSceneFieldMapImpl::SetHeroPace()
{
    Routine().m_Hero.m_Info.m_FramesPerCell = m_SlowWalk ? 4 : 2;
}

void CSceneFieldMapImpl::SetCursor(int animation)
{
    CMouseCursor& cursor = m_pApp->GetCursor();
    cursor.SetAnimation(animation);
    if (cursor.m_Mode.empty())
        cursor.m_Mode.push_back(animation);
    else
        cursor.m_Mode.back() = animation;
}

void CSceneFieldMapImpl::Resume()
{
    m_SlowWalk = m_pApp->GetSystemData().m_Record.fieldSlowWalk ? 1 : 0;
    SetHeroPace();
    if (m_State == STATE_WALK)
        PaceLook().m_Highlight = m_SlowWalk;
    // A screen above may have given the game state back from a copy (a failed load): the character
    // objects then point at characters that are gone, and are bound again to the ones that are there.
    std::vector<CHARAINFO*> list;
    Routine().GetCharaList(list);
    // Same means the same pointers in the same order; the objects then keep their loaded files,
    // clocks and highlight.
    bool same = list.size() == m_Charas.size();
    for (std::size_t i = 0; same && i < list.size(); ++i)
        same = m_Charas[i].m_pChara == list[i];
    if (same)
        return;
    BindCharacters(list);
}

void CSceneFieldMapImpl::BindCharacters(const std::vector<CHARAINFO*>& list)
{
    // Cleared before the old objects go, as it may point at one of them. Resizing m_Charas
    // anywhere else would leave m_pHero and m_pHovered dangling.
    m_pHovered = nullptr;
    m_Charas.assign(list.size(), CharaObject());
    m_pHero = nullptr;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        m_Charas[i].Setup(list[i], false);
        // The first character with id 0 is the hero; with none, m_pHero stays null and the scroll
        // does not follow anyone.
        if (list[i]->m_CharaId == 0 && m_pHero == nullptr)
            m_pHero = &m_Charas[i];
    }
}

bool CSceneFieldMapImpl::IsLoading()
{
    // Everything is polled each time, so that a failed load is reported as soon as it is known.
    bool loading = false;
    try
    {
        // An exception from the place is logged and counts as not loading, so that it does not
        // hold the scene in the intro.
        loading = m_Location->IsLoading();
    }
    catch (const CException& e)
    {
        LogException(e);
    }
    // Each call stands left of the ||, so it runs even when something before it is still loading.
    loading = IsStillLoading(m_Parts) || loading;
    for (CharaObject& chara : m_Charas)
        loading = IsStillLoading(chara) || loading;
    for (CSoundObject& sound : m_Sounds)
        loading = IsStillLoading(sound) || loading;
    return loading;
}

void CSceneFieldMapImpl::Update()
{
    if (m_State == STATE_INTRO)
        UpdateIntro();
    else
        UpdateWalk();
}

void CSceneFieldMapImpl::UpdateIntro()
{
    if (IsLoading())
        return;
    m_State = STATE_WALK;
    SetCursor(0);
    // The fade starts only now, so that the field comes up out of the black that Draw shows during
    // the intro.
    m_Fade = CLinearCounter<int>{255, 0, FADE_FRAMES, 0};
    m_pApp->GetSceneManager().GetNowLoading().Finish();
}

void CSceneFieldMapImpl::UpdateWalk()
{
    ++m_Fade.nowstep;
    CMouse& mouse = m_pApp->GetMouse();
    if (mouse.IsRightPushed())
    {
        m_pApp->GetSceneManager().DoSystemCommand(2);
        return;
    }
    CGameRoutineImpl& routine = Routine();
    routine.UpdateField();
    m_Location->Update();
    m_Location->OnHeroMove(routine.m_Hero.m_Info.GetPoint());
    for (CharaObject& chara : m_Charas)
        chara.Update();
    if (m_pHero != nullptr)
    {
        const POINT2DI hero = m_pHero->GetPosition();
        m_Scroll = POINT2DI{hero.x - 400, hero.y - 300};
    }
    m_Location->ClampScroll(m_Scroll);
    // Checked right after the move, so that no click or key of this frame can start another walk
    // once the next scene is set.
    if (routine.m_NextScene)
    {
        Finish();
        return;
    }

    if (routine.m_Hero.m_Info.m_Pattern != 0)
    {
        // Sounds when the count is 0, then counts the interval down, so an interval of 20 would
        // sound every 21 frames. While the pattern is 0 the count stands still.
        if (m_FootstepCountdown == 0)
        {
            m_Sounds[SOUND_FOOTSTEP].Play(1);
            m_FootstepCountdown = FOOTSTEP_INTERVAL;
        }
        else
        {
            --m_FootstepCountdown;
        }
    }

    ++m_HudOffset.nowstep;
    // Can call OnGUIMessage, which sets m_OverButton; it must run before the test below, so that a
    // click on the button does not also send the hero walking.
    m_GUI.UpdateFrame();
    if (m_OverButton)
        return;
    UpdateMouse(POINT2DI{mouse.GetX(), mouse.GetY()});
    UpdateArrowKeys();
}

void CSceneFieldMapImpl::UpdateMouse(POINT2DI screen)
{
    CGameRoutineImpl& routine = Routine();
    const POINT2DI draw{m_Scroll.x + screen.x, m_Scroll.y + screen.y};
    const POINT2DI cell = CellOf(draw);
    const CQuarterMapFile& hits = routine.m_HitMap.GetHitMap();
    const bool wall = hits.IsWall(cell);
    const bool exit = hits.IsExit(cell);

    CharaObject* picked = PickCharacter(draw);
    // On a change the old highlight ends and the new one starts, so one character blinks at a
    // time. Over a character the cursor is 0, whatever the ground beneath.
    if (picked != m_pHovered)
    {
        if (picked != nullptr)
            m_Sounds[SOUND_HOVER].Play(1);
        SetCursor(0);
        if (m_pHovered != nullptr)
            m_pHovered->m_IsBlink = 0;
        if (picked != nullptr)
            picked->StartBlink();
        m_pHovered = picked;
    }
    else if (picked == nullptr)
    {
        // Wall beats exit, and a closed exit looks like a wall: 1 for both, 2 for an open exit, 0
        // for other ground.
        const int wanted = wall ? 1 : exit ? (m_ExitsEnabled ? 2 : 1) : 0;
        CMouseCursor& cursor = m_pApp->GetCursor();
        // The animation starts again only when it changes, so that it keeps running.
        if (cursor.m_Mode.empty() || cursor.m_Mode.back() != wanted || cursor.m_Animation != wanted)
            SetCursor(wanted);
    }

    const bool inside = 0 <= screen.x && screen.x < SCREEN_W && 0 <= screen.y && screen.y < SCREEN_H;
    if (!m_pApp->GetMouse().IsLeftPushed() || !inside)
        return;
    if (picked != nullptr)
    {
        routine.WalkHeroToNpc(*picked->m_pChara);
        m_Sounds[SOUND_TALK].Play(1);
        return;
    }
    if (wall || (exit && !m_ExitsEnabled))
        return;
    routine.WalkHeroTo(draw);
}

void CSceneFieldMapImpl::UpdateArrowKeys()
{
    static constexpr unsigned char KEYS[] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
    // The corner of the 24 x 24 probe square from the hero's end point, by key.
    static constexpr POINT2DI PROBE[] = {{-24, -8}, {-8, -24}, {8, -8}, {-8, 8}};
    const CKeybord& keys = m_pApp->GetKeybord();
    // The first key held in KEYS order wins and ends the method, so left together with up walks
    // left.
    for (std::size_t k = 0; k < std::size(KEYS); ++k)
    {
        if (!keys.IsDown(KEYS[k]))
            continue;
        CGameRoutineImpl& routine = Routine();
        const POINT2DI end = routine.m_Hero.m_Info.GetEndPoint();
        // Left with the end point (200, 100) gives the corner (176, 92): the square covers x from
        // 176 to 199 and y from 92 to 115, beside the hero.
        const POINT2DI corner{end.x + PROBE[k].x, end.y + PROBE[k].y};
        CCharaNpc* target = nullptr;
        for (CCharaNpc& npc : routine.m_NpcList)
        {
            const POINT2DI p = npc.m_Info.GetEndPoint();
            if (corner.x <= p.x && p.x < corner.x + 24 && corner.y <= p.y && p.y < corner.y + 24 &&
                routine.GetTalkScript(npc.m_Info.m_CharaId) > 0)
            {
                target = &npc;
                break;
            }
        }
        if (target != nullptr)
            routine.m_Hero.WalkToNpc(*target);
        else
            routine.m_Hero.StepByKey(KEYS[k]);
        routine.m_HeroMoved = 1;
        return;
    }
}

CharaObject* CSceneFieldMapImpl::PickCharacter(POINT2DI draw)
{
    CGameRoutineImpl& routine = Routine();
    for (CharaObject& chara : m_Charas)
    {
        // A negative script number rules a character out here, while the arrow keys ask for more
        // than 0; a character with 0 can be picked by mouse but is not walked to by key.
        if (chara.m_pChara == nullptr || routine.GetTalkScript(chara.m_pChara->m_CharaId) < 0)
            continue;
        const RECT2DI r = chara.GetHitRect();
        const bool inView = r.x <= m_Scroll.x + SCREEN_W && m_Scroll.x <= r.x + r.w &&
                            r.y <= m_Scroll.y + SCREEN_H && m_Scroll.y <= r.y + r.h;
        if (inView && r.x <= draw.x && draw.x < r.x + r.w && r.y <= draw.y && draw.y < r.y + r.h)
            return &chara;
    }
    return nullptr;
}

void CSceneFieldMapImpl::OnGUIMessage(unsigned int id, GUIMESSAGE message)
{
    switch (message)
    {
    case GUIMESSAGE_MOUSEIN:
        // The highlight is dropped here because UpdateMouse, which otherwise ends it, does not run
        // while the mouse is over the button.
        if (m_pHovered != nullptr)
            m_pHovered->m_IsBlink = 0;
        m_pHovered = nullptr;
        SetCursor(0);
        m_OverButton = 1;
        break;
    case GUIMESSAGE_MOUSEOUT:
        m_OverButton = 0;
        break;
    case GUIMESSAGE_BUTTONCLICK:
        if (id != PACE_BUTTON_ID)
            break;
        // Look, pace and saved setting change together; Resume reads the setting back, so leaving
        // it out would undo the click.
        m_SlowWalk = m_SlowWalk ? 0 : 1;
        PaceLook().m_Highlight = m_SlowWalk;
        SetHeroPace();
        m_pApp->GetSystemData().m_Record.fieldSlowWalk = m_SlowWalk;
        break;
    default:
        break;
    }
}

void CSceneFieldMapImpl::Draw(CGraphic& graphic)
{
    if (m_State == STATE_INTRO)
    {
        graphic.FillRect(RECT2DF{0, 0, SCREEN_W, SCREEN_H}, COLOR_A8R8G8B8{0, 0, 0, 255});
        return;
    }
    DrawField(graphic);
    m_GUI.Draw(graphic);
    DrawCountdown(graphic);
    // Drawn last so that it covers everything, the button included. nowstep keeps growing in
    // UpdateWalk, so the test also ends the fade.
    if (m_Fade.step != 0 && m_Fade.nowstep < m_Fade.step)
        graphic.FillRect(RECT2DF{0, 0, SCREEN_W, SCREEN_H},
                         COLOR_A8R8G8B8{0, 0, 0, static_cast<std::uint8_t>(m_Fade.GetValue())});
}

void CSceneFieldMapImpl::DrawField(CGraphic& graphic)
{
    m_Location->DrawBack(graphic, m_Scroll);
    // Filled anew for each picture. The place's objects go in first, so on an equal point a
    // character is drawn over the piece.
    m_Order.Clear();
    m_Order.InsertAll(m_Location->GetObjects());
    for (CharaObject& chara : m_Charas)
        m_Order.Insert(&chara);
    m_Order.Draw(graphic, m_Scroll);
    m_Location->DrawFront(graphic, m_Scroll);
}

void CSceneFieldMapImpl::DrawCountdown(CGraphic& graphic)
{
    static const COUNTDOWNROW ROW{{208, 0, 160, 48},  {635, 10}, {0, 80, 48, 48}, {24, 24}, 775, 40, 70,
                                  MAX_COUNTDOWN_ICONS};
    DrawCountdownRow(graphic, m_Parts, Routine().m_StoryVariables[CGameRoutineImpl::VAR_FIELD_COUNTDOWN],
                     m_HudOffset.GetValue(), ROW);
}

boost::shared_ptr<CSurfaceRenderTarget> CSceneFieldMapImpl::CreateThumbnail()
{
    return DrawFieldThumbnail(m_pApp->GetGraphic(),
                              [this](CGraphic& graphic)
                              {
                                  // Only the field goes into the thumbnail, without button,
                                  // countdown or fade; during the intro nothing is drawn here, as
                                  // the pictures may still be loading.
                                  if (m_State == STATE_WALK)
                                      DrawField(graphic);
                              });
}
