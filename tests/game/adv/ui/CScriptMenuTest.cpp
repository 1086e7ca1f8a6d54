/*
 * Exercises a script choice menu as a player would: choices are added, Start lays them out as
 * buttons, and mouse and key input is fed in through a test bench. The fixture's Step passes
 * control to the menu's Update, and the tests then read the focus from the menu's GUI manager and
 * the result from GetSelected. The remaining tests carry the menu through its saved XML form and
 * back. Expected pointer positions depend on the number of choices, because the column of buttons
 * stays centred on y 300.
 */
#include "UITestBench.h"

#include "game/adv/ui/CScriptMenu.h"
#include "game/adv/ui/UIText.h"

#include <gtest/gtest.h>

using namespace Vexa;
using uitest::A;
using uitest::Bytes;

namespace
{
// The menu is given addresses of objects inside the inherited bench. A base class is built before
// the members of the derived one and destroyed after them, so those addresses stay valid for the
// menu's whole life.
struct ScriptMenuTest : uitest::WindowTest
{
    CScriptMenu menu;

    ScriptMenuTest() { menu.Initialize(&bench.mouse, &bench.keybord, &bench.g.graphic); }
    void Step() override { menu.Update(); }
    int Focus() { return FocusOf(menu.GetGUIManager()); }

    // The cast is unchecked, so it holds only while the menu gives its buttons listeners of this
    // type. The tests call it after Start with an index that exists.
    ButtonListner& Look(std::size_t i)
    {
        return static_cast<ButtonListner&>(*menu.GetButtons()[i].GetListener());
    }
    // Ids start at 10 so that they cannot be mistaken for button indices, which start at 0.
    void Choices(int n)
    {
        for (int i = 0; i < n; ++i)
            menu.AddChoice(10 + i, A("choice"));
    }
};
} // namespace

