/*
 * Holds the state of a running story (variables, play counts, cards, hero, other characters and
 * the hit map) and prepares the inputs of the scenes that follow. CGameRoutine is a handle that
 * owns one CGameRoutineImpl; cloning and assigning go through CopyState, which ties the copied
 * characters to their new owner. Walk orders set m_HeroMoved, and ReturnToFieldMap clears it when
 * it hands over to the field map.
 */
#include "game/story/CGameRoutine.h"

#include "game/app/scene/SceneId.h"
#include "game/app/scene/SceneRecords.h"
#include "game/field/map/FieldGeometry.h"
#include "game/story/records/CSceneFieldMapInput.h"

#include "vexa/Auxiliary/CWarning.h"

#include <algorithm>
#include <boost/make_shared.hpp>

using namespace Vexa;

// Points to the handle whose NewGame ran last and does not own it. Cloning leaves it unchanged.
CGameRoutine* g_pGameRoutine = nullptr;

namespace
{
const char SOURCE[] = ".\\story\\CGameRoutine";

// The step reached counts too, so two characters at different points of the same walk are not the
// same.
bool SameMotion(const CLinearCounter<int>& a, const CLinearCounter<int>& b)
{
    return a.start == b.start && a.end == b.end && a.step == b.step && a.nowstep == b.nowstep;
}

// CopyState relies on this to skip copying. A new field in CHARAINFO must be compared here as
// well, or characters that differ only in it would keep their old value.
bool SameInfo(const CHARAINFO& a, const CHARAINFO& b)
{
    return SameMotion(a.m_X, b.m_X) && SameMotion(a.m_Y, b.m_Y) && a.m_Pattern == b.m_Pattern &&
           a.m_CharaId == b.m_CharaId && a.m_Fukidashi == b.m_Fukidashi && a.m_Direction == b.m_Direction &&
           a.m_Routine == b.m_Routine && a.m_FramesPerCell == b.m_FramesPerCell;
}
} // namespace

CGameRoutineImpl::CGameRoutineImpl() : m_Hero(this), m_pPlacement(&Placement::GetGameTable())
{
    // Nothing is entered yet; the hero stands with his trail laid, so that even a save made before
    // the first map entry holds a whole trail.
    m_Hero.Place(POINT2DI{0, 0}, 0);
}

CGameRoutineImpl::~CGameRoutineImpl() = default;

CGameRoutineImpl::CGameRoutineImpl(const CGameRoutineImpl& other)
    : m_Hero(this), m_pPlacement(other.m_pPlacement)
{
    CopyState(other);
}

CGameRoutineImpl& CGameRoutineImpl::operator=(const CGameRoutineImpl& other)
{
    // Besides saving work, this keeps std::copy from being given the same array as source and
    // target, which it does not allow.
    if (this != &other)
        CopyState(other);
    return *this;
}

void CGameRoutineImpl::CopyState(const CGameRoutineImpl& other)
{
    m_IsStarted = other.m_IsStarted;
    m_HitMap = other.m_HitMap;
    m_HeroMoved = other.m_HeroMoved;
    // Characters that already stand as in the other state keep their objects, so that pointers to
    // them (the drawing objects of a scene) stay valid when a state is taken back unchanged.
    if (!std::equal(m_NpcList.begin(), m_NpcList.end(), other.m_NpcList.begin(), other.m_NpcList.end(),
                    [](const CCharaNpc& a, const CCharaNpc& b) { return SameInfo(a.m_Info, b.m_Info); }))
    {
        // The new characters are built with this routine as their owner and take only the
        // information from the other, so none refers back to it.
        m_NpcList.clear();
        for (const CCharaNpc& npc : other.m_NpcList)
            m_NpcList.emplace_back(this).m_Info = npc.m_Info;
    }
    // Only the pointer is copied, so both states share one pending record.
    m_NextScene = other.m_NextScene;
    m_pSystemData = other.m_pSystemData;
    m_LastSceneId = other.m_LastSceneId;
    m_Hero = other.m_Hero;
    // Has to follow the assignment above, so that the hero works with this routine and not with
    // the one copied from.
    m_Hero.SetFieldContext(this);
    m_MapIndex = other.m_MapIndex;
    std::copy(std::begin(other.m_StoryVariables), std::end(other.m_StoryVariables), m_StoryVariables);
    std::copy(std::begin(other.m_PlayCounts), std::end(other.m_PlayCounts), m_PlayCounts);
    m_ExitsEnabled = other.m_ExitsEnabled;
    m_Cards = other.m_Cards;
    m_pPlacement = other.m_pPlacement;
}

