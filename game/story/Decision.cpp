// The next-scene decision: what follows the game scene that has ended, and the field-select input.

#include "game/app/scene/SceneId.h"
#include "game/app/scene/SceneRecords.h"
#include "game/story/CGameRoutine.h"
#include "game/story/FlowTable.h"
#include "game/story/HandedOverScripts.h"
#include "game/story/records/CSceneFieldSelectInput.h"
#include "game/story/records/MinigameRecords.h"

#include "vexa/Auxiliary/CWarning.h"

#include <boost/make_shared.hpp>
#include <typeinfo>

using namespace Vexa;

namespace
{
const char SOURCE[] = ".\\story\\Decision";

// Marks a mini-game result after which no script follows; script numbers start at 0, so it can't
// be mistaken for one.
constexpr int NONE = -1;

constexpr int FIRST_SCRIPT = 100;       // the first decision of a new game
constexpr int AFTER_MOVIE_SCRIPT = 138; // the movie's end

// The scripts of the field map's exits by the clock.
constexpr int EXIT_SCRIPT_107 = 109;
// The number in each of these names is the clock value, not the script: at clock 450, leaving the
// field map starts script 427.
constexpr int EXIT_SCRIPT_450 = 427;
constexpr int EXIT_SCRIPT_640 = 617;
constexpr int EXIT_SCRIPT_1610 = 1604;
// Also used as an index into m_PlayCounts by DecideFieldMapExit, so it must stay below
// PLAY_COUNT_COUNT.
constexpr int EXIT_SCRIPT_1690 = 1634;

// The script of a mini-game's result by the clock's hundreds: {hundreds, cleared, failed}; the row of
// hundreds -1 holds every other chapter (NONE: nothing is chosen).
struct MINIGAMERESULT
{
    int hundreds;
    int cleared;
    int failed;
};

struct MINIGAMEROW
{
    int sceneId;
    // Searched in order and the first match wins, so a -1 entry must stand behind the entries of
    // particular hundreds. A repeated -1 entry is padding that the search does not reach.
    MINIGAMERESULT results[3];
};

constexpr MINIGAMEROW MINIGAME_RESULTS[] = {
    {SCENE_HAMMERTHROW, {{0, 3, 12}, {3, 328, 329}, {-1, NONE, NONE}}},
    {SCENE_BATTING, {{3, 319, 320}, {-1, 2108, 2108}, {-1, 2108, 2108}}},
    {SCENE_KAWARAWARI, {{2, 229, 228}, {-1, NONE, NONE}, {-1, NONE, NONE}}},
    {SCENE_YAMA, {{2, 252, 250}, {-1, 2106, 2105}, {-1, 2106, 2105}}},
    {SCENE_GETTHEAI, {{1, 134, 130}, {-1, 2103, 2102}, {-1, 2103, 2102}}},
    {SCENE_SASAKI, {{1, 192, 191}, {3, 337, 338}, {-1, 1905, 1904}}},
    {SCENE_BOMBER, {{4, 410, 411}, {-1, NONE, NONE}, {-1, NONE, NONE}}},
    {SCENE_SHOOTER, {{5, 509, 508}, {-1, 715, 714}, {-1, 715, 714}}},
    {SCENE_CLIMBER, {{11, 1120, 1121}, {-1, NONE, NONE}, {-1, NONE, NONE}}},
};

// Finds the game's row, then its first entry for the hundreds. For example, SCENE_SASAKI cleared
// at hundreds 3 gives 337, while at hundreds 14 it falls to the -1 entry and gives 1905. A scene
// without a row gives NONE.
int MinigameResultScript(int sceneId, int hundreds, bool cleared)
{
    for (const MINIGAMEROW& row : MINIGAME_RESULTS)
    {
        if (row.sceneId != sceneId)
            continue;
        for (const MINIGAMERESULT& r : row.results)
            if (r.hundreds == hundreds || r.hundreds == -1)
                return cleared ? r.cleared : r.failed;
    }
    return NONE;
}

// The gate for a field-select destination and for the fallback scene. Index 0 and the gap from 23
// to 30 are refused, for example. An index added here also needs an entry point, because
// DecideArrivalScene asks for both.
bool HasLocation(int mapIndex)
{
    return (mapIndex >= 1 && mapIndex <= 22) || mapIndex == 31 || mapIndex == 34 || mapIndex == 41;
}

bool InRange(int n, unsigned low, unsigned high)
{
    // Tested as unsigned numbers, so that a negative number falls outside every range.
    return static_cast<unsigned>(n) >= low && static_cast<unsigned>(n) <= high;
}
} // namespace

