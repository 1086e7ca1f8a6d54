/*
 * Turns an NPC's routine number into rows of queued actions and runs them one after another. A
 * frame that finds the queue filled works on its front; a frame that finds it empty builds the
 * next row. The NPC's point, the hero's point and the random draws are read while the row is
 * built, so actions further back do not notice later changes to them. The front of the queue has
 * always been started already: by EnqueueAction when the queue was empty, otherwise by RunQueue.
 */
#include "game/field/chara/CCharaNpc.h"

#include "game/field/chara/CharaActionTargetWalkPosReCalc.h"
#include "game/field/chara/IFieldContext.h"
#include "game/field/map/FieldGeometry.h"
#include "vexa/Auxiliary/Random.h"

namespace
{
// The next word decides the sign: an even word negates the value.
int RandomSign(int value)
{
    return (Vexa::GetRandom32() & 1) == 0 ? -value : value;
}
} // namespace

// The field may be null at first, but it must be set before a walk is queued or routine 5 is
// expanded, as both reach through it.
CCharaNpc::CCharaNpc(IFieldContext* field) : m_Field(field) {}

CCharaNpc::~CCharaNpc()
{
    m_Actions.clear();
}

bool CCharaNpc::EnqueueAction(const boost::shared_ptr<CharaAction>& action)
{
    if (m_Actions.empty())
    {
        action->Start();
        // An action that finished in Start never enters the queue, so the next one enqueued is
        // started at once too. In routine 4 the first turn is applied and dropped here, the wait
        // of 90 is started and queued, and the second turn lines up behind it.
        if (action->IsFinished())
            return false;
    }
    m_Actions.push_back(action);
    return true;
}

void CCharaNpc::RunQueue()
{
    // One frame can pass through several actions. When the front finishes, its successor is
    // started and gets its first update in the same frame, so change actions between two waits
    // cost no frame.
    while (!m_Actions.empty())
    {
        CharaAction& front = *m_Actions.front();
        if (!front.IsFinished())
        {
            front.Update();
            if (!front.IsFinished())
                return;
            // The front is finished now, so the next pass pops it.
            continue;
        }
        m_Actions.pop_front();
        // The next row is built in the following frame's Update, not in this one.
        if (m_Actions.empty())
            return;
        m_Actions.front()->Start();
    }
}

void CCharaNpc::Update()
{
    if (!m_Actions.empty())
        RunQueue();
    else
        ExpandRoutine();
}

bool CCharaNpc::EnqueueWalk(int x, int y)
{
    return EnqueueAction(boost::shared_ptr<CharaAction>(new CharaActionTargetWalkPos(
        &m_Field->GetHitMap(), this, Field::SnapToCellCentre(Vexa::POINT2DI{x, y}))));
}

bool CCharaNpc::EnqueueWalkNoTurn(int x, int y, int pattern)
{
    return EnqueueAction(boost::shared_ptr<CharaAction>(new CharaActionTargetWalkPos(
        &m_Field->GetHitMap(), this, Field::SnapToCellCentre(Vexa::POINT2DI{x, y}), pattern)));
}

bool CCharaNpc::EnqueueWalkReCalc(int x, int y, int pattern)
{
    return EnqueueAction(boost::shared_ptr<CharaAction>(new CharaActionTargetWalkPosReCalc(
        &m_Field->GetHitMap(), this, Field::SnapToCellCentre(Vexa::POINT2DI{x, y}), pattern)));
}

bool CCharaNpc::EnqueueWait(int frames)
{
    return EnqueueAction(boost::shared_ptr<CharaAction>(new CharaActionWait(frames)));
}

bool CCharaNpc::EnqueueChangeSpeed(int value)
{
    return EnqueueAction(boost::shared_ptr<CharaAction>(new CharaActionChangeSpeed(this, value)));
}

bool CCharaNpc::EnqueueChangePatern(int value)
{
    return EnqueueAction(boost::shared_ptr<CharaAction>(new CharaActionChangePatern(this, value)));
}

bool CCharaNpc::EnqueueChangeDirection(int value)
{
    return EnqueueAction(boost::shared_ptr<CharaAction>(new CharaActionChangeDirection(this, value)));
}

bool CCharaNpc::EnqueueClearFukidashi()
{
    return EnqueueAction(boost::shared_ptr<CharaAction>(new CharaActionChangeFukidashi(this, 0)));
}

bool CCharaNpc::EnqueueChangeNpcRoutine(int value)
{
    return EnqueueAction(boost::shared_ptr<CharaAction>(new CharaActionChangeNpcRoutine(this, value)));
}

