// The adventure content: every command the script core carries out appears in a command demo, and
// each demo runs to its end in the engine with the lists and the sub-task file beside it.

#include "tools/vexa-content/AdvScript.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "game/adv/command/AdvCommands.h"
#include "game/adv/script/CAdventureEngine.h"
#include "game/app/ContentNames.h"
#include "tools/vexa-content/AdvEngineContent.h"
#include "tools/vexa-content/AdvSceneContent.h"
#include "tools/vexa-content/LayerCommandContent.h"
#include "vexa/Auxiliary/FileIO/DiskPath.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace
{
// Game paths and engine strings meet here: the bytes are read as Shift-JIS, so a caller must not
// pass UTF-8 with Japanese characters.
Vexa::mstring A(const std::string& text)
{
    return Vexa::String::FromSJIS(text);
}

// Writes one generated file below the test's folder. The path is taken by value because its
// backslashes are turned into slashes first, so that the filesystem library sees folders on every
// platform: "adv\\subtask.txt" becomes the folder adv with subtask.txt in it.
void Put(const vexatest::ScopedWorkingDir& dir, std::string gamePath, const std::string& bytes)
{
    std::replace(gamePath.begin(), gamePath.end(), '\\', '/');
    std::filesystem::create_directories((dir.Path() / gamePath).parent_path());
    vexatest::WriteFile(dir.Path() / gamePath, bytes);
}

// Gives the distinct command codes of a script. Each tag goes through the engine's own
// MakeCommand, so the tests see the codes the engine would act on. Order and repeats are lost; use
// CommandsOf where they matter.
std::set<int> CodesOf(const CAdventureEngine& engine, const std::string& bytes)
{
    std::set<int> codes;
    CScriptReader reader;
    reader.text = ScriptText::Decode(bytes);
    // The reader keeps the position between calls, and an empty tag is what ends the walk.
    for (Vexa::mstring tag = ScriptText::ReadTag(reader); !tag.empty(); tag = ScriptText::ReadTag(reader))
        codes.insert(engine.MakeCommand(tag).code);
    return codes;
}

// Walks the tags as CodesOf does, but keeps script order and repeats, which a check on the last
// command needs.
std::vector<CScriptCommand> CommandsOf(const CAdventureEngine& engine, const std::string& bytes)
{
    std::vector<CScriptCommand> commands;
    CScriptReader reader;
    reader.text = ScriptText::Decode(bytes);
    for (Vexa::mstring tag = ScriptText::ReadTag(reader); !tag.empty(); tag = ScriptText::ReadTag(reader))
        commands.push_back(engine.MakeCommand(tag));
    return commands;
}
} // namespace

TEST(AdvScriptContent, EveryCommandOfTheScriptCoreHasADemo)
{
    CAdventureEngine engine;
    std::set<int> numbers;
    // The sub-task file counts as a demo too: a command shown only there is still covered.
    std::set<int> shown = CodesOf(engine, content::SubTaskScript());
    for (const content::ScriptDemo& demo : content::ScriptDemos())
    {
        EXPECT_GE(demo.number, content::FIRST_COMMAND_DEMO);
        EXPECT_LE(demo.number, content::LAST_COMMAND_DEMO);
        // The insertion reports false for a number already seen, so two demos with one number fail
        // here.
        EXPECT_TRUE(numbers.insert(demo.number).second) << demo.number;
        const std::set<int> codes = CodesOf(engine, content::ScriptBytes(demo));
        // Code 0 is what the tests take for a tag that matched no command, so a misspelt tag in a
        // demo fails here.
        EXPECT_EQ(codes.count(0), 0u) << demo.number << ": every tag names a command";
        shown.insert(codes.begin(), codes.end());
    }
    for (const CommandEntry& entry : GetCommandTable())
    {
        // Rows without a function are passed over in this test, but these three codes must have a
        // demo whether or not they have one.
        const bool noOp = entry.code == 80 || entry.code == 87 || entry.code == 96;
        if (entry.function || noOp)
        {
            EXPECT_EQ(shown.count(entry.code), 1u) << entry.name;
        }
    }
}

