/*
 * Checks a text window from the text it is given to the quads it draws. SetText cuts marked-up
 * text into pieces and extends the reveal counter, Update advances that counter by a frame, and
 * MakeTextDraws turns pieces, layout and counter into positioned strings with a count of
 * characters to show. Much of the arithmetic rests on the default cells, 16 by 32 for text and 6
 * by 12 for ruby, where a double-byte character takes two cells, and on a default speed of 10
 * frames per character. Other tests cover the window's buttons, its fonts, and the saved form,
 * which must survive a load and a second save unchanged.
 */
#include "UITestBench.h"

#include "game/adv/ui/CTextWindow.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Graphic/Vertex2D.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <gtest/gtest.h>

using namespace Vexa;
using uitest::A;
using uitest::Bytes;
using uitest::SJIS;

namespace
{
// "漢" and "かん" in Shift-JIS.
const char KAN[] = "8A BF";
const char KANA[] = "82 A9 82 F1";

// The bench is declared before the window because the window is given addresses inside it: members
// are built in this order and destroyed in reverse.
struct TextWindowTest : ::testing::Test
{
    uitest::Bench bench;
    CTextWindow window;

    TextWindowTest()
    {
        window.Initialize(&bench.g.graphic, &bench.mouse, &bench.keybord);
        // The block of text is centred on this point, so the expected coordinates below are
        // offsets from (400, 534).
        window.m_CenterX = 400;
        window.m_CenterY = 534;
    }

    // Pieces as "text|ruby" lines in Shift-JIS, a line break shown as "<LF>".
    std::vector<std::string> Pieces() const
    {
        std::vector<std::string> out;
        for (const auto& p : window.GetPieces())
        {
            const std::string text = Bytes(p.text) == "\n" ? "<LF>" : Bytes(p.text);
            out.push_back(text + "|" + Bytes(p.ruby));
        }
        return out;
    }

    // The visible count after each Update.
    std::vector<int> Reveal(int frames)
    {
        // The count is read after Update, so entry i belongs to a counter that has advanced i + 1
        // times.
        std::vector<int> counts;
        for (int i = 0; i < frames; ++i)
        {
            bench.Input();
            window.Update();
            counts.push_back(window.GetVisibleCount());
        }
        return counts;
    }

    void Page(const mstring& text) { uitest::SetPage(window, text); }
};

using Lines = std::vector<std::string>;
} // namespace

TEST_F(TextWindowTest, SetTextCutsPiecesAtLineFeedsAndRubyGroups)
{
    struct Case
    {
        mstring text;
        Lines pieces;
    };
    // Braces open a group and the backslash splits its base from its ruby; a run of backslashes
    // counts as one separator. Outside a group a backslash or closing brace is plain text. Tabs
    // and carriage returns are dropped outside a group but kept inside one. A group still open at
    // the end of the text is closed there, with or without a ruby.
    const Case cases[] = {
        // The accumulator closes at a line feed, then the break follows.
        {A("PQ\nRS"), {"PQ|", "<LF>|", "RS|"}},
        // A line feed with nothing before it still closes an (empty) piece.
        {A("\nR"), {"|", "<LF>|", "R|"}},
        {A("{\\ab}"), {"|ab"}},
        {A("x{AB\\\\\\cd}y"), {"x|", "AB|cd", "y|"}},
        {A("A\tB\rC"), {"ABC|"}},
        {A("{A\tB\\r\rs}"), {"A\tB|r\rs"}},
        {A("a\\b}c"), {"a\\b}c|"}},
        {A("x{ab\\cd"), {"x|", "ab|cd"}},
        {A("x{ab"), {"x|", "ab|"}},
        {A(""), {}},
    };
    for (const Case& c : cases)
    {
        // SetText appends to the pieces already in the window, so each case needs an empty one.
        window.Clear();
        window.SetText(c.text);
        EXPECT_EQ(Pieces(), c.pieces) << Bytes(c.text);
    }
}