void CCharaNpc::ExpandRoutine()
{
    // Every offset below counts from this one point, not from where an earlier walk of the row
    // ended.
    const Vexa::POINT2DI p = m_Info.GetPoint();
    const int routine = m_Info.m_Routine;
    switch (routine)
    {
    case 2:
    case 3:
    {
        // Every draw of the row happens now, in this order.
        const int high = routine == 2 ? 150 : 100, low = routine == 2 ? 100 : 50;
        // Both distances are drawn before both signs. With p at (400, 400), draws of 120 and 110
        // and a negated second sign, the target is (520, 290) before snapping.
        int dx = Vexa::GetRandomRange(high, low);
        int dy = Vexa::GetRandomRange(high, low);
        dx = RandomSign(dx);
        dy = RandomSign(dy);
        // If no route exists, this walk is dropped at once, the NPC stands for the wait below, and
        // the next row draws a new target.
        EnqueueWalkReCalc(p.x + dx, p.y + dy, 1);
        EnqueueChangePatern(0);
        EnqueueWait(Vexa::GetRandomRange(180, 60));
        break;
    }
    case 4:
        EnqueueChangeDirection(1);
        EnqueueWait(90);
        EnqueueChangeDirection(3);
        EnqueueWait(90);
        break;
    case 5:
    {
        // The target is one of four points 32 units beside the hero: with him at (500, 300), side
        // 1 gives (468, 300). The walk searches its route again but keeps this target, so a hero
        // who moves on is followed only by the next row. If the walk cannot start, the queue stays
        // empty and the next frame draws a side again.
        const Vexa::POINT2DI h = m_Field->GetHeroPoint();
        static const int SIDES[4][2] = {{32, 0}, {-32, 0}, {0, 32}, {0, -32}};
        const unsigned side = Vexa::GetRandom32() & 3;
        EnqueueWalkReCalc(h.x + SIDES[side][0], h.y + SIDES[side][1], 2);
        break;
    }
    case 6:
    case 7:
    case 8:
        // A delay of 60, 300 or 600 frames before following the hero. Routine 5 sets no other
        // routine, so it then repeats.
        EnqueueWait(routine == 6 ? 60 : routine == 7 ? 300 : 600);
        EnqueueChangeNpcRoutine(5);
        break;
    case 9:
    case 10:
    {
        // Goes out to 72 units, back, the same on the other side, and back. The final 0 leads to
        // the cell of p, so repeated rows do not drift. A leg that finds no route is skipped.
        static const int OFFSETS[12] = {24, 48, 72, 48, 24, 0, -24, -48, -72, -48, -24, 0};
        for (int offset : OFFSETS)
        {
            EnqueueWalkNoTurn(p.x, p.y + offset, 2);
            if (routine == 9)
                EnqueueWait(20);
        }
        break;
    }
    case 11:
    case 12:
    {
        // Out at the slow pace 8 and back to p at the fast pace 2, with the facing unchanged both
        // ways.
        const int offset = routine == 11 ? -72 : 72;
        EnqueueChangeSpeed(8);
        EnqueueWalkNoTurn(p.x, p.y + offset, 1);
        EnqueueChangePatern(0);
        EnqueueWait(60);
        EnqueueChangeSpeed(2);
        EnqueueWalkNoTurn(p.x, p.y, 1);
        EnqueueWait(120);
        break;
    }
    case 13:
        for (int offset : {16, -16, -32, 0})
        {
            EnqueueWalkNoTurn(p.x + offset, p.y, 1);
            EnqueueWait(60);
        }
        break;
    case 14:
        // These are absolute map points, unlike the offsets of the other routines: the corners of
        // a rectangle, walked round one by one.
        EnqueueWalk(516, 1436);
        EnqueueWalk(1348, 1436);
        EnqueueWalk(1348, 796);
        EnqueueWalk(516, 796);
        break;
    case 15:
    {
        // The turns are only queued, so the record still holds the old facing; the local d counts
        // them instead. From 3 the row gives 0, 1, 2, 3 and so ends on the facing it began with.
        // Each wait lasts 300 to 479 frames.
        int d = m_Info.m_Direction;
        for (int i = 0; i < 4; ++i)
        {
            d = (d + 1) % 4;
            EnqueueChangeDirection(d);
            EnqueueWait(300 + static_cast<int>(Vexa::GetRandom32() % 180));
        }
        break;
    }
    case 16:
        EnqueueWait(270);
        EnqueueChangePatern(3);
        EnqueueClearFukidashi();
        EnqueueWait(120);
        EnqueueChangePatern(0);
        EnqueueWait(480);
        EnqueueChangeSpeed(8);
        // Ends the scene for good: the next row is built from routine 2.
        EnqueueChangeNpcRoutine(2);
        break;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    {
        // Hidden for a while, then on stage to a place on the line x = 1240.
        static const int WAITS[6] = {340, 340, 400, 360, 380, 350};
        static const int YS[6] = {880, 980, 1030, 830, 1080, 780};
        EnqueueChangePatern(-1);
        // Both tables are indexed from routine 17: routine 19 waits 400 frames and walks to (1240,
        // 1030). The walk shows its own pattern when it starts, which ends the hiding; if it finds
        // no route, the pattern 0 after it does.
        EnqueueWait(WAITS[routine - 17]);
        EnqueueWalk(1240, YS[routine - 17]);
        EnqueueChangePatern(0);
        EnqueueChangeDirection(0);
        EnqueueWait(480);
        EnqueueChangeSpeed(8);
        EnqueueChangeNpcRoutine(2);
        break;
    }
    default:
        break; // stands
    }
}
