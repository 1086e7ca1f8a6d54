// The save and load screens run whole over the game placeholder on the demo archives: a save into a
// free slot under the veil, a typed comment and an input-method composition in the comment box, the
// overwrite question, and a second run on the same save folder that loads the slot back.

#include "GameRun.h"

#include "game/app/save/SaveIndex.h"
#include "game/app/save/SavePaths.h"

#include "support/GoldenFrame.h"

#include "vexa/Auxiliary/Literal.h"

#include "platform/ime/InputMethod.h"

namespace
{
using namespace gamerun;

#ifdef VEXA_CONTENT_GAME_DIR
// What the runs look at in a pass: the system sounds playing, the save veil, and the state bytes of the
// game at the bottom of the stack.
struct SAVEPASS
{
    std::vector<int> sounds;
    int saveState = 0;
    std::vector<unsigned char> gameState;
};

// The game with a record of its passes; from one pass to another it holds an input-method composition
// open, as the input method reports one while the player types.
class SaveRunApp : public CApp
{
public:
    SaveRunApp(std::vector<SAVEPASS>& passes, int composeFrom, int composeTo)
        : m_Passes(passes), m_ComposeFrom(composeFrom), m_ComposeTo(composeTo)
    {
    }

protected:
    void LocalUpdateFrame() override
    {
        const int pass = static_cast<int>(m_Passes.size());
        if (pass == m_ComposeFrom)
        {
            platform::ime::SetOpen(true);
            platform::ime::InjectComposition("かなを", 2, 0);
        }
        if (pass == m_ComposeTo)
            platform::ime::Reset();
        CApp::LocalUpdateFrame();
        CAppImpl& impl = GetImpl();
        SAVEPASS record;
        for (int n = 0; n < 6; ++n)
            if (impl.m_SystemSound[n].IsPlaying())
                record.sounds.push_back(n);
        record.saveState = impl.m_SceneManager.GetSaveState();
        if (!impl.m_SceneManager.GetStack().empty())
            impl.m_SceneManager.GetStack().front().scene->SaveState(record.gameState);
        m_Passes.push_back(record);
    }

private:
    std::vector<SAVEPASS>& m_Passes;
    int m_ComposeFrom;
    int m_ComposeTo;
};

bool Plays(const SAVEPASS& pass, int sound)
{
    return std::find(pass.sounds.begin(), pass.sounds.end(), sound) != pass.sounds.end();
}

std::map<std::string, std::string> FilesOf(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ReadFile(entry.path());
    return files;
}

TEST(SaveLoadRun, SaveIntoAFreeSlotCommentAndLoadItBackInASecondRun)
{
    // A fixed save date, so that the pictures of the date line stay the same.
    SetSaveClock([] { return platform::system::LocalTime{2010, 4, 1, 18, 30, 0}; });
    std::map<std::string, std::string> saved;
    {
        GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
        run.WriteSettings(false);
        const std::string script =
            // S opens the save screen; a click on free slot 0.
            "60 move 300 300\n70 keydown S\n71 keyup S\n100 move 122 167\n102 down left\n103 up left\n"
            // Under the veil a click on slot 1 and Esc do nothing.
            "105 move 227 167\n106 down left\n107 up left\n108 keydown Escape\n109 keyup Escape\n"
            // The comment box: typed text, then a composition from 150 to 170.
            "130 move 200 490\n140 text xy\n"
            // Slot 0 again: the overwrite question, cancelled with Esc; Esc ends the screen.
            "180 move 122 167\n182 down left\n183 up left\n195 keydown Escape\n196 keyup Escape\n"
            "210 keydown Escape\n211 keyup Escape\n";
        std::vector<SAVEPASS> passes;
        const std::set<int> frames = {125, 160, 190, 215};
        ASSERT_EQ(run.Run(boost::make_shared<SaveRunApp>(passes, 150, 170), 220, frames, script, SCENE_ADV),
                  0);
        ASSERT_GE(passes.size(), 216u);

        EXPECT_TRUE(Plays(passes[70], 3));
        // The click plays sound 4; the next pass saves and veils the screens until the thumbnail is
        // written.
        int clicked = -1;
        for (int pass = 100; pass < 110 && clicked < 0; ++pass)
            if (Plays(passes[static_cast<std::size_t>(pass)], 4))
                clicked = pass;
        ASSERT_GE(clicked, 102);
        EXPECT_EQ(passes[static_cast<std::size_t>(clicked)].saveState, 0);
        EXPECT_EQ(passes[static_cast<std::size_t>(clicked + 1)].saveState, 1);
        for (int pass = 105; pass <= 115; ++pass)
            EXPECT_FALSE(Plays(passes[static_cast<std::size_t>(pass)], 2)) << pass;

        const fs::path folder = run.SaveFolder();
        const std::string thumb = ReadFile(folder / "thumb000.dat");
        ASSERT_EQ(thumb.size(), 20790u);
        EXPECT_EQ(thumb.substr(0, 2), "BM");
        EXPECT_EQ(IntAt(thumb, 18), 96);
        EXPECT_EQ(IntAt(thumb, 22), 72);
        EXPECT_EQ(thumb[28], 24);
        EXPECT_EQ(ReadFile(folder / "resume000.dat").size(), 8u);
        EXPECT_TRUE(fs::exists(folder / "game000.dat"));
        EXPECT_FALSE(fs::exists(folder / "resume001.dat"));
        const std::string comm = ReadFile(folder / "comm.dat");
        EXPECT_NE(comm.find("#savedataindex 0,"), std::string::npos) << comm;
        SaveIndexMap index;
        ReadSaveIndexFrom(index, GetSaveIndexPath());
        ASSERT_EQ(index.size(), 1u);
        ASSERT_EQ(index.count(0), 1u);
        EXPECT_EQ(index[0].protect, 0);
        EXPECT_EQ(index[0].thumbnail, -1);
        EXPECT_EQ(index[0].date, Vexa::String::FromASCII("10/04/01 18:30"));
        // The caption the save wrote, with the typed text before it (the box's cursor is at its start).
        EXPECT_EQ(index[0].comment, Vexa::Mstr("xy仮のシーン") + Vexa::String::FromInt(SCENE_ADV));
        // The overwrite question was cancelled: the slot's files are those of the first save.
        EXPECT_TRUE(Plays(passes[195], 2));

        // The composition's white panel starts at the caret after "xy" (164 + 16) and is three
        // double-byte characters wide; closed, the box has none.
        EXPECT_EQ(run.Pixel(160, 180, 498) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(run.Pixel(160, 227, 498) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_NE(run.Pixel(160, 179, 498) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_NE(run.Pixel(160, 228, 498) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_NE(run.Pixel(190, 200, 498) & 0xFFFFFF, 0xFFFFFFu);
        vexatest::ExpectFrame(run.CaptureOf(125), 0x4076b0e15bd9eec7, "save_screen_saved");
        vexatest::ExpectFrame(run.CaptureOf(160), 0xb150f9e69f4b0d67, "save_screen_composition");
        vexatest::ExpectFrame(run.CaptureOf(190), 0x7aaa74896a1bac96, "save_screen_overwrite");
        saved = FilesOf(folder);
    }

    GameRun second{fs::path(VEXA_CONTENT_GAME_DIR)};
    for (const auto& [name, bytes] : saved)
        WriteFile(second.SaveFolder() / name, bytes);
    // L opens the load screen on the remembered page and slot: one click on the selected slot loads it.
    const std::string script = "60 move 300 300\n70 keydown L\n71 keyup L\n100 move 122 167\n102 down left\n"
                               "103 up left\n";
    std::vector<SAVEPASS> passes;
    ASSERT_EQ(second.Run(boost::make_shared<SaveRunApp>(passes, -1, -1), 140, {95}, script, SCENE_ADV), 0);
    ASSERT_GE(passes.size(), 136u);
    vexatest::ExpectFrame(second.CaptureOf(95), 0xeaa3f9e75c9f7935, "load_screen");
    int chosen = -1;
    for (int pass = 100; pass < 110 && chosen < 0; ++pass)
        if (Plays(passes[static_cast<std::size_t>(pass)], 5))
            chosen = pass;
    ASSERT_GE(chosen, 102);
    // The game is rebuilt from the slot: right after the load its state bytes are the ones saved.
    const std::string resume = saved["resume000.dat"];
    const std::vector<unsigned char> savedState(resume.begin(), resume.end());
    bool restored = false;
    for (int pass = chosen; pass <= chosen + 5 && !restored; ++pass)
        restored = passes[static_cast<std::size_t>(pass)].gameState == savedState;
    EXPECT_TRUE(restored);
    SetSaveClock(SaveClock());
}
#endif
} // namespace
