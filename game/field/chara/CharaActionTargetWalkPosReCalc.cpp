/*
 * Replaces the walker's path with a freshly searched one before each cell, and otherwise shares
 * the stepping and occupancy handling of the base walk.
 */
#include "game/field/chara/CharaActionTargetWalkPosReCalc.h"

#include "game/field/chara/ICharaObject.h"
#include "game/field/map/CQuarterMap.h"

CharaActionTargetWalkPosReCalc::CharaActionTargetWalkPosReCalc(CQuarterMap* map, ICharaObject* character,
                                                               Vexa::POINT2DI target, int walkPattern)
    : CharaActionTargetWalkPos(map, character, target, walkPattern)
{
}

void CharaActionTargetWalkPosReCalc::Start()
{
    StartWalk(true); // always faces the target, whatever the turn setting
}

void CharaActionTargetWalkPosReCalc::Update()
{
    if (!AdvanceToNextCell())
        return;
    const Vexa::POINT2DI end = m_Character->m_Info.GetEndPoint();
    std::vector<Vexa::POINT2DI> route;
    m_Map->RemoveOccupant(end);
    // Paths hold the goal first, so the front of the old path is the goal of the new search. It
    // exists because AdvanceToNextCell returned true.
    const bool found = m_Map->FindRoute(m_Path.front(), end, route);
    m_Map->AddOccupant(end);
    if (!found)
    {
        // The mark is already back on the map, so the walker goes on occupying the cell it stands
        // on.
        m_State = STATE_FINISHED;
        return;
    }
    m_Path.swap(route);
    StepOrWait(true);
}
