#pragma once
// The records of the field select: the place buttons, characters, countdown and music it is opened with,
// and the destination of the button clicked.

#include "vexa/FrameWork/IScene.h"

#include <cstdint>
#include <vector>

class CSceneFieldSelectInput : public Vexa::ISceneInput
{
public:
    struct MARKERINFO
    {
        int destination = 0; // the map index reported when the button is clicked
        int placeSlot = 0;   // position and name plate of the button
        int picture = 0;     // 0: none
        std::uint8_t flag1 = 0;
        std::uint8_t flag2 = 0; // 1: the alternative name plate

        bool operator==(const MARKERINFO&) const = default;
    };

    std::vector<MARKERINFO> m_Markers;
    std::vector<int> m_CharaIds;
    int m_FieldCountdown = 0;
    std::uint8_t m_AltPictures = 0;
    int m_BGMNo = 0;
    int m_MapIndex = 0;
};

class CSceneFieldSelectOutput : public Vexa::ISceneOutput
{
public:
    int m_Destination = 0; // 0: ended without a click
};