// Works on local copies of the two out values, so the caller's are written only once a scene has
// been chosen. The chosen id is then kept in m_LastSceneId, which the next call reads to know
// which scene has ended.
bool CGameRoutineImpl::DecideNextScene(const boost::shared_ptr<ISceneOutput>& output, int& nextId,
                                       boost::shared_ptr<ISceneInput>& nextInput)
{
    int id = nextId;
    boost::shared_ptr<ISceneInput> input = nextInput;
    bool chosen = false;
    if (!m_IsStarted)
    {
        // The first decision has no ended scene to judge, so the output is not read. The clock
        // moves from NewGame's 0 to 100 before script 100 is handed over; once m_IsStarted is set,
        // later decisions go through DecideAfterEnded.
        m_StoryVariables[VAR_CLOCK] = 100;
        HandOverScript(FIRST_SCRIPT, id, input);
        chosen = true;
    }
    else
        chosen = DecideAfterEnded(output, id, input);
    if (!chosen)
        return false;
    nextId = id;
    nextInput = input;
    m_LastSceneId = id;
    m_IsStarted = 1;
    return true;
}

// Dispatches on m_LastSceneId and only then checks that the output has the matching type. A
// dynamic_cast of a null pointer gives null, so a missing output and one of the wrong type take
// the same path: a warning and no choice.
bool CGameRoutineImpl::DecideAfterEnded(const boost::shared_ptr<ISceneOutput>& output, int& nextId,
                                        boost::shared_ptr<ISceneInput>& nextInput)
{
    const int ended = m_LastSceneId;
    switch (ended)
    {
    case SCENE_ADV:
    {
        const auto* adv = dynamic_cast<const CSceneADVOutput*>(output.get());
        if (!adv)
        {
            CWarning(SOURCE, __LINE__) << "scene " << ended << " ended without its output record";
            return false;
        }
        return DecideAfterScript(adv->m_ScriptNo, nextId, nextInput);
    }
    case SCENE_FIELDSELECT:
    {
        const auto* select = dynamic_cast<const CSceneFieldSelectOutput*>(output.get());
        if (!select)
        {
            CWarning(SOURCE, __LINE__) << "scene " << ended << " ended without its output record";
            return false;
        }
        return DecideArrivalScene(select->m_Destination, nextId, nextInput);
    }
    case SCENE_FIELDMAP:
    {
        // The request is taken out of the member before it is acted on, so it serves one decision
        // at most, even when nothing is chosen. The local pointer keeps the object alive after the
        // reset.
        const boost::shared_ptr<NextSceneInfo> pending = m_NextScene;
        m_NextScene.reset();
        if (!pending)
            return false;
        // The type and the kind must both say ADV before the script number is used. A request of
        // kind ADV without the matching type passes both tests and chooses nothing.
        if (const auto* adv = dynamic_cast<const NextSceneADVMode*>(pending.get());
            adv && pending->m_Kind == NextSceneInfo::KIND_ADV)
        {
            HandOverScript(adv->m_ScriptNo, nextId, nextInput);
            return true;
        }
        if (pending->m_Kind == NextSceneInfo::KIND_FIELDSELECT)
            return DecideFieldMapExit(nextId, nextInput);
        return false;
    }
    // The movie's output is not examined; its end leads to the same script whatever it holds.
    case SCENE_MOVIE:
        HandOverScript(AFTER_MOVIE_SCRIPT, nextId, nextInput);
        return true;
    default:
        break;
    }
    if (!IsMinigameScene(ended))
        return false;
    // Only the ended game's own record is read: a placeholder's or another game's is no result.
    const auto* result = dynamic_cast<const CSceneMinigameOutput*>(output.get());
    // Made only for its dynamic type. typeid compares exact types, so another mini-game's record,
    // which passes the cast to the shared base, is still refused.
    const boost::shared_ptr<CSceneMinigameOutput> own = MakeMinigameOutput(ended, false);
    if (!result || typeid(*result) != typeid(*own))
    {
        CWarning(SOURCE, __LINE__) << "scene " << ended << " ended without its output record";
        return false;
    }
    // With variable 230 at 1 the result does not matter: cleared or failed, the game returns to
    // the field map and the result table is skipped. The record check comes first, so a wrong
    // record chooses nothing even then.
    if (m_StoryVariables[230] == 1)
    {
        ReturnToFieldMap(true, nextId, nextInput);
        return true;
    }
    // Integer division gives the hundreds: clock 250 becomes 2, so SCENE_YAMA leads to 252 when
    // cleared and 250 when failed. A value of m_IsCleared other than 1 counts as failed.
    const int script =
        MinigameResultScript(ended, m_StoryVariables[VAR_CLOCK] / 100, result->m_IsCleared == 1);
    if (script == NONE)
        return false;
    HandOverScript(script, nextId, nextInput);
    return true;
}

