#pragma once
// A walk to a target point planned once at its start. When its next cell is blocked (another character
// stands there) it waits and tests again every frame, and never plans again: a walker stands behind a
// standing character for as long as that one stands. With turn on the walker faces the whole walk's
// target at the start and each cell on the way; with turn off it keeps its direction.

#include "game/field/chara/CharaAction.h"

#include "vexa/Auxiliary/Geometry.h"

#include <vector>

class CQuarterMap;

class CharaActionTargetWalkPos : public CharaAction
{
public:
    // Walk pattern 2, turn on.
    CharaActionTargetWalkPos(CQuarterMap* map, ICharaObject* character, Vexa::POINT2DI target);
    // Turn off.
    CharaActionTargetWalkPos(CQuarterMap* map, ICharaObject* character, Vexa::POINT2DI target,
                             int walkPattern);

    void Start() override;
    void Update() override;

protected:
    // Plans the route from the character's point (its own occupancy lifted around the search); false when
    // there is none or the target is where it stands.
    bool Plan();
    // Plans the route; on success shows the walk pattern and, when turn is on, faces the target.
    void StartWalk(bool turn);
    // One frame of the motions; true when they have ended and a cell is left to take (an empty path
    // finishes the walk).
    bool AdvanceToNextCell();
    // Takes the next cell unless it is blocked by others.
    void StepOrWait(bool turn);

    std::vector<Vexa::POINT2DI> m_Path; // cell centres, the goal first and the next cell last
    CQuarterMap* m_Map;
    ICharaObject* m_Character;
    Vexa::POINT2DI m_Target;
    int m_WalkPattern;
    bool m_Turn;
};
