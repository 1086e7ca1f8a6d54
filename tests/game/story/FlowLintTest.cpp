// The structure of the story-flow tables: every path of a rule ends in an outcome, jumps go forward,
// every script handed over has an after-script entry or is a known dead end, the points the rules place
// characters at are free cells, and a field map is only shown for a place. Then what a new game can
// reach through them.

#include "StoryFixture.h"

#include "game/app/scene/SceneId.h"
#include "game/app/scene/SceneRecords.h"
#include "game/field/map/FieldGeometry.h"
#include "game/story/FlowTable.h"
#include "game/story/records/MinigameRecords.h"

#include <boost/make_shared.hpp>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

using Vexa::POINT2DI;

namespace storytest
{
namespace
{

bool HasLocation(int map)
{
    return (map >= 1 && map <= 22) || map == 31 || map == 34 || map == 41;
}

// Every rule of every branch with a name for messages.
struct NAMEDRULE
{
    const Flow::CBranch* branch;
    Flow::RULE rule;
    std::string name;
};

std::vector<NAMEDRULE> AllRules()
{
    std::vector<NAMEDRULE> rules;
    for (int n = 0; n < Flow::BRANCH_COUNT; ++n)
    {
        const Flow::CBranch& b = Flow::GetBranch(n);
        for (const Flow::AFTERSCRIPT& e : b.AfterEntries())
            rules.push_back({&b, e.rule, "after " + std::to_string(e.keys.front().low)});
        for (const Flow::ARRIVAL& a : b.Arrivals())
            rules.push_back(
                {&b, a.rule, "arrival " + std::to_string(a.clock) + " on " + std::to_string(a.place)});
    }
    return rules;
}

// The mini-game result scripts of every game at every chapter, through the decision itself.
std::set<int> MinigameResultScripts(StoryTest& test, CGameRoutineImpl& r)
{
    (void)test;
    std::set<int> scripts;
    for (int game = SCENE_HAMMERTHROW; game <= SCENE_CLIMBER; ++game)
    {
        if (!IsMinigameScene(game))
            continue;
        for (int hundreds = 0; hundreds <= 21; ++hundreds)
            for (const bool cleared : {false, true})
            {
                r.NewGame();
                r.m_IsStarted = 1;
                r.m_StoryVariables[0] = hundreds * 100;
                r.m_LastSceneId = game;
                int id = 0;
                boost::shared_ptr<Vexa::ISceneInput> input;
                if (r.DecideNextScene(MakeMinigameOutput(game, cleared), id, input) && id == SCENE_ADV)
                    scripts.insert(boost::dynamic_pointer_cast<CSceneADVInput>(input)->m_ScriptNo);
            }
    }
    return scripts;
}

class FlowLintTest : public StoryTest
{
};

TEST_F(FlowLintTest, EveryPathEndsInAnOutcomeAndJumpsGoForward)
{
    for (const NAMEDRULE& nr : AllRules())
    {
        SCOPED_TRACE(nr.name);
        const std::vector<Flow::OP>& ops = nr.branch->Ops();
        const std::uint32_t end = nr.rule.first + nr.rule.count;
        ASSERT_GT(nr.rule.count, 0u);
        for (std::uint32_t pc = nr.rule.first; pc < end; ++pc)
        {
            const Flow::OP& op = ops[pc];
            if (Flow::IsCondition(op.kind) || op.kind == Flow::Op::Jump)
            {
                EXPECT_GT(op.next, pc + (op.kind == Flow::Op::Jump ? 0 : 1)) << "op " << pc - nr.rule.first;
                // A jump to the end would leave the rule without an outcome.
                EXPECT_LT(op.next, end) << "op " << pc - nr.rule.first;
            }
        }
        // Falling off the end: the last operation is an outcome.
        EXPECT_TRUE(Flow::IsOutcome(ops[end - 1].kind));
    }
}

TEST_F(FlowLintTest, EveryScriptHandedOverHasAnEntryOrIsAKnownDeadEnd)
{
    std::map<int, std::string> handed;
    for (const NAMEDRULE& nr : AllRules())
        for (std::uint32_t pc = nr.rule.first; pc < nr.rule.first + nr.rule.count; ++pc)
            if (nr.branch->Ops()[pc].kind == Flow::Op::Script)
                handed.emplace(nr.branch->Ops()[pc].a, nr.name);
    std::vector<CGameRoutineImpl::TALKROW> talk;
    CGameRoutineImpl::AppendTalkRows(talk);
    ASSERT_FALSE(talk.empty());
    std::set<int> talkScripts;
    for (const CGameRoutineImpl::TALKROW& row : talk)
    {
        handed.emplace(row.script, "talk to " + std::to_string(row.idLow));
        talkScripts.insert(row.script);
    }
    const std::set<int> results = MinigameResultScripts(*this, R());
    ASSERT_TRUE(results.count(134) && results.count(2108));
    for (const int s : results)
        handed.emplace(s, "a mini-game's result");

    std::set<int> deadEnds;
    for (const auto& [script, by] : handed)
    {
        if (Flow::BranchOf(script) && Flow::BranchOf(script)->FindAfter(script))
            continue;
        deadEnds.insert(script);
    }
    // The talk scripts of the demo cast below 100, HammerThrow's own results 3 and 12, and 9999.
    std::set<int> expected;
    for (const int s : deadEnds)
        if (s < 100 && (talkScripts.count(s) || s == 3 || s == 12))
            expected.insert(s);
    expected.insert(9999);
    EXPECT_EQ(deadEnds, expected);
    EXPECT_TRUE(deadEnds.count(3) && deadEnds.count(12));
    for (const int s : deadEnds)
        EXPECT_TRUE(s < 100 || s == 9999) << s << " handed over by " << handed[s];
}

TEST_F(FlowLintTest, PlacedPointsLieOnFreeCellsAndFieldMapsNameAPlace)
{
    std::map<int, CQuarterMap> maps;
    auto hitMap = [&maps](int index) -> CQuarterMap&
    {
        auto found = maps.find(index);
        if (found == maps.end())
        {
            found = maps.emplace(index, CQuarterMap()).first;
            found->second.Load(index);
        }
        return found->second;
    };
    for (const NAMEDRULE& nr : AllRules())
    {
        SCOPED_TRACE(nr.name);
        const std::vector<Flow::OP>& ops = nr.branch->Ops();
        const std::uint32_t end = nr.rule.first + nr.rule.count;
        // Every path, with the map it has put the hero on (-1 not known: the map he was on).
        std::vector<std::pair<std::uint32_t, int>> todo{{nr.rule.first, -1}};
        std::set<std::pair<std::uint32_t, int>> seen;
        while (!todo.empty())
        {
            auto [pc, map] = todo.back();
            todo.pop_back();
            if (!seen.insert({pc, map}).second || pc >= end)
                continue;
            const Flow::OP& op = ops[pc];
            switch (op.kind)
            {
            case Flow::Op::PlaceHero:
                if (op.a != 0)
                {
                    EXPECT_FALSE(hitMap(op.a).IsBlocked(POINT2DI{op.b, op.c}))
                        << "map " << op.a << " (" << op.b << ", " << op.c << ")";
                }
                else
                {
                    EXPECT_EQ(std::pair(op.b, op.c), std::pair(0, 0));
                }
                map = op.a;
                break;
            case Flow::Op::HeroToEntry:
            {
                POINT2DI point;
                int direction = 0;
                EXPECT_TRUE(CGameRoutineImpl::GetEntryPoint(op.a, point, direction)) << op.a;
                map = op.a;
                break;
            }
            case Flow::Op::ClearField:
                map = 0;
                break;
            case Flow::Op::AddNpc:
            {
                // The rules that add characters run on a place the story has not named; the point is a
                // cell centre that some place leaves free.
                const NPCINFO& npc = nr.branch->Npcs()[static_cast<std::size_t>(op.a)];
                const POINT2DI centre = Field::SnapToCellCentre(POINT2DI{npc.x, npc.y});
                EXPECT_EQ(std::pair(centre.x, centre.y), std::pair(npc.x, npc.y));
                bool free = false;
                for (int m = 1; m <= 41 && !free; ++m)
                    if (HasLocation(m))
                        free = !hitMap(m).IsBlocked(POINT2DI{npc.x, npc.y});
                EXPECT_TRUE(free) << "character " << npc.charaId;
                break;
            }
            case Flow::Op::FieldMap:
                EXPECT_TRUE(map < 0 || HasLocation(map)) << "field map of map " << map;
                break;
            default:
                break;
            }
            if (Flow::IsOutcome(op.kind))
                continue;
            if (op.kind == Flow::Op::Jump)
                todo.push_back({op.next, map});
            else
            {
                todo.push_back({pc + 1, map});
                if (Flow::IsCondition(op.kind))
                    todo.push_back({op.next, map});
            }
        }
    }
}

// What a new game can reach, every condition taken as true either way: the clocks the entries set and
// the scripts the entries, the arrivals, the talk rules, the field map's exits and events and the
// mini-games hand over.
class FlowReach
{
public:
    explicit FlowReach(CGameRoutineImpl& r) : m_R(r)
    {
        CGameRoutineImpl::AppendTalkRows(m_Talk);
        AddScript(100, "a new game");
        AddClock(100);
        bool grown = true;
        while (grown)
        {
            const std::size_t before = m_Scripts.size() + m_Clocks.size();
            for (const int c : std::set<int>(m_Clocks))
                VisitClock(c);
            for (const auto& [s, by] : std::map<int, std::string>(m_Scripts))
                if (const Flow::CBranch* b = Flow::BranchOf(s))
                    if (const Flow::RULE* rule = b->FindAfter(s))
                        VisitRule(*b, *rule, "after " + std::to_string(s));
            grown = m_Scripts.size() + m_Clocks.size() != before;
        }
    }

