// The scene log's line: what the ended scene reported by its id, the decision's outcome, and the key
// fields of the chosen scene's input by the input's class.

#include "game/story/SceneLogLine.h"
#include "game/app/scene/SceneId.h"
#include "game/app/scene/SceneRecords.h"
#include "game/story/records/CSceneFieldMapInput.h"
#include "game/story/records/CSceneFieldSelectInput.h"
#include "game/story/records/MinigameRecords.h"

#include "fixtures/TestSupport.h"

#include <boost/make_shared.hpp>
#include <cstdlib>
#include <gtest/gtest.h>

using Vexa::ISceneInput;
using Vexa::ISceneOutput;

namespace
{

boost::shared_ptr<ISceneOutput> AdvOutput(int scriptNo)
{
    auto o = boost::make_shared<CSceneADVOutput>();
    o->m_ScriptNo = scriptNo;
    return o;
}
boost::shared_ptr<ISceneOutput> SelectOutput(int destination)
{
    auto o = boost::make_shared<CSceneFieldSelectOutput>();
    o->m_Destination = destination;
    return o;
}
boost::shared_ptr<ISceneInput> AdvInput(int scriptNo)
{
    auto i = boost::make_shared<CSceneADVInput>();
    i->m_ScriptNo = scriptNo;
    return i;
}
boost::shared_ptr<ISceneInput> MapInput(int map, int bgm, int exits)
{
    auto i = boost::make_shared<CSceneFieldMapInput>();
    i->m_MapIndex = map;
    i->m_BGMNo = bgm;
    i->m_ExitEnabled = static_cast<std::uint8_t>(exits);
    return i;
}
boost::shared_ptr<ISceneInput> SelectInput(std::initializer_list<int> destinations)
{
    auto i = boost::make_shared<CSceneFieldSelectInput>();
    int slot = 0;
    for (const int d : destinations)
        i->m_Markers.push_back({d, slot++, 7, 1, 0}); // only the destinations are logged
    i->m_CharaIds = {0, 5};
    i->m_FieldCountdown = 3;
    i->m_MapIndex = 4;
    return i;
}

TEST(SceneLogLine, ReportedValueAndChosenFieldsByClass)
{
    const struct
    {
        int frame, ended;
        boost::shared_ptr<ISceneOutput> output;
        bool chosen;
        int next;
        boost::shared_ptr<ISceneInput> input;
        const char* line;
    } cases[] = {
        // The first decision of a new game, after the title.
        {512, SCENE_TITTLE, {}, true, SCENE_ADV, AdvInput(100), "512 17 -> 3 100"},
        // A script's end and the field map it chose.
        {900, SCENE_ADV, AdvOutput(100), true, SCENE_FIELDMAP, MapInput(12, 3, 1), "900 3 100 -> 8 12 3 1"},
        {901, SCENE_ADV, AdvOutput(13), false, SCENE_FIELDMAP, MapInput(1, -1, 0),
         "901 3 13 none -> 8 1 -1 0"},
        // Nothing reported by the field map itself; the field select's markers in order.
        {7, SCENE_FIELDMAP, {}, true, SCENE_FIELDSELECT, SelectInput({3, 11, 2}), "7 8 -> 9 3 11 2"},
        {8, SCENE_FIELDMAP, AdvOutput(8), true, SCENE_FIELDSELECT, SelectInput({}), "8 8 -> 9"},
        // The destination, 0 and negative ones too.
        {20, SCENE_FIELDSELECT, SelectOutput(5), true, SCENE_FIELDMAP, MapInput(5, 2, 1),
         "20 9 5 -> 8 5 2 1"},
        {21, SCENE_FIELDSELECT, SelectOutput(0), true, SCENE_FIELDSELECT, SelectInput({4}), "21 9 0 -> 9 4"},
        {22, SCENE_FIELDSELECT, SelectOutput(-1), true, SCENE_FIELDSELECT, SelectInput({4}),
         "22 9 -1 -> 9 4"},
        // A mini-game's cleared byte; another game's record is no report of this one.
        {300, SCENE_BOMBER, MakeMinigameOutput(SCENE_BOMBER, true), true, SCENE_ADV, AdvInput(410),
         "300 13 1 -> 3 410"},
        {301, SCENE_BOMBER, MakeMinigameOutput(SCENE_BOMBER, false), true, SCENE_ADV, AdvInput(411),
         "301 13 0 -> 3 411"},
        {302,
         SCENE_CLIMBER,
         MakeMinigameOutput(SCENE_YAMA, true),
         false,
         SCENE_TITTLE,
         {},
         "302 15 - none -> 17"},
        // A record of another class, or none: "-" in the reported place.
        {40, SCENE_SASAKI, AdvOutput(12), false, SCENE_FIELDMAP, MapInput(2, 4, 1),
         "40 12 - none -> 8 2 4 1"},
        {41,
         SCENE_ADV,
         MakeMinigameOutput(SCENE_BATTING, true),
         false,
         SCENE_TITTLE,
         {},
         "41 3 - none -> 17"},
        {42, SCENE_FIELDSELECT, {}, false, SCENE_TITTLE, {}, "42 9 - none -> 17"},
        {43, SCENE_KAWARAWARI, {}, false, SCENE_FIELDMAP, MapInput(7, 1, 1), "43 6 - none -> 8 7 1 1"},
        // The movie's end reports nothing.
        {50, SCENE_MOVIE, {}, true, SCENE_ADV, AdvInput(138), "50 10 -> 3 138"},
        // The mini-games' play modes, GetTheAI's lives beside its mode.
        {60, SCENE_ADV, AdvOutput(2107), true, SCENE_GETTHEAI, MakeMinigameInput(SCENE_GETTHEAI, 2, 5),
         "60 3 2107 -> 11 2 5"},
        {61, SCENE_ADV, AdvOutput(409), true, SCENE_BOMBER, MakeMinigameInput(SCENE_BOMBER, 1),
         "61 3 409 -> 13 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSceneLogLine(c.frame, c.ended, c.output.get(), c.chosen, c.next, c.input.get()),
                  c.line)
            << c.line;
}

TEST(SceneLogLine, EveryGamesInputGivesItsMode)
{
    for (const int id : {SCENE_HAMMERTHROW, SCENE_BATTING, SCENE_KAWARAWARI, SCENE_YAMA, SCENE_SASAKI,
                         SCENE_BOMBER, SCENE_SHOOTER, SCENE_CLIMBER})
    {
        const auto input = MakeMinigameInput(id, 3);
        EXPECT_EQ(FormatSceneLogLine(1, SCENE_ADV, AdvOutput(5).get(), true, id, input.get()),
                  "1 3 5 -> " + std::to_string(id) + " 3")
            << id;
    }
}

TEST(SceneLogLine, TheFileIsEmptiedOnceThenAppendedToAndNothingIsWrittenWithoutTheVariable)
{
    vexatest::TempDir dir;
    const std::string first = (dir / "first.txt").string(), second = (dir / "second.txt").string();
    vexatest::WriteFile(first, "an earlier run's line\n");
    unsetenv("VEXA_SCENE_LOG");
    EXPECT_FALSE(IsSceneLogOn());
    WriteSceneLogLine("0 17 -> 3 100");
    setenv("VEXA_SCENE_LOG", first.c_str(), 1);
    EXPECT_TRUE(IsSceneLogOn());
    WriteSceneLogLine("1 17 -> 3 100");
    WriteSceneLogLine("2 3 100 none -> 17");
    EXPECT_EQ(vexatest::ReadFile(first), "1 17 -> 3 100\n2 3 100 none -> 17\n");
    // Another file is emptied in its turn.
    vexatest::WriteFile(second, "old\n");
    setenv("VEXA_SCENE_LOG", second.c_str(), 1);
    WriteSceneLogLine("3 8 -> 9");
    EXPECT_EQ(vexatest::ReadFile(second), "3 8 -> 9\n");
    setenv("VEXA_SCENE_LOG", "", 1);
    EXPECT_FALSE(IsSceneLogOn());
    WriteSceneLogLine("4 8 -> 9");
    EXPECT_EQ(vexatest::ReadFile(second), "3 8 -> 9\n");
    unsetenv("VEXA_SCENE_LOG");
}

} // namespace