TEST_F(TextWindowTest, RevealCounterCoversEveryUnitOfTheWindow)
{
    window.SetText(A("PQ\nRS"));
    EXPECT_EQ(window.m_TextLength.start, 1);
    // The counter runs from 1 to 1 plus the number of units. "PQ", the break and "RS" make 5
    // units, so it ends at 6, and its length is 5 units * 10 frames.
    EXPECT_EQ(window.m_TextLength.end, 6);
    EXPECT_EQ(window.m_TextLength.step, 50);
    EXPECT_EQ(window.m_TextLength.nowstep, 0);
    window.m_Speed = 3;
    window.SetText(A("{T\\uv}"));
    EXPECT_EQ(window.m_TextLength.end, 7);
    // The whole window is counted again at the new speed, not just the added text: 5 + 1 units * 3
    // frames = 18. The ruby "uv" adds nothing to the count.
    EXPECT_EQ(window.m_TextLength.step, 18);
}

TEST_F(TextWindowTest, PieceWidthCountsTwoCellsFromUnit255)
{
    // The values sit on both sides of the limit: 'a' and 254 take one cell each, 255 and the
    // double-byte character two each, which makes 6 cells * 16 = 96 pixels.
    window.SetText(vexatest::Units({'a', 254, 255, 0x8ABF}));
    ASSERT_EQ(window.GetPieces().size(), 1u);
    EXPECT_EQ(window.GetPieces()[0].drawWidth, (1 + 1 + 2 + 2) * 16);
    EXPECT_EQ(window.GetPieces()[0].drawHeight, 32);
    window.Clear();
    window.SetText(A("{a\\b}"));
    EXPECT_EQ(window.GetPieces()[0].drawHeight, 32 + 12);
}

TEST_F(TextWindowTest, RubyIsCentredOverItsBaseAndRaisesTheLine)
{
    Page(A("{") + SJIS(KAN) + A("\\") + SJIS(KANA) + A("}"));
    ASSERT_EQ(window.GetPieces().size(), 1u);
    EXPECT_EQ(window.GetPieces()[0].drawWidth, 32);
    EXPECT_EQ(window.GetLineHeights(), (std::vector<int>{44}));
    // The block is 32 x 44 centred on (400, 534).
    EXPECT_EQ(window.GetTextX(), 384);
    EXPECT_EQ(window.GetTextY(), 512);
    // Puts the counter at its end, so that the draws carry the full counts without running the
    // frames.
    window.m_TextLength.nowstep = window.m_TextLength.step;
    const auto draws = window.MakeTextDraws();
    ASSERT_EQ(draws.size(), 2u);
    // Text on the line's bottom; the 4-byte ruby (24 pixels) centred over 32 pixels, above it.
    EXPECT_EQ(draws[0].position.x, 384);
    EXPECT_EQ(draws[0].position.y, 512 + 44 - 32);
    // The last piece is the one the reveal stops in: drawn with the count of what is left.
    EXPECT_EQ(draws[0].count, 1);
    EXPECT_EQ(draws[1].count, 2);
    EXPECT_EQ(draws[1].position.x, 384 + 4);
    EXPECT_EQ(draws[1].position.y, 512 + 44 - 32 - 12);
    EXPECT_EQ(Bytes(draws[1].text), vexatest::Hex(KANA));
}

TEST_F(TextWindowTest, OneDoubleByteRubyIsCentredOverItsThirtyTwoPixels)
{
    Page(A("{") + SJIS(KAN) + A("\\") + SJIS("82 A9") + A("}"));
    window.m_TextLength.nowstep = window.m_TextLength.step;
    const auto draws = window.MakeTextDraws();
    ASSERT_EQ(draws.size(), 2u);
    // One double-byte ruby character is two cells of 6 pixels, so 12 pixels over a base of 32
    // leave 10 on each side. Counting it as a single cell would give 13.
    EXPECT_EQ(draws[1].position.x - draws[0].position.x, (32 - 12) / 2);
}

