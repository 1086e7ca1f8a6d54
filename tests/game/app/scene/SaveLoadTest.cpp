/*
 * Runs saving and loading through the scene manager of a test app and looks at the files, the
 * scene stack, the call log, the sounds and the notice banner. A save turns the state of the
 * running scene into a resume file and its id and clock into a game file, then adds the thumbnail,
 * index and system record. A load reads the first two back and rebuilds the stack from them. The
 * failure tests block or spoil one file and check that the old slot or the running game is left as
 * it was. Quick save and quick load go the same way with slot 999.
 */
#include "SceneTestApp.h"

#include "game/app/save/SaveIndex.h"

#include "fixtures/TestSupport.h"
#include "support/SaveFolder.h"

#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{
using namespace scenetest;
using vexatest::ReadFile;
using vexatest::WriteFile;

constexpr int VK_F5 = 116, VK_F6 = 117;

// Builds the 8 bytes of a game file: the scene id, then the clock, both as 32-bit integers.
// SCENE_ADV is 3, so on a little-endian machine clock 812 gives 03 00 00 00 2C 03 00 00.
std::string GameFile(std::int32_t id, std::int32_t clock)
{
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &id, 4);
    std::memcpy(bytes.data() + 4, &clock, 4);
    return bytes;
}

struct SaveFixture : testing::Test
{
    SaveFixture()
    {
        // A fixed time makes the saved date predictable. The clock is global, so the destructor
        // puts the real one back for other tests.
        SetSaveClock([] { return platform::system::LocalTime{2009, 12, 3, 9, 5, 0}; });
        app.Start({SCENE_ADV, SCENE_MENU});
        // The state belongs to the bottom scene, the running game. With the menu on top of it, a
        // save must still store this scene and not the menu.
        app.Scene(0).m_State = {'a', 'b', 'c'};
        app.Scene(0).m_Caption = Vexa::Mstr("仮のシーン");
        app.m_Routine.clock = 812;
    }
    ~SaveFixture() override { SetSaveClock(SaveClock()); }

    // Declared before the app, so the folder is in place when the app is constructed and is
    // released after the app is gone.
    vexatest::ScopedSaveFolder folder;
    TestApp app;
};

TEST_F(SaveFixture, SaveWritesEveryFileAndTheRecord)
{
    // Protection from the slot's former save; the new record replaces the old one, so it must read
    // 0 afterwards.
    app.m_SaveIndex[7].protect = 1;
    ASSERT_TRUE(app.m_Manager.SaveGame(7, Vexa::Mstr("仮のシーン")));
    EXPECT_EQ(ReadFile(folder / "resume007.dat"), "abc");
    // The id is that of the scene below the menu, and 812 is the routine's clock set in the
    // fixture.
    EXPECT_EQ(ReadFile(folder / "game007.dat"), GameFile(SCENE_ADV, 812));
    EXPECT_EQ(ReadFile(folder / "thumb007.dat").size(), 20790u);
    EXPECT_EQ(ReadFile(folder / "system.dat").size(), static_cast<std::size_t>(CSystemData::RECORD_SIZE));
    SaveIndexMap index;
    ReadSaveIndex(index);
    ASSERT_TRUE(index.count(7));
    EXPECT_EQ(index[7].episode, 8);
    EXPECT_EQ(index[7].protect, 0);
    EXPECT_EQ(index[7].thumbnail, -1);
    EXPECT_EQ(index[7].date, Vexa::String::FromASCII("09/12/03 09:05"));
    EXPECT_EQ(index[7].comment, Vexa::Mstr("仮のシーン"));
    EXPECT_EQ(app.m_Routine.lastSceneId, SCENE_ADV);
}

TEST_F(SaveFixture, ScenesWaitUnderTheVeilUntilTheThumbnailIsDone)
{
    ASSERT_TRUE(app.m_Manager.SaveGame(3, Vexa::mstring()));
    EXPECT_EQ(app.m_Manager.GetSaveState(), 1);
    app.m_Log.clear();
    // The first frame after a save only reports its completion, from the bottom scene up, and no
    // scene gets an Update. The state then falls from 1 to 0, and from the next frame on the top
    // scene updates again.
    app.Frame();
    EXPECT_EQ(app.m_Log, (Log{"3:OnSaveCompleted", "19:OnSaveCompleted"}));
    EXPECT_EQ(app.m_Manager.GetSaveState(), 0);
    app.m_Log.clear();
    app.Frame();
    EXPECT_EQ(app.m_Log, (Log{"19:Update"}));
}

TEST_F(SaveFixture, EmptySceneStateRemovesTheSlotsOldResumeFile)
{
    WriteFile(folder / "resume004.dat", "old state");
    // A scene without state writes no resume file. If the old one stayed, a later load would hand
    // another save's state to this scene.
    app.Scene(0).m_State.clear();
    ASSERT_TRUE(app.m_Manager.SaveGame(4, Vexa::mstring()));
    EXPECT_FALSE(std::filesystem::exists(folder / "resume004.dat"));
}

