#pragma once
// A walk to a target point that plans its route again before every step, from where its motions end, so
// it goes round characters that step into its way; it finishes where it stands when the target has
// become unreachable. It faces the target at its start and each cell on the way.

#include "game/field/chara/CharaActionTargetWalkPos.h"

class CharaActionTargetWalkPosReCalc : public CharaActionTargetWalkPos
{
public:
    CharaActionTargetWalkPosReCalc(CQuarterMap* map, ICharaObject* character, Vexa::POINT2DI target,
                                   int walkPattern);

    void Start() override;
    void Update() override;
};