TEST_F(TextWindowTest, LayoutCentresTheBlockWithTheNameAndLinesOfTheirOwnHeight)
{
    window.m_Name = A("Nm");
    // Line 1: "ab" plus a ruby group (64 + 12 high... 32 + 12); line 2: "abcdef" (96 wide).
    Page(A("ab{c\\x}\nabcdef\r"));
    // Each line is as high as its highest piece: the ruby group lifts the first line to 44, the
    // second stays at 32. The carriage return in the text adds no width.
    EXPECT_EQ(window.GetLineHeights(), (std::vector<int>{44, 32}));
    // Block width 96 + name 32 = 128, height 76.
    EXPECT_EQ(window.GetTextX(), 400 - 64);
    EXPECT_EQ(window.GetTextY(), 534 - 38);
    window.m_TextLength.nowstep = window.m_TextLength.step;
    const auto draws = window.MakeTextDraws();
    // The six draws are the name, "ab", "c", its ruby "x", an empty piece and "abcdef". The line
    // break is a piece too but yields no draw.
    ASSERT_EQ(draws.size(), 6u);
    // The name on the first line's bottom; every line indented by its width.
    EXPECT_EQ(Bytes(draws[0].text), "Nm");
    EXPECT_EQ(draws[0].position.x, 336);
    EXPECT_EQ(draws[0].position.y, 496 + 44 - 32);
    EXPECT_EQ(Bytes(draws[1].text), "ab");
    EXPECT_EQ(draws[1].position.x, 368);
    EXPECT_EQ(draws[1].position.y, 496 + 12);
    EXPECT_EQ(Bytes(draws[2].text), "c");
    // The text starts at 336 + 32 = 368, past the name, and "ab" takes another 32. The ruby is 6
    // pixels wide over a base of 16, so it starts 5 further right.
    EXPECT_EQ(draws[2].position.x, 400);
    EXPECT_EQ(Bytes(draws[3].text), "x");
    EXPECT_EQ(draws[3].position.x, 400 + (16 - 6) / 2);
    EXPECT_EQ(draws[3].position.y, 496);
    // The empty piece before the break, then the second line.
    EXPECT_EQ(Bytes(draws[4].text), "");
    EXPECT_EQ(Bytes(draws[5].text), "abcdef");
    EXPECT_EQ(draws[5].position.x, 368);
    EXPECT_EQ(draws[5].position.y, 496 + 44);
}

// The block is 21 by 9 pixels around the origin. Halving gives 10 and 4, hence -10 and -4;
// rounding the negative coordinates down instead would give -11 and -5 and move the text by a
// pixel.
TEST_F(TextWindowTest, OddBlockHalvesTruncateTowardZero)
{
    window.SetTextFont(7, 9);
    window.m_CenterX = 0;
    window.m_CenterY = 0;
    Page(A("abc"));
    EXPECT_EQ(window.GetTextX(), -10);
    EXPECT_EQ(window.GetTextY(), -4);
}

TEST_F(TextWindowTest, RevealShowsOneCharacterFirstAndOneMoreEverySpeedFrames)
{
    Page(A("PQ\nRS"));
    // Speed 10, total 5: the break holds the last character back for 10 frames.
    std::vector<int> counts = Reveal(51);
    // The count is 1 + 5 * nowstep / 50 in whole numbers, held at the 5 units there are. Frame 8
    // has nowstep 9 and still shows 1, frame 9 has nowstep 10 and shows 2. The break counts as a
    // unit, so at frame 19 the count of 3 means "PQ" and the break. At frame 49 the formula would
    // reach 6, and the limit keeps it at 5.
    const int at[] = {0, 8, 9, 10, 19, 29, 39, 48, 49, 50};
    const int expected[] = {1, 1, 2, 2, 3, 4, 5, 5, 5, 5};
    for (std::size_t i = 0; i < std::size(at); ++i)
        EXPECT_EQ(counts[static_cast<std::size_t>(at[i])], expected[i]) << "frame " << at[i];
    EXPECT_TRUE(window.m_TextLength.IsEnd());
}