TEST_F(ScriptMenuTest, ButtonsStandEightyApartFromTheStartTable)
{
    // Indexed by the number of choices. For n of 1 or more the value is 340 - 40 * n, which keeps
    // the column centred on 300: three choices stand at 220, 300 and 380. Entry 0 is a filler, as
    // no button is checked for an empty menu.
    const int firstY[] = {0, 300, 260, 220, 180, 140, 100};
    for (int n = 0; n <= 6; ++n)
    {
        // The same menu serves each count, so the choices of the previous round have to go first
        // or they would add up past the limit.
        menu.Clear();
        Choices(n);
        menu.Start();
        ASSERT_EQ(menu.GetButtons().size(), static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
        {
            const POINT2DI p = menu.GetButtons()[static_cast<std::size_t>(i)].GetPosition();
            EXPECT_EQ(p.x, 400);
            EXPECT_EQ(p.y, firstY[n] + 80 * i) << n << " choices, button " << i;
        }
        // This holds for n = 0 as well: a started menu without choices is active and has no
        // buttons.
        EXPECT_TRUE(menu.IsActive());
    }
}

TEST_F(ScriptMenuTest, SeventhChoiceIsDroppedWithAWarning)
{
    // Has to exist before the choices are added, since both expected warnings come from adding:
    // one for the seventh normal choice, one for the hidden choice. The limit of six covers both
    // kinds together.
    vexatest::CapturedWarnings warnings;
    Choices(7);
    menu.AddHiddenChoice();
    EXPECT_EQ(menu.GetChoices().size(), 6u);
    // The first six choices are kept, so the last id is 10 + 5 and the dropped one is 16.
    EXPECT_EQ(menu.GetChoices()[5].id, 15);
    EXPECT_EQ(warnings.Lines().size(), 2u);
    menu.Start();
    EXPECT_EQ(menu.GetButtons().back().GetPosition().y, 500);
}

TEST_F(ScriptMenuTest, HitBoxIsTheFullStripWhateverTheDrawnScale)
{
    Choices(1);
    menu.Start();
    struct Case
    {
        int x, y;
        bool hit;
    };
    // The single button is centred on (400, 300). Its box spans x 0 to 799 and y 265 to 334, so it
    // is 800 by 70 with the right and bottom edges exclusive: 335 already misses.
    const Case cases[] = {{0, 265, true}, {799, 334, true}, {0, 264, false}, {400, 335, false}};
    for (const Case& c : cases)
    {
        // Leaves the button before each case, so that a hit is not merely the focus left over from
        // the previous one.
        MoveTo(400, 0);
        MoveTo(c.x, c.y);
        EXPECT_EQ(Focus() == 0, c.hit) << c.x << "," << c.y;
    }
}

TEST_F(ScriptMenuTest, LookScalesWithFocusAndMovesWhilePressed)
{
    Choices(3);
    menu.Start();
    MoveTo(400, 300);
    ASSERT_EQ(Focus(), 1);
    // An unfocused button is drawn at 0.9 in white, a focused one at full scale in the highlight
    // colour. The position passed to MakeLook comes back unchanged until the button is pressed,
    // which shifts it by 2 in both directions.
    auto idle = Look(0).MakeLook(POINT2DI{400, 220});
    EXPECT_EQ(idle.scale, 0.9f);
    EXPECT_EQ(idle.colour.r, 255);
    EXPECT_EQ(idle.colour.b, 255);
    auto focused = Look(1).MakeLook(POINT2DI{400, 300});
    EXPECT_EQ(focused.scale, 1.0f);
    EXPECT_EQ(focused.colour.r, 243);
    EXPECT_EQ(focused.colour.g, 142);
    EXPECT_EQ(focused.colour.b, 53);
    EXPECT_EQ(focused.position.x, 400);
    bench.mouseDriver->left = true;
    Frame();
    auto pressed = Look(1).MakeLook(POINT2DI{400, 300});
    EXPECT_EQ(pressed.position.x, 402);
    EXPECT_EQ(pressed.position.y, 302);
    bench.mouseDriver->left = false;
    Frame();
    // The click completes on release, and the selection is the button's index 1, not the choice's
    // id 11.
    EXPECT_EQ(menu.GetSelected(), 1);
}

TEST_F(ScriptMenuTest, ArrowsMoveOnlyAFocusedButtonAndDownWins)
{
    Choices(3);
    menu.Start();
    MoveTo(400, 220);
    ASSERT_EQ(Focus(), 0);
    struct Case
    {
        std::vector<unsigned char> keys;
        int focus;
    };
    // The cases form one sequence: each starts from the focus the one before it left, beginning at
    // 0. Up stops at the first button and down at the last without wrapping. In the final case up
    // and down arrive together from button 1, and ending on 2 shows that down is taken. Reordering
    // the rows changes the expected values.
    const Case cases[] = {
        {{advui::VK_UP}, 0},   {{advui::VK_DOWN}, 1},
        {{advui::VK_LEFT}, 1}, {{advui::VK_RIGHT}, 1},
        {{advui::VK_DOWN}, 2}, {{advui::VK_DOWN}, 2},
        {{advui::VK_UP}, 1},   {{advui::VK_UP, advui::VK_DOWN}, 2},
    };
    for (const Case& c : cases)
    {
        Press(c.keys);
        EXPECT_EQ(Focus(), c.focus);
    }
    // Enter clicks the focused button.
    Press({13});
    EXPECT_EQ(menu.GetSelected(), 2);
}

TEST_F(ScriptMenuTest, FirstKeyPressWithoutFocusMovesNothingOfItsOwn)
{
    Choices(3);
    menu.Start();
    Frame();
    ASSERT_EQ(Focus(), -1);
    Press({advui::VK_DOWN});
    // The GUI manager hands a key press without focus to the first button; the menu moved nothing.
    EXPECT_EQ(Focus(), 0);
}

// Two choices stand at y 260 and 340. The second is disabled, so pointing at it gives no focus and
// clicking it leaves the selection at -1, while the first still answers.
TEST_F(ScriptMenuTest, HiddenChoiceShowsQuestionMarksAndIgnoresTheMouse)
{
    menu.AddChoice(5, A("yes"));
    menu.AddHiddenChoice();
    menu.Start();
    EXPECT_EQ(Bytes(Look(1).GetText()), vexatest::Hex("81 48 81 48 81 48"));
    EXPECT_FALSE(menu.GetButtons()[1].IsEnable());
    MoveTo(400, 340);
    EXPECT_EQ(Focus(), -1);
    Click();
    EXPECT_EQ(menu.GetSelected(), -1);
    MoveTo(400, 260);
    Click();
    EXPECT_EQ(menu.GetSelected(), 0);
}

TEST_F(ScriptMenuTest, MenuStatusRoundTrips)
{
    menu.AddChoice(7, uitest::SJIS("82 CD 82 A2"));
    menu.AddHiddenChoice();
    menu.AddChoice(3, A("b<&"));
    const std::string saved = uitest::SaveElement("menustatus", [&](CXMLWriter& w) { menu.Save(w); });
    // Cuts off the XML declaration so that only the element's own text is compared.
    const std::string body = saved.substr(saved.find("<menustatus>"));
    // A hidden choice is written with id -1 and no menutext key, and markup characters in a text
    // are escaped. The order of the keys and the line feeds are part of the comparison.
    EXPECT_EQ(body, "<menustatus><menu><id>7</id>\n<menutext>" + vexatest::Hex("82 CD 82 A2") +
                        "</menutext>\n</menu>\n<menu><id>-1</id>\n</menu>\n<menu><id>3</id>\n"
                        "<menutext>b&lt;&amp;</menutext>\n</menu>\n</menustatus>\n");
    CScriptMenu loaded;
    loaded.Initialize(&bench.mouse, &bench.keybord, &bench.g.graphic);
    uitest::LoadElement(saved, [&](CXMLReader& r) { loaded.Load(r); });
    // Load also starts the menu: it is active and has its buttons without a call to Start.
    EXPECT_TRUE(loaded.IsActive());
    ASSERT_EQ(loaded.GetButtons().size(), 3u);
    EXPECT_FALSE(loaded.GetButtons()[1].IsEnable());
    EXPECT_EQ(uitest::SaveElement("menustatus", [&](CXMLWriter& w) { loaded.Save(w); }), saved);
}

TEST_F(ScriptMenuTest, LoadOfMissingKeysAndEmptyStatus)
{
    // Unknown keys are skipped at both levels. A choice without an id gets -1, and one without a
    // menutext keeps an empty text.
    const std::string doc = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<menustatus><x>1</x>"
                            "<menu><menutext>a</menutext></menu><menu><id>4</id><y>2</y></menu></menustatus>";
    uitest::LoadElement(doc, [&](CXMLReader& r) { menu.Load(r); });
    ASSERT_EQ(menu.GetChoices().size(), 2u);
    EXPECT_EQ(menu.GetChoices()[0].id, -1);
    EXPECT_EQ(menu.GetChoices()[1].id, 4);
    EXPECT_TRUE(menu.GetChoices()[1].text.empty());

    CScriptMenu empty;
    empty.Initialize(&bench.mouse, &bench.keybord, &bench.g.graphic);
    uitest::LoadElement("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<menustatus><x/></menustatus>",
                        [&](CXMLReader& r) { empty.Load(r); });
    EXPECT_TRUE(empty.IsActive());
    EXPECT_TRUE(empty.GetButtons().empty());
}

TEST_F(ScriptMenuTest, SevenChoicesFromASaveKeepSix)
{
    vexatest::CapturedWarnings warnings;
    std::string doc = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<menustatus>";
    for (int i = 0; i < 7; ++i)
        doc += "<menu><id>" + std::to_string(i) + "</id><menutext>t</menutext></menu>";
    doc += "</menustatus>";
    uitest::LoadElement(doc, [&](CXMLReader& r) { menu.Load(r); });
    EXPECT_EQ(menu.GetButtons().size(), 6u);
    // Loading obeys the same limit of six as adding choices does, with one warning for the one
    // choice too many.
    EXPECT_EQ(warnings.Lines().size(), 1u);
}

TEST_F(ScriptMenuTest, ClearUnregistersTheButtons)
{
    Choices(2);
    menu.Start();
    MoveTo(400, 260);
    ASSERT_EQ(Focus(), 0);
    menu.Clear();
    EXPECT_FALSE(menu.IsActive());
    EXPECT_EQ(menu.GetSelected(), -1);
    // Dropping the choices is not enough: the GUI manager must no longer find a part 0 or report a
    // focus, or the old button would go on taking input.
    EXPECT_EQ(menu.GetGUIManager().GetParts(0), nullptr);
    EXPECT_EQ(Focus(), -1);
}
