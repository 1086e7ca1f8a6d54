#pragma once
// A party member: a character and nothing more, moved only by the hero.

#include "game/field/chara/ICharaObject.h"

class CCharaParty : public ICharaObject
{
};