TEST_F(TextWindowTest, ShownCountsFrameByFrameWithASecondTextOnThePage)
{
    struct Step
    {
        int speed;
        int framesBefore;
        int shownAtSecond;
        int framesAfter;
        std::vector<int> countsAfter;
    };
    // The second text lengthens the counter but leaves nowstep alone. At speed 1, nowstep 2 of 4
    // gives 1 + 4 * 2 / 4 = 3, so "c" shows at once. At speed 10, nowstep 15 of 40 gives 2, and
    // the next characters come at nowstep 20 and 30, which are the fifth and fifteenth entries.
    const Step steps[] = {
        // Speed 1: one character a frame; "ab" fully shown, "cd" continues from there.
        {1, 2, 3, 4, {4, 4, 4, 4}},
        // Speed 10: after 15 frames 2 characters; the second text continues without restarting.
        {10, 15, 2, 25, {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
    };
    for (const Step& s : steps)
    {
        window.Clear();
        window.m_Speed = s.speed;
        window.SetText(A("ab"));
        Reveal(s.framesBefore);
        window.SetText(A("cd"));
        EXPECT_EQ(window.GetVisibleCount(), s.shownAtSecond) << "speed " << s.speed;
        EXPECT_EQ(Reveal(s.framesAfter), s.countsAfter) << "speed " << s.speed;
    }
}

TEST_F(TextWindowTest, PartlyShownPieceShowsItsShareOfTheRuby)
{
    Page(A("{abcd\\wxyz}"));
    // With 4 units at speed 10 the counter is 40 long, so 1 + 4 * 20 / 40 = 3.
    window.m_TextLength.nowstep = 20; // 3 characters
    auto draws = window.MakeTextDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].count, 3);
    EXPECT_EQ(draws[1].count, 3);
    Page(A("{abcd\\wx}"));
    window.m_TextLength.nowstep = 20;
    draws = window.MakeTextDraws();
    // The ruby's share is rounded down: 3 of 4 base characters with a ruby of 2 gives 3 * 2 / 4 =
    // 1.
    EXPECT_EQ(draws[1].count, 1);
}

// A base without characters has no share to work out, and dividing by its length would fail. The
// ruby is therefore shown whole, although the visible count is 0.
TEST_F(TextWindowTest, EmptyBaseShowsItsWholeRuby)
{
    Page(A("{\\abc}"));
    EXPECT_EQ(window.GetVisibleCount(), 0);
    const auto draws = window.MakeTextDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].count, 0);
    EXPECT_EQ(draws[1].count, 3);
}

TEST_F(TextWindowTest, ShownCountNeverBecomesNegative)
{
    Page(A("ab"));
    // A damaged counter (from a save) with a start below 1.
    window.m_TextLength.start = -5;
    window.m_TextLength.nowstep = 0;
    const auto draws = window.MakeTextDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].count, 0);
}

TEST_F(TextWindowTest, HugeSpeedCapsTheRevealStep)
{
    // Six characters at this speed exceed the range of int, so the product has to be limited to
    // INT_MAX. An overflow could turn the step or the waiting time negative.
    window.m_Speed = INT_MAX / 2;
    window.SetText(A("abcdef"));
    EXPECT_EQ(window.m_TextLength.step, INT_MAX);
    EXPECT_GT(window.m_AutoWait, 0);
}

TEST_F(TextWindowTest, AutoWaitCountsTheWholeGivenTextAndIsReplaced)
{
    window.m_AutoWaitPerChar = 5;
    window.SetText(A("{ab\\cd}\ne"));
    // The wait counts the raw text with its markup: both braces, the backslash, the ruby and the
    // line feed make 9 characters. The 15 for each equals the default speed of 10 plus the 5 set
    // above.
    EXPECT_EQ(window.m_AutoWait, 15 * 9);
    bench.Input();
    window.Update();
    EXPECT_EQ(window.m_AutoWait, 15 * 9 - 1);
    window.SetText(A("x"));
    // The wait is set from the newest text alone and does not add up, unlike the reveal counter,
    // which covers the whole window.
    EXPECT_EQ(window.m_AutoWait, 15);
}