TEST(AdvScriptContent, DemosRunToTheirEndWithTheListsBesideThem)
{
    vexatest::ScopedWorkingDir dir;
    // One capture spans all the demos, so a warning from any of them fails the check after the
    // loop.
    vexatest::CapturedWarnings warnings;
    // The sub-task file and the lists have to be on disk before the loop, because every engine in
    // it loads the lists anew.
    Put(dir, "adv\\subtask.txt", content::SubTaskScript());
    Put(dir, "system\\imagelist.txt", content::AdvImageList());
    Put(dir, "system\\soundlist.txt", content::AdvSoundList());
    Put(dir, "system\\adv\\OffsetList.txt", content::AdvOffsetList());
    for (const content::ScriptDemo& demo : content::ScriptDemos())
    {
        Put(dir, content::ScriptPath(demo.number), content::ScriptBytes(demo));
        // A fresh engine for each demo keeps layers, flags or tasks left by one script from
        // helping or upsetting the next.
        CAdventureEngine engine;
        engine.LoadResourceLists();
        int exits = 0;
        engine.m_OnTextRead = [&exits](int) { ++exits; };
        engine.StartMainTask(A(content::ScriptPath(demo.number)));
        // The frame limit turns a script that never finishes into a failed check instead of a
        // hanging test.
        for (int frame = 0; frame < 600 && !engine.IsMainTaskEnded(); ++frame)
            engine.RunScriptFrame();
        // Exactly one call is wanted: none means the script stopped, or ran out of frames, without
        // reaching its Exit, and two mean that it was reported twice.
        EXPECT_EQ(exits, 1) << demo.number << " ends through its Exit";
    }
    EXPECT_TRUE(warnings.Lines().empty());

    // This engine runs no script, so what it returns below comes from the lists alone.
    CAdventureEngine engine;
    engine.LoadResourceLists();
    EXPECT_EQ(Vexa::String::ToSJIS(engine.GetImageInfo(100100).fileName), ContentNames::CG_BACKGROUND_0);
    EXPECT_EQ(engine.GetImageInfo(100100).offsetX, 400);
    EXPECT_EQ(engine.GetImageInfo(100200).offsetX, 0);
    EXPECT_EQ(Vexa::String::ToSJIS(engine.GetSoundName(1)), "se\\system\\se0102000.wav");
    // The layer demos' rows keep their offsets: the screen picture's bottom-left pixel at the layer.
    const AdvImageInfo screen = engine.GetImageInfo(content::LayerDemoPicture::SCREEN);
    EXPECT_EQ(Vexa::String::ToSJIS(screen.fileName), "adv\\bg\\layerdemo_bmp.bmp");
    EXPECT_EQ(screen.offsetX, 0);
    EXPECT_EQ(screen.offsetY, 600);
    EXPECT_EQ(Vexa::String::ToSJIS(engine.GetImageInfo(content::LayerDemoPicture::MODEL).fileName),
              "adv\\model\\layerdemo_ball.lwo");
    EXPECT_EQ(engine.GetImageInfo(content::LayerDemoPicture::RADIAL_MASK).offsetY, 0);
    const AdvImageInfo stand = engine.GetImageInfo(10000004);
    EXPECT_EQ(stand.offsetX, 210);
    EXPECT_EQ(stand.offsetY, 560);
}

