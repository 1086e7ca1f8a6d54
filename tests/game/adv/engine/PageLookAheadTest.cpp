// The page look-ahead: the page ahead of the main task measured without running it, with the fonts,
// the name and the text it will show, also from the middle of a page.

#include "EngineRun.h"

#include <gtest/gtest.h>

using enginetest::EngineRun;
using uitest::A;
using uitest::SJIS;

namespace
{
struct RUN
{
    std::string text;
    int w = 16, h = 32;
};

struct LAYOUT
{
    int x, y;
    std::vector<int> lines;
    bool operator==(const LAYOUT&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LAYOUT& layout)
{
    out << layout.x << "," << layout.y << " lines";
    for (const int h : layout.lines)
        out << " " << h;
    return out;
}

LAYOUT LayoutOf(const CTextWindow& window)
{
    return LAYOUT{window.GetTextX(), window.GetTextY(), window.GetLineHeights()};
}

// The layout of a page of these runs (Shift-JIS texts) under the name, measured directly.
LAYOUT Expected(EngineRun& run, const std::string& name, const std::vector<RUN>& runs, int nameW = 16,
                int nameH = 32)
{
    CTextWindow window;
    window.Initialize(&run.bench.g.graphic, &run.bench.mouse, &run.bench.keybord);
    window.m_CenterX = 400;
    window.m_CenterY = 534;
    std::vector<CTextWindow::TEXTDATA> data;
    for (const RUN& r : runs)
    {
        CTextWindow::TEXTDATA d;
        window.CreateTextFonts(r.w, r.h, d.textFont, d.rubyFont);
        d.text = Vexa::String::FromSJIS(r.text);
        data.push_back(d);
    }
    window.CalcLayout(window.CreateNameFont(nameW, nameH), Vexa::String::FromSJIS(name), data);
    return LayoutOf(window);
}
} // namespace

TEST(PageLookAheadTest, MeasuresThePageUpToItsPageWaitWithoutRunningIt)
{
    EngineRun run("<Name Ann><Text abc><Text de><PW><Text zzzzzzzzzzzzzzzzzzzzzz><PW>");
    run.Start();
    EXPECT_EQ(LayoutOf(run.engine.m_TextWindow), Expected(run, "Ann", {{"abcde"}}));
    EXPECT_EQ(run.Text(), "abcde") << "the read position went back: the page then ran";
}

TEST(PageLookAheadTest, FontsNameBranchesAndTheEndOfTheText)
{
    struct CASE
    {
        const char* script;
        const char* name;
        std::vector<RUN> runs;
        int nameW = 16, nameH = 32;
    };
    const CASE cases[] = {
        // TextFont closes the text before it, also when there is none.
        {"<TextFont 8,16><Text ab><PW>", "", {{""}, {"ab", 8, 16}}},
        {"<Text ab><TextFont 8,16><Text cd><PW>", "", {{"ab"}, {"cd", 8, 16}}},
        {"<Font 10,20><Text ab><PW>", "", {{"ab", 10, 20}}, 10, 20},
        {"<Text ab><Font 10,20><Text cd><PW>", "", {{"ab"}, {"cd", 10, 20}}, 10, 20},
        // The name as the Name command sets it: the expanded first argument.
        {"<NameFont 12,24><Name Bo[5]><Text ab><PW>", "Bo7", {{"ab"}}, 12, 24},
        {"<Text ab><Text cd>", "", {}},
        {"<Text ab><PW><Text much longer text><PW>", "", {{"ab"}}},
        // The false If measures again from the middle of the page: what is shown and what follows.
        {"<Text a[5]b><If 0><Text xxxxxxxx><EndIf><PW>", "", {{"a7b"}}},
        {"<Text a><Jump L><Text xxxxxxxx><Label L><Text b><PW>", "", {{"ab"}}},
    };
    for (const CASE& c : cases)
    {
        EngineRun run(c.script);
        run.engine.SetVariable(5, ScriptExpression::MakeInt(7));
        run.Start();
        EXPECT_EQ(LayoutOf(run.engine.m_TextWindow), Expected(run, c.name, c.runs, c.nameW, c.nameH))
            << c.script;
    }
}

TEST(PageLookAheadTest, ShownRubyAndLineBreaksAreMeasuredAsTheirRuns)
{
    EngineRun run("<Wait 100000><Text c><PW>");
    run.Start();
    // "{漢\かん}a", a line break, "b" in the window.
    // Piece by piece: in Release GCC 12 warns falsely (-Wrestrict) on a literal plus a string.
    std::string shown(1, '{');
    shown += vexatest::Hex("8A BF");
    shown += '\\';
    shown += vexatest::Hex("82 A9 82 F1");
    shown += "}a\nb";
    run.engine.m_TextWindow.SetText(Vexa::String::FromSJIS(shown));
    run.engine.LookAheadPage(run.engine.m_MainTask);
    const LAYOUT layout = LayoutOf(run.engine.m_TextWindow);
    EXPECT_EQ(layout, Expected(run, "", {{shown + "c"}}));
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_GT(layout.lines[0], layout.lines[1]) << "the ruby line is the taller";
}
