#pragma once
// An adventure engine driven frame by frame the way the ADV scene drives it: initialised on a
// recording graphic, a fake mouse and keyboard and a game routine, the commands registered, a fixture
// script started from its own working folder. Each frame reads the input, updates the engine and
// records "state wait request textno".

#include "fixtures/WorkingDir.h"
#include "game/adv/command/AdvCommands.h"
#include "game/adv/script/CAdventureEngine.h"
#include "game/adv/ui/UITestBench.h"
#include "game/story/CGameRoutine.h"
#include "vexa/Auxiliary/FileIO/DiskPath.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace enginetest
{

using Lines = std::vector<std::string>;

struct EngineRun
{
    vexatest::ScopedWorkingDir dir;
    uitest::Bench bench;
    CGameRoutine routine;
    CAdventureEngine engine;
    // Texts counted as read; a text wait's end reads the text, as the scene's callback does.
    std::set<int> read;
    std::vector<int> readCalls;
    Lines frames;
    int frame = 0;

    // Writes the script (and the sub-task file when given) and the empty resource lists.
    explicit EngineRun(const std::string& script, const std::string& subTasks = "",
                       Vexa::CBGMPlayer* bgm = nullptr)
    {
        std::filesystem::create_directories(dir / "system" / "adv");
        vexatest::WriteFile(dir / "system" / "imagelist.txt", "");
        vexatest::WriteFile(dir / "system" / "soundlist.txt", "");
        vexatest::WriteFile(dir / "system" / "adv" / "OffsetList.txt", "");
        vexatest::WriteFile(dir / "main.txt", script);
        if (!subTasks.empty())
        {
            std::filesystem::create_directories(dir / "adv");
            vexatest::WriteFile(dir / "adv" / "subtask.txt", subTasks);
        }
        engine.m_IsTextRead = [this](int textNo) { return read.count(textNo) != 0; };
        engine.m_OnTextRead = [this](int textNo)
        {
            readCalls.push_back(textNo);
            read.insert(textNo);
        };
        CAdventureEngine::INITINFO info;
        info.graphic = &bench.g.graphic;
        info.mouse = &bench.mouse;
        info.keybord = &bench.keybord;
        info.bgmPlayer = bgm;
        info.gameRoutine = &routine;
        engine.Initialize(info);
        AdvCommands::RegisterAdvCommands(engine);
        // No window picture: nothing loads, and the buttons still take clicks.
        engine.m_TextWindow.SetWindowType(1);
        engine.m_TextWindow.GetWindowPicture().Release();
    }

    void Apply(const CAdventureEngine::SETTINGS& settings) { engine.ApplySettings(settings); }
    void Start() { engine.StartMainTask(uitest::A("main.txt")); }

    // One frame: input, update, the record of the state after it.
    std::string Frame()
    {
        bench.Input();
        engine.Update();
        ++frame;
        const std::string line = std::to_string(engine.m_State) + " " + std::to_string(engine.m_WaitCount) +
                                 " " + std::to_string(engine.m_Request) + " " +
                                 std::to_string(engine.m_TextNo);
        frames.push_back(line);
        return line;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Frames until the window shows the text (Shift-JIS), at most limit; how many ran.
    int FramesUntilText(const std::string& text, int limit = 10000)
    {
        int n = 0;
        while (Text() != text && n < limit)
        {
            Frame();
            ++n;
        }
        return n;
    }

    // A left click: the button goes down for a frame, then up for a frame.
    void Click()
    {
        bench.mouseDriver->left = true;
        Frame();
        bench.mouseDriver->left = false;
        Frame();
    }
    // The keys go down for a frame, then up for a frame.
    void Press(unsigned char vk)
    {
        bench.Key(vk, true);
        Frame();
        bench.Key(vk, false);
        Frame();
    }
    void MoveTo(int x, int y) { bench.Move(x, y); }

    // Writes a file at a game path ("voice\\v000000007.ogg") under its disk name.
    void Place(const Vexa::mstring& gamePath, const std::string& bytes)
    {
        const std::filesystem::path path = dir.Path() / Vexa::ToDiskPath(gamePath);
        std::filesystem::create_directories(path.parent_path());
        vexatest::WriteFile(path, bytes);
    }

    std::string Text() const { return Vexa::String::ToSJIS(engine.m_TextWindow.GetText()); }
    int Int(int number) const { return ScriptExpression::ToInt(engine.GetVariable(number)); }
};

// The text-window button of a command (1 to 8).
inline Vexa::POINT2DI ButtonOf(int command)
{
    return Vexa::POINT2DI{613 + 23 * (command - 1), 470};
}

} // namespace enginetest
