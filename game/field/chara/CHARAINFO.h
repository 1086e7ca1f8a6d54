#pragma once
// The whole visible state of a field character: where it stands and moves, what it shows, who it is,
// which way it faces, which routine drives it and how fast it walks.
//
// Directions: 0 toward smaller map x, 1 toward smaller y, 2 toward larger x, 3 toward larger y, 4 none.

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Auxiliary/Geometry.h"

struct NPCINFO;

struct CHARAINFO
{
    Vexa::CLinearCounter<int> m_X; // map units
    Vexa::CLinearCounter<int> m_Y;
    int m_Pattern = 0;       // pattern p shows sprites 2p and 2p + 1; negative: not drawn
    int m_CharaId = 0;       // 0 the hero
    int m_Fukidashi = 0;     // speech balloon: 0 none, 1 or 2
    int m_Direction = 0;     // 0 to 3, or 4 for none
    int m_Routine = 0;       // NPC routine; 0 for the hero and the party
    int m_FramesPerCell = 4; // frames a one-cell move takes: 2 fast, 4 normal, 8 slow

    // The current values of the two motions.
    Vexa::POINT2DI GetPoint() const { return Vexa::POINT2DI{m_X.GetValue(), m_Y.GetValue()}; }
    // Where the current moves end (the point itself when standing).
    Vexa::POINT2DI GetEndPoint() const { return Vexa::POINT2DI{m_X.end, m_Y.end}; }
    // Stands the character on a point: both motions start = end = the value, step and nowstep 0.
    void SetPoint(Vexa::POINT2DI point);
    // A straight move to the target taking frames-per-cell frames, from the current values.
    void StartMove(Vexa::POINT2DI target);
    // One frame of both motions.
    void AdvanceMotions();
    // Either motion still running.
    bool IsMoving() const { return !m_X.IsEnd() || !m_Y.IsEnd(); }
};

// Stands the character on a placement record's point with the record's pattern, id, balloon, direction,
// routine and pace.
void SetFromRecord(CHARAINFO& info, const NPCINFO& record);

// The facing of a step from `from` to `to`, x first: 2, 0, then 3, 1; 4 when the points are equal.
int GetStepDirection(Vexa::POINT2DI to, Vexa::POINT2DI from);

// The direction facing the other way (0 and 2, 1 and 3); others unchanged.
int OppositeDirection(int direction);
