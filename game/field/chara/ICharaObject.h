#pragma once
// Everybody who stands on a field map: the hero, his party members and the NPCs. The record is the one
// member, so draw objects can hold a pointer to it.

#include "game/field/chara/CHARAINFO.h"

class ICharaObject
{
public:
    virtual ~ICharaObject() = default;

    CHARAINFO m_Info;
};
