// The slot grid's looks: text widths in the system font, the hit areas, the caret's blink and where the
// comment box asks the input method to show its window.

#include "game/system/look/SlotLooks.h"

#include "support/ScreenTestApp.h"

#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Input/IInputMethodDriver.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace
{
using Vexa::POINT2DI;

// The width is the sum over the first n units: n = 3 gives 8 + 16 + 8 = 32. A count past the end
// (9 of 4 units) gives the whole width of 48, and a negative count gives 0.
TEST(SlotLooks, PrefixWidthCounts8ForASingleByteAnd16ForADoubleByteUnit)
{
    const Vexa::mstring mixed = Vexa::Mstr("aあbい"); // 8, 16, 8, 16
    const struct
    {
        int n;
        int width;
    } cases[] = {{0, 0}, {1, 8}, {2, 24}, {3, 32}, {4, 48}, {9, 48}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TextPrefixWidth(mixed, c.n), c.width) << c.n;
    // A unit of exactly 255 is single, 256 double.
    EXPECT_EQ(TextPrefixWidth(Vexa::mstring{255, 256}, 2), 24);
}

TEST(SlotLooks, HitAreas)
{
    // The radio's points fit a circle of radius 18 with its edge outside: 17 squared is 289 and
    // 12, 12 gives 288, both under 324, while 13, 13 gives 338. A square box would wrongly take
    // 13, 13.
    SaveRadioButtonListener radio(nullptr, {}, {});
    // The slot's area is 96 x 72 about its centre, with the low edges inside and the high edges
    // outside.
    SaveRadioButtonListener2 slot;
    // The comment box is measured from its top left corner and not from its centre: x from 0 to
    // 539, y from 0 to 15.
    SaveFepListener comment;
    const struct
    {
        const char* what;
        bool hit;
        bool actual;
    } cases[] = {
        {"radio centre", true, radio.IsCollision(POINT2DI{0, 0})},
        {"radio 17", true, radio.IsCollision(POINT2DI{17, 0})},
        {"radio 18 is out", false, radio.IsCollision(POINT2DI{18, 0})},
        {"radio diagonal 12, 12", true, radio.IsCollision(POINT2DI{12, 12})},
        {"radio diagonal 13, 13", false, radio.IsCollision(POINT2DI{13, 13})},
        {"slot -48, -36", true, slot.IsCollision(POINT2DI{-48, -36})},
        {"slot 47, 35", true, slot.IsCollision(POINT2DI{47, 35})},
        {"slot 48", false, slot.IsCollision(POINT2DI{48, 0})},
        {"slot -49", false, slot.IsCollision(POINT2DI{-49, 0})},
        {"slot 36", false, slot.IsCollision(POINT2DI{0, 36})},
        {"comment 0, 0", true, comment.IsCollision(POINT2DI{0, 0})},
        {"comment 539, 15", true, comment.IsCollision(POINT2DI{539, 15})},
        {"comment 540", false, comment.IsCollision(POINT2DI{540, 0})},
        {"comment -1", false, comment.IsCollision(POINT2DI{-1, 0})},
        {"comment 16", false, comment.IsCollision(POINT2DI{0, 16})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.hit) << c.what;
}

// The caret follows a count of UpdateFrame calls with a period of 60, shown for the first 30 of
// them. OnFocusIn starts the count again, so the caret is visible as soon as the box is entered.
TEST(SlotLooks, CaretShowsOnFramesZeroTo29OfEvery60AndRestartsOnFocus)
{
    SaveFepListener look;
    std::vector<int> shown;
    for (int frame = 0; frame < 130; ++frame)
    {
        // The caret is read before the update, so the frame number equals the updates made so far
        // and frame 0 tests the initial state.
        if (look.IsCaretShown())
            shown.push_back(frame);
        look.UpdateFrame();
    }
    // 130 frames hold two full periods and ten frames of a third: 0 to 29, 60 to 89 and 120 to
    // 129.
    ASSERT_EQ(shown.size(), 30u + 30u + 10u);
    EXPECT_EQ(shown[29], 29);
    EXPECT_EQ(shown[30], 60);
    EXPECT_EQ(shown[60], 120);
    EXPECT_EQ(look.m_PeriodCount, 2);
    // 130 + 40 = 170 updates, which is 50 into the third period and so in its hidden half. The
    // restart on focus can then be told from a caret that was showing anyway.
    for (int i = 0; i < 40; ++i)
        look.UpdateFrame();
    EXPECT_FALSE(look.IsCaretShown());
    look.OnFocusIn();
    EXPECT_TRUE(look.IsCaretShown());
}

// An input method that reports a fixed composition and records where it is asked to show its window.
class FakeIme : public Vexa::IInputMethodDriver
{
public:
    void Open() override { open = true; }
    void Close() override { open = false; }
    bool IsOpen() override { return open; }
    // Follows from the text, so a test that sets composition needs no second flag.
    bool IsComposing() override { return !composition.empty(); }
    int GetClauseEnd() override { return 0; }
    // Counts its calls, which lets a test tell whether Draw read the composition at all.
    int GetCursorPos() override
    {
        ++cursorAsked;
        return cursor;
    }
    int GetCandidateCount() override { return 0; }
    int GetCandidateSelect() override { return 0; }
    Vexa::mstring GetCandidateString(int) override { return {}; }
    Vexa::mstring GetCompositionString() override { return composition; }
    void SetResultFunction(const boost::function<void(const Vexa::mstring&)>&) override {}
    // Keeps every request in order, so a test can check both how many were made and where they
    // pointed.
    void SetInputRect(int x, int y, int w, int h) override { rects.push_back({x, y, w, h}); }

    bool open = false;
    Vexa::mstring composition;
    int cursor = 0;
    int cursorAsked = 0;
    std::vector<std::array<int, 4>> rects;
};

// Draw is what sends the position, so the same call is made without focus, with focus and a closed
// input method, and with an open one that is composing.
TEST(SlotLooks, TheCommentBoxPlacesTheInputMethodAtItsCaretOnlyWhileFocused)
{
    vexatest::ScreenTestApp app;
    const auto ime = boost::make_shared<FakeIme>();
    Vexa::IMEINFO info{ime, {}};
    SaveFepListener look;
    Vexa::CGUITextBox::DRAWINFO draw;
    draw.text = Vexa::Mstr("ab漢字");
    draw.cursor = 3; // after "ab漢": 8 + 8 + 16
    // The draw record holds a plain pointer to info, so info must outlive the Draw calls.
    draw.ime = &info;

    look.Draw(POINT2DI{164, 483}, app.m_Graphic, draw);
    EXPECT_TRUE(ime->rects.empty());

    look.OnFocusIn();
    look.Draw(POINT2DI{164, 483}, app.m_Graphic, draw);
    ASSERT_EQ(ime->rects.size(), 1u);
    // The caret's x is the box's left edge plus the prefix width, 164 + 32 = 196. The rectangle is
    // 8 wide and 16 high.
    EXPECT_EQ(ime->rects[0], (std::array<int, 4>{164 + 32, 483, 8, 16}));
    EXPECT_EQ(ime->cursorAsked, 0); // closed: the caret blinks, the composition is not read

    ime->open = true;
    ime->composition = Vexa::Mstr("かな");
    ime->cursor = 1;
    look.Draw(POINT2DI{164, 483}, app.m_Graphic, draw);
    EXPECT_EQ(ime->cursorAsked, 1);
}
} // namespace