TEST_F(SaveFixture, AFailedFileKeepsTheSlotAsItWas)
{
    for (const char* blocked : {"resume999.dat", "game999.dat"})
    {
        SCOPED_TRACE(blocked);
        vexatest::ScopedSaveFolder fresh;
        vexatest::CapturedWarnings warnings;
        TestApp app2;
        app2.Start({SCENE_ADV});
        app2.Scene(0).m_State = {'x'};
        SAVEDATAINDEX old;
        old.comment = Vexa::String::FromASCII("old");
        old.protect = 1;
        // The old record goes both into memory and into comm.dat, because a failed save must leave
        // both alone. The protect flag of 1 would be lost if the record had been replaced.
        app2.m_SaveIndex[999] = old;
        WriteSaveIndex(app2.m_SaveIndex);
        const std::string comm = ReadFile(fresh / "comm.dat");
        // The game file is blocked in the second pass, where an old resume file exists too. Its
        // content is checked below, since a new resume beside an old game file would mix two
        // saves.
        const bool gameBlocked = std::string(blocked) == "game999.dat";
        if (gameBlocked)
            WriteFile(fresh / "resume999.dat", "old resume");
        // A folder where the file should go: no write can replace it.
        std::filesystem::create_directories(fresh / blocked / "keep");

        app2.Press({VK_F5});
        EXPECT_EQ(app2.m_SaveIndex[999].comment, Vexa::String::FromASCII("old"));
        EXPECT_EQ(app2.m_SaveIndex[999].protect, 1);
        EXPECT_EQ(ReadFile(fresh / "comm.dat"), comm);
        // A failure stops the save before the thumbnail and the system record are written.
        EXPECT_FALSE(std::filesystem::exists(fresh / "thumb999.dat"));
        EXPECT_FALSE(std::filesystem::exists(fresh / "system.dat"));
        // The resume file that pairs with the kept game file stays too.
        if (gameBlocked)
        {
            EXPECT_EQ(ReadFile(fresh / "resume999.dat"), "old resume");
        }
        EXPECT_EQ(app2.m_Manager.GetNoticeState(), 0);
        EXPECT_EQ(app2.m_Manager.GetSaveState(), 0);
        // The only sign for the player is sound 2: no banner is shown and no scenes are left
        // waiting.
        EXPECT_EQ(app2.m_Sounds, (std::vector<int>{2}));
        // At least one warning must name the file that could not be written.
        bool named = false;
        for (const std::string& line : warnings.Lines())
            named = named || line.find(blocked) != std::string::npos;
        EXPECT_TRUE(named);
    }
}

TEST_F(SaveFixture, QuickSaveShowsItsBanner)
{
    // Takes the menu off, so that the key reaches the running game.
    app.m_Manager.PopScene();
    app.Press({VK_F5});
    EXPECT_TRUE(HasQuickSave(app.m_SaveIndex));
    EXPECT_TRUE(std::filesystem::exists(folder / "game999.dat"));
    EXPECT_EQ(app.m_Manager.GetNoticeState(), 1);
    EXPECT_EQ(app.m_Manager.GetNoticeKind(), NOTICEKIND_QUICKSAVE);
}

TEST_F(SaveFixture, LoadRebuildsTheSavedSceneUnderALongFade)
{
    WriteFile(folder / "game005.dat", GameFile(SCENE_FIELDMAP, 300));
    WriteFile(folder / "resume005.dat", "state");
    app.m_Log.clear();
    ASSERT_TRUE(app.m_Manager.LoadGame(5));
    EXPECT_EQ(app.StackIds(), (std::vector<int>{SCENE_FIELDMAP, SCENE_FADEOUT}));
    EXPECT_EQ(app.Scene(0).m_Loaded, (std::vector<unsigned char>{'s', 't', 'a', 't', 'e'}));
    // The saved scene gets its state before Resume, and the fade is set up last, on top of it. The
    // former scenes are gone from the stack, and the clock of 812 gives way to the saved 300.
    EXPECT_EQ(app.m_Log, (Log{"8:LoadState", "8:Resume", "2:Initialize"}));
    const auto fade = boost::dynamic_pointer_cast<CSceneFadeOutInput>(app.Scene(1).m_Input);
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->m_Frames, 60);
    EXPECT_EQ(app.m_Routine.clock, 300);
}

TEST_F(SaveFixture, LoadWithoutResumeFileGivesNoBytes)
{
    WriteFile(folder / "game006.dat", GameFile(SCENE_ADV, 1));
    // A leftover mark: the vector must be empty after the load, so bytes from before would be
    // noticed.
    app.Scene(0).m_Loaded = {1};
    ASSERT_TRUE(app.m_Manager.LoadGame(6));
    EXPECT_TRUE(app.Scene(0).m_Loaded.empty());
}

