/*
 * Fills and moves the record of a character. Each axis is a linear counter, and a move gives both
 * the same number of frames, so they end together even when one of them does not change.
 * AdvanceMotions has to be called once a frame to carry a move on.
 */
#include "game/field/chara/CHARAINFO.h"

#include "game/story/records/NPCINFO.h"

namespace
{
void Set(Vexa::CLinearCounter<int>& motion, int value)
{
    motion.start = value;
    motion.end = value;
    motion.step = 0;
    motion.nowstep = 0;
}
} // namespace

void CHARAINFO::SetPoint(Vexa::POINT2DI point)
{
    Set(m_X, point.x);
    Set(m_Y, point.y);
}

void CHARAINFO::StartMove(Vexa::POINT2DI target)
{
    // Starting from the current values rather than the old end keeps a move begun halfway through
    // another from jumping.
    const Vexa::POINT2DI from = GetPoint();
    m_X = Vexa::CLinearCounter<int>{from.x, target.x, m_FramesPerCell, 0};
    m_Y = Vexa::CLinearCounter<int>{from.y, target.y, m_FramesPerCell, 0};
}

void CHARAINFO::AdvanceMotions()
{
    ++m_X.nowstep;
    ++m_Y.nowstep;
}

void SetFromRecord(CHARAINFO& info, const NPCINFO& record)
{
    // This also ends any move that was running.
    info.SetPoint(Vexa::POINT2DI{record.x, record.y});
    info.m_Pattern = record.pattern;
    info.m_CharaId = record.charaId;
    info.m_Fukidashi = record.fukidashi;
    info.m_Direction = record.direction;
    info.m_Routine = record.routine;
    info.m_FramesPerCell = record.framesPerCell;
}

int GetStepDirection(Vexa::POINT2DI to, Vexa::POINT2DI from)
{
    // A difference in x outweighs one in y: a step from (100, 100) to (90, 200) gives 0, not 3.
    if (from.x < to.x)
        return 2;
    if (from.x > to.x)
        return 0;
    if (from.y < to.y)
        return 3;
    if (from.y > to.y)
        return 1;
    return 4;
}

int OppositeDirection(int direction)
{
    switch (direction)
    {
    case 0:
        return 2;
    case 1:
        return 3;
    case 2:
        return 0;
    case 3:
        return 1;
    default:
        return direction;
    }
}