// Without pieces Update leaves both the pending command and the wait as they are. With a piece it
// resets the command to 0 and takes one frame off the wait, so a command has to be read before the
// next Update.
TEST_F(TextWindowTest, EmptyWindowIgnoresUpdate)
{
    window.m_Command = 4;
    window.m_AutoWait = 7;
    bench.Input();
    window.Update();
    EXPECT_EQ(window.m_Command, 4);
    EXPECT_EQ(window.m_AutoWait, 7);
    window.SetText(A("a"));
    window.m_AutoWait = 7;
    window.Update();
    EXPECT_EQ(window.m_Command, 0);
    EXPECT_EQ(window.m_AutoWait, 6);
}

TEST_F(TextWindowTest, TextAndCaption)
{
    window.m_Name = A("P");
    window.SetText(A("Q\n") + SJIS("81 40") + A("{R\\r}"));
    // GetText keeps the line feed and the double-byte space, and leaves out the name and the ruby.
    // The caption puts the name first and drops the line feed and that space.
    EXPECT_EQ(Bytes(window.GetText()), "Q\n" + vexatest::Hex("81 40") + "R");
    EXPECT_EQ(Bytes(window.GetCaptionText()), "PQR");
    EXPECT_EQ(Bytes(window.GetName()), "P");
}

TEST_F(TextWindowTest, ButtonClickSetsThePendingCommandOnlyWithTheFirstWindowType)
{
    window.SetText(A("a"));
    for (int type : {1, 2})
    {
        window.SetWindowType(type);
        for (int id = 0; id < CTextWindow::BUTTON_COUNT; ++id)
        {
            // Buttons stand 23 pixels apart and their boxes are 24 wide, so the pixel at x + 11
            // also belongs to the next button's box. The expected command id + 1 shows that the
            // lower button wins there.
            const int x = 613 + 23 * id;
            bench.Move(x + 11, 470 - 12);
            bench.Input();
            window.Update();
            EXPECT_EQ(window.IsMouseOver(), type == 1) << id;
            // A click needs an Update with the button down and another with it up, and the command
            // is read right after the second one.
            bench.mouseDriver->left = true;
            bench.Input();
            window.Update();
            bench.mouseDriver->left = false;
            bench.Input();
            window.Update();
            EXPECT_EQ(window.m_Command, type == 1 ? id + 1 : 0) << "type " << type << " button " << id;
            // Moves the pointer off the buttons so that the next round begins without a focus.
            bench.Move(0, 0);
            bench.Input();
            window.Update();
        }
    }
    EXPECT_EQ(Bytes(window.GetWindowPicture().GetFileName()), "system\\adv\\window02.png");
}

TEST_F(TextWindowTest, ButtonHitBoxIsTheTwentyFourPixelCell)
{
    window.SetText(A("a"));
    struct Case
    {
        int dx, dy;
        bool over;
    };
    // Around the last button, whose right neighbour is none (neighbouring boxes overlap by one pixel).
    const Case cases[] = {{-12, -12, true}, {11, 11, true}, {12, 0, false}, {0, 12, false}, {0, -13, false}};
    // The box runs from -12 to 11 around the centre in both directions; 12 and -13 are already
    // outside. Each case first leaves the buttons, so that a stale focus cannot pass for a hit.
    for (const Case& c : cases)
    {
        bench.Move(0, 0);
        bench.Input();
        window.Update();
        bench.Move(774 + c.dx, 470 + c.dy);
        bench.Input();
        window.Update();
        EXPECT_EQ(window.IsMouseOver(), c.over) << c.dx << "," << c.dy;
    }
    window.m_IsButtonActive = false;
    EXPECT_FALSE(window.IsMouseOver());
}

TEST_F(TextWindowTest, OtherWindowTypesReleaseThePicture)
{
    // Type 0 is kept as the window's type and simply has no picture, which other tests use to draw
    // the text alone.
    window.SetWindowType(0);
    EXPECT_TRUE(window.GetWindowPicture().GetFileName().empty());
    EXPECT_EQ(window.GetWindowType(), 0);
}

