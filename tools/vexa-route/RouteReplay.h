#pragma once
// The story replayed at the level of the next-scene decision: route files, one step a line, fed to the
// game routine with the record the ended scene would hand back, each decision printed as the scene log
// prints it and checked against the route's expectations; and a seeded random walk through the same
// decisions that checks the invariants of the story state.
//
// Route file lines ('#' starts a comment):
//   new                  a new game (its first decision)
//   end S [Vk=v ...]     the adventure scene ends script S having set those story variables
//   talk ID              the field map ends with the talk script of character ID pending
//   event S              the field map ends with script S pending (a field event)
//   exit                 the field map ends by an exit cell
//   choose P             the field select ends with place P clicked
//   mini 1|0             the mini-game running ends cleared (1) or failed (0)
//   movie                the movie ends
//   expect next ID [F ...]   the decision chose scene ID with these key fields ('*' any); "expect none"
//                            when it chose nothing; "expect fallback ID [F ...]" for the scene the
//                            scene manager then opens
//   expect clock N | countdown N | map N | exits 0|1 | hero X Y | var K V | count S N | flag A|B V
//   expect party [ID ...] | cards [N ...]

#include "game/app/save/CSystemData.h"
#include "game/story/CGameRoutine.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <random>
#include <string>
#include <vector>

namespace Route
{

struct RESULT
{
    std::vector<std::string> log;    // one scene log line a decision
    std::vector<std::string> errors; // "name:line: what"
    bool Ok() const { return errors.empty(); }
};

class CReplay
{
public:
    CReplay();
    // Runs every line of a route; the result gathers its log and every failed step or expectation.
    RESULT Run(std::istream& in, const std::string& name);

    CGameRoutineImpl& Routine() { return m_Routine; }
    CSystemData& Settings() { return m_Settings; }

    // Called before each step line (not the expectations) with its words and its place in the file, so a
    // check can look at the state the step starts from.
    using STEPOBSERVER = std::function<void(const std::vector<std::string>& words, const std::string& where)>;
    void SetStepObserver(STEPOBSERVER observer) { m_Observer = std::move(observer); }
    // The input of the scene the last decision started.
    const boost::shared_ptr<Vexa::ISceneInput>& RunningInput() const { return m_RunningInput; }

private:
    void Step(const std::vector<std::string>& words, const std::string& where, RESULT& result);
    void Expect(const std::vector<std::string>& words, const std::string& where, RESULT& result);
    void Decide(const boost::shared_ptr<Vexa::ISceneOutput>& output, RESULT& result);

    CGameRoutineImpl m_Routine;
    CSystemData m_Settings;
    int m_Steps = 0;
    int m_Running = 0; // the scene the last decision started (0 before a new game)
    boost::shared_ptr<Vexa::ISceneInput> m_RunningInput;
    bool m_Chosen = false;
    std::vector<std::string> m_NextFields; // "ID FIELD..." of the last decision
    STEPOBSERVER m_Observer;
};

// The words of the scene log line after the arrow: the next id and its input's key fields.
std::vector<std::string> NextFields(const std::string& logLine);

// What a random walk saw.
struct WALKSTATS
{
    std::int64_t decisions = 0;
    std::int64_t nothing = 0; // decisions that chose nothing (the fallback followed)
    std::int64_t titles = 0;
    std::int64_t decisionNanoseconds = 0; // spent inside the decisions alone
    std::vector<std::string> faults;
    // When set, the key of every table look-up: the script number that ended, or clock * 100 + place
    // after the field select.
    std::vector<int>* keys = nullptr;
    std::int64_t emptySelects = 0; // field selects that offered no place
};

// What a walk may choose from.
struct WALKOPTIONS
{
    // Talk only to the characters who stand on the current map (else anyone whose rule holds).
    bool standingTalkersOnly = false;
    // Choose only places the field select offers (else now and then any place).
    bool offeredPlacesOnly = false;
    // When set, what an ended script leaves in the story variables (the scripts' own sets and a choice
    // of theirs), instead of a random result and random variables.
    std::function<void(int script, CGameRoutineImpl& routine, std::mt19937& random)> endScript;
};

// One walk from a new game: up to maxDecisions decisions or the title, with random script results and
// story variables, random offered places, random talkers whose rules hold, random mini-game results.
void RandomWalk(CGameRoutineImpl& routine, std::mt19937& random, int maxDecisions, WALKSTATS& stats,
                const WALKOPTIONS& options = {});

} // namespace Route
