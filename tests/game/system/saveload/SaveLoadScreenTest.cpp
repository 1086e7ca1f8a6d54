// The save and load screens over a stand-in game scene: the grid's layout, the save flow with its
// veil and failures, overwrite and delete questions, comments and protect frames, the load screen's
// choice, and the remembered page and slot.

#include "game/app/save/CSystemData.h"
#include "game/app/save/SaveIndex.h"
#include "game/app/scene/SceneId.h"
#include "game/app/scene/SceneRecords.h"
#include "game/system/saveload/CSceneLoad.h"
#include "game/system/saveload/CSceneSave.h"

#include "support/ScreenTestApp.h"

#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <boost/make_shared.hpp>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{
namespace fs = std::filesystem;
using vexatest::ReadFile;
using vexatest::WriteFile;

constexpr int ESC = 27;

// The running game under the screens: fixed state bytes and no picture (the save writes a black one).
class StandInGame : public CSceneBase
{
public:
    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>&) override {}
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>&) override {}
    void Update() override {}
    void Draw(Vexa::CGraphic&) override {}
    // The save tests compare the resume file with exactly these five bytes.
    void SaveState(std::vector<unsigned char>& data) override { data = {'s', 't', 'a', 't', 'e'}; }
    // Open passes this caption to the screen, and a new record gets it as its comment. That is how
    // the overwrite test tells the new record from the old one.
    Vexa::mstring GetCaption() override { return Vexa::Mstr("第一話の教室"); }
};