TEST_F(TextWindowTest, FontFaceRecreatesEveryFont)
{
    // Each piece keeps the font size that was current when its text was set, so the two sizes must
    // still differ after the face changes.
    window.SetTextFont(10, 20);
    window.SetText(A("a"));
    window.SetTextFont(12, 24);
    window.SetText(A("b"));
    const mstring face = Mstr("ＭＳ 明朝");
    window.SetFontFace(face);
    EXPECT_EQ(window.GetFontFace(), face);
    for (const auto* font : {&window.GetTextFont(), &window.GetRubyFont(), &window.GetNameFont()})
        EXPECT_EQ((*font)->GetName(), face);
    ASSERT_EQ(window.GetPieces().size(), 2u);
    EXPECT_EQ(window.GetPieces()[0].textFont->GetSize().w, 10);
    EXPECT_EQ(window.GetPieces()[1].textFont->GetSize().h, 24);
    for (const auto& p : window.GetPieces())
    {
        EXPECT_EQ(p.textFont->GetName(), face);
        EXPECT_EQ(p.rubyFont->GetName(), face);
        // The ruby fonts are rebuilt with the new face too, and their cell stays at 6 by 12
        // whatever the text size.
        EXPECT_EQ(p.rubyFont->GetSize().w, 6);
        EXPECT_EQ(p.rubyFont->GetSize().h, 12);
    }
}

TEST_F(TextWindowTest, FontCellsOutOfRangeFallBackWithAWarning)
{
    vexatest::CapturedWarnings warnings;
    struct Case
    {
        int w, h, gotW, gotH;
    };
    // Width and height are each valid from 1 to 128. If either is out of range both fall back to
    // 16 by 32: width 0 also discards its valid height. Only the three bad rows warn, one warning
    // each.
    const Case cases[] = {{1, 128, 1, 128}, {0, 32, 16, 32}, {16, 129, 16, 32}, {-3, -3, 16, 32}};
    for (const Case& c : cases)
    {
        window.SetTextFont(c.w, c.h);
        EXPECT_EQ(window.GetTextFont()->GetSize().w, c.gotW);
        EXPECT_EQ(window.GetTextFont()->GetSize().h, c.gotH);
    }
    EXPECT_EQ(warnings.Lines().size(), 3u);
}

TEST_F(TextWindowTest, MissingLineHeightsReuseTheLastOne)
{
    // Three lines but one height, as a damaged save may hold.
    window.SetText(A("a\nb\nc"));
    // Laying out a single run replaces the list of line heights with one entry, while the window
    // keeps its pieces for three lines.
    std::vector<CTextWindow::TEXTDATA> runs(1);
    runs[0].textFont = window.GetTextFont();
    runs[0].text = A("a");
    window.CalcLayout(nullptr, mstring(), runs);
    ASSERT_EQ(window.GetLineHeights().size(), 1u);
    window.m_TextLength.nowstep = window.m_TextLength.step;
    const auto draws = window.MakeTextDraws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(Bytes(draws[2].text), "c");
    // The second and third line have no height of their own and advance by the last known one, 32.
    // Reading past the end of the list would be undefined.
    EXPECT_EQ(draws[2].position.y - draws[1].position.y, 32);
    EXPECT_EQ(draws[1].position.y - draws[0].position.y, 32);
}

