/*
 * Walks the hero over the field cell by cell and draws his party along the trail he leaves. A walk
 * request only stores a route and a mode; Update lets the running step end, searches the route
 * again from where he stands and starts the next step, so he goes round blocks that have moved. A
 * route holds its goal at the front and the next cell at the back. His block in the hit map moves
 * to the end point as a step begins, and each search lifts it for its duration.
 */
#include "game/field/chara/CCharaHero.h"

#include "game/field/chara/IFieldContext.h"
#include "game/field/map/CQuarterMap.h"
#include "game/field/map/FieldGeometry.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Literal.h"

#include <cstdlib>

namespace
{
constexpr const char* SOURCE = ".\\field\\CCharaHero";
constexpr int VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;
// The talk distance: he stops once the Manhattan distance to the target is below it.
constexpr int TALK_DISTANCE = 40;

// The trail entry member k stands on, with entry 0 the newest: member 0 takes entry 5, member 1
// entry 11, so followers keep six entries apart.
std::size_t Slot(std::size_t k)
{
    return 6 * k + 5;
}
} // namespace

CCharaHero::CCharaHero(IFieldContext* field) : m_Field(field)
{
    m_Info.m_FramesPerCell = 4;
}

void CCharaHero::Place(Vexa::POINT2DI point, int direction)
{
    // The direction indexes BEHIND below, so a value outside 0 to 3 must not get through.
    if (direction < 0 || direction > 3)
        direction = 0;
    m_Party.clear();
    m_Path.clear();
    // The offset between trail entries, pointing away from where he faces. Direction 0 faces left,
    // so from x = 100 the entries lie at 108, 116 and on; member 0, on entry 5, would start at
    // 148.
    static const int BEHIND[4][2] = {{8, 0}, {0, 8}, {-8, 0}, {0, -8}};
    m_Trail.clear();
    for (int i = 0; i < TRAIL_LENGTH; ++i)
        m_Trail.push_back(TRAILINFO{point.x + (i + 1) * BEHIND[direction][0],
                                    point.y + (i + 1) * BEHIND[direction][1], direction});
    m_Info.SetPoint(point);
    m_Info.m_Direction = direction;
    m_Info.m_FramesPerCell = 4;
    m_Info.m_CharaId = 0;
    m_Info.m_Fukidashi = 0;
    m_WalkMode = WALKMODE_IDLE;
    m_TargetId = -1;
}

void CCharaHero::PlaceMember(std::size_t k)
{
    const TRAILINFO& entry = m_Trail[Slot(k)];
    m_Party[k].m_Info.SetPoint(Vexa::POINT2DI{entry.x, entry.y});
    m_Party[k].m_Info.m_Direction = entry.direction;
}

void CCharaHero::AddPartyMember(int charaId)
{
    const std::size_t k = m_Party.size();
    // PlaceMember reads the slot unchecked, so a member without one is refused here.
    if (k >= MAX_PARTY || m_Trail.size() <= Slot(k))
    {
        Vexa::CWarning(SOURCE, __LINE__) << "party member " << charaId << " has no place on the trail";
        return;
    }
    CCharaParty member;
    member.m_Info.m_Pattern = 0;
    member.m_Info.m_CharaId = charaId;
    member.m_Info.m_Fukidashi = 0;
    member.m_Info.m_Routine = 0;
    member.m_Info.m_FramesPerCell = 4;
    m_Party.push_back(member);
    PlaceMember(k);
}

void CCharaHero::RemovePartyMember(int charaId)
{
    for (auto it = m_Party.begin(); it != m_Party.end(); ++it)
        if (it->m_Info.m_CharaId == charaId)
        {
            m_Party.erase(it);
            break;
        }
    // Those behind the gap move up a slot and jump straight to their new trail entries.
    for (std::size_t k = 0; k < m_Party.size(); ++k)
        PlaceMember(k);
}

void CCharaHero::ClearParty()
{
    // The ids are copied first because each removal erases from m_Party, which would break a loop
    // over it.
    std::vector<int> ids;
    for (const CCharaParty& member : m_Party)
        ids.push_back(member.m_Info.m_CharaId);
    for (int id : ids)
        RemovePartyMember(id);
}

void CCharaHero::SetWalkPattern(int pattern)
{
    // Pattern 2 is the walk at 2 frames per cell; callers just ask for 1.
    if (pattern == 1 && m_Info.m_FramesPerCell == 2)
        pattern = 2;
    m_Info.m_Pattern = pattern;
    for (CCharaParty& member : m_Party)
        member.m_Info.m_Pattern = pattern;
}

