// The engine state as the XML tree "adv": what is written in which order, that a state restored into a
// fresh engine runs on as the saved one did and saves the same bytes again, and what a damaged or
// hostile state from a file gives.

#include "EngineRun.h"

#include "fixtures/TestSupport.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"
#include "vexa/GUI/GUIMESSAGE.h"
#include "vexa/Sound/CBGMPlayer.h"
#include "vexa/Sound/SoundWorld.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <thread>

using enginetest::EngineRun;
using enginetest::Lines;

namespace
{
using uitest::A;

// The "adv" document of an engine.
std::string Save(CAdventureEngine& engine)
{
    // WriteState adds its elements to whatever element is open, so "adv" has to be opened first.
    // The result is kept as a string so that tests can search it and compare it byte for byte.
    Vexa::CXMLWriter writer;
    writer.BeginChild(A("adv"));
    engine.WriteState(writer);
    std::vector<unsigned char> bytes;
    writer.SaveToMemory(bytes);
    return std::string(bytes.begin(), bytes.end());
}

// The inverse of Save: ReadState expects the reader to stand inside "adv", so the reader goes down
// one level first. An exception from ReadState passes through to the caller, which the tests for
// refused states rely on.
void Restore(CAdventureEngine& engine, const std::string& adv)
{
    Vexa::CXMLReader reader;
    reader.LoadFromMemory(std::vector<unsigned char>(adv.begin(), adv.end()));
    reader.EnterChild();
    Vexa::CXMLReader::ChildScope scope(&reader);
    engine.ReadState(reader);
}

// The part of a document from "<name>" to its end tag, empty when it has none.
std::string Element(const std::string& doc, const std::string& name)
{
    // Finds the first element of that name only. The end tag is searched from the start tag on and
    // taken together with its line break, so expected texts have to end in a line break as well.
    const std::size_t begin = doc.find("<" + name + ">");
    if (begin == std::string::npos)
        return "";
    const std::string end = "</" + name + ">\n";
    return doc.substr(begin, doc.find(end, begin) + end.size() - begin);
}

// The names of the children of "adv", in order.
std::vector<std::string> AdvChildren(const std::string& doc)
{
    // Walks the direct children only and does not go down into them. Nodes with an empty name are
    // left out, so the list holds elements alone.
    Vexa::CXMLReader reader;
    reader.LoadFromMemory(std::vector<unsigned char>(doc.begin(), doc.end()));
    reader.EnterChild();
    Vexa::CXMLReader::ChildScope scope(&reader);
    std::vector<std::string> names;
    for (; !reader.IsEnd(); reader.Next())
        if (!reader.GetName().empty())
            names.push_back(Vexa::String::ToSJIS(reader.GetName()));
    return names;
}

// Two sub-tasks with their arguments, a nested If, and every wait of the engine in turn: a timed wait, a
// text revealed then a line and a page wait, a choice, a card choice, a load wait and a music wait (the
// sound-effect slots a load waits for are restored in the sound world below).
const char* const MAIN_SCRIPT = "<TEXTSPEED 3><TaskStart a,count,2,x><TaskStart b,count,5><Calc 250,4>\r\n"
                                "<If 1><If [250]==4><Wait 500><Text abcdefgh><LW><Text ij><PW>\r\n"
                                "<MenuAdd 11,first><MenuAdd 22,second><MenuStart>\r\n"
                                "<If [2]==22><Calc 10,1><else><Calc 10,2><EndIf>\r\n"
                                "<CardAdd 3><CardAdd 5><CardMenu><Calc 12,[2]>\r\n"
                                "<LoadWait><Calc 11,1><WaitBGM 1000><Calc 11,2>\r\n"
                                "<Text k<Calc 13,[13]+1>><PW><Wait 100000><EndIf><EndIf>";
// Tasks a and b both run this loop and add to the same variable 20, a with the argument 2 and b
// with 5. A sub-task that resumes at the wrong place or with the wrong wait therefore shows in the
// variables of Trace too.
const char* const SUB_TASKS = "<TaskName count><Label loop><Calc 20,[20]+{0}><Wait 17><Jump loop>";

// The input both runs get at a frame counted from the save: a click every 45 frames, and a choice
// taken 20 frames into each menu.
void Input(EngineRun& run, int r)
{
    // The button is down for one frame in 45 and up again in the next, because this sets it on
    // each call. It must be called before Frame, which is what reads the mouse.
    run.bench.mouseDriver->left = r % 45 == 0;
    if (r % 45 == 20 && run.engine.m_State == CAdventureEngine::STATE_MENU)
        run.engine.m_Menu.OnGUIMessage(1, Vexa::GUIMESSAGE_BUTTONCLICK);
    // The card menu is given its choice only in phase 3. If the menu is in another phase at that
    // frame, the next try comes 45 frames later.
    if (r % 45 == 20 && run.engine.m_State == CAdventureEngine::STATE_CARDMENU &&
        run.engine.m_CardMenu.GetPhase() == 3)
        run.engine.m_CardMenu.OnGUIMessage(1, Vexa::GUIMESSAGE_BUTTONCLICK);
}

// Puts all that is compared for one frame into a single line: the frame's record, the shown text
// and how much of it is visible, the variables, then each sub-task's position and wait. It needs
// at least one Frame before it, since it reads the last record.
std::string Trace(EngineRun& run)
{
    std::ostringstream line;
    line << run.frames.back() << " [" << run.Text() << "] " << run.engine.m_TextWindow.GetVisibleCount();
    for (const auto& [number, value] : run.engine.m_Variables)
        line << " " << number << "=" << Vexa::String::ToSJIS(value.text);
    for (const CScriptTask& task : run.engine.m_SubTasks)
        line << " " << Vexa::String::ToSJIS(task.name) << "@" << task.reader.position << "/"
             << task.waitCount;
    return line.str();
}

// The fixture script stands in the script folder, as a saved task's script must.
std::unique_ptr<EngineRun> NewRun(const std::string& script = MAIN_SCRIPT)
{
    // The engine's callbacks capture the address of the EngineRun, so it lives on the heap and
    // only the pointer is handed on. The empty first argument leaves the main.txt in the root
    // folder empty; the script under test goes into the script folder instead.
    auto run = std::make_unique<EngineRun>("", SUB_TASKS);
    run->Place(A("script\\main.txt"), script);
    run->MoveTo(100, 100);
    return run;
}

// For runs made by NewRun. EngineRun::Start would start the empty main.txt in the root folder.
void Start(EngineRun& run)
{
    run.engine.StartMainTask(A("script\\main.txt"));
}
} // namespace