TEST_F(TextWindowTest, SaveWritesTheKeysInOrderAndLoadRestoresByteForByte)
{
    window.m_Name = SJIS("96 BC");
    window.m_Speed = 3;
    window.SetNameFont(14, 28);
    Page(A("ab\n{") + SJIS(KAN) + A("\\") + SJIS(KANA) + A("}"));
    // Stops in the middle of the reveal, so the round trip has to carry a partly shown text: 1 + 4
    // * 7 / 12 = 3 of 4 units.
    window.m_TextLength.nowstep = 7;
    const std::string saved = uitest::SaveElement("textwindow", [&](CXMLWriter& w) { window.Save(w); });
    const std::string body = saved.substr(saved.find("<textwindow>"));
    // The comparison is exact, so key names, their spelling and their order are fixed by it. The
    // derived values are end 1 + 4 units = 5, step 4 * 3 = 12, x = 400 - (28 + 32) / 2 = 370 with
    // a name 28 pixels wide, and y = 534 - (32 + 44) / 2 = 496.
    const std::string expected = "<textwindow>"
                                 "<windowfilename>system\\adv\\window01.png</windowfilename>\n"
                                 "<textfontw>16</textfontw>\n<textfonth>32</textfonth>\n"
                                 "<namefontw>14</namefontw>\n<namefonth>28</namefonth>\n"
                                 "<name>" +
                                 vexatest::Hex("96 BC") +
                                 "</name>\n"
                                 "<textlengthstart>1</textlengthstart>\n<textlengtend>5</textlengtend>\n"
                                 "<textlengtstep>12</textlengtstep>\n<textlengtnowstep>7</textlengtnowstep>\n"
                                 "<drawtextposx>370</drawtextposx>\n<drawtextposy>496</drawtextposy>\n"
                                 "<textspeed>3</textspeed>\n"
                                 "<drawcenterx>400</drawcenterx>\n<drawcentery>534</drawcentery>\n"
                                 "<windowtype>1</windowtype>\n"
                                 "<drawtextheight>32</drawtextheight>\n<drawtextheight>44</drawtextheight>\n"
                                 "<textdata><textfontw>16</textfontw>\n<textfonth>32</textfonth>\n"
                                 "<text>ab</text>\n<draww>32</draww>\n<drawh>32</drawh>\n</textdata>\n";
    ASSERT_EQ(body.substr(0, expected.size()), expected) << body;
    EXPECT_NE(body.find("<ruby>" + vexatest::Hex(KANA) + "</ruby>"), std::string::npos);

    CTextWindow loaded;
    loaded.Initialize(&bench.g.graphic, &bench.mouse, &bench.keybord);
    uitest::LoadElement(saved, [&](CXMLReader& r) { loaded.Load(r); });
    // Saving the loaded window again has to give the same text, which also covers the keys that
    // are not spelled out above.
    EXPECT_EQ(uitest::SaveElement("textwindow", [&](CXMLWriter& w) { loaded.Save(w); }), saved);
    EXPECT_EQ(loaded.GetVisibleCount(), window.GetVisibleCount());
    EXPECT_EQ(Bytes(loaded.GetText()), Bytes(window.GetText()));
    EXPECT_EQ(loaded.GetNameFont()->GetSize().h, 28);
    const auto a = window.MakeTextDraws();
    const auto b = loaded.MakeTextDraws();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i].position.x, b[i].position.x);
        EXPECT_EQ(a[i].position.y, b[i].position.y);
        EXPECT_EQ(a[i].count, b[i].count);
        EXPECT_EQ(a[i].text, b[i].text);
    }
}

TEST_F(TextWindowTest, LoadCapsNowstepAndSkipsUnknownKeys)
{
    const std::string doc =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<textwindow>"
        "<other>1</other><textlengthstart>1</textlengthstart><textlengtend>3</textlengtend>"
        "<textlengtstep>20</textlengtstep><textlengtnowstep>99</textlengtnowstep>"
        "<textfontw>8</textfontw><textfonth>16</textfonth>"
        "<namefontw>8</namefontw><namefonth>16</namefonth>"
        "<textdata><text>ab</text><textfontw>8</textfontw><textfonth>16</textfonth>"
        "<draww>16</draww><drawh>16</drawh></textdata></textwindow>";
    uitest::LoadElement(doc, [&](CXMLReader& r) { window.Load(r); });
    // A nowstep of 99 is cut to the step of 20, so the loaded reveal counts as finished and shows
    // both characters.
    EXPECT_EQ(window.m_TextLength.nowstep, 20);
    EXPECT_EQ(window.GetTextFont()->GetSize().w, 8);
    ASSERT_EQ(window.GetPieces().size(), 1u);
    // A textdata entry without ruby keys gets an empty ruby and still has a ruby font of the
    // default size. Its text stands before its font sizes here, so Load must not depend on the
    // order of the keys.
    EXPECT_TRUE(window.GetPieces()[0].ruby.empty());
    EXPECT_EQ(window.GetPieces()[0].rubyFont->GetSize().h, 12);
    EXPECT_EQ(window.GetVisibleCount(), 2);
}