void CCharaHero::StopWalk()
{
    m_WalkMode = WALKMODE_IDLE;
    SetWalkPattern(0);
    m_Path.clear();
}

bool CCharaHero::RouteToPoint(Vexa::POINT2DI from, Vexa::POINT2DI goal, std::vector<Vexa::POINT2DI>& route)
{
    CQuarterMap& map = m_Field->GetHitMap();
    // His own block would stand in the way at the start. It goes back whether or not a route was
    // found.
    map.RemoveOccupant(from);
    const bool found = map.FindRoute(goal, from, route);
    map.AddOccupant(from);
    return found;
}

bool CCharaHero::RouteToChara(Vexa::POINT2DI from, Vexa::POINT2DI goal, const ICharaObject& target,
                              std::vector<Vexa::POINT2DI>& route)
{
    // The target's block is lifted where it is registered: at the end point of its motions, which is
    // where its walk added it, also while it is mid-step.
    CQuarterMap& map = m_Field->GetHitMap();
    const Vexa::POINT2DI registered = target.m_Info.GetEndPoint();
    map.RemoveOccupant(from);
    map.RemoveOccupant(registered);
    const bool found = map.FindRoute(goal, from, route);
    map.AddOccupant(registered);
    map.AddOccupant(from);
    return found;
}

void CCharaHero::WalkTo(Vexa::POINT2DI point)
{
    std::vector<Vexa::POINT2DI> route;
    // The search starts where the running step will end, and fills a local route, so a failed
    // request leaves the present walk untouched.
    if (!RouteToPoint(m_Info.GetEndPoint(), point, route))
        return;
    m_Path.swap(route);
    m_WalkMode = WALKMODE_POINT;
    SetWalkPattern(1);
}

void CCharaHero::WalkToNpc(const ICharaObject& npc)
{
    std::vector<Vexa::POINT2DI> route;
    if (!RouteToChara(m_Info.GetEndPoint(), npc.m_Info.GetEndPoint(), npc, route))
        return;
    m_Path.swap(route);
    m_WalkMode = WALKMODE_CHARA;
    // The id is kept, not a pointer, as the character may leave the map during the walk.
    m_TargetId = npc.m_Info.m_CharaId;
    SetWalkPattern(1);
}

void CCharaHero::StepByKey(int virtualKey)
{
    // A key waits until the route is used up. The last cell is taken off as its step begins, so
    // the next key already counts during that step.
    if (!m_Path.empty())
        return;
    Vexa::POINT2DI goal = m_Info.GetEndPoint();
    switch (virtualKey)
    {
    case VK_LEFT:
        goal.x -= Field::CELL_SIZE;
        break;
    case VK_UP:
        goal.y -= Field::CELL_SIZE;
        break;
    case VK_RIGHT:
        goal.x += Field::CELL_SIZE;
        break;
    case VK_DOWN:
        goal.y += Field::CELL_SIZE;
        break;
    default:
        break;
    }
    std::vector<Vexa::POINT2DI> route;
    if (!RouteToPoint(m_Info.GetEndPoint(), goal, route))
        return;
    m_Path.swap(route);
    m_WalkMode = WALKMODE_POINT;
    SetWalkPattern(1);
}

void CCharaHero::MoveParty(Vexa::POINT2DI point, int direction)
{
    // The cell being left becomes entry 0 and the oldest drops out, keeping the length fixed. When
    // he steps from cell 10 to 11 in a straight line, entry 5 is cell 5, so member 0 heads there
    // and stays six cells behind.
    m_Trail.push_front(TRAILINFO{point.x, point.y, direction});
    m_Trail.pop_back();
    for (std::size_t k = 0; k < m_Party.size(); ++k)
    {
        CHARAINFO& info = m_Party[k].m_Info;
        const TRAILINFO& entry = m_Trail[Slot(k)];
        info.m_FramesPerCell = m_Info.m_FramesPerCell;
        info.StartMove(Vexa::POINT2DI{entry.x, entry.y});
        info.m_Direction = entry.direction;
    }
}