// At a few exact clock values leaving the field map starts a script; otherwise, and when a case's
// condition fails, control breaks out to the field select. Something is therefore chosen on every
// path.
bool CGameRoutineImpl::DecideFieldMapExit(int& nextId, boost::shared_ptr<ISceneInput>& nextInput)
{
    switch (m_StoryVariables[VAR_CLOCK])
    {
    case 107:
        HandOverScript(EXIT_SCRIPT_107, nextId, nextInput);
        return true;
    case 450:
        HandOverScript(EXIT_SCRIPT_450, nextId, nextInput);
        return true;
    case 640:
        HandOverScript(EXIT_SCRIPT_640, nextId, nextInput);
        return true;
    case 1610:
    {
        // Counts how many of the three variables are non-zero, whatever their values; two of them
        // are enough. With 243 and 245 set and 244 at 0 the count is 2 and script 1604 starts.
        // With one set, the field select opens.
        const int set =
            (m_StoryVariables[243] != 0) + (m_StoryVariables[244] != 0) + (m_StoryVariables[245] != 0);
        if (set >= 2)
        {
            HandOverScript(EXIT_SCRIPT_1610, nextId, nextInput);
            return true;
        }
        break;
    }
    case 1690:
        // Once this script has a play count, leaving at clock 1690 opens the field select instead.
        if (m_PlayCounts[EXIT_SCRIPT_1690] == 0)
        {
            HandOverScript(EXIT_SCRIPT_1690, nextId, nextInput);
            return true;
        }
        break;
    default:
        break;
    }
    OpenFieldSelect(nextId, nextInput);
    return true;
}

// Checks the destination, moves the hero there, then lets the clock pick the story branch. The
// move comes first because ReturnToFieldMap is given no map index and relies on the current map.
bool CGameRoutineImpl::DecideArrivalScene(int mapIndex, int& nextId,
                                          boost::shared_ptr<ISceneInput>& nextInput)
{
    const int clock = m_StoryVariables[VAR_CLOCK];
    POINT2DI point;
    int direction = 0;
    // The point and direction fetched here are not used; the call only proves that an entry point
    // exists. PlaceHeroAtEntry throws for an index without one.
    if (!HasLocation(mapIndex) || !GetEntryPoint(mapIndex, point, direction))
    {
        // An end without a click (destination 0) or a tampered resume: offer the places again.
        CWarning(SOURCE, __LINE__) << "the field select reported place " << mapIndex
                                   << ", which is no place to enter";
        OpenFieldSelect(nextId, nextInput);
        return true;
    }
    // Choosing the map the hero is already on skips the placement, so he is not put back at its
    // entry.
    if (mapIndex != m_MapIndex)
        PlaceHeroAtEntry(mapIndex);
    // The four ranges join without gaps from 0 to 2199: clock 710 goes to ArriveBranch400. A clock
    // outside them, such as 9999 or a negative one, returns to the field map with exits on.
    if (InRange(clock, 0, 399))
        return ArriveCommonBranch(mapIndex, nextId, nextInput);
    if (InRange(clock, 400, 999))
        return ArriveBranch400(mapIndex, nextId, nextInput);
    if (InRange(clock, 1000, 1599))
        return ArriveBranch1000(mapIndex, nextId, nextInput);
    if (InRange(clock, 1600, 2199))
        return ArriveBranch1600(mapIndex, nextId, nextInput);
    ReturnToFieldMap(true, nextId, nextInput);
    return true;
}

// Chooses the branch by the number of the script that ended, not by the clock. The hero's pattern
// is reset first, so this happens even when no rule is found. A number outside 0 to 2199 decides
// nothing.
bool CGameRoutineImpl::DecideAfterScript(int scriptNo, int& nextId, boost::shared_ptr<ISceneInput>& nextInput)
{
    m_Hero.m_Info.m_Pattern = 0;
    if (InRange(scriptNo, 0, 399))
        return AfterScriptCommonBranch(scriptNo, nextId, nextInput);
    if (InRange(scriptNo, 400, 999))
        return AfterScriptBranch400(scriptNo, nextId, nextInput);
    if (InRange(scriptNo, 1000, 1599))
        return AfterScriptBranch1000(scriptNo, nextId, nextInput);
    if (InRange(scriptNo, 1600, 2199))
        return AfterScriptBranch1600(scriptNo, nextId, nextInput);
    return false;
}

