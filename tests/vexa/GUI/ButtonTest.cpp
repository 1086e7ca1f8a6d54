// Message sequences of the manager with push, check and radio buttons, as recorded tables.

#include "GUITestBench.h"

#include "vexa/GUI/CGUIButton.h"
#include "vexa/GUI/CGUICheckButton.h"
#include "vexa/GUI/CGUIRadioButton.h"

#include <gtest/gtest.h>

namespace
{
using vexatest::GUIBench;
using Strings = std::vector<std::string>;

// Stops the build if the numeric values of the two button states change.
static_assert(Vexa::CGUIButton::STATE_UP == 0 && Vexa::CGUIButton::STATE_DOWN == 1);

// Every button here is a 100 x 50 rectangle at its position.
struct RectListener : Vexa::CGUIButton::Listener
{
    // The point is relative to the part's position: for b at (200, 0), a cursor at (210, 10) is
    // tested as (10, 10). That is why one rectangle serves buttons at different places.
    bool IsCollision(const Vexa::POINT2DI& p) override { return Vexa::IsPointInRect({0, 0, 100, 50}, p); }
};

// The same hit area for check and radio buttons. The calls pointer is optional and not owned: when
// it is null nothing is recorded, otherwise the vector must outlive the listener's use.
template <class Widget> struct ToggleRect : Vexa::GUIToggleListener<Widget>
{
    std::vector<std::string>* calls = nullptr;
    bool IsCollision(const Vexa::POINT2DI& p) override { return Vexa::IsPointInRect({0, 0, 100, 50}, p); }
    void OnMouseIn() override
    {
        if (calls)
            calls->push_back("listener mousein");
    }
};

// Two buttons with a gap between x = 100 and x = 200, so a cursor at 150 is over neither. The
// buttons are members of the derived struct, so they are destroyed before the manager in the base.
struct ButtonScreen : GUIBench
{
    Vexa::CGUIButton a, b;
    ButtonScreen()
    {
        a.SetListener(boost::make_shared<RectListener>());
        b.SetListener(boost::make_shared<RectListener>());
        a.SetPosition({0, 0});
        b.SetPosition({200, 0});
        manager.RegistParts(1, a);
        manager.RegistParts(2, b);
        // Parks the cursor off both buttons, so that a test's first move onto one is a real
        // transition.
        MoveTo(500, 500);
    }
};

TEST(GUIButton, MouseSequences)
{
    struct Step
    {
        const char* what;
        int x, y;   // -1: no move
        int button; // 1 press, 0 release, -1 nothing
        Strings expected;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    // A click needs the release to happen over the button that was pressed; leaving and coming
    // back still counts. While a is held, b gets no messages even under the cursor: in the last
    // case its MOUSEIN and FOCUSIN wait for the release.
    const Case cases[] = {
        {"click with the focus on another part",
         {{"onto b", 210, 10, -1, {"2 MOUSEIN", "2 FOCUSIN"}},
          {"onto a", 10, 10, -1, {"2 FOCUSOUT", "2 MOUSEOUT", "1 MOUSEIN", "1 FOCUSIN"}},
          {"press", -1, -1, 1, {"1 BUTTONDOWN"}},
          {"release", -1, -1, 0, {"1 BUTTONUP", "1 BUTTONCLICK"}}}},
        {"press, off onto empty space, release",
         {{"onto a", 10, 10, -1, {"1 MOUSEIN", "1 FOCUSIN"}},
          {"press", -1, -1, 1, {"1 BUTTONDOWN"}},
          {"off", 150, 10, -1, {"1 MOUSEOUT"}},
          {"release", -1, -1, 0, {"1 BUTTONUP", "1 FOCUSOUT"}}}},
        {"press, off and back on, release",
         {{"onto a", 10, 10, -1, {"1 MOUSEIN", "1 FOCUSIN"}},
          {"press", -1, -1, 1, {"1 BUTTONDOWN"}},
          {"off", 150, 10, -1, {"1 MOUSEOUT"}},
          {"back", 20, 10, -1, {"1 MOUSEIN"}},
          {"release", -1, -1, 0, {"1 BUTTONUP", "1 BUTTONCLICK"}}}},
        {"press, released over the other button",
         {{"onto a", 10, 10, -1, {"1 MOUSEIN", "1 FOCUSIN"}},
          {"press", -1, -1, 1, {"1 BUTTONDOWN"}},
          {"onto b while held", 210, 10, -1, {"1 MOUSEOUT"}},
          {"release", -1, -1, 0, {"1 BUTTONUP", "1 FOCUSOUT", "2 MOUSEIN", "2 FOCUSIN"}}}},
    };
    for (const Case& c : cases)
    {
        // A new screen for each case keeps focus and capture from carrying over. Take then
        // discards messages logged during set-up.
        ButtonScreen screen;
        screen.Take();
        for (const Step& s : c.steps)
        {
            // Position and button are written to the driver before the single Frame call, so a
            // step is one frame. A value of -1 leaves the driver's last state, which is how a
            // press stays held across the moves that follow.
            if (s.x >= 0)
                screen.mouseDriver->x = s.x, screen.mouseDriver->y = s.y;
            if (s.button >= 0)
                screen.mouseDriver->left = s.button == 1;
            screen.Frame();
            EXPECT_EQ(s.expected, screen.Take()) << c.name << ": " << s.what;
        }
    }
}

// Counts frames from the key press: the first message comes at once, the second 19 frames later,
// then one every 30 frames. The next would fall on frame 110, past the end of the loop.
TEST(GUIButton, ReturnKeyRepeatsAt1_20_50_80AndClicksOnRelease)
{
    ButtonScreen screen;
    screen.Take();
    // Focus is given first because a key pressed without focus would add its own FOCUSIN, as the
    // next test shows.
    screen.manager.SetFocus(1);
    EXPECT_EQ(Strings{"1 FOCUSIN"}, screen.Take());
    screen.Key(13, true);
    std::vector<int> downs;
    for (int held = 1; held <= 100; ++held)
    {
        screen.Frame();
        for (const auto& m : screen.Take())
        {
            EXPECT_EQ("1 BUTTONDOWN", m);
            downs.push_back(held);
        }
    }
    EXPECT_EQ((std::vector<int>{1, 20, 50, 80}), downs);
    screen.Key(13, false);
    screen.Frame();
    EXPECT_EQ((Strings{"1 BUTTONUP", "1 BUTTONCLICK"}), screen.Take());
}

TEST(GUIButton, AKeyWithoutFocusFocusesTheSmallestIdWithoutMouseIn)
{
    ButtonScreen screen;
    screen.Take();
    screen.Key(9, true); // TAB never reaches a part
    // Neither key may give a part the focus. Both stay down for the rest of the test, so they must
    // not disturb the Return key either.
    screen.Key(255, true);
    screen.Frame();
    EXPECT_EQ(Strings{}, screen.Take());
    screen.Key(13, true);
    screen.Frame();
    // The cursor is still parked at (500, 500), hence a FOCUSIN with no MOUSEIN before it.
    EXPECT_EQ((Strings{"1 FOCUSIN", "1 BUTTONDOWN"}), screen.Take());
    // A press now goes to the focused part though the cursor is elsewhere; no click at the release.
    screen.Key(13, false);
    screen.Frame();
    screen.Take();
    screen.Press();
    EXPECT_EQ(Strings{"1 BUTTONDOWN"}, screen.Take());
    screen.Release();
    EXPECT_EQ((Strings{"1 BUTTONUP", "1 FOCUSOUT"}), screen.Take());
}

TEST(GUIButton, SmallerIdWinsTheHitAndDisabledPartsAreSkipped)
{
    GUIBench bench;
    Vexa::CGUIButton low, high;
    low.SetListener(boost::make_shared<RectListener>());
    high.SetListener(boost::make_shared<RectListener>());
    // The larger id is registered first, so the result shows that the id decides and not the order
    // of registration.
    bench.manager.RegistParts(5, high);
    bench.manager.RegistParts(3, low);
    EXPECT_EQ(&low, bench.manager.GetPartsAt(10, 10));
    low.SetEnable(false);
    EXPECT_EQ(&high, bench.manager.GetPartsAt(10, 10));
    bench.MoveTo(10, 10);
    EXPECT_EQ((Strings{"5 MOUSEIN", "5 FOCUSIN"}), bench.Take());
}

TEST(GUICheckButton, HoverSendsEachTransitionTwiceAndAClickToggles)
{
    GUIBench bench;
    Vexa::CGUICheckButton check;
    auto listener = boost::make_shared<ToggleRect<Vexa::CGUICheckButton>>();
    std::vector<std::string> calls;
    listener->calls = &calls;
    check.SetListener(listener);
    bench.manager.RegistParts(7, check);
    bench.MoveTo(500, 500);
    bench.MoveTo(10, 10);
    // The manager's message goes out twice for each transition, while the listener is called once.
    // Radio buttons, tested below, send it once.
    EXPECT_EQ((Strings{"7 MOUSEIN", "7 MOUSEIN", "7 FOCUSIN", "7 FOCUSIN"}), bench.Take());
    EXPECT_EQ(Strings{"listener mousein"}, calls);
    bench.Press();
    EXPECT_EQ(Strings{"7 BUTTONDOWN"}, bench.Take());
    bool checkedAtChange = false;
    // This replaces the bench's own recorder, so it must log the message itself. Reading GetCheck
    // inside the callback proves that the state has already flipped when CHECKCHANGE is sent.
    bench.manager.SetMessageFunction(
        [&](unsigned int id, Vexa::GUIMESSAGE m)
        {
            if (m == Vexa::GUIMESSAGE_CHECKCHANGE)
                checkedAtChange = check.GetCheck();
            bench.log.push_back(GUIBench::Name(id, m));
        });
    bench.Release();
    EXPECT_EQ((Strings{"7 BUTTONUP", "7 CHECKCHANGE"}), bench.Take());
    EXPECT_TRUE(checkedAtChange);

    // A copy shares the listener and is not registered.
    Vexa::CGUICheckButton copy(check);
    EXPECT_EQ(check.GetListener(), copy.GetListener());
    EXPECT_TRUE(copy.GetCheck());
    EXPECT_EQ(nullptr, copy.GetManager());
    EXPECT_EQ(&check, bench.manager.GetParts(7));
}

TEST(GUIRadioButton, ClickSelectsReselectSendsAgainAndSetCheckIsSilent)
{
    GUIBench bench;
    auto group = boost::make_shared<Vexa::CGUIRadioButtonGroup>();
    Vexa::CGUIRadioButton radios[3];
    for (int i = 0; i < 3; ++i)
    {
        radios[i].SetListener(boost::make_shared<ToggleRect<Vexa::CGUIRadioButton>>());
        radios[i].SetGroup(group);
        radios[i].SetPosition({i * 200, 0});
        bench.manager.RegistParts(i, radios[i]);
    }
    // Checking from code sends no message, and it gives the click below an earlier selection to
    // clear.
    radios[2].SetCheck(true);
    EXPECT_TRUE(bench.Take().empty());
    bench.MoveTo(500, 500);
    bench.Take();
    bench.MoveTo(10, 10);
    EXPECT_EQ((Strings{"0 MOUSEIN", "0 FOCUSIN"}), bench.Take());
    bench.Press();
    bench.Release();
    EXPECT_EQ((Strings{"0 BUTTONDOWN", "0 BUTTONUP", "0 RADIOSELECT"}), bench.Take());
    EXPECT_TRUE(radios[0].GetCheck());
    EXPECT_FALSE(radios[1].GetCheck());
    EXPECT_FALSE(radios[2].GetCheck());
    // Clicking the radio that is already selected leaves it checked, yet RADIOSELECT is sent
    // again.
    bench.Press();
    bench.Release();
    EXPECT_EQ((Strings{"0 BUTTONDOWN", "0 BUTTONUP", "0 RADIOSELECT"}), bench.Take());
    EXPECT_TRUE(radios[0].GetCheck());
    // Selecting from code clears the group's previous choice, again without a message.
    radios[1].SetCheck(true);
    EXPECT_FALSE(radios[0].GetCheck());
    EXPECT_TRUE(bench.Take().empty());
}

TEST(GUIRadioButton, AGrowingVectorKeepsItsGroupOnTheLiveElements)
{
    auto group = boost::make_shared<Vexa::CGUIRadioButtonGroup>();
    std::vector<Vexa::CGUIRadioButton> radios;
    for (int i = 0; i < 10; ++i)
    {
        // With no reserve, growth relocates the elements. The group must then list the new
        // addresses in the same order, with no entry left for a destroyed element.
        radios.emplace_back();
        radios.back().SetGroup(group);
    }
    ASSERT_EQ(10u, group->members.size());
    for (std::size_t i = 0; i < radios.size(); ++i)
        EXPECT_EQ(&radios[i], group->members[i]);
    radios.clear();
    EXPECT_TRUE(group->members.empty());
}

TEST(GUIManager, RegistrationFollowsThePartAndTheManager)
{
    // Declared outside the block so that the buttons outlive the bench and its manager.
    std::vector<Vexa::CGUIButton> buttons(1);
    {
        GUIBench bench;
        buttons[0].SetListener(boost::make_shared<RectListener>());
        bench.manager.RegistParts(1, buttons[0]);
        // A second part under the same id replaces the first, which leaves the manager.
        Vexa::CGUIButton second;
        second.SetListener(boost::make_shared<RectListener>());
        bench.manager.RegistParts(1, second);
        EXPECT_EQ(nullptr, buttons[0].GetManager());
        // An id of -1 marks a part that is not registered.
        EXPECT_EQ(-1, buttons[0].GetID());
        EXPECT_EQ(&second, bench.manager.GetParts(1));
        bench.manager.RegistParts(2, buttons[0]);
        // The vector grows: the copies are not registered and the old element leaves on destruction.
        buttons.resize(50);
        EXPECT_EQ(nullptr, bench.manager.GetParts(2));
        for (const auto& b : buttons)
            EXPECT_EQ(nullptr, b.GetManager());
        // Assigning over a registered part keeps that part's own registration.
        second = buttons[0];
        // The source is unregistered, so copying its registration would have left second with no
        // manager and an id of -1.
        EXPECT_EQ(&bench.manager, second.GetManager());
        EXPECT_EQ(1, second.GetID());
        // Left registered when the block ends, to exercise the manager's destructor.
        bench.manager.RegistParts(3, buttons[1]);
    }
    // The manager went first: its parts were detached, and destroying them later is safe.
    EXPECT_EQ(nullptr, buttons[1].GetManager());
    buttons.clear();
}

TEST(GUIManager, TextWaitsForAFocusedPartAndDestroyedManagersClearTheirHandlers)
{
    struct TextPart : Vexa::CGUIButton
    {
        Vexa::mstring got;
        // Appending keeps the text comparable whether it arrives in one call or several.
        void OnCharInput(const Vexa::mstring& text) override { got += text; }
    };
    GUIBench bench;
    TextPart part;
    part.SetListener(boost::make_shared<RectListener>());
    bench.manager.RegistParts(1, part);
    // Calls the handler the manager installed on the keyboard, as a character driver would. The
    // first frame has no focused part, so the text stays queued; after SetFocus the next frame
    // delivers both characters.
    bench.keybord.GetCharCodeFunction()('a');
    bench.keybord.GetCharCodeFunction()('b');
    bench.Frame();
    EXPECT_TRUE(part.got.empty());
    bench.manager.SetFocus(1);
    bench.Frame();
    EXPECT_EQ((Vexa::mstring{'a', 'b'}), part.got);
    {
        Vexa::CGUIManager other;
        // Takes over the handler on the shared keyboard. Once this manager is destroyed the
        // handler is empty; the bench manager's own is not put back.
        other.Initialize(nullptr, &bench.keybord, nullptr);
    }
    EXPECT_TRUE(bench.keybord.GetCharCodeFunction().empty());
}

TEST(GUIManager, SetFocusMinusOneEndsTheCapture)
{
    ButtonScreen screen;
    screen.MoveTo(10, 10);
    screen.Press();
    EXPECT_TRUE(screen.manager.IsCaptured());
    // The mouse button is still down here. Without the capture b receives MOUSEIN and FOCUSIN at
    // once, unlike the held case in MouseSequences, and no BUTTONDOWN because there is no new
    // press.
    screen.manager.SetFocus(-1);
    EXPECT_FALSE(screen.manager.IsCaptured());
    screen.Take();
    screen.MoveTo(210, 10);
    EXPECT_EQ((Strings{"2 MOUSEIN", "2 FOCUSIN"}), screen.Take());
}

} // namespace
