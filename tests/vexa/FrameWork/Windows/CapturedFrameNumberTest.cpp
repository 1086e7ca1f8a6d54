// The capture of game pass N is "frameNNNNN.png", and pass N is the frame an input script's line "N ..."
// acts on: a game that shows its pass number and a scripted key in its clear colour, captured around
// the key press.

#include "TestGame.h"

#include "fixtures/TestSupport.h"
#include "support/GoldenFrame.h"
#include "support/HeadlessRun.h"
#include "vexa/Graphic/RenderMessage.h"
#include "vexa/Input/CKeybord.h"

#include "platform/window/InputScript.h"

#include <gtest/gtest.h>

namespace
{

TEST(CapturedFrameNumber, IsTheGamePassTheInputScriptNames)
{
    vexatest::TempDir dir;
    ASSERT_TRUE(platform::window::SetInputScript("5 keydown A\n"
                                                 "7 keyup A\n"
                                                 "9 close\n"));
    auto game = boost::make_shared<vexatest::TestGame>();
    game->postFrames = false;
    Vexa::CKeybord keybord;
    game->onDrivers = [&](const Vexa::IGameThread::DEFAULTDRIVER& d)
    { keybord.Initialize(d.keybord, d.charCode); };
    // Red: ten times the pass number; blue: the key held.
    game->onFrame = [&](vexatest::TestGame& g, int frame)
    {
        keybord.UpdateFrame();
        auto clear = boost::make_shared<Vexa::RenderMessage::ClearColor>();
        clear->color.r = static_cast<std::uint8_t>(10 * frame);
        clear->color.b = keybord.IsDown('A') ? 255 : 0;
        g.Record(clear);
        g.EndFrame();
    };
    int code = -1;
    {
        vexatest::HeadlessRun headless(dir.Path(), {0, 4, 5, 7});
        Vexa::CSingleWindowAppWindows app(game);
        char name[] = "game";
        char* argv[] = {name, nullptr};
        code = app.Run(1, argv);
    }
    platform::window::ClearInputScript();
    EXPECT_EQ(code, 0);

    struct Case
    {
        const char* file;
        int red, blue;
    };
    const Case cases[] = {
        {"frame00000.png", 0, 0},
        {"frame00004.png", 40, 0},
        {"frame00005.png", 50, 255},
        {"frame00007.png", 70, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::optional<vexatest::Image> picture = vexatest::ReadPng(dir / c.file);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->rgba[0], c.red);
        EXPECT_EQ(picture->rgba[1], 0);
        EXPECT_EQ(picture->rgba[2], c.blue);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "frame00006.png"));
}

} // namespace