    const std::map<int, std::string>& Scripts() const { return m_Scripts; }
    const std::set<int>& Clocks() const { return m_Clocks; }
    // The scripts whose entry moves the story on from a stage to another clock, or ends the game.
    // By clock: the scripts whose entry sets it.
    const std::map<int, std::set<int>>& Closers() const { return m_Closers; }

private:
    void AddScript(int s, const std::string& by) { m_Scripts.emplace(s, by); }
    void AddClock(int c) { m_Clocks.insert(c); }

    void VisitClock(int c)
    {
        if (!m_Visited.insert(c).second)
            return;
        if (const Flow::CBranch* b = Flow::BranchOf(c))
            for (const Flow::ARRIVAL& a : b->Arrivals())
                if (a.clock == c)
                    VisitRule(*b, a.rule, "arrival on " + std::to_string(a.place));
        for (const CGameRoutineImpl::TALKROW& row : m_Talk)
            if (row.clock == c || row.clock == CGameRoutineImpl::TALKROW::EVERY_CLOCK)
                AddScript(row.script, "talk to " + std::to_string(row.idLow));
        // The field map's exit at this clock.
        m_R.NewGame();
        m_R.m_IsStarted = 1;
        m_R.m_StoryVariables[0] = c;
        for (const int k : {243, 244})
            m_R.m_StoryVariables[k] = 1;
        m_R.SetNextSceneFieldSelect();
        m_R.m_LastSceneId = SCENE_FIELDMAP;
        int id = 0;
        boost::shared_ptr<Vexa::ISceneInput> input;
        if (m_R.DecideNextScene(nullptr, id, input) && id == SCENE_ADV)
            AddScript(boost::dynamic_pointer_cast<CSceneADVInput>(input)->m_ScriptNo, "the field map's exit");
        // The field events of the stages that have them.
        static const std::map<int, std::vector<int>> EVENTS = {
            {420, {404, 405, 423}}, {430, {407, 408, 425}}, {450, {428}},
            {640, {615}},           {930, {909, 914}},      {1610, {1601, 1602, 1603}}};
        if (const auto found = EVENTS.find(c); found != EVENTS.end())
            for (const int s : found->second)
                AddScript(s, "a field event");
    }