TEST(AdvScriptContent, EveryCommandOfTheEngineHasADemoAndItsVoicesTheirFiles)
{
    CAdventureEngine engine;
    std::set<int> numbers;
    // Numbers of the script core's demos are entered first, so a clash between those and the demos
    // below is caught as well.
    for (const content::ScriptDemo& demo : content::ScriptDemos())
        numbers.insert(demo.number);
    std::set<int> shown;
    // The engine's demos and the layer command demos.
    std::vector<content::ScriptDemo> demos = content::EngineScriptDemos();
    // Begin and end come from two separate calls, so the function has to return a reference to one
    // lasting list and not a new copy each time.
    demos.insert(demos.end(), content::LayerCommandScriptDemos().begin(),
                 content::LayerCommandScriptDemos().end());
    for (const content::ScriptDemo& demo : demos)
    {
        EXPECT_GE(demo.number, content::FIRST_COMMAND_DEMO);
        EXPECT_LE(demo.number, content::LAST_COMMAND_DEMO);
        EXPECT_TRUE(numbers.insert(demo.number).second) << demo.number;
        const std::set<int> codes = CodesOf(engine, content::ScriptBytes(demo));
        EXPECT_EQ(codes.count(0), 0u) << demo.number << ": every tag names a command";
        // Code 81 is Exit. The set only shows that it occurs somewhere in the script, not that it
        // comes last.
        EXPECT_EQ(codes.count(81), 1u) << demo.number << " ends through its Exit";
        shown.insert(codes.begin(), codes.end());
    }
    // The registrations carry names, so each is turned into its code by the engine before it is
    // looked up among the codes shown.
    for (const AdvCommands::REGISTRATION& row : AdvCommands::GetRegistrations())
        EXPECT_EQ(shown.count(engine.GetCommandCode(Vexa::String::FromASCII(row.name))), 1u) << row.name;

    // One voice of each group; each file where the engine looks for it.
    const std::vector<int>& voices = content::EngineDemoVoices();
    // This has to stop the test on failure, since both elements are indexed below.
    ASSERT_EQ(voices.size(), 2u);
    CAdventureEngine::SETTINGS onlyA;
    // Only the second group is switched off, so the first voice must stay enabled and the second
    // must not: the list's order matters.
    onlyA.voiceB = false;
    engine.ApplySettings(onlyA);
    EXPECT_TRUE(engine.IsVoiceEnabled(voices[0]));
    EXPECT_FALSE(engine.IsVoiceEnabled(voices[1]));
    vexatest::ScopedWorkingDir dir;
    std::set<std::string> paths;
    for (const content::ContentFile& file : content::EngineDemoFiles())
    {
        // The set keeps the path as the content lists it, for comparing with VoicePath; the file
        // itself is written under its disk form.
        paths.insert(file.path);
        Put(dir, Vexa::ToDiskPath(Vexa::Mstr(file.path)), file.bytes);
    }
    for (const int voice : voices)
    {
        // The content's file list and the engine's own name for a voice are both held against
        // VoicePath, so changing the naming on one side alone fails here.
        EXPECT_EQ(paths.count(content::VoicePath(voice)), 1u) << voice;
        EXPECT_EQ(engine.GetVoiceFileName(voice), Vexa::Mstr(content::VoicePath(voice)));
    }
}

TEST(AdvScriptContent, EveryCodeOfTheCommandTableHasADemoAndTheLayerDemosEveryLayerCommand)
{
    CAdventureEngine engine;
    // Only the shown codes start filled, from the sub-task file; the numbers and the layer codes
    // start empty.
    std::set<int> numbers, shown = CodesOf(engine, content::SubTaskScript()), layerCodes;
    std::vector<content::ScriptDemo> all = content::ScriptDemos();
    // Taking the addresses avoids copying the lists, and compiles only while both functions return
    // references.
    for (const auto* more : {&content::EngineScriptDemos(), &content::LayerCommandScriptDemos()})
        all.insert(all.end(), more->begin(), more->end());
    all.push_back(content::AdvSceneScriptDemo());
    for (const content::ScriptDemo& demo : all)
    {
        // Here uniqueness is checked across all the groups together, including the adventure
        // scene's demo.
        EXPECT_TRUE(numbers.insert(demo.number).second) << demo.number;
        const std::set<int> codes = CodesOf(engine, content::ScriptBytes(demo));
        EXPECT_EQ(codes.count(0), 0u) << demo.number << ": every tag names a command";
        shown.insert(codes.begin(), codes.end());
    }
    for (const content::ScriptDemo& demo : content::LayerCommandScriptDemos())
    {
        EXPECT_GE(demo.number, content::FIRST_LAYER_COMMAND_DEMO);
        EXPECT_LE(demo.number, content::LAST_LAYER_COMMAND_DEMO);
        const std::vector<CScriptCommand> commands = CommandsOf(engine, content::ScriptBytes(demo));
        // Calling back() on an empty list is undefined, so an empty script must end the test here.
        ASSERT_FALSE(commands.empty());
        // Stricter than looking for the code in a set: Exit has to be the very last command.
        EXPECT_EQ(commands.back().code, 81) << demo.number << " ends through its Exit";
        for (const CScriptCommand& command : commands)
            layerCodes.insert(command.code);
    }
    int codes = 0;
    for (const CommandEntry& entry : GetCommandTable())
    {
        ++codes;
        // Unlike the first test, no row is let off for lacking a function.
        EXPECT_EQ(shown.count(entry.code), 1u) << entry.name;
    }
    // Pins the size of the table: adding or removing a row means changing this number as well as
    // the demos.
    EXPECT_EQ(codes, 98);
    // The layer, camera, filter and scene-fade commands are all shown in the layer demos themselves.
    for (int code = 7; code <= 53; ++code)
        EXPECT_EQ(layerCodes.count(code), 1u) << code;
}
