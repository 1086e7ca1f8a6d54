// The story-flow tables: building them from their written form, looking keys up, and running a rule.

#include "game/story/FlowTable.h"

#include "game/app/save/CSystemData.h"
#include "game/app/scene/SceneId.h"
#include "game/app/scene/SceneRecords.h"
#include "game/field/map/FieldGeometry.h"
#include "game/story/CGameRoutine.h"
#include "game/story/records/MinigameRecords.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <algorithm>
#include <array>
#include <boost/make_shared.hpp>

using namespace Vexa;

namespace Flow
{
namespace
{
// Turns the written rows into flat lists of operations and runs them for the game. The first
// request for a branch builds all the branches: the build functions call After and Arrive, which
// compile each row into the branch's shared operation list, and Finish then checks the numbers and
// makes the lookup indexes. At run time a caller finds the branch of a number, looks up a rule by
// script or by clock and place, and passes it to Run. Run tests conditions, applies changes to the
// routine and stops at the first outcome, which names the next scene.
const char SOURCE[] = ".\\story\\FlowTable";

// Reports a mistake in the written tables by throwing, with the offending number after the text.
// What that number means depends on the caller: a position in the row, a script, a clock or a
// count.
[[noreturn]] void Fail(const char* what, int key, int line)
{
    throw CException(SOURCE, Mstr(what) + String::FromInt(key), line);
}

bool InRange(int n, unsigned low, unsigned high)
{
    // Tested as unsigned numbers, so that a negative number falls outside every range.
    return static_cast<unsigned>(n) >= low && static_cast<unsigned>(n) <= high;
}
} // namespace

// Relies on the order of the Op values: the conditions come first, up to AtPlace. A new condition
// must be placed within that stretch, or Run would treat it as a change.
bool IsCondition(Op kind)
{
    return kind <= Op::AtPlace;
}

// The outcomes are the values from Script onward. What lies between them and the conditions
// changes the state or, for Jump, moves within the rule.
bool IsOutcome(Op kind)
{
    return kind >= Op::Script;
}

namespace Build
{
OPDEF Make(Op kind, int a, int b, int c, int d)
{
    OPDEF op;
    op.kind = kind;
    op.args[0] = a;
    op.args[1] = b;
    op.args[2] = c;
    op.args[3] = d;
    return op;
}

// Make fills only the first four arguments, so the other four of an NPC are added here. Compile
// reads all eight.
OPDEF NpcIn(int x, int y, int pattern, int id, int balloon, int direction, int routine, int framesPerCell)
{
    OPDEF op = Make(Op::AddNpc, x, y, pattern, id);
    op.args[4] = balloon;
    op.args[5] = direction;
    op.args[6] = routine;
    op.args[7] = framesPerCell;
    return op;
}
} // namespace Build

// Translates one written row into operations at the end of m_Ops and returns their range. Marks
// produce no operation of their own, except that an Else leaves a Jump. For condition, change,
// Else, change, End the list is 0 condition, 1 change, 2 jump, 3 change; a failed condition goes
// to 3 and the jump to 4. These targets are positions in the whole branch list, not within the
// rule.
RULE CBranch::Compile(const OPDEF* defs, std::size_t count, bool withDefault)
{
    // Positions of operations whose target is not yet known while the block is open. They are
    // filled in when the Else or the End is reached.
    struct BLOCK
    {
        std::vector<std::size_t> conditions; // jump to the Else's far side or to the End
        std::vector<std::size_t> jumps;      // the Else's jump past the End
    };
    std::vector<BLOCK> blocks;
    RULE rule;
    rule.first = static_cast<std::uint32_t>(m_Ops.size());
    // True while the previous item was a condition. Neighbouring conditions then join one block
    // and share a single End; after anything else a condition opens a nested or a new block.
    bool afterCondition = false;
    auto here = [this] { return static_cast<std::uint32_t>(m_Ops.size()); };
    for (std::size_t i = 0; i < count; ++i)
    {
        const OPDEF& def = defs[i];
        if (def.mark == OPDEF::MARK_ELSE || def.mark == OPDEF::MARK_END)
        {
            afterCondition = false;
            if (blocks.empty())
                Fail("閉じるブロックがありません ", static_cast<int>(i), __LINE__);
            BLOCK& block = blocks.back();
            if (def.mark == OPDEF::MARK_ELSE)
            {
                // An Else empties the list of conditions, so finding it empty means this block has
                // already had one.
                if (block.conditions.empty())
                    Fail("二つ目の Else です ", static_cast<int>(i), __LINE__);
                // The jump is added before the failed conditions get their target, so that they
                // land behind it, on the first operation of the Else part.
                block.jumps.push_back(m_Ops.size());
                m_Ops.push_back(OP{Op::Jump, 0, 0, 0, 0, 0});
                for (const std::size_t c : block.conditions)
                    m_Ops[c].next = here();
                block.conditions.clear();
            }
            else
            {
                for (const std::size_t c : block.conditions)
                    m_Ops[c].next = here();
                for (const std::size_t j : block.jumps)
                    m_Ops[j].next = here();
                blocks.pop_back();
            }
            continue;
        }
        OP op{def.kind, 0, def.args[0], def.args[1], def.args[2], def.args[3]};
        if (def.kind == Op::AddNpc)
        {
            // An NPC needs more values than an operation can hold. It is stored in m_Npcs, with
            // its point moved to the cell centre, and the operation keeps only its index there.
            const POINT2DI point = Field::SnapToCellCentre(POINT2DI{def.args[0], def.args[1]});
            m_Npcs.emplace_back(point, def.args[2], def.args[3], def.args[4], def.args[5], def.args[6],
                                def.args[7]);
            op.a = static_cast<std::int32_t>(m_Npcs.size() - 1);
            op.b = op.c = op.d = 0;
        }
        if (IsCondition(def.kind))
        {
            if (!afterCondition)
                blocks.emplace_back();
            blocks.back().conditions.push_back(m_Ops.size());
            afterCondition = true;
        }
        else
            afterCondition = false;
        m_Ops.push_back(op);
    }
    if (!blocks.empty())
        Fail("閉じていないブロックがあります ", static_cast<int>(blocks.size()), __LINE__);
    // Arrivals get a closing return to the field map, so a rule whose conditions all fail still
    // has an outcome. Follow-up rows get none and must write their own.
    if (withDefault)
        m_Ops.push_back(OP{Op::FieldMap, 0, 1, 0, 0, 0});
    rule.count = here() - rule.first;
    return rule;
}

void CBranch::After(std::initializer_list<KEYRANGE> keys, std::initializer_list<OPDEF> ops)
{
    m_After.push_back(AFTERSCRIPT{std::vector<KEYRANGE>(keys), Compile(ops.begin(), ops.size(), false)});
}

void CBranch::Arrive(int clock, int place, std::initializer_list<OPDEF> ops)
{
    m_Arrivals.push_back(ARRIVAL{clock, place, Compile(ops.begin(), ops.size(), true)});
}

// Shorthand for arrivals that do nothing but start a script. The lengths are compared first
// because the loop steps through both lists together.
void CBranch::ArriveEach(int clock, std::initializer_list<int> places, std::initializer_list<int> scripts)
{
    if (places.size() != scripts.size())
        Fail("場所とスクリプトの数が違います ", clock, __LINE__);
    auto script = scripts.begin();
    for (const int place : places)
        Arrive(clock, place, {Build::Script(*script++)});
}

// Has to run once, after the last row is added and before any lookup, since both lookups read the
// indexes built here. A number outside the branch or written twice throws.
void CBranch::Finish()
{
    // One slot for each number of the branch, both ends included: 1000 to 1599 gives 600 slots,
    // and script 1318 is slot 318.
    const std::size_t size = static_cast<std::size_t>(m_High - m_Low + 1);
    // -1 marks a script without a row; FindAfter turns it into a null result.
    m_AfterIndex.assign(size, -1);
    for (std::size_t e = 0; e < m_After.size(); ++e)
        for (const KEYRANGE& range : m_After[e].keys)
        {
            if (range.low > range.high || !InRange(range.low, m_Low, m_High) ||
                !InRange(range.high, m_Low, m_High))
                Fail("範囲外のスクリプト番号です ", range.low, __LINE__);
            for (int key = range.low; key <= range.high; ++key)
            {
                std::int16_t& slot = m_AfterIndex[static_cast<std::size_t>(key - m_Low)];
                if (slot >= 0)
                    Fail("二度書かれたスクリプト番号です ", key, __LINE__);
                slot = static_cast<std::int16_t>(e);
            }
        }
    // Grouped by clock; the order of the places within a clock does not matter.
    std::sort(m_Arrivals.begin(), m_Arrivals.end(),
              [](const ARRIVAL& x, const ARRIVAL& y)
              { return x.clock != y.clock ? x.clock < y.clock : x.place < y.place; });
    // Thanks to the sorting, the arrivals of a clock lie next to each other, so the first index
    // and a count describe them all.
    m_ClockIndex.assign(size, CLOCKRULES{});
    for (std::size_t i = 0; i < m_Arrivals.size(); ++i)
    {
        const ARRIVAL& arrival = m_Arrivals[i];
        if (!InRange(arrival.clock, m_Low, m_High))
            Fail("範囲外の時刻です ", arrival.clock, __LINE__);
        CLOCKRULES& rules = m_ClockIndex[static_cast<std::size_t>(arrival.clock - m_Low)];
        if (rules.first < 0)
            rules.first = static_cast<std::int16_t>(i);
        // Compares with the earlier arrivals of the same clock only. The reported number joins
        // both parts: clock 1240 and place 13 give 124013.
        for (std::size_t j = static_cast<std::size_t>(rules.first); j < i; ++j)
            if (m_Arrivals[j].place == arrival.place)
                Fail("二度書かれた到着です ", arrival.clock * 100 + arrival.place, __LINE__);
        ++rules.count;
    }
}

// Null means that the number is outside the branch or has no row. The pointer leads into the
// branch's own list and lasts as long as that list is unchanged.
const RULE* CBranch::FindAfter(int script) const
{
    if (!InRange(script, m_Low, m_High))
        return nullptr;
    const int entry = m_AfterIndex[static_cast<std::size_t>(script - m_Low)];
    return entry < 0 ? nullptr : &m_After[static_cast<std::size_t>(entry)].rule;
}

// A row for the exact place wins over an ANY_PLACE row, wherever the two stand. Null means that
// the clock has neither.
const RULE* CBranch::FindArrival(int clock, int place) const
{
    if (!InRange(clock, m_Low, m_High))
        return nullptr;
    const CLOCKRULES& rules = m_ClockIndex[static_cast<std::size_t>(clock - m_Low)];
    const RULE* any = nullptr;
    // A clock without arrivals has a negative first index, so the loop does not start.
    for (int i = rules.first; i >= 0 && i < rules.first + rules.count; ++i)
    {
        const ARRIVAL& arrival = m_Arrivals[static_cast<std::size_t>(i)];
        if (arrival.place == place)
            return &arrival.rule;
        if (arrival.place == ANY_PLACE)
            any = &arrival.rule;
    }
    return any;
}

namespace
{
// The position of a branch in this array ties its number range to its build function, so both
// lists must keep the same order.
std::array<CBranch, BRANCH_COUNT> MakeBranches()
{
    std::array<CBranch, BRANCH_COUNT> branches{CBranch(0, 399), CBranch(400, 999), CBranch(1000, 1599),
                                               CBranch(1600, 2199)};
    BuildCommonBranch(branches[0]);
    BuildBranch400(branches[1]);
    BuildBranch1000(branches[2]);
    BuildBranch1600(branches[3]);
    for (CBranch& branch : branches)
        branch.Finish();
    return branches;
}
} // namespace

const CBranch& GetBranch(int n)
{
    // Built on the first call and then kept. If a table is faulty the exception leaves through
    // here, and the next call tries the building again.
    static const std::array<CBranch, BRANCH_COUNT> branches = MakeBranches();
    return branches[static_cast<std::size_t>(n)];
}

// Works for clocks and scripts alike, since both share the range of their branch: 1318 gives the
// third branch, 2200 gives null.
const CBranch* BranchOf(int number)
{
    for (int n = 0; n < BRANCH_COUNT; ++n)
    {
        const CBranch& branch = GetBranch(n);
        if (InRange(number, static_cast<unsigned>(branch.Low()), static_cast<unsigned>(branch.High())))
            return &branch;
    }
    return nullptr;
}

bool HoldsTest(const CGameRoutineImpl& r, int test)
{
    auto played = [&r](std::initializer_list<int> scripts)
    { return std::all_of(scripts.begin(), scripts.end(), [&r](int s) { return r.m_PlayCounts[s] != 0; }); };
    switch (test)
    {
    case TEST_ALLFLAGSATTWO:
        return r.AllFlagsAtTwo();
    case TEST_PLAYEDALL604TO606:
        return played({604, 605, 606});
    case TEST_PLAYEDNINEOF911TO921:
        return played({911, 912, 913, 916, 917, 918, 919, 920, 921});
    case TEST_THREEOF247TO251:
    {
        int set = 0;
        // Counts variables that are not zero, whatever their value: with 247, 249 and 251 set the
        // count is 3 and the test holds.
        for (int k = 247; k <= 251; ++k)
            set += r.m_StoryVariables[k] != 0 ? 1 : 0;
        return set >= 3;
    }
    case TEST_PLAYEDFINALTHREE:
        return played({2103, 2106, 2108});
    default:
        return false;
    }
}

namespace
{
// The place matters to AtPlace alone; the other conditions read the routine's play counts and
// story variables.
bool Holds(const CGameRoutineImpl& r, const OP& op, int place)
{
    switch (op.kind)
    {
    case Op::Unplayed:
        return r.m_PlayCounts[op.a] == 0;
    case Op::Played:
        return r.m_PlayCounts[op.a] != 0;
    case Op::PlayedOnce:
        return r.m_PlayCounts[op.a] == 1;
    case Op::VarNonZero:
        return r.m_StoryVariables[op.a] != 0;
    case Op::VarZero:
        return r.m_StoryVariables[op.a] == 0;
    case Op::VarEq:
        return r.m_StoryVariables[op.a] == op.b;
    case Op::VarNe:
        return r.m_StoryVariables[op.a] != op.b;
    case Op::Test:
        return HoldsTest(r, op.a);
    case Op::AtPlace:
        return place == op.a;
    default:
        return false;
    }
}

// Carries out the operations that change state without ending the rule. Run sorts out conditions,
// jumps and outcomes beforehand, so they do not arrive here.
void Apply(CGameRoutineImpl& r, const CBranch& branch, const OP& op)
{
    switch (op.kind)
    {
    case Op::SetVar:
        r.m_StoryVariables[op.a] = op.b;
        break;
    case Op::LowerCountdown:
        r.DecrementFieldCountdown();
        break;
    case Op::PlaceHero:
        r.PlaceHero(op.a, POINT2DI{op.b, op.c}, op.d);
        break;
    case Op::HeroToEntry:
        r.PlaceHeroAtEntry(op.a);
        break;
    case Op::PartyAdd:
        r.m_Hero.AddPartyMember(op.a);
        break;
    case Op::PartyRemove:
        r.m_Hero.RemovePartyMember(op.a);
        break;
    case Op::PartyClear:
        r.m_Hero.ClearParty();
        break;
    case Op::RemoveNpc:
        r.RemoveNpc(op.a);
        break;
    case Op::AddNpc:
        r.AddNpc(branch.Npcs()[static_cast<std::size_t>(op.a)]);
        break;
    case Op::SetBalloon:
        // A character that is not found is passed over and the rule goes on.
        if (CHARAINFO* chara = r.FindChara(op.a))
            chara->m_Fukidashi = op.b;
        break;
    case Op::RemoveCard:
        r.RemoveCard(op.a);
        break;
    case Op::ClearCards:
        r.ClearCards();
        break;
    case Op::SetFlag:
        // The settings record is set by the scene manager or the title; before either (a test, a tool,
        // a game loaded first) there is none to keep the flag in.
        if (!r.m_pSystemData)
            CWarning(SOURCE, __LINE__)
                << "story flag " << (op.a == 0 ? "A" : "B") << " not set: no settings record";
        else if (op.a == 0)
            r.m_pSystemData->m_Record.storyFlagA = 1;
        else
            r.m_pSystemData->m_Record.storyFlagB = 1;
        break;
    case Op::ClearField:
        r.ClearField();
        break;
    case Op::AdvanceTo109:
    {
        int met = 0;
        for (int k = 222; k <= 225; ++k)
            met += r.m_StoryVariables[k] != 0 ? 1 : 0;
        // Two of the four variables are enough: 222 and 224 set give clock 109. With fewer the
        // clock keeps its value.
        if (met >= 2)
            r.m_StoryVariables[CGameRoutineImpl::VAR_CLOCK] = 109;
        break;
    }
    default:
        break;
    }
}

// Turns an outcome into the next scene number and its input. The script and map cases leave both
// to the routine; the others fill them in here.
bool Finish(CGameRoutineImpl& r, const OP& op, int& nextId, boost::shared_ptr<ISceneInput>& nextInput)
{
    switch (op.kind)
    {
    case Op::Script:
        r.HandOverScript(op.a, nextId, nextInput);
        return true;
    case Op::FieldMap:
        r.ReturnToFieldMap(op.a != 0, nextId, nextInput);
        return true;
    case Op::FieldSelect:
        r.OpenFieldSelect(nextId, nextInput);
        return true;
    case Op::Movie:
        nextInput = boost::make_shared<CSceneMovieInput>();
        nextId = SCENE_MOVIE;
        return true;
    case Op::Minigame:
        // The first argument serves twice, as the scene to build the input for and as the next
        // scene number.
        nextInput = MakeMinigameInput(op.a, op.b, op.c);
        nextId = op.a;
        return true;
    case Op::Title:
        // The title gets no input, so one left in the caller's pointer is dropped.
        nextInput.reset();
        nextId = SCENE_TITTLE;
        return true;
    default:
        return false;
    }
}
} // namespace

// Executes one rule from its first operation until an outcome is reached, and returns whether
// there was one. The rule must come from the given branch, because its positions and NPC indexes
// refer to that branch's lists. Changes take effect at once, so a later condition sees them: a
// lowered countdown can be tested in the same row.
bool Run(CGameRoutineImpl& routine, const CBranch& branch, const RULE& rule, int place, int& nextId,
         boost::shared_ptr<ISceneInput>& nextInput)
{
    const std::vector<OP>& ops = branch.Ops();
    const std::uint32_t end = rule.first + rule.count;
    for (std::uint32_t pc = rule.first; pc < end;)
    {
        const OP& op = ops[pc];
        if (IsCondition(op.kind))
        {
            // A condition that holds simply leads to the next operation, which may be another
            // condition of the same block. One that fails skips the rest of the block.
            pc = Holds(routine, op, place) ? pc + 1 : op.next;
            continue;
        }
        if (op.kind == Op::Jump)
        {
            pc = op.next;
            continue;
        }
        if (IsOutcome(op.kind))
            return Finish(routine, op, nextId, nextInput);
        Apply(routine, branch, op);
        ++pc;
    }
    // Reached when the rule runs off its end without an outcome. The changes already applied
    // remain, and the next scene number and input are as the caller passed them.
    return false;
}

} // namespace Flow