    void VisitRule(const Flow::CBranch& b, const Flow::RULE& rule, const std::string& name)
    {
        for (std::uint32_t pc = rule.first; pc < rule.first + rule.count; ++pc)
        {
            const Flow::OP& op = b.Ops()[pc];
            const int after = name.rfind("after ", 0) == 0 ? std::stoi(name.substr(6)) : -1;
            switch (op.kind)
            {
            case Flow::Op::Script:
                AddScript(op.a, name);
                break;
            case Flow::Op::SetVar:
                if (op.a == 0)
                {
                    AddClock(op.b);
                    if (after >= 0)
                        m_Closers[op.b].insert(after);
                }
                break;
            case Flow::Op::AdvanceTo109:
                AddClock(109);
                break;
            case Flow::Op::Movie:
                AddScript(138, "the movie");
                break;
            case Flow::Op::Minigame:
                for (const int c : std::set<int>(m_Clocks))
                    AddResult(op.a, c);
                break;
            default:
                break;
            }
        }
    }

    void AddResult(int game, int clock)
    {
        if (!m_Results.insert({game, clock}).second)
            return;
        for (const bool cleared : {false, true})
        {
            m_R.NewGame();
            m_R.m_IsStarted = 1;
            m_R.m_StoryVariables[0] = clock;
            m_R.m_LastSceneId = game;
            int id = 0;
            boost::shared_ptr<Vexa::ISceneInput> input;
            if (m_R.DecideNextScene(MakeMinigameOutput(game, cleared), id, input) && id == SCENE_ADV)
                AddScript(boost::dynamic_pointer_cast<CSceneADVInput>(input)->m_ScriptNo, "mini-game");
        }
    }

