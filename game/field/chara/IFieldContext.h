#pragma once
// What the field characters need of the game routine that owns them: the walkability map of the current
// place, the hero's point, the NPC of a character id and the talk script of a character. The game routine
// implements it; tests give a fake.

#include "vexa/Auxiliary/Geometry.h"

class CQuarterMap;
class ICharaObject;

class IFieldContext
{
public:
    virtual ~IFieldContext() = default;

    virtual CQuarterMap& GetHitMap() = 0;
    // The hero's point (current values of his motions).
    virtual Vexa::POINT2DI GetHeroPoint() = 0;
    // The first NPC of the current list with the id, or null when there is none.
    virtual ICharaObject* FindNpc(int charaId) = 0;
    // The talk script of a character; below 0 when it has none.
    virtual int GetTalkScript(int charaId) = 0;
    // Sets the adventure scene of a script as the next scene.
    virtual void SetNextSceneADV(int script) = 0;
};
