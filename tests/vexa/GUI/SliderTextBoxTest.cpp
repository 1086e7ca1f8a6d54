/*
 * Drives a slider and a text box through a GUI bench and checks their values, texts and change
 * messages. Each screen registers one part under a number, and that number opens the message text,
 * as in "1 SLIDERCHANGE". Take hands over the messages gathered so far and empties the store, so a
 * test calls it before a step to drop older messages and after it to see that step's own. The
 * slider gets its geometry and hit tests from a listener, which also records where the knob was
 * drawn.
 */
#include "GUITestBench.h"

#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/GUI/CGUISliderVH.h"
#include "vexa/GUI/CGUITextBox.h"

#include <gtest/gtest.h>

namespace
{
using vexatest::GUIBench;
using Strings = std::vector<std::string>;

// Bar 10 to 210 along x (20 high); knob 10 x 20 at its offset.
struct BarListener : Vexa::IGUISlider::Listener
{
    int offset = 10, length = 200;
    Vexa::POINT2DI drawnKnob;
    bool IsCollisionBar(const Vexa::POINT2DI& p) override { return Vexa::IsPointInRect({10, 0, 200, 20}, p); }
    bool IsCollisionButton(const Vexa::POINT2DI& p) override
    {
        // The rectangle spans -5 to 5 in x, so the point counts from the knob's own place, which
        // is the middle of its width.
        return Vexa::IsPointInRect({-5, 0, 10, 20}, p);
    }
    void Draw(const Vexa::POINT2DI&, const Vexa::POINT2DI& knob, Vexa::CGraphic&) override
    {
        drawnKnob = knob;
    }
    int GetBarOffset() override { return offset; }
    int GetBarLength() override { return length; }
};

struct SliderScreen : GUIBench
{
    Vexa::CGUISliderVH slider;
    boost::shared_ptr<BarListener> listener = boost::make_shared<BarListener>();
    SliderScreen()
    {
        slider.SetListener(listener);
        slider.SetDirection(Vexa::CGUISliderVH::DIRECTION_HORIZONTAL);
        slider.SetRange(100);
        manager.RegistParts(1, slider);
    }
};

// The cases fit (x - 10) * 100 / 200 plus one half, cut toward zero: 11 gives 0.5 + 0.5 = 1, and 0
// gives -5 + 0.5 = -4.5, so -4. CalcValue can thus leave the range; SetValue is what holds -4 at
// 0.
TEST(GUISlider, ValueOfAPointAndPlaceOfTheKnob)
{
    SliderScreen s;
    const std::pair<int, int> cases[] = {{10, 0}, {110, 50}, {210, 100}, {0, -4}, {11, 1}, {13, 2}};
    for (const auto& [x, value] : cases)
        EXPECT_EQ(value, s.slider.CalcValue({x, 0})) << "x " << x;
    s.slider.SetValue(-4);
    EXPECT_EQ(0, s.slider.GetValue());
    s.slider.SetValue(50);
    s.manager.Draw(vexatest::NoGraphic());
    EXPECT_EQ(110, s.listener->drawnKnob.x);
    EXPECT_EQ(0, s.listener->drawnKnob.y);
}

TEST(GUISlider, KeysStopAtTheEndsWithoutNotifications)
{
    SliderScreen s;
    s.Take();
    s.slider.OnKeyDown(37);
    EXPECT_TRUE(s.Take().empty());
    s.slider.OnKeyDown(39);
    EXPECT_EQ(Strings{"1 SLIDERCHANGE"}, s.Take());
    s.slider.OnKeyDown(38); // a vertical key on a horizontal slider
    EXPECT_EQ(1, s.slider.GetValue());
    s.slider.SetValue(100);
    // Drops what SetValue may have posted, so that the next check sees the key alone.
    s.Take();
    s.slider.OnKeyDown(39);
    EXPECT_TRUE(s.Take().empty());
}

TEST(GUISlider, PressOnTheBarJumpsThenDragsUntilTheRelease)
{
    SliderScreen s;
    // At value 0 the knob is at x 10, so x 110 hits the bar and not the knob.
    s.MoveTo(110, 5);
    s.Take();
    s.Press();
    EXPECT_EQ(Strings{"1 SLIDERCHANGE"}, s.Take());
    EXPECT_EQ(50, s.slider.GetValue());
    EXPECT_TRUE(s.slider.IsDragging());
    s.MoveTo(400, 300); // far off: still inside while dragging, value at the end
    // x 400 works out at 195, which is held to the end of the range, 100.
    EXPECT_EQ(Strings{"1 SLIDERCHANGE"}, s.Take());
    EXPECT_EQ(100, s.slider.GetValue());
    s.Release();
    EXPECT_FALSE(s.slider.IsDragging());
}

TEST(GUISlider, DegenerateSettingsNeverDivideByZero)
{
    Vexa::CGUISliderVH slider;
    auto listener = boost::make_shared<BarListener>();
    listener->length = 0;
    slider.SetListener(listener);
    slider.SetRange(0);
    EXPECT_EQ(1, slider.GetRange());
    slider.SetDirection(Vexa::CGUISliderVH::DIRECTION_HORIZONTAL);
    // The result is not checked: the call only has to return although the bar's length is 0.
    slider.CalcValue({100, 0});
    slider.SetMinimum(5);
    slider.SetRange(10);
    // The minimum is part of the value a point gives.
    EXPECT_EQ(5, slider.CalcValue({10, 0}));
}

struct TextScreen : GUIBench
{
    Vexa::CGUITextBox box;
    TextScreen()
    {
        box.SetMaxLength(10);
        manager.RegistParts(4, box);
        Take();
    }
    Vexa::mstring Type(const char* utf8)
    {
        box.OnCharInput(Vexa::Mstr(utf8));
        return box.GetText();
    }
};

// The limit counts Shift_JIS bytes, two for each kana, so five fill it. The sixth is inserted,
// announced and then cut off again, which also brings the cursor back to 5.
TEST(GUITextBox, TypingAgainstTheByteLimit)
{
    TextScreen t;
    for (int i = 0; i < 5; ++i)
        t.Type("あ");
    EXPECT_EQ(10, Vexa::String::GetSJISLength(t.box.GetText()));
    t.Take();
    Vexa::mstring seenAtChange;
    t.manager.SetMessageFunction([&](unsigned int, Vexa::GUIMESSAGE) { seenAtChange = t.box.GetText(); });
    t.Type("い");
    EXPECT_EQ(6u, seenAtChange.size()); // the handler sees the text before the cut
    EXPECT_EQ(Vexa::Mstr("あああああ"), t.box.GetText());
    EXPECT_EQ(5, t.box.GetCursor());

    // Nine digits and a kana make 11 bytes. A cut at byte 10 would split the kana, so it goes as a
    // whole and 9 bytes stay.
    TextScreen u;
    u.box.SetText(Vexa::Mstr("123456789う"));
    u.box.TruncateText();
    EXPECT_EQ(Vexa::Mstr("123456789"), u.box.GetText());
}

TEST(GUITextBox, ControlCodesAndEditingKeys)
{
    TextScreen t;
    t.Type("ab");
    t.Take();
    struct Case
    {
        Vexa::mstring input;
        const char* expected;
        std::size_t messages;
    };
    const Case cases[] = {
        {{13}, "ab", 0},
        {{27}, "ab", 0},
        {{8}, "a", 1},
        {{'x', 13, 'y', 9, 10, 27, 1, 127}, "axy", 1}, // control codes inside longer text
        {{8, 8, 8, 8}, "", 1},
        {{8}, "", 0}, // at the start: nothing
    };
    // The cases share one box and build on each other, so their order matters. One input posts at
    // most one message: four backspaces on "axy" empty it with a single change.
    for (const Case& c : cases)
    {
        t.box.OnCharInput(c.input);
        EXPECT_EQ(Vexa::Mstr(c.expected), t.box.GetText()) << c.expected;
        EXPECT_EQ(c.messages, t.Take().size()) << c.expected;
    }
    t.Type("abc");
    t.Take();
    t.box.OnKeyDown(46); // delete at the end: nothing
    EXPECT_TRUE(t.Take().empty());
    t.box.OnKeyDown(37);
    // The cursor has moved from 3 to 2, so this removes the "c" after it; the one message below
    // shows that the move itself posted none.
    t.box.OnKeyDown(46);
    EXPECT_EQ(Vexa::Mstr("ab"), t.box.GetText());
    EXPECT_EQ(1u, t.Take().size());
    // A cursor set past the end inserts at the end.
    t.box.SetCursor(40);
    t.Type("z");
    EXPECT_EQ(Vexa::Mstr("abz"), t.box.GetText());
}

TEST(GUITextBox, ImeResultInOneStepAndShorterLimit)
{
    TextScreen t;
    t.box.OnCharInput(Vexa::Mstr("日本語"));
    EXPECT_EQ(Vexa::Mstr("日本語"), t.box.GetText());
    EXPECT_EQ(3, t.box.GetCursor());
    EXPECT_EQ(1u, t.Take().size());
    // The new limit applies at once: 6 bytes shrink to 4, and the cursor follows from 3 to 2.
    t.box.SetMaxLength(4);
    EXPECT_EQ(Vexa::Mstr("日本"), t.box.GetText());
    EXPECT_EQ(2, t.box.GetCursor());
    EXPECT_EQ(Strings{"4 TEXTBOXCHANGE"}, t.Take());
}

} // namespace
