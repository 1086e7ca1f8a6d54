// The exit and return-to-title dialogs: their sounds, keys and answers, the files the exit writes, and
// the cursor level each keeps while it is open.

#include "game/app/save/CSystemData.h"
#include "game/app/save/SaveIndex.h"
#include "game/app/scene/SceneRecords.h"
#include "game/system/dialog/CSceneYesNoDialog.h"

#include "fixtures/WriteFaults.h"
#include "support/ScreenTestApp.h"

#include "vexa/Graphic/CMouseCursor.h"

#include <boost/make_shared.hpp>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{
using vexatest::FocusOf;
namespace fs = std::filesystem;

constexpr int L = 37, R = 39, U = 38, D = 40, RETURN = 13;
// Centres for the mouse: both dialogs are clicked at the same places, yes on the left and no on
// the right.
const int YES_X = 344, NO_X = 456, BUTTON_Y = 336;

// Opens the dialog in its constructor, so the opening sound is already waiting when a test starts.
// The application is declared first and therefore outlives the test's own reference to the scene.
template <class SCENE> struct Dialog
{
    vexatest::ScreenTestApp app;
    boost::shared_ptr<SCENE> scene = boost::make_shared<SCENE>();

    Dialog() { app.Open(scene, nullptr); }
    int Focus() { return FocusOf(scene->GetImpl().m_GUI); }
};

// Runs Finalize, so a test calls it once, at the end. The result -1 means that no output of the
// expected type came back, which keeps it apart from the answers 0 and 1.
int Answer(CSceneGotoTitle& scene)
{
    boost::shared_ptr<Vexa::ISceneOutput> output;
    scene.Finalize(output);
    const auto answer = boost::dynamic_pointer_cast<CSceneGotoTitleOutput>(output);
    return answer ? answer->m_IsYes : -1;
}

TEST(ExitDialog, OpensWithTheMenuSoundAndEscClosesItWithTheCancelSound)
{
    for (int way = 0; way < vexatest::ScreenTestApp::CANCEL_WAYS; ++way)
    {
        SCOPED_TRACE(way);
        // A new dialog for each way, because the one before has finished.
        Dialog<CSceneExitMenu> d;
        EXPECT_EQ(d.app.TakeSounds(), std::vector<int>{3});
        d.app.Cancel(way, NO_X, BUTTON_Y);
        EXPECT_TRUE(d.scene->m_IsFinished);
        EXPECT_EQ(d.app.TakeSounds(), std::vector<int>{2});
        // Cancelling must leave the application running.
        EXPECT_FALSE(d.app.m_Exit);
    }
}

TEST(ExitDialog, YesWritesBothFilesAndAsksToEndWithoutFinishing)
{
    Dialog<CSceneExitMenu> d;
    d.app.GetSystemData().m_Record.masterVolume = 1200;
    SAVEDATAINDEX record;
    record.episode = 7;
    d.app.GetSaveIndex()[3] = record;
    d.app.TakeSounds();
    d.app.MoveTo(YES_X, BUTTON_Y);
    // Drops the sound of moving onto the button, so the empty list below speaks for the click
    // alone.
    d.app.TakeSounds();
    d.app.Click();
    EXPECT_TRUE(d.app.m_Exit);
    // Ending is left to the application's exit request; the dialog does not also report itself
    // finished.
    EXPECT_FALSE(d.scene->m_IsFinished);
    EXPECT_TRUE(d.app.TakeSounds().empty());
    const std::string settings = vexatest::ReadFile(d.app.m_SaveFolder / "system.dat");
    ASSERT_EQ(settings.size(), static_cast<std::size_t>(CSystemData::RECORD_SIZE));
    // The volume's four bytes start at 16, lowest first: 1200 is 0x04B0, hence B0 04 00 00.
    EXPECT_EQ(vexatest::ToHex(settings.substr(16, 4)), "B0 04 00 00");
    SaveIndexMap index;
    // Read back into an empty map, so the check concerns the file and not the index in memory.
    ReadSaveIndex(index);
    // Has to come before index[3], which would itself insert a default record for a missing key.
    ASSERT_EQ(index.count(3), 1u);
    EXPECT_EQ(index[3].episode, 7);
}

