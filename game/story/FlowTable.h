#pragma once
// The story-flow tables of the four story branches, held as data: flat arrays of operations (conditions
// that jump forward when false, effects, one outcome), with the arrival rules keyed by (clock, place)
// and the after-script entries keyed by script numbers or ranges of them. One interpreter runs them on
// the game routine's state.

#include "game/story/records/NPCINFO.h"

#include "vexa/FrameWork/IScene.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <initializer_list>
#include <vector>

class CGameRoutineImpl;

namespace Flow
{

enum class Op : std::uint8_t
{
    // Conditions: when false the run goes on at `next`.
    Unplayed,   // a: script; play count 0
    Played,     // a: script; play count non-zero
    PlayedOnce, // a: script; play count exactly 1
    VarNonZero, // a: variable
    VarZero,    // a: variable
    VarEq,      // a: variable, b: value
    VarNe,      // a: variable, b: value
    Test,       // a: a TEST
    AtPlace,    // a: the place of the arrival
                // Control: the run goes on at `next`.
    Jump,
    // Effects.
    SetVar,         // a: variable (0 the clock), b: value
    LowerCountdown, //
    PlaceHero,      // a: map, b: x, c: y, d: direction
    HeroToEntry,    // a: map
    PartyAdd,       // a: character id
    PartyRemove,    // a: character id
    PartyClear,     //
    RemoveNpc,      // a: character id
    AddNpc,         // a: index into the branch's NPC records (their points already on cell centres)
    SetBalloon,     // a: character id (0 the hero), b: balloon
    RemoveCard,     // a: card number
    ClearCards,     //
    SetFlag,        // a: 0 flag A, 1 flag B
    ClearField,     //
    AdvanceTo109,   //
                    // Outcomes.
    Script,         // a: script handed over
    FieldMap,       // a: 1 exits on, 0 exits off
    FieldSelect,    //
    Movie,          //
    Minigame,       // a: scene id, b: play mode, c: lives (GetTheAI only)
    Title,          //
    Nothing,        // decides nothing: neither output is written
};

enum TEST : std::int16_t
{
    TEST_ALLFLAGSATTWO,
    TEST_PLAYEDALL604TO606,
    TEST_PLAYEDNINEOF911TO921,
    TEST_THREEOF247TO251,
    TEST_PLAYEDFINALTHREE,
};

struct OP
{
    Op kind;
    std::uint32_t next; // conditions and jumps: where the run goes on (always further on)
    std::int32_t a, b, c, d;
};

bool IsCondition(Op kind);
bool IsOutcome(Op kind);

struct KEYRANGE
{
    int low;
    int high;
    // One number, or the numbers low to high through Span.
    KEYRANGE(int key) : low(key), high(key) {} // NOLINT: a plain number stands for itself
    KEYRANGE(int low_, int high_) : low(low_), high(high_) {}
};
inline KEYRANGE Span(int low, int high)
{
    return KEYRANGE(low, high);
}

// The operations of one rule: ops[first] to ops[first + count - 1].
struct RULE
{
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct AFTERSCRIPT
{
    std::vector<KEYRANGE> keys;
    RULE rule;
};

constexpr int ANY_PLACE = -1;

struct ARRIVAL
{
    int clock;
    int place; // ANY_PLACE: every place without a rule of its own
    RULE rule;
};

// One operation as the tables write it, before the jumps are resolved.
struct OPDEF
{
    enum Mark : std::uint8_t
    {
        MARK_NONE,
        MARK_ELSE,
        MARK_END,
    };
    Op kind = Op::Nothing;
    Mark mark = MARK_NONE;
    std::int32_t args[8] = {};
};

class CBranch
{
public:
    CBranch(int low, int high) : m_Low(low), m_High(high) {}

    // An after-script entry of these keys. In the list, a run of conditions opens a block that Else()
    // or End() closes; when one of them is false the run goes on after the block's Else(), or after its
    // End(); an Else() reached from the block's true side jumps past its End().
    void After(std::initializer_list<KEYRANGE> keys, std::initializer_list<OPDEF> ops);
    // An arrival rule; the default (the field map with exits on) follows its list.
    void Arrive(int clock, int place, std::initializer_list<OPDEF> ops);
    // One arrival rule a place: the script of the same position, played at every arrival.
    void ArriveEach(int clock, std::initializer_list<int> places, std::initializer_list<int> scripts);
    // Builds the look-up indices; throws a Vexa::CException for a key given twice or out of range.
    void Finish();

    int Low() const { return m_Low; }
    int High() const { return m_High; }
    const std::vector<OP>& Ops() const { return m_Ops; }
    const std::vector<NPCINFO>& Npcs() const { return m_Npcs; }
    const std::vector<AFTERSCRIPT>& AfterEntries() const { return m_After; }
    const std::vector<ARRIVAL>& Arrivals() const { return m_Arrivals; }
    // The entry of a script number or the rule of an arrival; null when there is none.
    const RULE* FindAfter(int script) const;
    const RULE* FindArrival(int clock, int place) const;

private:
    RULE Compile(const OPDEF* ops, std::size_t count, bool withDefault);