void CGameRoutineImpl::NewGame()
{
    std::fill(std::begin(m_StoryVariables), std::end(m_StoryVariables), 0);
    std::fill(std::begin(m_PlayCounts), std::end(m_PlayCounts), 0);
    m_MapIndex = 0;
    PlaceHero(1, POINT2DI{1312, 720}, 0);
    m_IsStarted = 0;
    m_Hero.ClearParty();
    m_Cards.clear();
    // The title's backdrop runs the field every frame: a record it left pending, a walk order or open
    // exits must not end the new game's first field map.
    m_NextScene.reset();
    m_HeroMoved = 0;
    m_ExitsEnabled = 0;
}

// ---- Characters -----------------------------------------------------------------------------------

void CGameRoutineImpl::GetCharaList(std::vector<CHARAINFO*>& list)
{
    // The order is hero, party, then the other characters. The pointers lead into the routine's
    // own objects and hold only until one of those is removed or rebuilt.
    list.clear();
    list.push_back(&m_Hero.m_Info);
    for (CCharaParty& member : m_Hero.GetParty())
        list.push_back(&member.m_Info);
    for (CCharaNpc& npc : m_NpcList)
        list.push_back(&npc.m_Info);
}

void CGameRoutineImpl::WalkHeroTo(POINT2DI drawPoint)
{
    m_Hero.WalkTo(Field::ToMapPoint(drawPoint));
    m_HeroMoved = 1;
}

// With a repeated id the first in the list is returned. Hero and party are not searched.
ICharaObject* CGameRoutineImpl::FindNpc(int charaId)
{
    for (CCharaNpc& npc : m_NpcList)
        if (npc.m_Info.m_CharaId == charaId)
            return &npc;
    return nullptr;
}

void CGameRoutineImpl::WalkHeroToNpc(const CHARAINFO& target)
{
    // Only the id of the target is used; the hero walks to this routine's own character with it.
    // If there is none, no walk is ordered and m_HeroMoved stays as it was.
    if (ICharaObject* npc = FindNpc(target.m_CharaId))
    {
        m_Hero.WalkToNpc(*npc);
        m_HeroMoved = 1;
    }
}

CHARAINFO* CGameRoutineImpl::FindChara(int charaId)
{
    // Id 0 always means the hero, so another character with that id could not be reached here.
    if (charaId == 0)
        return &m_Hero.m_Info;
    ICharaObject* npc = FindNpc(charaId);
    return npc ? &npc->m_Info : nullptr;
}

void CGameRoutineImpl::AddNpc(int x, int y, int pattern, int charaId, int fukidashi, int direction,
                              int routine, int framesPerCell)
{
    AddNpc(NPCINFO(POINT2DI{x, y}, pattern, charaId, fukidashi, direction, routine, framesPerCell));
}

// Unlike AppendNpc, this also marks the character's place as occupied in the hit map.
void CGameRoutineImpl::AddNpc(const NPCINFO& record)
{
    m_HitMap.AddOccupant(AppendNpc(record).m_Info.GetPoint());
}

CCharaNpc& CGameRoutineImpl::AppendNpc(const NPCINFO& record)
{
    CCharaNpc& npc = m_NpcList.emplace_back(this);
    SetFromRecord(npc.m_Info, record);
    return npc;
}

void CGameRoutineImpl::RemoveNpc(int charaId)
{
    const auto found =
        std::find_if(m_NpcList.begin(), m_NpcList.end(),
                     [charaId](const CCharaNpc& npc) { return npc.m_Info.m_CharaId == charaId; });
    if (found == m_NpcList.end())
        return;
    // A walking character is registered where its motions end, not where it is drawn now.
    m_HitMap.RemoveOccupant(found->m_Info.GetEndPoint());
    m_NpcList.erase(found);
}

// Only the exact value 2 counts; a variable that has gone beyond it does not.
int CGameRoutineImpl::CountFlagsAtTwo() const
{
    int count = 0;
    for (const int n : {202, 203, 211})
        count += m_StoryVariables[n] == 2 ? 1 : 0;
    return count;
}

bool CGameRoutineImpl::AllFlagsAtTwo() const
{
    // The 3 is the length of the list in CountFlagsAtTwo and has to change with it.
    return CountFlagsAtTwo() == 3;
}

void CGameRoutineImpl::DecrementFieldCountdown()
{
    // Stops at 0 and leaves negative values alone, so the -1 set by ClearField stays.
    if (m_StoryVariables[VAR_FIELD_COUNTDOWN] > 0)
        --m_StoryVariables[VAR_FIELD_COUNTDOWN];
}

void CGameRoutineImpl::ClearField()
{
    PlaceHero(0, POINT2DI{0, 0}, 0);
    m_StoryVariables[VAR_FIELD_COUNTDOWN] = -1;
    m_Cards.clear();
    m_Hero.ClearParty();
}

// ---- Cards ----------------------------------------------------------------------------------------