// Saved at the first frame in each state and restored into a fresh engine, the state runs on frame for
// frame as the saved engine does, once the restore's frame of finishing the load has passed.
TEST(EngineStateTest, RestoredStateRunsOnAsTheSavedEngineAndSavesTheSameBytes)
{
    // Each state gets its own pair of engines, so nothing carries over from one case to the next.
    struct CASE
    {
        int state;
        const char* what;
    };
    const CASE cases[] = {
        {CAdventureEngine::STATE_RUN, "running with a wait count"},
        {CAdventureEngine::STATE_LINEWAIT, "mid-reveal before a line wait"},
        {CAdventureEngine::STATE_PAGEWAIT, "page wait"},
        {CAdventureEngine::STATE_MENU, "choice menu"},
        {CAdventureEngine::STATE_CARDMENU, "card menu"},
        {CAdventureEngine::STATE_LOADWAIT, "load wait"},
        {CAdventureEngine::STATE_WAITBGM, "music wait"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto saved = NewRun();
        Start(*saved);
        // Counts the frames up to the save. The limit of 2000 turns a state that is never reached
        // into a failed assertion that names the count, not an endless loop.
        int k = 0;
        // The running case waits until the timed wait is under way, the reveal case stops mid-text.
        while (k < 2000 && !(saved->engine.m_State == c.state &&
                             (c.state != CAdventureEngine::STATE_RUN || saved->engine.m_WaitCount > 3)))
        {
            // 45 * 1000 is a multiple of 45, so the input depends on k % 45 alone: clicks at k =
            // 0, 45, 90 and choices at k = 20, 65, 110. The test below for later states compares
            // enum values, so it relies on the load wait and the music wait coming after the card
            // menu.
            Input(*saved, 45 * 1000 + k);
            // Past the card menu without choosing: its wait ends with nothing to choose.
            if (c.state > CAdventureEngine::STATE_CARDMENU &&
                saved->engine.m_State == CAdventureEngine::STATE_CARDMENU)
                saved->engine.m_CardMenu.Clear();
            // Runs after the input and the possible Clear, so that this update already sees both.
            saved->Frame();
            ++k;
        }
        ASSERT_EQ(saved->engine.m_State, c.state) << "reached after " << k << " frames";
        if (c.state == CAdventureEngine::STATE_LINEWAIT)
        {
            // "abcdefgh" has 8 characters, so fewer than 8 visible means that the reveal was still
            // going on when the state was saved.
            EXPECT_LT(saved->engine.m_TextWindow.GetVisibleCount(), 8) << "saved mid-reveal";
        }
        // Taken before any further frame runs, so the saved engine stands exactly at this state
        // when the comparison starts.
        const std::string bytes = Save(saved->engine);

        // This engine is never started: its main task, script position and waits come from the
        // state alone. NewRun only supplies the same files on disk.
        auto restored = NewRun();
        // The cards the story held at the save.
        restored->routine.GetImpl().m_Cards = saved->routine.GetImpl().m_Cards;
        Restore(restored->engine, bytes);
        // Checked before the next frame, so the state must already be complete right after
        // reading, while the load is not yet finished.
        EXPECT_EQ(Save(restored->engine), bytes) << "saving again gives the same bytes";
        // The frame that finishes the load.
        restored->Frame();
        // The saved engine did not run the extra frame, so both are level at r = 1. The 300 frames
        // cover six clicks (r = 45 to 270) and seven chances to choose (r = 20 to 290). Both
        // engines get the same r, and the first difference ends the test.
        for (int r = 1; r <= 300; ++r)
        {
            Input(*saved, r);
            Input(*restored, r);
            saved->Frame();
            restored->Frame();
            ASSERT_EQ(Trace(*restored), Trace(*saved)) << "frame " << r << " after the save";
        }
    }
}

TEST(EngineStateTest, CoreInfoHoldsTheTasksInOrderWithTheirArgumentsAndOpenIfsOuterFirst)
{
    auto run = NewRun();
    Start(*run);
    // After these frames the script stands in <Wait 500>, inside both Ifs. The second one is open
    // because <Calc 250,4> made [250]==4 true, which gives the two ifresult entries below.
    run->Frames(3);
    ASSERT_EQ(run->engine.m_State, CAdventureEngine::STATE_RUN);
    const std::string doc = Save(run->engine);
    // The run has no sound-effect slots either, so there is no seinfo among the children.
    EXPECT_EQ(AdvChildren(doc),
              (std::vector<std::string>{"coreinfo", "bgminfo", "camerastatus", "textwindow", "layerstatus",
                                        "menustatus", "cardmenu", "gameflag"}))
        << "no filter: no filterstatus";
    // Positions and waits are taken from the live engine because they depend on the script text
    // and the frames run. The element names, their order and the line breaks are spelled out in
    // full.
    const int mainPos = run->engine.m_MainTask.reader.position;
    const auto sub = run->engine.m_SubTasks.begin();
    // The main task's own waitcount is 0 although the script is waiting: its wait is held by the
    // engine and stands in the waitcount before the tasks. Sub-tasks carry their own. From
    // "a,count,2,x" the name a is kept as taskname, and only 2 and x become arguments.
    const std::string coreinfo =
        "<coreinfo><state>0</state>\n<textcount>0</textcount>\n<waitcount>" +
        std::to_string(run->engine.m_WaitCount) +
        "</waitcount>\n<maintask><scriptname>script\\main.txt</scriptname>\n<taskname>main</taskname>\n"
        "<readerpos>" +
        std::to_string(mainPos) +
        "</readerpos>\n<isactive>1</isactive>\n<startpos>0</startpos>\n<waitcount>0</waitcount>\n"
        "<ifresult>1</ifresult>\n<ifresult>1</ifresult>\n</maintask>\n"
        "<subtask><scriptname>adv\\subtask.txt</scriptname>\n<taskname>a</taskname>\n<readerpos>" +
        std::to_string(sub->reader.position) + "</readerpos>\n<isactive>1</isactive>\n<startpos>" +
        std::to_string(sub->startPosition) + "</startpos>\n<waitcount>" + std::to_string(sub->waitCount) +
        "</waitcount>\n<taskarg>2</taskarg>\n<taskarg>x</taskarg>\n</subtask>\n"
        "<subtask><scriptname>adv\\subtask.txt</scriptname>\n<taskname>b</taskname>\n<readerpos>" +
        std::to_string(std::next(sub)->reader.position) + "</readerpos>\n<isactive>1</isactive>\n<startpos>" +
        std::to_string(std::next(sub)->startPosition) + "</startpos>\n<waitcount>" +
        std::to_string(std::next(sub)->waitCount) +
        "</waitcount>\n<taskarg>5</taskarg>\n</subtask>\n</coreinfo>\n";
    EXPECT_EQ(Element(doc, "coreinfo"), coreinfo);
    // This run has no music player, and no music was started: track -1 stands for none, with the
    // volume at 100.
    EXPECT_EQ(Element(doc, "bgminfo"), "<bgminfo><track>-1</track>\n<volume>100</volume>\n</bgminfo>\n");

    // Restored in order, each read again from its file.
    auto restored = NewRun();
    // Two spaces are added to the file before restoring. The state holds a script's name and
    // positions but not its text, so the restored reader has to end 2 characters later than the
    // saved one.
    vexatest::WriteFile(restored->dir / "adv" / "subtask.txt", std::string(SUB_TASKS) + "  ");
    Restore(restored->engine, doc);
    ASSERT_EQ(restored->engine.m_SubTasks.size(), 2u);
    EXPECT_EQ(Vexa::String::ToSJIS(restored->engine.m_SubTasks.front().name), "a");
    EXPECT_EQ(Vexa::String::ToSJIS(restored->engine.m_SubTasks.back().name), "b");
    EXPECT_EQ(restored->engine.m_SubTasks.front().args, (std::vector<Vexa::mstring>{A("2"), A("x")}));
    EXPECT_EQ(restored->engine.m_SubTasks.front().reader.GetEnd(),
              run->engine.m_SubTasks.front().reader.GetEnd() + 2)
        << "the text is the file's as it is now";
    EXPECT_EQ(restored->engine.m_MainTask.ifResults, (std::deque<bool>{true, true}));
}

// The state and the count are set by hand and no frame runs afterwards, so Save sees exactly these
// values. With a count of 7, running writes 7 and the load wait writes 0, while the menus, the
// line wait and the music wait write no element.
TEST(EngineStateTest, WaitCountIsWrittenOnlyWhileRunningAndAsZeroInALoadWait)
{
    struct CASE
    {
        int state;
        const char* waitcount;
    };
    // An empty string means that the element must be missing altogether.
    for (const CASE& c :
         {CASE{CAdventureEngine::STATE_RUN, "<waitcount>7</waitcount>"},
          CASE{CAdventureEngine::STATE_LOADWAIT, "<waitcount>0</waitcount>"},
          CASE{CAdventureEngine::STATE_MENU, ""}, CASE{CAdventureEngine::STATE_CARDMENU, ""},
          CASE{CAdventureEngine::STATE_LINEWAIT, ""}, CASE{CAdventureEngine::STATE_WAITBGM, ""}})
    {
        EngineRun run("<Wait 100000>");
        run.Start();
        run.engine.m_State = c.state;
        run.engine.m_WaitCount = 7;
        const std::string core = Element(Save(run.engine), "coreinfo");
        const std::size_t main = core.find("<maintask>");
        // Only the part before the main task is searched, because each task writes a waitcount of
        // its own, which would be found in every case.
        const std::string head = core.substr(0, main);
        if (*c.waitcount)
        {
            EXPECT_NE(head.find(c.waitcount), std::string::npos) << c.state << ": " << head;
        }
        else
        {
            EXPECT_EQ(head.find("waitcount"), std::string::npos) << c.state << ": " << head;
        }
    }
}

namespace
{
// An engine over the sound world: "a.wav" listed as sounds 1 and 2, tracks 5 (loop position 700) and 6.
class EngineStateSound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With every volume at 10000, the values the tests read back come from the restored state
        // and not from a master or type setting.
        world.sound.SetMasterVolume(10000);
        for (Vexa::SOUNDTYPE type : {Vexa::SOUNDTYPE_SE, Vexa::SOUNDTYPE_BGM, Vexa::SOUNDTYPE_VOICE})
            world.sound.SetVolume(type, 10000);
        // The engine gets the fixture's music player here, although its track list is loaded only
        // further down. No music is asked for before that.
        run = std::make_unique<EngineRun>("<Wait 100000>", "", &player);
        const std::string pcm = vexatest::Pcm16(vexatest::Sine(2, 44100, 4410, 441.0, 0.5));
        run->Place(A("a.wav"), soundwriter::EncodePCMWAVE(2, 44100, 16, pcm));
        // Replaces the empty list that EngineRun wrote. The engine was initialised in that
        // constructor, so the new list has to be loaded explicitly below.
        run->Place(A("system\\soundlist.txt"), "#se 1,\"a.wav\"\r\n#se 2,\"a.wav\"\r\n");
        run->Place(A("system\\BGMDATA.txt"),
                   "#bgm 5, 1, 700, \"bgm\\t5.ogg\"\r\n#bgm 6, 2, 0, \"bgm\\t6.ogg\"\r\n");
        run->engine.LoadSoundList(A("system\\soundlist.txt"));
        player.Initialize(A("system\\BGMDATA.txt"));
        run->Start();
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // engine in run goes before the player it points to, and the player before the sound world.
    soundtest::SoundWorld world;
    Vexa::CBGMPlayer player;
    std::unique_ptr<EngineRun> run;
};
} // namespace

