/*
 * Exercises the game routine's choice of the next scene without playing any scene. CReplay::Run
 * reads a route as text: step lines stand in for what the player did and end in Decide, which asks
 * the routine, falls back if it chose nothing and logs the result, while expect lines compare the
 * state left behind. RandomWalk does the same with random actions and checks general rules after
 * each decision, adding what it finds to the caller's WALKSTATS. In both, the input made for the
 * chosen scene is kept, because it tells the next turn which script runs or which places are
 * offered.
 */
#include "tools/vexa-route/RouteReplay.h"

#include "game/app/scene/SceneId.h"
#include "game/app/scene/SceneRecords.h"
#include "game/story/SceneLogLine.h"
#include "game/story/records/CSceneFieldMapInput.h"
#include "game/story/records/CSceneFieldSelectInput.h"
#include "game/story/records/MinigameRecords.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"

#include "platform/text/ShiftJis.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <chrono>
#include <sstream>

using namespace Vexa;

namespace Route
{
namespace
{
std::vector<std::string> Words(const std::string& line)
{
    // Everything from '#' on is a remark. Without one, find gives npos and substr takes the whole
    // line; a line with only a remark gives no words.
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

bool ToInt(const std::string& s, int& value)
{
    try
    {
        std::size_t used = 0;
        value = std::stoi(s, &used);
        // stoi stops at the first character it cannot use, so "12x" would pass as 12 without this
        // comparison. Numbers too large for an int throw and also give false. After false, value
        // may already have been changed.
        return used == s.size();
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool HasLocation(int map)
{
    // The map numbers that RandomWalk accepts for a field map scene; any other number is reported
    // as a fault.
    return (map >= 1 && map <= 22) || map == 31 || map == 34 || map == 41;
}

std::string Message(const CException& e)
{
    return platform::text::SjisToUtf8(String::ToSJIS(e.GetMessage()));
}

int RunningScript(const boost::shared_ptr<ISceneInput>& input)
{
    // A null input or the input of another kind of scene fails the cast and gives -1.
    const auto adv = boost::dynamic_pointer_cast<CSceneADVInput>(input);
    return adv ? adv->m_ScriptNo : -1;
}
} // namespace

std::vector<std::string> NextFields(const std::string& logLine)
{
    // Takes the words behind the first "->" of a log line; a line without an arrow has no fields.
    const std::size_t arrow = logLine.find("->");
    return arrow == std::string::npos ? std::vector<std::string>() : Words(logLine.substr(arrow + 2));
}

CReplay::CReplay()
{
    // The routine keeps a pointer to the settings owned by this object, which the flag
    // expectations read later.
    m_Routine.m_pSystemData = &m_Settings;
}

RESULT CReplay::Run(std::istream& in, const std::string& name)
{
    RESULT result;
    int lineNo = 0;
    for (std::string line; std::getline(in, line);)
    {
        // Blank lines and remarks count too, so the number in a message matches the line in the
        // route text.
        ++lineNo;
        const std::vector<std::string> words = Words(line);
        if (words.empty())
            continue;
        const std::string where = name + ":" + std::to_string(lineNo) + ": ";
        // Remembered so that the end of the loop can tell whether this very line added an error.
        const std::size_t errors = result.errors.size();
        try
        {
            if (words[0] == "expect")
                Expect(words, where, result);
            else
            {
                // Called before the step, so the observer sees the routine as the step finds it.
                // Expect lines are not passed on.
                if (m_Observer)
                    m_Observer(words, where);
                Step(words, where, result);
            }
        }
        catch (const CException& e)
        {
            // An exception counts as an error of its line, so a throwing step ends the route. A
            // failed expectation does not, and one run can report several of them.
            result.errors.push_back(where + "the decision threw: " + Message(e));
        }
        // A step that did not fit leaves the rest of the route meaningless.
        if (result.errors.size() != errors && words[0] != "expect")
            break;
    }
    return result;
}

void CReplay::Decide(const boost::shared_ptr<ISceneOutput>& output, RESULT& result)
{
    // Saved first, because the log line names the scene that ended and the member is overwritten
    // below.
    const int ended = m_Routine.m_LastSceneId;
    int nextId = 0;
    boost::shared_ptr<ISceneInput> input;
    // Kept in a member because the expectations "none", "next" and "fallback" ask later whether
    // the decision itself chose the scene.
    m_Chosen = m_Routine.DecideNextScene(output, nextId, input);
    if (!m_Chosen)
        m_Routine.DecideFallbackScene(nextId, input);
    // Set only after both decisions, which still have to see the scene that ended; the next
    // decision then finds this scene as the one just finished.
    m_Routine.m_LastSceneId = nextId;
    m_Running = nextId;
    m_RunningInput = input;
    const std::string line =
        FormatSceneLogLine(++m_Steps, ended, output.get(), m_Chosen, nextId, input.get());
    result.log.push_back(line);
    // Expectations compare with the fields of the log line itself, so a route can be written from
    // the words of a log.
    m_NextFields = NextFields(line);
}

void CReplay::Step(const std::vector<std::string>& w, const std::string& where, RESULT& result)
{
    const std::string& verb = w[0];
    auto fail = [&](const std::string& what) { result.errors.push_back(where + what); };
    auto needs = [&](int scene, const char* what)
    {
        if (m_Running == scene)
            return true;
        fail(std::string(what) + " while scene " + std::to_string(m_Running) + " runs");
        return false;
    };
    // Filled by ToInt inside the conditions below. A known verb with a wrong number of words or a
    // bad number matches no branch and is reported as an unknown step.
    int n = 0;
    if (verb == "new" && w.size() == 1)
    {
        m_Routine.NewGame();
        // Pointer and last scene are set after NewGame, so that whatever it resets, the first
        // decision runs with this object's settings and starts from the title.
        m_Routine.m_pSystemData = &m_Settings;
        m_Routine.m_LastSceneId = SCENE_TITTLE;
        Decide(nullptr, result);
    }
    else if (verb == "end" && w.size() >= 2 && ToInt(w[1], n))
    {
        if (!needs(SCENE_ADV, "end"))
            return;
        // The route has to name the script that is really running, so a route that has drifted
        // from the story stops here and not some steps later.
        if (RunningScript(m_RunningInput) != n)
        {
            fail("end " + w[1] + " while script " + std::to_string(RunningScript(m_RunningInput)) + " runs");
            return;
        }
        // Each further word sets one story variable before the decision sees it: "V202=1" puts 1
        // into variable 202. The shortest valid form has four characters, such as "V0=1". Words
        // before a bad one have already taken effect, but the route ends there.
        for (std::size_t i = 2; i < w.size(); ++i)
        {
            const std::size_t eq = w[i].find('=');
            int k = 0, v = 0;
            if (w[i].size() < 4 || w[i][0] != 'V' || eq == std::string::npos ||
                !ToInt(w[i].substr(1, eq - 1), k) || !ToInt(w[i].substr(eq + 1), v) || k < 0 ||
                k >= CGameRoutineImpl::STORY_VARIABLE_COUNT)
            {
                fail("bad variable " + w[i]);
                return;
            }
            m_Routine.m_StoryVariables[k] = v;
        }
        auto output = boost::make_shared<CSceneADVOutput>();
        // The decision gets the number of the ended script through the output, as the result of
        // the scene.
        output->m_ScriptNo = n;
        Decide(output, result);
    }
    else if (verb == "talk" && w.size() == 2 && ToInt(w[1], n))
    {
        if (!needs(SCENE_FIELDMAP, "talk"))
            return;
        // A negative number means that the character has nothing to say in the present state of
        // the story.
        const int script = m_Routine.GetTalkScript(n);
        if (script < 0)
        {
            fail("character " + w[1] + " has no talk script at clock " +
                 std::to_string(m_Routine.m_StoryVariables[0]));
            return;
        }
        // Leaving a field map hands over no output: the wish is stored in the routine first, and
        // the decision then runs with a null output. The steps "event" and "exit" work the same
        // way.
        m_Routine.SetNextSceneADV(script);
        Decide(nullptr, result);
    }
    else if (verb == "event" && w.size() == 2 && ToInt(w[1], n))
    {
        if (!needs(SCENE_FIELDMAP, "event"))
            return;
        // The script number is taken as given, with no test that an event on this map would start
        // it.
        m_Routine.SetNextSceneADV(n);
        Decide(nullptr, result);
    }
    else if (verb == "exit" && w.size() == 1)
    {
        if (!needs(SCENE_FIELDMAP, "exit"))
            return;
        // The routine can switch the exits off; a route that leaves anyway is reported as an
        // error.
        if (!m_Routine.m_ExitsEnabled)
        {
            fail("exit while the exits are off");
            return;
        }
        m_Routine.SetNextSceneFieldSelect();
        Decide(nullptr, result);
    }
    else if (verb == "choose" && w.size() == 2 && ToInt(w[1], n))
    {
        if (!needs(SCENE_FIELDSELECT, "choose"))
            return;
        auto output = boost::make_shared<CSceneFieldSelectOutput>();
        // The destination is not compared with the places on offer; the decision has to deal with
        // any number.
        output->m_Destination = n;
        Decide(output, result);
    }
    else if (verb == "mini" && w.size() == 2 && (w[1] == "0" || w[1] == "1"))
    {
        // Several scene numbers count as mini-games, so the check uses IsMinigameScene and not the
        // helper for one scene.
        if (!IsMinigameScene(m_Running))
        {
            fail("mini while scene " + std::to_string(m_Running) + " runs");
            return;
        }
        Decide(MakeMinigameOutput(m_Running, w[1] == "1"), result);
    }
    else if (verb == "movie" && w.size() == 1)
    {
        if (needs(SCENE_MOVIE, "movie"))
            Decide(nullptr, result);
    }
    else
        fail("unknown step");
}

void CReplay::Expect(const std::vector<std::string>& w, const std::string& where, RESULT& result)
{
    auto fail = [&](const std::string& what) { result.errors.push_back(where + what); };
    if (w.size() < 2)
    {
        fail("expect what?");
        return;
    }
    const std::string& what = w[1];
    std::vector<int> values;
    // The word after "flag" is a letter, so its numbers start one word later. A "*" is stored as 0
    // just to keep its place; it works as a wildcard only for "next" and "fallback", which compare
    // the words themselves.
    for (std::size_t i = what == "flag" ? 3 : 2; i < w.size(); ++i)
    {
        int v = 0;
        if (w[i] != "*" && !ToInt(w[i], v))
        {
            fail("bad number " + w[i]);
            return;
        }
        values.push_back(v);
    }
    // Used for the expectations with a single number. Reading w[2] is possible because exactly one
    // value means that there is a third word.
    auto number = [&](int actual, const char* label)
    {
        if (values.size() != 1)
            fail(std::string("expect ") + label + " takes one number");
        else if (values[0] != actual)
            fail(std::string(label) + " is " + std::to_string(actual) + ", not " + w[2]);
    };
    CGameRoutineImpl& r = m_Routine;
    if (what == "none")
    {
        if (m_Chosen)
            fail("the decision chose " + (m_NextFields.empty() ? std::string("?") : m_NextFields[0]));
    }
    else if (what == "next" || what == "fallback")
    {
        // "fallback": the decision chose nothing and the scene manager's fallback followed.
        if (m_Chosen != (what == "next"))
            fail(m_Chosen ? "the decision chose a scene" : "the decision chose nothing");
        // Compares only as many fields as the route gives, so "expect next" with one number checks
        // the first field alone. A field past the end of the log line is an error unless it is
        // "*". The first mismatch prints all fields and ends the comparison.
        for (std::size_t i = 2; i < w.size(); ++i)
            if (w[i] != "*" && (i - 2 >= m_NextFields.size() || m_NextFields[i - 2] != w[i]))
            {
                std::string got;
                for (const std::string& f : m_NextFields)
                {
                    got += ' ';
                    got += f;
                }
                fail("next was" + got);
                break;
            }
    }
    else if (what == "clock")
        number(r.m_StoryVariables[0], "clock");
    else if (what == "countdown")
        number(r.m_StoryVariables[CGameRoutineImpl::VAR_FIELD_COUNTDOWN], "countdown");
    else if (what == "map")
        number(r.m_MapIndex, "map");
    else if (what == "exits")
        number(r.m_ExitsEnabled, "exits");
    else if (what == "hero" && values.size() == 2)
    {
        const POINT2DI p = r.m_Hero.m_Info.GetPoint();
        if (p.x != values[0] || p.y != values[1])
            fail("hero at " + std::to_string(p.x) + " " + std::to_string(p.y));
    }
    else if (what == "var" && values.size() == 2 && values[0] >= 0 &&
             values[0] < CGameRoutineImpl::STORY_VARIABLE_COUNT)
    {
        // The branch condition has already checked the index, so a number outside the table ends
        // as an unknown expectation and is never used to read.
        if (r.m_StoryVariables[values[0]] != values[1])
            fail("variable " + w[2] + " is " + std::to_string(r.m_StoryVariables[values[0]]));
    }
    else if (what == "count" && values.size() == 2 && values[0] >= 0 &&
             values[0] < CGameRoutineImpl::PLAY_COUNT_COUNT)
    {
        if (r.m_PlayCounts[values[0]] != values[1])
            fail("play count of " + w[2] + " is " + std::to_string(r.m_PlayCounts[values[0]]));
    }
    else if (what == "flag" && w.size() == 4 && (w[2] == "A" || w[2] == "B"))
    {
        // The flag is compared as text, so it has to be written the way to_string does: "1"
        // matches and "01" does not.
        const int actual = w[2] == "A" ? m_Settings.m_Record.storyFlagA : m_Settings.m_Record.storyFlagB;
        if (std::to_string(actual) != w[3])
            fail("flag " + w[2] + " is " + std::to_string(actual));
    }
    else if (what == "party" || what == "cards")
    {
        std::vector<int> actual;
        if (what == "party")
            for (const CCharaParty& m : r.m_Hero.GetParty())
                actual.push_back(m.m_Info.m_CharaId);
        else
            actual = r.GetCards();
        // Length and order both count. With no numbers in the line, the list is expected to be
        // empty.
        if (actual != values)
        {
            std::string got;
            for (const int a : actual)
            {
                got += ' ';
                got += std::to_string(a);
            }
            fail(what + " is" + got);
        }
    }
    else
        fail("unknown expectation");
}

namespace
{
// The story variables that the tables and the talk rules test, with the values they compare.
constexpr int WALK_VARIABLES[] = {202, 203, 204, 205, 206, 211, 212, 213, 214, 216, 218, 222,
                                  223, 224, 225, 226, 229, 230, 232, 234, 236, 239, 240, 242,
                                  246, 247, 248, 249, 250, 251, 252, 255, 260, 265, 266, 267};
// 0 and 2 stand here twice, so each is drawn in 2 of 8 cases and the other values in 1 of 8.
constexpr int WALK_VALUES[] = {0, 1, 2, 0, 2, 27, 28, 29};

bool Buildable(int id)
{
    // The scene numbers a decision may return; RandomWalk reports any other as a fault.
    return id == SCENE_ADV || id == SCENE_FIELDMAP || id == SCENE_FIELDSELECT || id == SCENE_MOVIE ||
           id == SCENE_TITTLE || IsMinigameScene(id);
}
} // namespace

void RandomWalk(CGameRoutineImpl& r, std::mt19937& random, int maxDecisions, WALKSTATS& stats,
                const WALKOPTIONS& options)
{
    // Gives 0 to n - 1, and n must be above zero. The plain remainder makes a seed give the same
    // picks with any standard library, which the library's distributions do not promise.
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    r.NewGame();
    r.m_LastSceneId = SCENE_TITTLE;
    boost::shared_ptr<ISceneInput> input;
    boost::shared_ptr<ISceneOutput> output;
    std::vector<int> talkers;
    for (int d = 0; d < maxDecisions; ++d)
    {
        const int running = r.m_LastSceneId;
        output.reset();
        // The first turn has no finished scene to report: it decides with a null output after the
        // title, like the step "new".
        if (d > 0)
        {
            if (running == SCENE_ADV)
            {
                const int script = RunningScript(input);
                // A caller's endScript takes over the whole effect of the script, so the random
                // result and the random variables below are both left out.
                if (options.endScript)
                    options.endScript(script, r, random);
                else
                    r.m_StoryVariables[CGameRoutineImpl::VAR_SCRIPT_RESULT] = pick(2);
                // Without endScript, zero to two story variables change, to reach states that a
                // fixed route would not.
                for (int i = options.endScript ? 0 : pick(3); i > 0; --i)
                {
                    const int k = WALK_VARIABLES[pick(static_cast<int>(std::size(WALK_VARIABLES)))];
                    // Variable 230 at 1 stops the story's mini-games; keep it rare.
                    r.m_StoryVariables[k] = k == 230
                                                ? (pick(20) == 0)
                                                : WALK_VALUES[pick(static_cast<int>(std::size(WALK_VALUES)))];
                }
                auto adv = boost::make_shared<CSceneADVOutput>();
                adv->m_ScriptNo = script;
                // Records which inputs the walk has used. A script is noted by its number, a
                // chosen place by the clock times 100 plus the destination: clock 12 and place 5
                // give 1205.
                if (stats.keys)
                    stats.keys->push_back(script);
                output = adv;
            }
            else if (running == SCENE_FIELDMAP)
            {
                talkers.clear();
                // Either only the characters placed on the present map can be talked to, or any id
                // below the limit that has a talk script, which reaches scripts regardless of who
                // stands there.
                if (options.standingTalkersOnly)
                {
                    for (const CCharaNpc& npc : r.m_NpcList)
                        if (r.GetTalkScript(npc.m_Info.m_CharaId) >= 0)
                            talkers.push_back(npc.m_Info.m_CharaId);
                }
                else
                    for (int id = 0; id < CGameRoutineImpl::TALK_ID_LIMIT; ++id)
                        if (r.GetTalkScript(id) >= 0)
                            talkers.push_back(id);
                // With exits on and somebody to talk to, the walk leaves in one of three cases on
                // average; with nobody to talk to it always leaves.
                if (r.m_ExitsEnabled && (talkers.empty() || pick(3) == 0))
                    r.SetNextSceneFieldSelect();
                else if (!talkers.empty())
                    r.SetNextSceneADV(r.GetTalkScript(
                        talkers[static_cast<std::size_t>(pick(static_cast<int>(talkers.size())))]));
                else
                    return; // exits off and nobody to talk to: the walk stops here
            }
            else if (running == SCENE_FIELDSELECT)
            {
                const auto select = boost::dynamic_pointer_cast<CSceneFieldSelectInput>(input);
                auto out = boost::make_shared<CSceneFieldSelectOutput>();
                static constexpr int PLACES[] = {1,  2,  3,  4,  5,  7,  9,  10, 11, 12,
                                                 13, 14, 15, 17, 18, 20, 22, 31, 34, 41};
                if (select && select->m_Markers.empty())
                    ++stats.emptySelects;
                // Normally about three of four choices take an offered marker and the rest any
                // place of the list, offered or not. With offeredPlacesOnly the list is used only
                // if there is no marker or no fitting input.
                if (select && !select->m_Markers.empty() && (options.offeredPlacesOnly || pick(4) != 0))
                    out->m_Destination = select
                                             ->m_Markers[static_cast<std::size_t>(
                                                 pick(static_cast<int>(select->m_Markers.size())))]
                                             .destination;
                else
                    out->m_Destination = PLACES[pick(static_cast<int>(std::size(PLACES)))];
                if (stats.keys)
                    stats.keys->push_back(r.m_StoryVariables[0] * 100 + out->m_Destination);
                output = out;
            }
            else if (IsMinigameScene(running))
                output = MakeMinigameOutput(running, pick(2) == 1);
            else if (running != SCENE_MOVIE)
            {
                // A movie goes on with a null output; any other scene not handled above, such as
                // the title, ends the walk here and is counted.
                ++stats.titles;
                return;
            }
        }
        int nextId = 0;
        boost::shared_ptr<ISceneInput> next;
        try
        {
            // Counted before the call, so a decision that throws is included. The time covers
            // DecideNextScene alone, without the fallback, and is not added after an exception.
            ++stats.decisions;
            const auto start = std::chrono::steady_clock::now();
            const bool chosen = r.DecideNextScene(output, nextId, next);
            stats.decisionNanoseconds +=
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                    .count();
            if (!chosen)
            {
                ++stats.nothing;
                r.DecideFallbackScene(nextId, next);
            }
        }
        catch (const CException& e)
        {
            // After an exception the routine's state cannot be relied on, so the walk ends at
            // once.
            stats.faults.push_back("the decision after scene " + std::to_string(running) +
                                   " threw: " + Message(e));
            return;
        }
        r.m_LastSceneId = nextId;
        // The next turn reads the running script or the offered markers from this input, so it
        // must belong to the scene just stored.
        input = next;
        const auto fault = [&](const std::string& what)
        {
            stats.faults.push_back(what + " (clock " + std::to_string(r.m_StoryVariables[0]) +
                                   ", after scene " + std::to_string(running) + ")");
        };
        // The checks from here on do not stop at the first hit, so one decision can add several
        // faults, each with the clock and the scene before it.
        if (!Buildable(nextId))
            fault("next scene " + std::to_string(nextId) + " is no scene the factory builds");
        if (r.m_Hero.GetParty().size() > 10 || r.GetCards().size() > 10)
            fault("party or cards above 10");
        if (r.m_HitMap.GetWidth() <= 0)
            fault("no hit map");
        // Looks only at a field map as next scene: its input must be of the field map kind and
        // name a map from HasLocation.
        if (const auto map = boost::dynamic_pointer_cast<CSceneFieldMapInput>(next);
            nextId == SCENE_FIELDMAP && (!map || !HasLocation(map->m_MapIndex)))
            fault("a field map without a place");
        if (std::any_of(std::begin(r.m_PlayCounts), std::end(r.m_PlayCounts),
                        [](std::uint8_t c) { return c > CGameRoutineImpl::PLAY_COUNT_LIMIT; }))
            fault("a play count above 250");
        // The statistics are not cleared at the start, so counts add up over several walks. For
        // the same reason, a caller that passes on statistics with faults in them gets a walk that
        // ends after one decision.
        if (!stats.faults.empty())
            return;
    }
}

} // namespace Route