bool CGameRoutineImpl::AddCard(int card)
{
    // A full hand refuses the card and stays unchanged. A card already held may be added again.
    if (static_cast<int>(m_Cards.size()) >= MAX_CARDS)
    {
        CWarning(SOURCE, __LINE__) << "card " << card << " refused: " << MAX_CARDS << " cards are held";
        return false;
    }
    m_Cards.push_back(card);
    return true;
}

void CGameRoutineImpl::RemoveCard(int card)
{
    // Takes away one copy only; a card that is not held is ignored.
    const auto it = std::find(m_Cards.begin(), m_Cards.end(), card);
    if (it != m_Cards.end())
        m_Cards.erase(it);
}

// ---- Next scenes ----------------------------------------------------------------------------------

void CGameRoutineImpl::SetNextSceneADV(int scriptNo)
{
    // Replaces any record still pending, so the last request counts.
    m_NextScene = boost::make_shared<NextSceneADVMode>(scriptNo);
}

void CGameRoutineImpl::SetNextSceneFieldSelect()
{
    m_NextScene = boost::make_shared<NextSceneFieldSelect>();
}

int CGameRoutineImpl::GetClockBGM() const
{
    switch (m_StoryVariables[VAR_CLOCK])
    {
    case 113:
    case 420:
    case 430:
    case 1610:
        return 4;
    case 450:
        return 105;
    case 610:
        return 53;
    case 640:
        return 15;
    case 930:
    case 940:
        return 104;
    default:
        // GetFieldBGM takes 57 to mean that the clock asks for no music of its own.
        return 57;
    }
}

int CGameRoutineImpl::GetFieldBGM(int mapIndex) const
{
    const int clock = GetClockBGM();
    // The clock goes before the map: at clock 640, map 7 gets 15 and not its own 50.
    if (clock != 57)
        return clock;
    switch (mapIndex)
    {
    case 1:
    case 6:
    case 8:
    case 9:
    case 12:
    case 19:
    case 20:
        return 52;
    case 7:
    case 13:
    case 14:
    case 15:
    case 18:
        return 50;
    case 11:
    case 22:
        return 58;
    case 16:
        return 53;
    case 2:
    case 3:
    case 4:
    case 5:
    case 10:
    case 17:
    case 21:
        return 51;
    default:
        return 57;
    }
}

void CGameRoutineImpl::HandOverScript(int scriptNo, int& nextId, boost::shared_ptr<ISceneInput>& nextInput)
{
    // The range test protects the array, and the count stops at its limit. A number outside the
    // range is not counted, but its script is still handed over.
    if (scriptNo >= 0 && scriptNo < PLAY_COUNT_COUNT && m_PlayCounts[scriptNo] < PLAY_COUNT_LIMIT)
        ++m_PlayCounts[scriptNo];
    // Cleared so that the result of an earlier script is not taken for that of this one.
    m_StoryVariables[VAR_SCRIPT_RESULT] = 0;
    nextInput = boost::make_shared<CSceneADVInput>(scriptNo);
    nextId = SCENE_ADV;
}

void CGameRoutineImpl::ReturnToFieldMap(bool exitsEnabled, int& nextId,
                                        boost::shared_ptr<ISceneInput>& nextInput)
{
    auto input = boost::make_shared<CSceneFieldMapInput>();
    input->m_MapIndex = m_MapIndex;
    input->m_BGMNo = GetFieldBGM(m_MapIndex);
    input->m_ExitEnabled = exitsEnabled ? 1 : 0;
    nextInput = input;
    nextId = SCENE_FIELDMAP;
    m_HeroMoved = 0;
    // Kept equal to the flag in the input, so that routine and field map agree about the exits.
    m_ExitsEnabled = exitsEnabled ? 1 : 0;
}

// ---- The handle -----------------------------------------------------------------------------------

CGameRoutine::CGameRoutine() : m_pImpl(boost::make_shared<CGameRoutineImpl>()) {}

void CGameRoutine::NewGame(CSystemData* systemData)
{
    g_pGameRoutine = this;
    m_pImpl->m_pSystemData = systemData;
    m_pImpl->NewGame();
}

boost::shared_ptr<IGameRoutine> CGameRoutine::Clone() const
{
    // The copy gets its own implementation and only the contents are assigned. Copying the pointer
    // would let changes in one show up in the other.
    auto copy = boost::make_shared<CGameRoutine>();
    *copy->m_pImpl = *m_pImpl;
    return copy;
}

void CGameRoutine::Assign(const IGameRoutine& other)
{
    // A routine of another type is ignored. The implementation object itself stays in place, so
    // pointers to it remain valid.
    if (const auto* routine = dynamic_cast<const CGameRoutine*>(&other))
        *m_pImpl = *routine->m_pImpl;
}