TEST_F(EngineStateSound, SlotsAreWrittenByNameAndTheLoopingOnePlaysOnlyOnceEverythingLoaded)
{
    // Two slots, the later name first in the file.
    const std::string adv = "<adv><seinfo><channel>zz</channel><fileno>2</fileno><isstream>0</isstream>"
                            "<loop>1</loop><volume>4000</volume></seinfo>"
                            "<seinfo><channel>aa</channel><fileno>1</fileno><isstream>1</isstream>"
                            "<loop>0</loop><volume>10000</volume></seinfo></adv>";
    // Neither "coreinfo" nor any other element is needed to restore the slots. The slot zz takes
    // sound 2 and loops, aa takes sound 1 as a stream and does not loop.
    Restore(run->engine, adv);
    CAdventureEngine& engine = run->engine;
    ASSERT_EQ(engine.m_SEs.size(), 2u);
    EXPECT_EQ(engine.m_SEs[A("zz")].number, 2);
    EXPECT_TRUE(engine.m_SEs[A("aa")].sound.IsStream());
    EXPECT_FALSE(engine.m_SEs[A("zz")].sound.IsStream());
    EXPECT_FALSE(engine.m_SEs[A("zz")].sound.IsPlaying()) << "not before everything loaded";
    // Reading the state puts the engine into a load wait, and the slots stay silent until that has
    // ended.
    EXPECT_EQ(engine.m_LoadWaitMode, 1);
    const std::string doc = Save(engine);
    EXPECT_LT(doc.find("<channel>aa</channel>"), doc.find("<channel>zz</channel>"))
        << "in the order of the names";

    // Blocks until both sounds have loaded, so that the three frames below are enough for the
    // engine to finish and the result does not depend on loading speed.
    soundtest::SoundWorld::WaitLoaded(engine.m_SEs[A("zz")].sound);
    soundtest::SoundWorld::WaitLoaded(engine.m_SEs[A("aa")].sound);
    for (int i = 0; i < 3 && engine.m_ResumeData; ++i)
        run->Frame();
    EXPECT_FALSE(engine.m_ResumeData) << "the restoration finished";
    // Only the slot with loop 1 is started again, at its saved volume. The one without a loop is
    // loaded but stays silent.
    EXPECT_TRUE(engine.m_SEs[A("zz")].sound.IsPlaying());
    EXPECT_TRUE(engine.m_SEs[A("zz")].sound.IsLooping());
    EXPECT_EQ(engine.m_SEs[A("zz")].sound.GetVolume(), 4000);
    EXPECT_FALSE(engine.m_SEs[A("aa")].sound.IsPlaying());
    // A save after the sounds resumed must still give the values that were read, now that zz is
    // playing.
    const std::string again = Save(engine);
    EXPECT_NE(again.find("<channel>zz</channel>\n<fileno>2</fileno>\n<isstream>0</isstream>\n<loop>1</loop>\n"
                         "<volume>4000</volume>"),
              std::string::npos)
        << again;
}

