// Scripted typing and an input-method composition travel from SDL events through the window thread's
// hooks to the game thread: character codes as kind 4, confirmed strings as kind 5, and the
// composition through the input-method driver's queries.

#include "TestGame.h"

#include "vexa/Auxiliary/Literal.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/IInputMethodDriver.h"

#include "platform/ime/InputMethod.h"
#include "platform/system/TestMode.h"
#include "platform/window/InputScript.h"
#include "platform/window/InputTranslation.h"
#include "platform/window/WindowThread.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
namespace win = platform::window;

// The script covers both typing paths: "a" arrives as a character code, while "あい" arrives as one
// input-method result. Return is also followed as a held key, and a composition event is injected
// by hand on frame 7.
TEST(TypedInput, ReachesTheGameThreadAsCharactersResultsAndComposition)
{
    platform::system::TestOptions options;
    options.enabled = true;
    platform::system::SetTestOptions(options);
    // The input-method state is not owned by the app object, so it is reset before and after the
    // run to keep tests independent.
    platform::ime::Reset();
    ASSERT_TRUE(win::SetInputScript("2 text a\n"
                                    "3 text あい\n"
                                    "4 keydown Return\n"
                                    "6 keyup Return\n"
                                    "9 close\n"));
    auto game = boost::make_shared<vexatest::TestGame>();
    Vexa::CKeybord keybord;
    boost::shared_ptr<Vexa::IInputMethodDriver> ime;
    std::vector<int> returnHeld;
    Vexa::mstring composition;
    int cursor = -1;
    bool composing = false;
    game->onFrame = [&](vexatest::TestGame&, int frame)
    {
        keybord.UpdateFrame();
        // One entry is pushed per frame starting at frame 0, so the index into returnHeld is the
        // frame number.
        returnHeld.push_back(keybord.GetKeyState(13).heldFrames);
        if (frame == 7)
        {
            // The input method starts composing on the window thread.
            win::RunOnWindowThread(
                []
                {
                    SDL_Event e;
                    // Clearing the whole event leaves the fields not set below, such as the
                    // length, at zero.
                    SDL_zero(e);
                    e.type = SDL_TEXTEDITING;
                    // The three characters take nine bytes in UTF-8 plus the terminator, which
                    // must fit the event's fixed array.
                    std::strcpy(e.edit.text, "にほん");
                    e.edit.start = 2;
                    win::HandleEvent(e);
                });
        }
        // The composition is read one frame after it was injected, through the driver stored by
        // onDrivers.
        if (frame == 8)
        {
            composing = ime->IsComposing();
            composition = ime->GetCompositionString();
            cursor = ime->GetCursorPos();
        }
    };
    // The lambda's scope destroys the app before the clean-up below. It is called only after
    // onDrivers is set, since onFrame needs the keyboard and ime.
    auto run = [&]
    {
        Vexa::CSingleWindowAppWindows app(game);
        char name[] = "game";
        char* argv[] = {name, nullptr};
        return app.Run(1, argv);
    };
    game->onDrivers = [&](const Vexa::IGameThread::DEFAULTDRIVER& d)
    {
        keybord.Initialize(d.keybord, d.charCode);
        ime = d.inputMethod;
    };
    EXPECT_EQ(0, run());
    win::ClearInputScript();
    platform::ime::Reset();
    platform::system::SetTestOptions(platform::system::TestOptions());

    std::vector<std::string> typed;
    for (const auto& e : game->events)
    {
        // Other recorded events, such as close or activate, are dropped so that only the order of
        // typed input is compared.
        if (e.rfind("char", 0) == 0 || e.rfind("ime", 0) == 0)
            typed.push_back(e);
    }
    // "a" is one character code; "あい" one confirmed string of two characters; Return gives 13.
    EXPECT_EQ((std::vector<std::string>{"char 97", "ime 2", "char 13"}), typed);
    // Guards the indexing below. Return goes down on frame 4 and up on frame 6, so the held count
    // reads 0, 1, 2, 0 for frames 3 to 6.
    ASSERT_GE(returnHeld.size(), 8u);
    EXPECT_EQ(0, returnHeld[3]);
    EXPECT_EQ(1, returnHeld[4]);
    EXPECT_EQ(2, returnHeld[5]);
    EXPECT_EQ(0, returnHeld[6]);
    EXPECT_TRUE(composing);
    EXPECT_EQ(Vexa::Mstr("にほん"), composition);
    EXPECT_EQ(2, cursor);
}

} // namespace
