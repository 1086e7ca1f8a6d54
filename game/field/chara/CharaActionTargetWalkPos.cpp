/*
 * Walks a character cell by cell along a route searched once in Start. Whenever a move has ended,
 * Update takes the next cell from the back of the path. The occupancy mark on the map travels with
 * the walker: each step frees the old point and takes the next cell.
 */
#include "game/field/chara/CharaActionTargetWalkPos.h"

#include "game/field/chara/ICharaObject.h"
#include "game/field/map/CQuarterMap.h"

CharaActionTargetWalkPos::CharaActionTargetWalkPos(CQuarterMap* map, ICharaObject* character,
                                                   Vexa::POINT2DI target)
    : m_Map(map), m_Character(character), m_Target(target), m_WalkPattern(2), m_Turn(true)
{
}

CharaActionTargetWalkPos::CharaActionTargetWalkPos(CQuarterMap* map, ICharaObject* character,
                                                   Vexa::POINT2DI target, int walkPattern)
    : m_Map(map), m_Character(character), m_Target(target), m_WalkPattern(walkPattern), m_Turn(false)
{
}

bool CharaActionTargetWalkPos::Plan()
{
    const Vexa::POINT2DI point = m_Character->m_Info.GetPoint();
    if (point.x == m_Target.x && point.y == m_Target.y)
        return false;
    // With its own mark in place the walker could stand in the way of its own search. The mark is
    // put back whether or not a route was found.
    m_Map->RemoveOccupant(point);
    const bool found = m_Map->FindRoute(m_Target, point, m_Path);
    m_Map->AddOccupant(point);
    return found;
}

void CharaActionTargetWalkPos::StartWalk(bool turn)
{
    const Vexa::POINT2DI point = m_Character->m_Info.GetPoint();
    if (!Plan())
    {
        m_State = STATE_FINISHED;
        return;
    }
    m_Character->m_Info.m_Pattern = m_WalkPattern;
    if (turn)
        m_Character->m_Info.m_Direction = GetStepDirection(m_Target, point);
}

void CharaActionTargetWalkPos::Start()
{
    StartWalk(m_Turn);
}

void CharaActionTargetWalkPos::StepOrWait(bool turn)
{
    CHARAINFO& info = m_Character->m_Info;
    const Vexa::POINT2DI point = info.GetPoint();
    // The path must not be empty here; AdvanceToNextCell returns true only when a cell is left.
    const Vexa::POINT2DI next = m_Path.back();
    if (turn)
        info.m_Direction = GetStepDirection(next, point);
    m_Map->RemoveOccupant(point);
    if (m_Map->IsBlocked(next))
    {
        // The walker keeps its cell, and the path keeps the blocked one, so the next frame tests
        // the same step again.
        m_Map->AddOccupant(point);
        return;
    }
    // The cell is claimed as the move begins, so others find it taken while the walker is still on
    // its way.
    m_Map->AddOccupant(next);
    info.StartMove(next);
    m_Path.pop_back();
}

bool CharaActionTargetWalkPos::AdvanceToNextCell()
{
    CHARAINFO& info = m_Character->m_Info;
    // Before the first step this advances motions that are already at rest. Later, the frame that
    // ends one move also begins the next, so the walker does not pause between cells.
    info.AdvanceMotions();
    if (info.IsMoving())
        return false;
    if (m_Path.empty())
    {
        m_State = STATE_FINISHED;
        return false;
    }
    return true;
}

void CharaActionTargetWalkPos::Update()
{
    if (AdvanceToNextCell())
        StepOrWait(m_Turn);
}