// Reads four bytes in the machine's own byte order, here the width and height in a bitmap header.
// Too short a buffer gives 0, so a truncated file fails the comparison instead of being read past
// its end.
int IntAt(const std::string& bytes, std::size_t at)
{
    std::int32_t v = 0;
    if (bytes.size() >= at + 4)
        std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// The centre of a slot button by its place on the page, five to a row. Index 7 is column 2 of row
// 1: (122 + 210, 167 + 81) = (332, 248). Index 20 is the quick save, which lies outside the grid.
Vexa::POINT2DI SlotCentre(int index)
{
    if (index == 20)
        return {667, 409};
    return {122 + 105 * (index % 5), 167 + 81 * (index / 5)};
}

// Builds an index record without writing any slot files. The slot still counts as having a
// thumbnail on the screen, so tests can use HasThumbnail to tell a used slot from a free one.
SAVEDATAINDEX Record(int episode, const char* comment, int protect = 0)
{
    SAVEDATAINDEX r;
    r.episode = episode;
    r.protect = protect;
    r.date = Vexa::String::FromASCII("09/12/03 09:05");
    r.comment = Vexa::Mstr(comment);
    r.thumbnail = -1;
    return r;
}

struct SlotScreen
{
    // Pins the two inputs that would make a saved record vary: the clock gives the date "10/04/01
    // 18:30", and 512 in story variable 0 gives episode 5.
    SlotScreen()
    {
        SetSaveClock([] { return platform::system::LocalTime{2010, 4, 1, 18, 30, 0}; });
        app.m_Routine.GetImpl().m_StoryVariables[0] = 512;
    }
    // Puts back a default clock so the fixed time does not leak into later tests. A second screen
    // made inside a test does this too when it goes out of scope, so saves that need the fixed
    // date must come before that.
    ~SlotScreen() { SetSaveClock(SaveClock()); }

    // The game at the bottom of the manager's stack and the screen above it, as the manager pushes it.
    template <class SCENE> boost::shared_ptr<SCENE> Open(int id)
    {
        // The screen is built here and not in the factory, so the test keeps a typed pointer to
        // the very object the manager pushes.
        auto screen = boost::make_shared<SCENE>();
        app.m_Manager.SetFactory(
            [screen, id](int wanted) -> boost::shared_ptr<CSceneBase>
            {
                if (wanted == id)
                    return screen;
                return boost::make_shared<StandInGame>();
            });
        // The game has to be on the stack before the caption is read, and the caption is read
        // before the screen covers the game.
        app.m_Manager.ReplaceTopScene(SCENE_ADV, {});
        auto input = boost::make_shared<CSceneSaveInput>();
        input->m_Caption = app.m_Manager.GetSaveCaption();
        app.m_Manager.PushScene(id, input);
        app.m_Scene = screen;
        app.Settle();
        return screen;
    }
    // Each call gives a fresh hover first, which is why the expected sounds of a click on an
    // enabled part start with 0.
    void ClickAt(const Vexa::POINT2DI& p)
    {
        app.MoveTo(400, 20); // off every part, so the next move is a fresh hover
        app.MoveTo(p.x, p.y);
        app.Click();
    }
    // Manager frames until the save under way is reported finished.
    void FinishSave()
    {
        // The limit of 100 frames turns a save that does not end into a failed check instead of a
        // hanging test.
        for (int i = 0; i < 100 && app.m_Manager.GetSaveState() != 0; ++i)
            app.m_Manager.Update();
    }
    std::string Comm() { return ReadFile(app.m_SaveFolder / "comm.dat"); }
    // Reads the index from disk again at each call, so the result can differ from app.m_SaveIndex
    // while a change is held only in memory.
    SaveIndexMap OnDisk()
    {
        SaveIndexMap index;
        ReadSaveIndex(index);
        return index;
    }
    // Records already saved, on disk and in the application's index.
    void Saved(std::initializer_list<std::pair<int, SAVEDATAINDEX>> records)
    {
        for (const auto& [slot, record] : records)
            app.m_SaveIndex[slot] = record;
        // Writes the whole index, so records from an earlier call stay on disk beside the new
        // ones.
        WriteSaveIndex(app.m_SaveIndex);
    }
    // The slot is the button's index on the page, not the slot number: page 2 with index 2 means
    // slot 42. This sets the values in memory only.
    void Remember(int page, int slot)
    {
        app.m_SystemData->m_Record.lastPage = page;
        app.m_SystemData->m_Record.lastSlot = slot;
    }

    vexatest::ScreenTestApp app;
};

struct SaveScreen : SlotScreen
{
    boost::shared_ptr<CSceneSave> save;
    CSceneSaveImpl& Impl() { return save->GetImpl(); }
    // This name hides the base class's template, so the call has to be qualified.
    void Open() { save = SlotScreen::Open<CSceneSave>(SCENE_SAVE); }
};

struct LoadScreen : SlotScreen
{
    boost::shared_ptr<CSceneLoad> load;
    CSceneLoadImpl& Impl() { return load->GetImpl(); }
    void Open() { load = SlotScreen::Open<CSceneLoad>(SCENE_LOAD); }
    // Ends the screen and returns the chosen slot. It is more than a getter: Finalize also writes
    // the pending changes to disk, so disk checks belong after it. A missing or differently typed
    // output gives -100, which cannot be mistaken for the -1 of leaving without a choice.
    int Output()
    {
        boost::shared_ptr<Vexa::ISceneOutput> output;
        load->Finalize(output);
        const auto chosen = boost::dynamic_pointer_cast<CSceneLoadOutput>(output);
        return chosen ? chosen->m_Slot : -100;
    }
};

// The screen is a separate base because a test body can then create further SaveScreen objects,
// each with its own app; a fixture class cannot be instantiated that way.
struct SaveScreenTest : testing::Test, SaveScreen
{
};
struct LoadScreenTest : testing::Test, LoadScreen
{
};

// The part ids checked here are the ones the arrow-key tests rely on: 4 to 13 for the pages, 14 to
// 33 for the grid, 34 for the quick save, 35 for the comment box, 36 and 37 for the question.
TEST_F(SaveScreenTest, LayoutIdsAndTheQuickSaveButtonOnlyWithSlot999)
{
    Open();
    EXPECT_EQ(app.TakeSounds(), std::vector<int>{3});
    ASSERT_EQ(Impl().m_SlotButtons.size(), 20u);
    for (int i = 0; i < 20; ++i)
    {
        const auto& button = Impl().m_SlotButtons[static_cast<std::size_t>(i)];
        EXPECT_EQ(button.GetID(), 14 + i);
        EXPECT_EQ(button.GetPosition().x, SlotCentre(i).x);
        EXPECT_EQ(button.GetPosition().y, SlotCentre(i).y);
    }
    for (int k = 0; k < 10; ++k)
    {
        EXPECT_EQ(Impl().m_PageButtons[static_cast<std::size_t>(k)].GetID(), 4 + k);
        EXPECT_EQ(Impl().m_PageButtons[static_cast<std::size_t>(k)].GetPosition().x, 198 + 45 * k);
    }
    EXPECT_EQ(Impl().m_Comment.GetID(), 35);
    EXPECT_EQ(Impl().m_Comment.GetMaxLength(), 68);
    EXPECT_EQ(Impl().m_DialogButtons[0].GetID(), 36);
    EXPECT_EQ(Impl().m_DialogButtons[1].GetID(), 37);
    EXPECT_EQ(Impl().m_GUI.GetParts(34), nullptr);
    // Nothing selected: caption line off, box disabled but visible, action buttons hidden.
    EXPECT_EQ(Impl().m_SelectedEpisode, -1);
    EXPECT_FALSE(Impl().m_Comment.IsEnable());
    EXPECT_TRUE(Impl().m_Comment.IsVisible());
    EXPECT_FALSE(Impl().m_ActionButtons[0].IsVisible());

    // The quick-save button depends on the index at opening, so the case with slot 999 needs a
    // second app.
    SaveScreen other;
    other.app.m_SaveIndex[999] = Record(3, "quick");
    other.Open();
    ASSERT_EQ(other.Impl().m_SlotButtons.size(), 21u);
    EXPECT_NE(other.Impl().m_GUI.GetParts(34), nullptr);
    EXPECT_EQ(other.Impl().m_SlotButtons[20].GetPosition().x, 667);
    EXPECT_EQ(other.Impl().m_SlotButtons[20].GetPosition().y, 409);
    EXPECT_TRUE(other.Impl().SlotLook(20)->HasThumbnail());
}

TEST_F(SaveScreenTest, AClickOnAFreeSlotSavesUnderTheVeilAndSelectsIt)
{
    Open();
    app.TakeSounds();
    app.MoveTo(SlotCentre(0).x, SlotCentre(0).y);
    // Press and release are done by hand, one frame each, so the test can stop between the click
    // and the save that follows a frame later.
    app.m_MouseDriver->left = true;
    app.Frame();
    app.m_MouseDriver->left = false;
    app.Frame(); // the click: sound 4, the slot is pending
    EXPECT_EQ(app.TakeSounds(), (std::vector<int>{0, 4}));
    EXPECT_EQ(Impl().m_PendingSlot, 0);
    EXPECT_FALSE(fs::exists(app.m_SaveFolder / "resume000.dat"));
    app.Frame(); // the next frame saves
    // The resume and game files exist as soon as the state changes; the thumbnail, the selection
    // and the index are checked after the save has finished.
    EXPECT_EQ(Impl().m_State, CSceneSaveImpl::STATE_SAVING);
    EXPECT_EQ(ReadFile(app.m_SaveFolder / "resume000.dat"), "state");
    EXPECT_TRUE(fs::exists(app.m_SaveFolder / "game000.dat"));

    // Under the veil input does nothing, Esc included.
    app.Press({ESC});
    ClickAt(SlotCentre(1));
    EXPECT_FALSE(save->m_IsFinished);
    EXPECT_EQ(Impl().m_State, CSceneSaveImpl::STATE_SAVING);
    EXPECT_TRUE(app.TakeSounds().empty());

    FinishSave();
    EXPECT_EQ(Impl().m_State, CSceneSaveImpl::STATE_BROWSE);
    const std::string thumb = ReadFile(app.m_SaveFolder / "thumb000.dat");
    // 54 header bytes plus 96 x 72 pixels of 3 bytes: 54 + 20736 = 20790. A row is 288 bytes, a
    // multiple of 4, so there is no padding.
    ASSERT_EQ(thumb.size(), 20790u);
    EXPECT_EQ(thumb.substr(0, 2), "BM");
    EXPECT_EQ(IntAt(thumb, 18), 96);
    EXPECT_EQ(IntAt(thumb, 22), 72);
    EXPECT_EQ(thumb[28], 24);
    EXPECT_EQ(Impl().m_SelectedIndex, 0);
    EXPECT_TRUE(Impl().m_SlotButtons[0].GetCheck());
    EXPECT_TRUE(Impl().SlotLook(0)->HasThumbnail());
    EXPECT_EQ(Impl().m_Comment.GetText(), Vexa::Mstr("第一話の教室"));
    EXPECT_EQ(Impl().m_SelectedEpisode, 5);
    EXPECT_EQ(Impl().m_SelectedDate, Vexa::String::FromASCII("10/04/01 18:30"));
    const SaveIndexMap disk = OnDisk();
    ASSERT_EQ(disk.count(0), 1u);
    EXPECT_EQ(disk.at(0).episode, 5);
    EXPECT_EQ(disk.at(0).protect, 0);
    EXPECT_EQ(disk.at(0).date, Vexa::String::FromASCII("10/04/01 18:30"));
    EXPECT_NE(Comm().find("#savedataindex 0,"), std::string::npos);
}

TEST_F(SaveScreenTest, AUsedSlotIsSelectedFirstAndOverwrittenOnlyAfterYes)
{
    Saved({{3, Record(2, "old", 1)}});
    Open();
    app.TakeSounds();
    ClickAt(SlotCentre(3));
    // Sound 1 marks a selection. A free slot would have given 4 here and been saved.
    EXPECT_EQ(app.TakeSounds(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Impl().GetSelectedSlot(), 3);
    EXPECT_EQ(Impl().m_State, CSceneSaveImpl::STATE_BROWSE);
    EXPECT_EQ(Impl().m_Comment.GetText(), Vexa::String::FromASCII("old"));
    EXPECT_TRUE(Impl().m_ActionButtons[0].IsEnable());

    // The second click asks; no, Esc and a right click each close the question without saving.
    for (int way = 0; way < 3; ++way)
    {
        SCOPED_TRACE(way);
        // Closing the question leaves slot 3 selected, so a single click is enough to ask again in
        // each round.
        ClickAt(SlotCentre(3));
        ASSERT_EQ(Impl().m_State, CSceneSaveImpl::STATE_OVERWRITE);
        app.TakeSounds();
        if (way == 0)
            ClickAt({456, 336});
        else if (way == 1)
            app.Press({ESC});
        else
            app.RightClick();
        EXPECT_EQ(Impl().m_State, CSceneSaveImpl::STATE_BROWSE);
        EXPECT_EQ(app.TakeSounds().back(), 2);
        // A pending slot is saved one frame after the answer, so without this frame the file check
        // could pass even if the slot had been left pending.
        app.Frame();
        EXPECT_FALSE(fs::exists(app.m_SaveFolder / "resume003.dat"));
        EXPECT_EQ(Impl().m_PendingSlot, -1);
    }
    EXPECT_FALSE(save->m_IsFinished);

    // Yes saves on the next frame; the protected slot may be overwritten and loses its flag.
    ClickAt(SlotCentre(3));
    ClickAt({344, 336});
    EXPECT_EQ(app.TakeSounds().back(), 4);
    app.Frame();
    EXPECT_EQ(ReadFile(app.m_SaveFolder / "resume003.dat"), "state");
    FinishSave();
    EXPECT_EQ(Impl().GetSelectedSlot(), 3);
    EXPECT_EQ(Impl().SlotLook(3)->m_Protected, 0);
    EXPECT_EQ(OnDisk().at(3).protect, 0);
    EXPECT_EQ(OnDisk().at(3).comment, Vexa::Mstr("第一話の教室"));
}

TEST_F(SaveScreenTest, CommentReachesCommDatOnlyWhenTheScreenEnds)
{
    Saved({{5, Record(1, "abc")}});
    Open();
    ClickAt(SlotCentre(5));
    ClickAt({200, 490}); // focus the comment box
    ASSERT_EQ(vexatest::FocusOf(Impl().m_GUI), 35);
    // Puts the cursor behind "abc" so the typed characters are appended.
    Impl().m_Comment.SetCursor(3);
    Impl().m_Comment.OnCharInput(Vexa::Mstr("ＸＹ"));
    // Typing changes the index in memory at once, while the file still has the old comment.
    EXPECT_EQ(app.m_SaveIndex.at(5).comment, Vexa::Mstr("abcＸＹ"));
    EXPECT_EQ(OnDisk().at(5).comment, Vexa::String::FromASCII("abc"));
    app.Press({ESC});
    EXPECT_TRUE(save->m_IsFinished);
    boost::shared_ptr<Vexa::ISceneOutput> output;
    save->Finalize(output);
    EXPECT_FALSE(output);
    EXPECT_EQ(OnDisk().at(5).comment, Vexa::Mstr("abcＸＹ"));
    // A fresh object read from disk shows that the page and slot were stored and not just set in
    // memory.
    CSystemData stored;
    stored.Read();
    EXPECT_EQ(stored.m_Record.lastPage, 0);
    EXPECT_EQ(stored.m_Record.lastSlot, 5);
}

TEST_F(SaveScreenTest, ACommentLongerThan68BytesIsCutOnAWholeCharacter)
{
    Saved({{0, Record(1, "")}});
    Open();
    ClickAt(SlotCentre(0));
    // 67 single bytes, then a double-byte character that would end at byte 69.
    Impl().m_Comment.OnCharInput(Vexa::String::FromASCII(std::string(67, 'a').c_str()) + Vexa::Mstr("漢"));
    // 67 + 2 = 69 bytes would pass the limit of 68, so the double-byte character is dropped whole
    // and not split.
    EXPECT_EQ(Impl().m_Comment.GetText().size(), 67u);
    EXPECT_EQ(app.m_SaveIndex.at(0).comment.size(), 67u);
    Impl().m_Comment.SetText(Vexa::mstring());
    Impl().m_Comment.OnCharInput(
        Vexa::Mstr("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよ"));
    // The limit counts bytes but size() counts characters: of the 38 characters typed, 34 fit,
    // since 34 x 2 = 68.
    EXPECT_EQ(Impl().m_Comment.GetText().size(), 34u);
}

TEST_F(SaveScreenTest, ProtectShowsItsFrameAndDeleteFreesTheSlotButKeepsItsFiles)
{
    Open();
    ClickAt(SlotCentre(2)); // a free slot: saved at once
    app.Frame();
    FinishSave();
    app.TakeSounds();
    ClickAt({606, 560});
    EXPECT_EQ(app.TakeSounds().back(), 1);
    EXPECT_EQ(Impl().SlotLook(2)->m_Protected, 1);
    EXPECT_EQ(app.m_SaveIndex.at(2).protect, 1);
    ClickAt({606, 560});
    EXPECT_EQ(Impl().SlotLook(2)->m_Protected, 0);
    // The third click turns protection on again, so the delete below is asked for on a protected
    // slot, and it goes through.
    ClickAt({606, 560});

    ClickAt({399, 560}); // delete asks
    EXPECT_EQ(Impl().m_State, CSceneSaveImpl::STATE_DELETE);
    ClickAt({344, 336});
    EXPECT_EQ(Impl().m_State, CSceneSaveImpl::STATE_BROWSE);
    EXPECT_EQ(Impl().GetSelectedSlot(), -1);
    EXPECT_EQ(vexatest::FocusOf(Impl().m_GUI), -1);
    EXPECT_FALSE(Impl().SlotLook(2)->HasThumbnail());
    EXPECT_EQ(app.m_SaveIndex.count(2), 0u);
    EXPECT_EQ(OnDisk().count(2), 0u); // "comm.dat" is rewritten at once
    for (const char* name : {"thumb002.dat", "resume002.dat", "game002.dat"})
        EXPECT_TRUE(fs::exists(app.m_SaveFolder / name)) << name;
}

TEST_F(SaveScreenTest, PageButtonsShowTheirSlotsAndDropTheSelection)
{
    // Slot numbers run on across pages, 20 to a page: slot 21 is index 1 on page 1.
    Saved({{0, Record(1, "p0")}, {21, Record(2, "p1", 1)}});
    Open();
    ClickAt(SlotCentre(0));
    ASSERT_EQ(Impl().GetSelectedSlot(), 0);
    app.TakeSounds();
    ClickAt({198 + 45, 88});
    EXPECT_EQ(app.TakeSounds(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Impl().m_Page, 1);
    EXPECT_TRUE(Impl().m_PageButtons[1].GetCheck());
    EXPECT_FALSE(Impl().m_PageButtons[0].GetCheck());
    EXPECT_EQ(Impl().GetSelectedSlot(), -1);
    EXPECT_EQ(Impl().m_SelectedEpisode, -1);
    EXPECT_TRUE(Impl().m_Comment.GetText().empty());
    EXPECT_FALSE(Impl().m_ActionButtons[1].IsVisible());
    EXPECT_FALSE(Impl().m_SlotButtons[0].GetCheck());
    // Button 0 now stands for slot 20, which is free, so the picture of slot 0 must be gone.
    EXPECT_FALSE(Impl().SlotLook(0)->HasThumbnail());
    EXPECT_TRUE(Impl().SlotLook(1)->HasThumbnail());
    EXPECT_EQ(Impl().SlotLook(1)->m_Protected, 1);
    ClickAt(SlotCentre(1));
    EXPECT_EQ(Impl().GetSelectedSlot(), 21);
}

TEST_F(SaveScreenTest, TheRememberedSlotIsSelectedOnlyWhenItsButtonShowsAUsedSlot)
{
    const struct
    {
        const char* what;
        int page, index;
        int selected;
    } cases[] = {
        {"a used slot", 2, 2, 42},
        {"the quick-save button that does not exist", 2, 20, -1},
        {"a free slot", 2, 3, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row needs its own app, because the remembered values are applied when the screen
        // opens.
        SaveScreen run;
        run.Saved({{42, Record(4, "used")}});
        run.Remember(c.page, c.index);
        run.app.m_SystemData->Write();
        run.Open();
        EXPECT_EQ(run.Impl().m_Page, c.page);
        EXPECT_EQ(run.Impl().GetSelectedSlot(), c.selected);
        run.app.Press({ESC});
        boost::shared_ptr<Vexa::ISceneOutput> output;
        run.save->Finalize(output);
        // Leaving adds no record for a slot that was never saved.
        EXPECT_EQ(run.OnDisk().size(), 1u);
        EXPECT_EQ(run.app.m_SaveIndex.size(), 1u);
    }
}

TEST_F(SaveScreenTest, AFailedSaveGoesBackToBrowsingWithTheCancelSound)
{
    Saved({{1, Record(1, "kept")}});
    // A folder where the resume file would go: its write fails.
    fs::create_directories(app.m_SaveFolder / "resume000.dat");
    // Kept to compare the whole file later: a failed save must leave the index on disk byte for
    // byte as it was.
    const std::string comm = Comm();
    Open();
    ClickAt(SlotCentre(1));
    ASSERT_EQ(Impl().GetSelectedSlot(), 1);
    app.TakeSounds();
    ClickAt(SlotCentre(0));
    app.Frame();
    // Hover, accepted click, then the cancel sound when the save fails in the next frame.
    EXPECT_EQ(app.TakeSounds(), (std::vector<int>{0, 4, 2}));
    EXPECT_EQ(Impl().m_State, CSceneSaveImpl::STATE_BROWSE);
    EXPECT_EQ(Impl().m_PendingSlot, -1);
    EXPECT_EQ(app.m_Manager.GetSaveState(), 0);
    // The free slot stays free and unchecked; the slot selected before is selected again.
    EXPECT_FALSE(Impl().m_SlotButtons[0].GetCheck());
    EXPECT_FALSE(Impl().SlotLook(0)->HasThumbnail());
    EXPECT_EQ(Impl().GetSelectedSlot(), 1);
    EXPECT_EQ(Comm(), comm);
    EXPECT_FALSE(fs::exists(app.m_SaveFolder / "thumb000.dat"));
    EXPECT_FALSE(fs::exists(app.m_SaveFolder / "game000.dat"));
    // And it takes input again.
    app.Press({ESC});
    EXPECT_TRUE(save->m_IsFinished);
}

TEST_F(SaveScreenTest, ArrowKeysFollowTheSaveMap)
{
    Open();
    app.Press({39}); // the first key focuses the first enabled part
    const int first = vexatest::FocusOf(Impl().m_GUI);
    ASSERT_EQ(first, 4);
    app.Press({39}); // page 0 is shown: RIGHT from 4 goes on to 5
    EXPECT_EQ(vexatest::FocusOf(Impl().m_GUI), 5);
    // DOWN from a page button goes to the first enabled slot, and on this screen free slots are
    // enabled too, so it is 14.
    app.Press({40});
    EXPECT_EQ(vexatest::FocusOf(Impl().m_GUI), 14);
    // UP from the top row goes to the first page button other than the shown page's. Page 0 owns
    // button 4, so the focus lands on 5.
    app.Press({38});
    EXPECT_EQ(vexatest::FocusOf(Impl().m_GUI), 5);
}

TEST_F(LoadScreenTest, FreeSlotsAreDisabledAndTwoClicksChooseAUsedOne)
{
    Saved({{6, Record(3, "six")}});
    Open();
    EXPECT_EQ(app.TakeSounds(), std::vector<int>{3});
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Impl().m_SlotButtons[static_cast<std::size_t>(i)].IsEnable(), (i == 6)) << i;
    // Slot 5 is free and its button disabled, so the click selects nothing.
    ClickAt(SlotCentre(5));
    EXPECT_EQ(Impl().GetSelectedSlot(), -1);
    ClickAt(SlotCentre(6));
    EXPECT_EQ(app.TakeSounds().back(), 1);
    EXPECT_EQ(Impl().GetSelectedSlot(), 6);
    EXPECT_EQ(Impl().m_Comment.GetText(), Vexa::String::FromASCII("six"));
    EXPECT_FALSE(load->m_IsFinished);
    ClickAt(SlotCentre(6));
    EXPECT_EQ(app.TakeSounds().back(), 5);
    // The choice takes effect one frame after the click, as a save does.
    app.Frame();
    EXPECT_TRUE(load->m_IsFinished);
    EXPECT_EQ(Output(), 6);
}

TEST_F(LoadScreenTest, TheLoadButtonChoosesAndEscapeLeavesWithMinusOneButWritesBothFiles)
{
    Saved({{20, Record(3, "page one")}});
    Remember(1, 0);
    Open();
    EXPECT_EQ(Impl().m_Page, 1);
    EXPECT_EQ(Impl().GetSelectedSlot(), 20);
    ClickAt({606, 560}); // protect, a change only in memory until the screen ends
    app.Press({ESC});
    EXPECT_EQ(app.TakeSounds().back(), 2);
    EXPECT_TRUE(load->m_IsFinished);
    // This call runs Finalize, so it has to come before the checks of both files below.
    EXPECT_EQ(Output(), -1);
    EXPECT_EQ(OnDisk().at(20).protect, 1);
    CSystemData stored;
    stored.Read();
    EXPECT_EQ(stored.m_Record.lastPage, 1);
    // The stored slot is the button index 0, although the selected slot is number 20.
    EXPECT_EQ(stored.m_Record.lastSlot, 0);

    LoadScreen again;
    again.Saved({{20, Record(3, "page one")}});
    again.Remember(1, 0);
    again.Open();
    again.ClickAt({190, 560});
    EXPECT_EQ(again.app.TakeSounds().back(), 5);
    again.app.Frame();
    EXPECT_EQ(again.Output(), 20);
}

TEST_F(LoadScreenTest, DeletingDisablesTheButtonAtOnceAndAnEmptyPageSkipsTheKeys)
{
    Saved({{2, Record(3, "two")}, {999, Record(4, "quick")}});
    Open();
    ASSERT_EQ(Impl().m_SlotButtons.size(), 21u);
    EXPECT_TRUE(Impl().m_SlotButtons[20].IsEnable());
    ClickAt(SlotCentre(2));
    ClickAt({399, 560});
    EXPECT_EQ(Impl().m_State, CSceneLoadImpl::STATE_DELETE);
    ClickAt({344, 336});
    EXPECT_FALSE(Impl().m_SlotButtons[2].IsEnable());
    EXPECT_EQ(Impl().GetSelectedSlot(), -1);
    EXPECT_EQ(OnDisk().count(2), 0u);

    // Page 0 has no used slot now: DOWN from a page button goes to the quick save, LEFT from there
    // finds nothing.
    app.MoveTo(198 + 45 * 3, 88);
    // Hovering alone moves the focus: page button 3 has id 4 + 3 = 7.
    ASSERT_EQ(vexatest::FocusOf(Impl().m_GUI), 7);
    app.Press({40});
    EXPECT_EQ(vexatest::FocusOf(Impl().m_GUI), 34);
    app.Press({37});
    EXPECT_EQ(vexatest::FocusOf(Impl().m_GUI), 34);
    // The quick save is chosen by two clicks as any slot.
    ClickAt(SlotCentre(20));
    ClickAt(SlotCentre(20));
    app.Frame();
    // The output holds the slot number 999, not the button index 20.
    EXPECT_EQ(Output(), 999);
}
} // namespace

namespace
{
TEST_F(SaveScreenTest, TheQuestionsArrowKeysMoveBetweenYesAndNo)
{
    Saved({{4, Record(1, "four")}});
    Open();
    ClickAt(SlotCentre(4));
    ClickAt(SlotCentre(4));
    ASSERT_EQ(Impl().m_State, CSceneSaveImpl::STATE_OVERWRITE);
    app.MoveTo(400, 20);
    app.Press({39}); // the first key press focuses the first part
    EXPECT_EQ(vexatest::FocusOf(Impl().m_DialogGUI), 36);
    app.Press({39});
    EXPECT_EQ(vexatest::FocusOf(Impl().m_DialogGUI), 37);
    app.Press({39});
    // RIGHT on the last button stays there; the focus does not wrap round.
    EXPECT_EQ(vexatest::FocusOf(Impl().m_DialogGUI), 37);
    app.Press({37});
    EXPECT_EQ(vexatest::FocusOf(Impl().m_DialogGUI), 36);
    // The main screen's focus does not move while the question is open.
    const int mainFocus = vexatest::FocusOf(Impl().m_GUI);
    // The question has its own set of parts, so a key pressed now must not reach the screen's
    // parts underneath.
    app.Press({40});
    EXPECT_EQ(vexatest::FocusOf(Impl().m_GUI), mainFocus);
}
} // namespace