TEST_F(SaveFixture, AFailingLoadKeepsTheRunningGame)
{
    const struct
    {
        const char* name;
        std::string game;
        bool failRestore;
    } cases[] = {
        {"missing game file", "", false},
        {"short game file", std::string("\3\0\0", 3), false},
        {"saved id 99", GameFile(99, 5), false},
        {"saved id 17", GameFile(SCENE_TITTLE, 5), false},
        {"restore throws", GameFile(SCENE_ADV, 5), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        vexatest::ScopedSaveFolder fresh;
        vexatest::CapturedWarnings warnings;
        TestApp app2;
        // Set before Start, so it builds the first scene as well. That does no harm to the
        // throwing case, because m_FailLoad takes effect when a state is restored.
        app2.m_Manager.SetFactory(
            [&](int id)
            {
                auto scene = boost::make_shared<TestScene>(id, app2.m_Log);
                scene->m_FailLoad = c.failRestore;
                return scene;
            });
        app2.Start({SCENE_ADV});
        app2.m_Routine.clock = 42;
        app2.m_Routine.lastSceneId = SCENE_ADV;
        // The address is kept because a scene rebuilt with the same id would pass the stack check;
        // comparing addresses shows that it is still the same object.
        TestScene* running = &app2.Scene(0);
        if (!c.game.empty())
            WriteFile(fresh / "game999.dat", c.game);
        // Quick load looks for a quick save in the index first. Without this entry F6 would do
        // nothing, and the spoiled file would not be reached.
        app2.m_SaveIndex[999] = SAVEDATAINDEX();

        app2.Press({VK_F6});
        EXPECT_EQ(app2.StackIds(), (std::vector<int>{SCENE_ADV}));
        EXPECT_EQ(&app2.Scene(0), running);
        EXPECT_EQ(app2.m_Routine.clock, 42);
        EXPECT_EQ(app2.m_Routine.lastSceneId, SCENE_ADV);
        EXPECT_EQ(app2.m_Sounds, (std::vector<int>{2}));
        EXPECT_EQ(app2.m_Manager.GetNoticeState(), 0);
        EXPECT_FALSE(warnings.Lines().empty());
    }
}

TEST_F(SaveFixture, QuickLoadNeedsAQuickSave)
{
    app.m_Manager.PopScene();
    // With no quick save in the index the key is ignored without a sound, unlike a load that
    // fails, which plays sound 2.
    app.Press({VK_F6});
    EXPECT_EQ(app.StackIds(), (std::vector<int>{SCENE_ADV}));
    EXPECT_TRUE(app.m_Sounds.empty());

    app.Press({VK_F5});
    // One frame lets the save report its completion and return to state 0 before the load is asked
    // for.
    app.Frame();
    app.Press({VK_F6});
    EXPECT_EQ(app.StackIds(), (std::vector<int>{SCENE_ADV, SCENE_FADEOUT}));
    EXPECT_EQ(app.Scene(0).m_Loaded, (std::vector<unsigned char>{'a', 'b', 'c'}));
    EXPECT_EQ(app.m_Manager.GetNoticeKind(), NOTICEKIND_QUICKLOAD);
    EXPECT_EQ(app.m_Manager.GetNoticeState(), 1);
}

TEST_F(SaveFixture, LoadScreenChoiceLoadsOrStays)
{
    // Both passes share the fixture's folder, so slot 2 has a game file and slot 3 has none.
    WriteFile(folder / "game002.dat", GameFile(SCENE_ADV, 1));
    for (const int slot : {2, 3})
    {
        SCOPED_TRACE(slot);
        TestApp app2;
        app2.Start({SCENE_ADV});
        app2.Press({27});
        app2.Scene(-1).m_IsFinished = true;
        app2.Frame();
        app2.m_Manager.ReplaceTopScene(SCENE_LOAD, nullptr);
        // The load screen's answer is set by hand. The output must be in place before the frame
        // that finds the scene finished, since the manager takes the slot from it.
        auto o = boost::make_shared<CSceneLoadOutput>();
        o->m_Slot = slot;
        app2.Scene(-1).m_Output = o;
        app2.Scene(-1).m_IsFinished = true;
        app2.Frame();
        if (slot == 2)
        {
            // The saved scene under its fade. The menu is gone, so the flag for a menu opened from
            // the game must be cleared too.
            EXPECT_EQ(app2.StackIds(), (std::vector<int>{3, 2}));
            EXPECT_FALSE(app2.m_Manager.IsMenuFromGame());
        }
        else
        {
            // No file for slot 3: back to the menu over the running game.
            EXPECT_EQ(app2.StackIds(), (std::vector<int>{3, 19, 2}));
        }
    }
}

} // namespace
