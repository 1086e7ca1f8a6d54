// The decision after a mini-game as the scene manager takes it, read from the scene log of a rig run:
// a stub registered as Bomber (id 13) ending cleared or failed at the story clocks of the result table,
// and with story variable 230 at 1, which sends every game back to the current place's field map.

#include "StubGame.h"

#include "game/story/CGameRoutine.h"
#include "game/story/records/CSceneFieldSelectInput.h"

#include <deque>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using minigametest::StubGame;
using minigametest::STUBPLAN;
using minigametest::StubRun;

CGameRoutineImpl& Routine(CSceneBase& scene)
{
    return dynamic_cast<CGameRoutine&>(scene.m_pApp->GetGameRoutine()).GetImpl();
}

// A field map that, on its first update once it is on top, asks for the field select as an exit
// does, and ends (when `leaves`).
class ExitingFieldMap : public CSceneBase
{
public:
    explicit ExitingFieldMap(bool leaves) : m_Leaves(leaves) {}
    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>&) override {}
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>&) override {}
    void Update() override
    {
        if (!m_Leaves || m_IsFinished)
            return;
        Routine(*this).SetNextSceneFieldSelect();
        m_IsFinished = true;
    }
    void Draw(Vexa::CGraphic&) override {}

private:
    bool m_Leaves;
};

// A field select that ends at once reporting the destination given.
class ReportingFieldSelect : public CSceneBase
{
public:
    explicit ReportingFieldSelect(int destination) : m_Destination(destination) {}
    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>&) override {}
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>& output) override
    {
        auto o = boost::make_shared<CSceneFieldSelectOutput>();
        o->m_Destination = m_Destination;
        output = o;
    }
    void Update() override { m_IsFinished = true; }
    void Draw(Vexa::CGraphic&) override {}

private:
    int m_Destination;
};

// The scene log's lines without their pass numbers.
std::vector<std::string> Decisions(const std::string& log)
{
    std::vector<std::string> out;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        out.push_back(line.substr(line.find(' ') + 1));
    return out;
}

TEST(MinigameDecision, BomberResultsByClockAndVariable230InTheSceneLog)
{
    const struct
    {
        int clock, variable230;
        bool cleared;
        const char* line; // after the pass of the decision
    } cases[] = {
        {420, 0, true, "13 1 -> 3 410"},
        {420, 0, false, "13 0 -> 3 411"},
        {499, 0, true, "13 1 -> 3 410"},
        // Back to the front yard with the music of the clock (4) and exits on, whatever the result.
        {420, 1, false, "13 0 -> 8 1 4 1"},
        {420, 1, true, "13 1 -> 8 1 4 1"},
        // Outside its chapter the result chooses nothing: the same field map as the fallback.
        {399, 0, true, "13 1 none -> 8 1 52 1"},
        {500, 0, false, "13 0 none -> 8 1 52 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        STUBPLAN plan;
        plan.id = SCENE_BOMBER;
        (c.cleared ? plan.clearAfter : plan.failAfter) = 30;
        auto options = minigametest::RigOptions();
        options.sceneId = SCENE_BOMBER;
        options.clock = c.clock;
        StubRun run(plan, options);
        run.look = [&c](int, StubGame& stub) { Routine(stub).m_StoryVariables[230] = c.variable230; };
        ASSERT_EQ(run.Run(), 0);
        ASSERT_GT(run.m_Rig.FinishedPass(), 0);
        EXPECT_EQ(run.m_Rig.SceneLog(), std::to_string(run.m_Rig.FinishedPass() + 1) + " " + c.line + "\n");
    }
}

TEST(MinigameDecision, AFieldSelectEndingWithoutAPlaceOpensAgainThenItsPlaceIsEntered)
{
    // Bomber cleared with variable 230 at 1: the front yard; its exit opens the field select, which
    // reports no place (0), a place without an entry point (42) and then map 5.
    STUBPLAN plan;
    plan.id = SCENE_BOMBER;
    plan.clearAfter = 30;
    auto options = minigametest::RigOptions();
    options.sceneId = SCENE_BOMBER;
    options.clock = 420;
    options.frameLimit = 1500;
    options.passesAfterFinish = 400;
    StubRun run(plan, options);
    int fieldMaps = 0;
    std::deque<int> destinations = {0, 42, 5};
    run.m_Rig.RegisterScene(SCENE_FIELDMAP,
                            [&fieldMaps] { return boost::make_shared<ExitingFieldMap>(++fieldMaps == 1); });
    run.m_Rig.RegisterScene(SCENE_FIELDSELECT,
                            [&destinations]
                            {
                                const int d = destinations.empty() ? 5 : destinations.front();
                                if (!destinations.empty())
                                    destinations.pop_front();
                                return boost::make_shared<ReportingFieldSelect>(d);
                            });
    int heroMap = -1;
    run.look = [&heroMap](int, StubGame& stub)
    {
        Routine(stub).m_StoryVariables[230] = 1;
        heroMap = Routine(stub).m_MapIndex;
    };
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(heroMap, 1);
    EXPECT_EQ(Decisions(run.m_Rig.SceneLog()), (std::vector<std::string>{
                                                   "13 1 -> 8 1 4 1",
                                                   // Clock 420 offers places 7, 13 and 20.
                                                   "8 -> 9 7 13 20",
                                                   "9 0 -> 9 7 13 20",
                                                   "9 42 -> 9 7 13 20",
                                                   "9 5 -> 8 5 4 1",
                                               }))
        << run.m_Rig.SceneLog();
}

} // namespace