TEST(ExitDialog, AFailedWriteKeepsTheOldFilesWarnsAndStillEnds)
{
    Dialog<CSceneExitMenu> d;
    vexatest::WriteFile(d.app.m_SaveFolder / "system.dat", "old settings");
    vexatest::WriteFile(d.app.m_SaveFolder / "comm.dat", "old index");
    d.app.GetSaveIndex()[5] = SAVEDATAINDEX{};
    d.app.MoveTo(YES_X, BUTTON_Y);
    {
        // The fault covers the click only. It ends with this block, before the files are read
        // again.
        vexatest::ScopedWriteFaults faults;
        faults.spaceLeft = 0;
        d.app.Click();
    }
    EXPECT_TRUE(d.app.m_Exit);
    EXPECT_EQ(vexatest::ReadFile(d.app.m_SaveFolder / "system.dat"), "old settings");
    EXPECT_EQ(vexatest::ReadFile(d.app.m_SaveFolder / "comm.dat"), "old index");
    // Two files fail, so at least two lines are expected; more are allowed.
    EXPECT_GE(d.app.m_Warnings.Lines().size(), 2u);
}

TEST(GotoTitleDialog, YesAnswersOneWithTheDecideSound)
{
    Dialog<CSceneGotoTitle> d;
    // This dialog opens with sound 1, whereas the exit dialog opens with 3.
    EXPECT_EQ(d.app.TakeSounds(), std::vector<int>{1});
    d.app.MoveTo(YES_X, BUTTON_Y);
    d.app.TakeSounds();
    d.app.Click();
    EXPECT_TRUE(d.scene->m_IsFinished);
    EXPECT_EQ(d.app.TakeSounds(), std::vector<int>{1});
    EXPECT_EQ(Answer(*d.scene), 1);
    EXPECT_FALSE(d.app.m_Exit);
}

TEST(GotoTitleDialog, NoEscAndRightClickAnswerZeroWithTheCancelSound)
{
    for (int way = 0; way < vexatest::ScreenTestApp::CANCEL_WAYS; ++way)
    {
        SCOPED_TRACE(way);
        Dialog<CSceneGotoTitle> d;
        d.app.TakeSounds();
        d.app.Cancel(way, NO_X, BUTTON_Y);
        EXPECT_TRUE(d.scene->m_IsFinished);
        EXPECT_EQ(d.app.TakeSounds(), std::vector<int>{2});
        // An expected 0, not -1, means that cancelling still hands over an output.
        EXPECT_EQ(Answer(*d.scene), 0);
    }
}

TEST(YesNoDialog, OnlyLeftAndRightMoveBetweenTheButtons)
{
    Dialog<CSceneGotoTitle> d;
    d.app.Press({R}); // the first key press focuses yes
    // The table below starts from yes, so a different focus would make its steps meaningless.
    ASSERT_EQ(d.Focus(), 0);
    // Up and down change nothing on either button. A second right stays on 1 and left on 0 stays
    // there, so the focus does not wrap round.
    const struct
    {
        int key, focus;
    } steps[] = {{U, 0}, {D, 0}, {L, 0}, {R, 1}, {R, 1}, {U, 1}, {D, 1}, {L, 0}};
    for (const auto& s : steps)
    {
        d.app.Press({s.key});
        EXPECT_EQ(d.Focus(), s.focus) << s.key;
    }
    // The last step returned to yes, so the key must answer 1.
    d.app.Press({RETURN});
    EXPECT_TRUE(d.scene->m_IsFinished);
    EXPECT_EQ(Answer(*d.scene), 1);
}

TEST(YesNoDialog, TheCursorLevelBelowComesBack)
{
    for (const int below : {-1, 0, 2})
    {
        SCOPED_TRACE(below);
        vexatest::ScreenTestApp app;
        app.m_Cursor.m_Mode = {0, below};
        auto scene = boost::make_shared<CSceneExitMenu>();
        app.Open(scene, nullptr);
        // Opening puts a level of its own, 0, on top of whatever was there, even when the level
        // below is 0 already.
        EXPECT_EQ(app.m_Cursor.m_Mode, (std::deque<int>{0, below, 0}));
        boost::shared_ptr<Vexa::ISceneOutput> output;
        scene->Finalize(output);
        // Only the dialog's own level is taken off; the one below is unchanged, including -1.
        EXPECT_EQ(app.m_Cursor.m_Mode, (std::deque<int>{0, below}));
    }
}

} // namespace