    int m_Low;
    int m_High;
    std::vector<OP> m_Ops;
    std::vector<NPCINFO> m_Npcs;
    std::vector<AFTERSCRIPT> m_After;
    std::vector<ARRIVAL> m_Arrivals;
    // By number minus m_Low: the after-script entry, or -1.
    std::vector<std::int16_t> m_AfterIndex;
    // By clock minus m_Low: the first arrival rule of the clock and their number.
    struct CLOCKRULES
    {
        std::int16_t first = -1;
        std::int16_t count = 0;
    };
    std::vector<CLOCKRULES> m_ClockIndex;
};

// The four branches: 0 common (0-399), 1 second (400-999), 2 third (1000-1599), 3 fourth (1600-2199).
constexpr int BRANCH_COUNT = 4;
const CBranch& GetBranch(int n);
// The branch whose range holds a number (tested unsigned); null outside all four.
const CBranch* BranchOf(int number);

// Runs a rule on the routine's state; false when it decided nothing (outputs untouched).
bool Run(CGameRoutineImpl& routine, const CBranch& branch, const RULE& rule, int place, int& nextId,
         boost::shared_ptr<Vexa::ISceneInput>& nextInput);
// Whether a compound test holds on the routine's state.
bool HoldsTest(const CGameRoutineImpl& routine, int test);

// The tables of each branch (one file each).
void BuildCommonBranch(CBranch& branch);
void BuildBranch400(CBranch& branch);
void BuildBranch1000(CBranch& branch);
void BuildBranch1600(CBranch& branch);

// The operations as the tables write them.
namespace Build
{
OPDEF Make(Op kind, int a = 0, int b = 0, int c = 0, int d = 0);
inline OPDEF Else()
{
    OPDEF op;
    op.mark = OPDEF::MARK_ELSE;
    return op;
}
inline OPDEF End()
{
    OPDEF op;
    op.mark = OPDEF::MARK_END;
    return op;
}
// Conditions.
inline OPDEF Unplayed(int s)
{
    return Make(Op::Unplayed, s);
}
inline OPDEF Played(int s)
{
    return Make(Op::Played, s);
}
inline OPDEF PlayedOnce(int s)
{
    return Make(Op::PlayedOnce, s);
}
inline OPDEF VarNz(int k)
{
    return Make(Op::VarNonZero, k);
}
inline OPDEF VarZ(int k)
{
    return Make(Op::VarZero, k);
}
inline OPDEF VarEq(int k, int v)
{
    return Make(Op::VarEq, k, v);
}
inline OPDEF VarNe(int k, int v)
{
    return Make(Op::VarNe, k, v);
}
inline OPDEF ResultNz()
{
    return VarNz(221);
}
inline OPDEF ResultZ()
{
    return VarZ(221);
}
inline OPDEF CountdownIsZero()
{
    return VarEq(220, 0);
}
inline OPDEF Holds(TEST test)
{
    return Make(Op::Test, test);
}
inline OPDEF AtPlace(int p)
{
    return Make(Op::AtPlace, p);
}
// Effects.
inline OPDEF Clock(int c)
{
    return Make(Op::SetVar, 0, c);
}
inline OPDEF Var(int k, int v)
{
    return Make(Op::SetVar, k, v);
}
inline OPDEF Countdown(int v)
{
    return Make(Op::SetVar, 220, v);
}
inline OPDEF Lower()
{
    return Make(Op::LowerCountdown);
}
inline OPDEF Hero(int map, int x, int y, int direction)
{
    return Make(Op::PlaceHero, map, x, y, direction);
}
inline OPDEF Entry(int map)
{
    return Make(Op::HeroToEntry, map);
}
inline OPDEF Join(int id)
{
    return Make(Op::PartyAdd, id);
}
inline OPDEF Leave(int id)
{
    return Make(Op::PartyRemove, id);
}
inline OPDEF PartyClear()
{
    return Make(Op::PartyClear);
}
inline OPDEF NpcOut(int id)
{
    return Make(Op::RemoveNpc, id);
}
// x, y (snapped to the cell centre), pattern, id, balloon, direction, routine, frames per cell.
OPDEF NpcIn(int x, int y, int pattern, int id, int balloon, int direction, int routine, int framesPerCell);
inline OPDEF Balloon(int id, int v)
{
    return Make(Op::SetBalloon, id, v);
}
inline OPDEF CardOut(int n)
{
    return Make(Op::RemoveCard, n);
}
inline OPDEF CardsClear()
{
    return Make(Op::ClearCards);
}
inline OPDEF FlagA()
{
    return Make(Op::SetFlag, 0);
}
inline OPDEF FlagB()
{
    return Make(Op::SetFlag, 1);
}
inline OPDEF Clear()
{
    return Make(Op::ClearField);
}
inline OPDEF Advance109()
{
    return Make(Op::AdvanceTo109);
}
// Outcomes.
inline OPDEF Script(int s)
{
    return Make(Op::Script, s);
}
inline OPDEF FM(int exits)
{
    return Make(Op::FieldMap, exits);
}
inline OPDEF FS()
{
    return Make(Op::FieldSelect);
}
inline OPDEF Movie()
{
    return Make(Op::Movie);
}
inline OPDEF Mini(int scene, int mode, int life = 3)
{
    return Make(Op::Minigame, scene, mode, life);
}
inline OPDEF Title()
{
    return Make(Op::Title);
}
inline OPDEF Nothing()
{
    return Make(Op::Nothing);
}
} // namespace Build

} // namespace Flow
