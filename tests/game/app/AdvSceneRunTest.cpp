// The adventure scene run whole on the demo archives: a script started by the test mode, a quick save
// during it, and a second run that quick-loads the save and goes on frame for frame as the first did.

#include "AdvTraceApp.h"
#include "game/app/save/SaveIndex.h"

#include <sstream>

namespace
{
using namespace gamerun;

#ifdef VEXA_CONTENT_GAME_DIR
constexpr int DEMO_SCRIPT = 9020;

// The trace of the adventure engine after each pass: its state, wait, text number, revealed characters,
// text, and the two sub-tasks' variables.
std::string TraceLine(CAdventureEngine& engine)
{
    std::ostringstream line;
    line << engine.m_State << " " << engine.m_WaitCount << " " << engine.m_TextNo << " "
         << engine.m_TextWindow.GetVisibleCount() << " ["
         << Vexa::String::ToSJIS(engine.m_TextWindow.GetText()) << "] "
         << ScriptExpression::ToInt(engine.GetVariable(300)) << " "
         << ScriptExpression::ToInt(engine.GetVariable(301)) << " " << engine.m_SubTasks.size();
    return line.str();
}
#endif
} // namespace

#ifdef VEXA_CONTENT_GAME_DIR
TEST(AdvSceneRun, AQuickLoadGoesOnFrameForFrameAsTheRunThatSaved)
{
    GameRun run(VEXA_CONTENT_GAME_DIR);
    run.m_AdvStandIn = false;
    setenv("VEXA_START_SCRIPT", std::to_string(DEMO_SCRIPT).c_str(), 1);

    // The first run saves at pass 100, in the script's long wait, and plays on past the wait.
    std::vector<std::string> first;
    ASSERT_EQ(run.Run(boost::make_shared<AdvTraceApp>(first, TraceLine), 700, PassRange(610, 690),
                      "100 keydown F5\n101 keyup F5\n", SCENE_ADV),
              0);
    ASSERT_TRUE(fs::exists(run.SaveFolder() / "resume999.dat"));
    SaveIndexMap index;
    ReadSaveIndexFrom(index, Vexa::Mstr((run.m_Save / "comm.dat").string()));
    ASSERT_TRUE(HasQuickSave(index)) << "the quick save is in the index";
    const std::string resume = ReadFile(run.SaveFolder() / "resume999.dat");
    EXPECT_EQ(
        resume.rfind("<?xml version=\"1.0\" encoding=\"shift_jis\"?>\n<data><fileno>9020</fileno>\n<adv>", 0),
        0u);
    EXPECT_NE(resume.find("<subtask>"), std::string::npos);
    EXPECT_NE(resume.find("<bgminfo><track>5</track>\n<volume>80</volume>"), std::string::npos);
    // The save's thumbnail is the scene's picture: the message window is not black.
    const std::string thumb = ReadFile(run.SaveFolder() / "thumb999.dat");
    ASSERT_EQ(thumb.size(), 20790u);
    EXPECT_NE(thumb.find_first_not_of('\0', 54), std::string::npos);
    // The second run captures into the same folder.
    std::map<int, std::string> firstPictures;
    for (int p = 610; p <= 690; ++p)
        firstPictures[p] = ReadFile(run.CaptureOf(p));

    // The second run quick-loads at pass 150; after the load's fades its passes repeat the first run's.
    std::vector<std::string> second;
    ASSERT_EQ(run.Run(boost::make_shared<AdvTraceApp>(second, TraceLine), 800, PassRange(700, 800),
                      "150 keydown F6\n151 keyup F6\n", SCENE_ADV),
              0);
    unsetenv("VEXA_START_SCRIPT");
    EXPECT_EQ(second[99], first[99]) << "the same game up to the save";
    EXPECT_EQ(second[150], first[101]) << "the saved state restored";
    // After the load's fades (the 60-pass cover and the scene's 36-pass fade-in) the restored engine's
    // passes are the first run's from the pass whose trace is the same on.
    const int from = 150 + 60 + 36 + 2;
    int aligned = -1;
    for (int p = 0; p < static_cast<int>(first.size()); ++p)
        if (first[p] == second[from])
            aligned = p;
    ASSERT_GT(aligned, 101) << second[from];
    const int offset = from - aligned;
    int compared = 0;
    for (int p = from; p < static_cast<int>(second.size()) && p - offset < static_cast<int>(first.size());
         ++p)
    {
        ASSERT_EQ(second[p], first[p - offset]) << "pass " << p << " of the second run";
        if (p >= 700 && firstPictures.count(p - offset))
        {
            EXPECT_TRUE(ReadFile(run.CaptureOf(p)) == firstPictures[p - offset])
                << "pass " << p << " against " << p - offset;
            ++compared;
        }
    }
    EXPECT_GT(compared, 20);
}
#endif