TEST_F(EngineStateSound, MusicRestartsAtItsVolumeOnlyForAListedTrack)
{
    struct CASE
    {
        const char* bgminfo;
        int track, volume, playerTrack, playerVolume;
    };
    // The engine's volume runs from 0 to 100 and the player's is 100 times that: 80 gives 8000.
    // Values outside are cut, 250 and 101 to 100 and -20 to 0. Track 9 is not in the list, so the
    // engine falls back to -1. Without a track the engine still keeps its volume, but the player's
    // is left at 10000.
    const CASE cases[] = {
        {"<track>5</track><volume>80</volume>", 5, 80, 5, 8000},
        {"<track>-1</track><volume>80</volume>", -1, 80, -1, 10000},
        {"<volume>250</volume>", -1, 100, -1, 10000},
        {"<track>6</track><volume>-20</volume>", 6, 0, 6, 0},
        {"<track>6</track><volume>101</volume>", 6, 100, 6, 10000},
        {"<track>9</track><volume>80</volume>", -1, 80, -1, 10000},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.bgminfo);
        // The engine and the player are shared by all cases. Without this reset, the track or
        // volume of one case could still be there in the next.
        player.Stop();
        player.SetVolume(10000, 0);
        player.Update();
        vexatest::CapturedWarnings warnings;
        Restore(run->engine, std::string("<adv><bgminfo>") + c.bgminfo + "</bgminfo></adv>");
        EXPECT_EQ(run->engine.m_BGMTrack, c.track);
        EXPECT_EQ(run->engine.m_BGMVolume, c.volume);
        EXPECT_EQ(player.IsPlaying(), c.playerTrack >= 0);
        if (c.playerTrack >= 0)
        {
            EXPECT_EQ(player.GetCurrentTrack(), c.playerTrack);
        }
        // The player reaches its volume through calls of Update, so it is driven here until the
        // value fits, for two seconds at most. The check after the loop then reports a value that
        // was never reached.
        const auto start = std::chrono::steady_clock::now();
        while (player.GetPlayerVolume() != c.playerVolume &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(2))
        {
            player.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(player.GetPlayerVolume(), c.playerVolume);
    }
}

