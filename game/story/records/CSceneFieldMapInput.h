#pragma once
// The input of the field map scene: which map to show, which music to play and whether its exits lead
// away.

#include "vexa/FrameWork/IScene.h"

#include <cstdint>

class CSceneFieldMapInput : public Vexa::ISceneInput
{
public:
    int m_MapIndex = 0;
    int m_BGMNo = -1; // -1: none given
    std::uint8_t m_ExitEnabled = 1;
};