TEST_F(TextWindowTest, SaveWithTooManyEntriesIsRefusedAndChangesNothing)
{
    window.SetText(A("keep"));
    for (const char* key : {"drawtextheight", "textdata"})
    {
        std::string doc = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<textwindow>";
        // The loop includes the limit itself and so writes one entry more than is allowed,
        // separately for each of the two repeated keys.
        for (int i = 0; i <= CTextWindow::MAX_SAVED_ENTRIES; ++i)
            doc += std::string("<") + key + ">1</" + key + ">";
        doc += "</textwindow>";
        EXPECT_THROW(uitest::LoadElement(doc, [&](CXMLReader& r) { window.Load(r); }), CException) << key;
        // The refusal must come before the window is touched: the old text is still there after
        // both attempts.
        EXPECT_EQ(Bytes(window.GetText()), "keep");
    }
}

TEST_F(TextWindowTest, DrawPostsNothingForAnEmptyWindow)
{
    bench.g.Clear();
    window.Draw(bench.g.graphic);
    // An empty window posts nothing at all, not even its picture.
    EXPECT_TRUE(bench.g.frame.messages.empty());
    window.SetText(A("a"));
    window.Draw(bench.g.graphic);
    EXPECT_FALSE(bench.g.frame.messages.empty());
}

TEST_F(TextWindowTest, DrawPlacesEveryGlyphWhereItsPieceSaysAtEveryRevealStage)
{
    window.SetWindowType(0); // the text alone
    window.m_Name = A("Nm");
    // Covers plain text, a ruby group, an empty base with a ruby, a line break and double-byte
    // text. That makes 9 units and, at speed 10, a counter of 90.
    Page(A("ab{c\\xy}de{\\zz}\nf{") + SJIS(KAN) + A("\\") + SJIS(KANA) + A("}g"));
    // Every glyph quad's corners, as sorted text, for one way of drawing.
    const auto glyphs = [&](const std::function<void()>& draw)
    {
        bench.g.Clear();
        draw();
        std::vector<std::string> corners;
        for (const auto& quad : drawingtest::Draws<VERTEX_SPRITE>(bench.g.frame))
        {
            std::string text;
            for (const auto& v : quad)
                text += std::to_string(v.x) + "," + std::to_string(v.y) + " ";
            corners.push_back(text);
        }
        // The two ways may emit their quads in a different order, so only the set of corners is
        // compared. Colour and texture take no part in it.
        std::sort(corners.begin(), corners.end());
        return corners;
    };
    // Ten steps reveal one more unit, so the loop visits each stage from the first character to
    // the full text.
    for (int nowstep = 0; nowstep <= window.m_TextLength.step; nowstep += 10)
    {
        window.m_TextLength.nowstep = nowstep;
        const auto together = glyphs([&] { window.Draw(bench.g.graphic); });
        // The second way draws each string from MakeTextDraws on its own, which ties what Draw
        // puts on screen to the positions and counts the other tests check.
        const auto apart = glyphs(
            [&]
            {
                for (const auto& d : window.MakeTextDraws())
                    bench.g.graphic.DrawString(d.position, d.font, COLOR_A8R8G8B8{255, 255, 255, 255}, d.text,
                                               d.count, 0);
            });
        EXPECT_EQ(together, apart) << "nowstep " << nowstep;
        // Even at nowstep 0 the first character is visible, so an empty result would mean that
        // both ways drew nothing and matched by accident.
        EXPECT_FALSE(together.empty());
    }
}