TEST(EngineStateTest, LoadingClearsLayersMenuAndSlotsAndFadesInFromBlack)
{
    EngineRun run("<MenuAdd 1,a><SELoad s,1><Wait 100000>");
    // No frame runs in this test, yet the menu must already hold its choice below: StartMainTask
    // itself carries the script on to the <Wait>.
    run.Start();
    run.engine.m_Layers.FindOrCreate(A("bg"));
    ASSERT_FALSE(run.engine.m_Layers.GetLayers().empty());
    ASSERT_FALSE(run.engine.m_Menu.GetChoices().empty());
    // The state names only the music. What it does not mention is emptied, not kept from the
    // running game.
    Restore(run.engine, "<adv><bgminfo><track>-1</track></bgminfo></adv>");
    EXPECT_TRUE(run.engine.m_Layers.GetLayers().empty()) << "a state without layerstatus shows no layers";
    EXPECT_TRUE(run.engine.m_Menu.GetChoices().empty());
    EXPECT_TRUE(run.engine.m_SEs.empty());
    // The fade is set up by the restore but has not moved, as no frame has run: step 0 of 36, from
    // 255 down to 0.
    EXPECT_EQ(run.engine.m_LoadFade.start, 255);
    EXPECT_EQ(run.engine.m_LoadFade.end, 0);
    EXPECT_EQ(run.engine.m_LoadFade.step, 36);
    EXPECT_EQ(run.engine.m_LoadFade.nowstep, 0);
    EXPECT_EQ(run.engine.m_BGMTrack, -1);
}