    CGameRoutineImpl& m_R;
    std::vector<CGameRoutineImpl::TALKROW> m_Talk;
    std::map<int, std::string> m_Scripts;
    std::set<int> m_Clocks;
    std::map<int, std::set<int>> m_Closers;
    std::set<int> m_Visited;
    std::set<std::pair<int, int>> m_Results;
};

TEST_F(FlowLintTest, ReachabilityFromANewGame)
{
    const FlowReach reach(R());
    std::set<int> never;
    for (int n = 0; n < Flow::BRANCH_COUNT; ++n)
        for (const Flow::AFTERSCRIPT& e : Flow::GetBranch(n).AfterEntries())
            for (const Flow::KEYRANGE& k : e.keys)
                for (int s = k.low; s <= k.high; ++s)
                    if (!reach.Scripts().count(s))
                        never.insert(s);
    std::ostringstream report;
    for (const int s : never)
        report << s << ' ';
    std::cout << "never handed over: " << report.str() << '\n';
    for (const auto& [clock, closers] : reach.Closers())
    {
        std::cout << "clock " << clock << " reached after:";
        for (const int c : closers)
            std::cout << ' ' << c << " (" << reach.Scripts().at(c) << ')';
        std::cout << '\n';
    }
    // Nothing hands over 200 (so clock 210 and its scripts stay out of reach); the others are ends of
    // rows whose scripts no rule starts.
    EXPECT_EQ(never,
              (std::set<int>{141, 182, 183, 200, 201, 202, 203, 389, 503, 510, 601, 1029, 1118, 1710}));
    EXPECT_FALSE(reach.Clocks().count(210));
    for (const int s : {137, 143, 387, 400, 805, 928, 1000, 1413, 1504, 1600, 2111})
        EXPECT_TRUE(reach.Scripts().count(s)) << s;
}

} // namespace
} // namespace storytest