// The branch tables: an arrival without a rule returns to the field map of the place with exits on; a
// script number without an entry decides nothing.
namespace
{
// The lookup uses the clock as well as the place, so one place can have different rules as the
// story moves on. The result of Flow::Run is passed on unchanged: a rule that chooses nothing does
// not fall back to the field map here.
bool Arrive(CGameRoutineImpl& routine, int branch, int place, int& nextId,
            boost::shared_ptr<ISceneInput>& nextInput)
{
    const Flow::CBranch& table = Flow::GetBranch(branch);
    const Flow::RULE* rule = table.FindArrival(routine.m_StoryVariables[CGameRoutineImpl::VAR_CLOCK], place);
    if (rule)
        return Flow::Run(routine, table, *rule, place, nextId, nextInput);
    routine.ReturnToFieldMap(true, nextId, nextInput);
    return true;
}

// Looks up by script number alone. No place has been arrived at, so the rule runs with ANY_PLACE.
bool After(CGameRoutineImpl& routine, int branch, int script, int& nextId,
           boost::shared_ptr<ISceneInput>& nextInput)
{
    const Flow::CBranch& table = Flow::GetBranch(branch);
    const Flow::RULE* rule = table.FindAfter(script);
    return rule && Flow::Run(routine, table, *rule, Flow::ANY_PLACE, nextId, nextInput);
}
} // namespace

// The branch number must match the one in the after-script method of the same story branch: 0 is
// shared with AfterScriptCommonBranch, and 1, 2 and 3 pair up in the same way.
bool CGameRoutineImpl::ArriveCommonBranch(int place, int& nextId, boost::shared_ptr<ISceneInput>& nextInput)
{
    return Arrive(*this, 0, place, nextId, nextInput);
}
bool CGameRoutineImpl::ArriveBranch400(int place, int& nextId, boost::shared_ptr<ISceneInput>& nextInput)
{
    return Arrive(*this, 1, place, nextId, nextInput);
}
bool CGameRoutineImpl::ArriveBranch1000(int place, int& nextId, boost::shared_ptr<ISceneInput>& nextInput)
{
    return Arrive(*this, 2, place, nextId, nextInput);
}
bool CGameRoutineImpl::ArriveBranch1600(int place, int& nextId, boost::shared_ptr<ISceneInput>& nextInput)
{
    return Arrive(*this, 3, place, nextId, nextInput);
}
bool CGameRoutineImpl::AfterScriptCommonBranch(int script, int& nextId,
                                               boost::shared_ptr<ISceneInput>& nextInput)
{
    return After(*this, 0, script, nextId, nextInput);
}
bool CGameRoutineImpl::AfterScriptBranch400(int script, int& nextId,
                                            boost::shared_ptr<ISceneInput>& nextInput)
{
    return After(*this, 1, script, nextId, nextInput);
}
bool CGameRoutineImpl::AfterScriptBranch1000(int script, int& nextId,
                                             boost::shared_ptr<ISceneInput>& nextInput)
{
    return After(*this, 2, script, nextId, nextInput);
}
bool CGameRoutineImpl::AfterScriptBranch1600(int script, int& nextId,
                                             boost::shared_ptr<ISceneInput>& nextInput)
{
    return After(*this, 3, script, nextId, nextInput);
}

void CGameRoutineImpl::DecideFallbackScene(int& nextId, boost::shared_ptr<ISceneInput>& nextInput)
{
    if (HasLocation(m_MapIndex))
    {
        ReturnToFieldMap(true, nextId, nextInput);
        // DecideNextScene records a scene only when it has chosen one, so this path must do it
        // itself. Otherwise the next decision would judge the field map's end as that of the scene
        // before it.
        m_LastSceneId = nextId;
    }
    else
    {
        nextId = SCENE_TITTLE;
        nextInput.reset();
    }
}

// The input is built through a pointer of its own type because MakeFieldSelectInput takes a
// reference to exactly that type, which the base pointer nextInput cannot bind to.
void CGameRoutineImpl::OpenFieldSelect(int& nextId, boost::shared_ptr<ISceneInput>& nextInput)
{
    boost::shared_ptr<CSceneFieldSelectInput> input;
    MakeFieldSelectInput(input);
    nextInput = input;
    nextId = SCENE_FIELDSELECT;
}

// Appends the script numbers this decision code can hand over, without clearing the list or
// removing duplicates: 2108 alone is added four times from the table. A new exit script constant
// must be added to the list here by hand.
void AddDecisionScripts(std::vector<int>& out)
{
    out.insert(out.end(), {FIRST_SCRIPT, AFTER_MOVIE_SCRIPT, EXIT_SCRIPT_107, EXIT_SCRIPT_450,
                           EXIT_SCRIPT_640, EXIT_SCRIPT_1610, EXIT_SCRIPT_1690});
    for (const MINIGAMEROW& row : MINIGAME_RESULTS)
        for (const MINIGAMERESULT& r : row.results)
            for (const int script : {r.cleared, r.failed})
                if (script != NONE)
                    out.push_back(script);
    // The scripts the flow tables hand over from one script or arrival to the next.
    for (int n = 0; n < Flow::BRANCH_COUNT; ++n)
        for (const Flow::OP& op : Flow::GetBranch(n).Ops())
            if (op.kind == Flow::Op::Script)
                out.push_back(op.a);
}