void CCharaHero::StepToNextCell()
{
    CQuarterMap& map = m_Field->GetHitMap();
    const Vexa::POINT2DI point = m_Info.GetPoint();
    const Vexa::POINT2DI next = m_Path.back();
    // This must come before his own move: the trail takes the cell he leaves and the direction he
    // had there.
    MoveParty(point, m_Info.m_Direction);
    map.RemoveOccupant(point);
    m_Info.StartMove(next);
    m_Info.m_Direction = GetStepDirection(next, point);
    map.AddOccupant(next);
    m_Path.pop_back();
    // The speed may have changed during the walk, so a walking pattern is matched to it again at
    // each step.
    if (m_Info.m_Pattern == 1 || m_Info.m_Pattern == 2)
    {
        if (m_Info.m_FramesPerCell == 4)
            m_Info.m_Pattern = 1;
        else if (m_Info.m_FramesPerCell == 2)
            m_Info.m_Pattern = 2;
    }
}

void CCharaHero::UpdateWalkToChara()
{
    ICharaObject* target = m_Field->FindNpc(m_TargetId);
    if (target == nullptr)
    {
        StopWalk(); // the character has left the map
        return;
    }
    const Vexa::POINT2DI h = m_Info.GetPoint();
    const Vexa::POINT2DI t = target->m_Info.GetPoint();
    // Offsets of 24 and 8 add up to 32 and start the talk; a sum of exactly 40 walks on.
    if (std::abs(t.x - h.x) + std::abs(t.y - h.y) < TALK_DISTANCE)
    {
        m_Path.clear();
        m_WalkMode = WALKMODE_IDLE;
        SetWalkPattern(0);
        target->m_Info.m_Direction = OppositeDirection(m_Info.m_Direction);
        const int script = m_Field->GetTalkScript(target->m_Info.m_CharaId);
        // A negative number means there is nothing to say; he still stops and the character still
        // turns to him.
        if (script >= 0)
            m_Field->SetNextSceneADV(script);
        return;
    }
    std::vector<Vexa::POINT2DI> route;
    // The route's goal is compared with the target's present position, so a character that walks
    // on is followed.
    if (m_Path.empty() || m_Path.front().x != t.x || m_Path.front().y != t.y)
    {
        if (!RouteToChara(h, t, *target, route))
        {
            StopWalk();
            return;
        }
        m_Path.swap(route);
    }
    // Searched before each step even when the target stood still, since other blocks may have
    // moved.
    if (!RouteToChara(h, m_Path.front(), *target, route))
    {
        StopWalk();
        return;
    }
    m_Path.swap(route);
    StepToNextCell();
}

void CCharaHero::Update()
{
    m_Info.AdvanceMotions();
    // The party moves on even when he is idle, so followers can finish their last step.
    for (CCharaParty& member : m_Party)
        member.m_Info.AdvanceMotions();
    if (m_WalkMode == WALKMODE_IDLE || m_Info.IsMoving())
        return;
    if (m_WalkMode == WALKMODE_POINT)
    {
        if (m_Path.empty())
        {
            StopWalk();
            return;
        }
        std::vector<Vexa::POINT2DI> route;
        const Vexa::POINT2DI point = m_Info.GetPoint();
        if (!RouteToPoint(point, m_Path.front(), route))
        {
            StopWalk();
            return;
        }
        m_Path.swap(route);
        StepToNextCell();
        return;
    }
    UpdateWalkToChara();
}

void CCharaHero::Save(SAVEDATA& out) const
{
    const Vexa::POINT2DI point = m_Info.GetPoint();
    // He may be saved in mid-step, so the position is snapped to a cell. Members are stored as ids
    // only; their places follow from the trail.
    out.x = Field::SnapToCellCentre(point.x);
    out.y = Field::SnapToCellCentre(point.y);
    out.direction = m_Info.m_Direction;
    out.trail.assign(m_Trail.begin(), m_Trail.end());
    out.party.clear();
    for (const CCharaParty& member : m_Party)
        out.party.push_back(member.m_Info.m_CharaId);
}

void CCharaHero::Load(const SAVEDATA& in)
{
    // Checked before anything is changed, so a bad record leaves the hero as he was.
    if (in.trail.size() < static_cast<std::size_t>(TRAIL_LENGTH) || in.party.size() > MAX_PARTY)
        throw Vexa::CException(SOURCE, Vexa::Mstr("主人公のセーブデータが不正です"), __LINE__);
    m_TargetId = -1;
    m_WalkMode = WALKMODE_IDLE;
    m_Path.clear();
    m_Party.clear();
    m_Info.SetPoint(Vexa::POINT2DI{in.x, in.y});
    m_Info.m_Direction = in.direction;
    // The trail has to be in place before the members are added, because each is put on its slot
    // there.
    m_Trail.assign(in.trail.begin(), in.trail.begin() + TRAIL_LENGTH);
    for (int id : in.party)
        AddPartyMember(id);
    SetWalkPattern(0);
}