// Values from a file are brought into range with a warning; counts past their limits and file names
// outside the game's folders refuse the state.
TEST(EngineStateTest, ValuesFromAFileAreMendedAndHostileOnesRefused)
{
    // Starts each task below with a script that exists. A task without one is refused, so the
    // position cases would never reach the values they test.
    const std::string task = "<scriptname>script\\main.txt</scriptname><taskname>main</taskname>";
    struct MENDED
    {
        const char* what;
        std::string core;
        int state, textNo, wait, readerPos, startPos, taskWait;
    };
    // "<Wait 100000>" is 13 characters and "abc" 3, which makes the 16 in the file. The 8 of
    // "\r\n<exit>" are added on loading, so the positions 99999 and 500 both come back as 24.
    const int end = 16 + 8; // "<Wait 100000>abc" and "\r\n<exit>"
    // A state outside 0 to 6 becomes 0, not the nearest valid one: 7 gives 0, not 6. Negative
    // counts and positions become 0 as well, and elements that are missing read as 0.
    const MENDED mended[] = {
        {"state above 6", "<state>7</state>", 0, 0, 0, 0, 0, 0},
        {"negative state", "<state>-1</state><textcount>3</textcount>", 0, 3, 0, 0, 0, 0},
        {"negative counts", "<state>1</state><textcount>-5</textcount><waitcount>-9</waitcount>", 1, 0, 0, 0,
         0, 0},
        {"positions past the end",
         "<maintask>" + task +
             "<readerpos>99999</readerpos><startpos>500</startpos>"
             "<waitcount>-3</waitcount></maintask>",
         0, 0, 0, end, end, 0},
        {"negative positions",
         "<maintask>" + task + "<readerpos>-4</readerpos><startpos>-1</startpos></maintask>", 0, 0, 0, 0, 0,
         0},
        {"positions inside",
         "<maintask>" + task + "<readerpos>5</readerpos><startpos>2</startpos></maintask>", 0, 0, 0, 5, 2, 0},
    };
    for (const MENDED& c : mended)
    {
        SCOPED_TRACE(c.what);
        auto run = NewRun("<Wait 100000>abc");
        vexatest::CapturedWarnings warnings;
        Restore(run->engine, "<adv><coreinfo>" + c.core + "</coreinfo></adv>");
        EXPECT_EQ(run->engine.m_State, c.state);
        EXPECT_EQ(run->engine.m_TextNo, c.textNo);
        EXPECT_EQ(run->engine.m_WaitCount, c.wait);
        EXPECT_EQ(run->engine.m_MainTask.reader.position, c.readerPos);
        EXPECT_EQ(run->engine.m_MainTask.startPosition, c.startPos);
        EXPECT_EQ(run->engine.m_MainTask.waitCount, c.taskWait);
        // The last case is the counterpart with valid positions, 5 and 2, which must come back
        // unchanged. All the others must leave a warning as well as the mended value.
        if (std::string(c.what) != "positions inside")
        {
            EXPECT_FALSE(warnings.Bytes().empty());
        }
    }

    auto repeat = [](const std::string& element, std::size_t n)
    {
        std::string s;
        for (std::size_t i = 0; i < n; ++i)
            s += element;
        return s;
    };
    // Names the sub-task file that NewRun writes, so each copy can be loaded and only the number
    // of copies decides.
    const std::string sub =
        "<subtask><scriptname>adv\\subtask.txt</scriptname><taskname>t</taskname></subtask>";
    struct REFUSED
    {
        const char* what;
        std::string core;
        bool refused;
    };
    // The counts come in pairs: the limit itself is accepted and one more is refused. A script has
    // to exist, whereas voice\v1.ogg is accepted though no such file was placed, so for voice
    // files the name is what counts.
    const REFUSED refused[] = {
        {"1,000 sub-tasks", repeat(sub, 1000), false},
        {"1,001 sub-tasks", repeat(sub, 1001), true},
        {"256 task arguments", "<maintask>" + task + repeat("<taskarg>a</taskarg>", 256) + "</maintask>",
         false},
        {"257 task arguments", "<maintask>" + task + repeat("<taskarg>a</taskarg>", 257) + "</maintask>",
         true},
        {"4,096 if results", "<maintask>" + task + repeat("<ifresult>1</ifresult>", 4096) + "</maintask>",
         false},
        {"4,097 if results", "<maintask>" + task + repeat("<ifresult>1</ifresult>", 4097) + "</maintask>",
         true},
        {"1,000 voice files", repeat("<voicefile>voice\\v1.ogg</voicefile>", 1000), false},
        {"1,001 voice files", repeat("<voicefile>voice\\v1.ogg</voicefile>", 1001), true},
        {"a script outside the script folders", "<maintask><scriptname>system\\x.txt</scriptname></maintask>",
         true},
        {"an absolute script", "<maintask><scriptname>\\script\\main.txt</scriptname></maintask>", true},
        {"a script with a slash first", "<maintask><scriptname>/etc/passwd</scriptname></maintask>", true},
        {"a script on a drive", "<maintask><scriptname>C:\\script\\a.txt</scriptname></maintask>", true},
        {"a script with a parent step", "<maintask><scriptname>script\\..\\..\\a.txt</scriptname></maintask>",
         true},
        {"a task without a script", "<maintask><taskname>main</taskname></maintask>", true},
        {"a script that is not there", "<maintask><scriptname>script\\none.txt</scriptname></maintask>",
         true},
        {"a voice file with a parent step", "<voicefile>..\\v.ogg</voicefile>", true},
        {"an absolute voice file", "<voicefile>/v.ogg</voicefile>", true},
    };
    for (const REFUSED& c : refused)
    {
        SCOPED_TRACE(c.what);
        // A new engine for each case, because a refused state may have been read in part before
        // the exception.
        auto run = NewRun("<Wait 100000>");
        vexatest::CapturedWarnings warnings;
        const std::string adv = "<adv><coreinfo>" + c.core + "</coreinfo></adv>";
        if (c.refused)
        {
            EXPECT_THROW(Restore(run->engine, adv), Vexa::CException);
        }
        else
        {
            EXPECT_NO_THROW(Restore(run->engine, adv));
        }
    }
    // The window picture is a file name from the file too.
    EngineRun run("<Wait 100000>");
    EXPECT_THROW(
        Restore(run.engine, "<adv><textwindow><windowfilename>..\\x.png</windowfilename></textwindow></adv>"),
        Vexa::CException);
}
