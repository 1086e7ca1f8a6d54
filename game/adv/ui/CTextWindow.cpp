/*
 * Holds a page of script text as pieces, reveals it character by character and draws it with an
 * optional name in front, ruby above the text and a row of window buttons. SetText splits the
 * script's markup into pieces and sets up the reveal counter, CalcLayout works out the line
 * heights and the start position, Update advances the counter and the buttons, and Draw walks the
 * pieces through VisitTextDraws. Text is drawn only once there are line heights, from CalcLayout
 * or from a loaded save. Save and Load carry the page, its position and the progress of the reveal
 * through XML.
 */
#include "game/adv/ui/CTextWindow.h"

#include "game/adv/layer/LayerDrawCommon.h"

#include "game/adv/ui/UIText.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CalcStringSize.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <climits>

using namespace Vexa;

namespace
{
const char SOURCE[] = ".\\adv\\ui\\CTextWindow.cpp";

constexpr mchar TAB = 9;
constexpr mchar LF = 10;
constexpr mchar CR = 13;
constexpr mchar OPEN = '{';
constexpr mchar SEPARATOR = '\\';
constexpr mchar CLOSE = '}';
// Ruby has one fixed size, whatever the size of the text below it.
const SIZE2DI RUBY_CELL{6, 12};
const COLOR_A8R8G8B8 WHITE{255, 255, 255, 255};

// One button: where it stands, its two cells and its caption's cell in the window picture, and the
// point of the caption that is laid on the button's position. The id doubles as the index into
// m_Buttons, so the ids must run from 0 to BUTTON_COUNT - 1 without gaps or repeats.
struct BUTTONROW
{
    int id;
    POINT2DI position;
    RECT2DI normal;
    RECT2DI focused;
    RECT2DI caption;
    POINT2DI captionCenter;
};

// The buttons stand 23 apart on y = 470. In the picture each focused cell lies right under its
// normal one, with the caption to the right of both.
const BUTTONROW BUTTONS[CTextWindow::BUTTON_COUNT] = {
    {0, {613, 470}, {0, 298, 24, 24}, {0, 322, 24, 24}, {24, 298, 61, 48}, {24, 36}},
    {1, {636, 470}, {85, 298, 24, 24}, {85, 322, 24, 24}, {109, 298, 117, 48}, {52, 36}},
    {2, {659, 470}, {226, 298, 24, 24}, {226, 322, 24, 24}, {250, 298, 118, 48}, {52, 36}},
    {3, {682, 470}, {368, 298, 24, 24}, {368, 322, 24, 24}, {392, 298, 102, 48}, {43, 36}},
    {4, {705, 470}, {0, 346, 24, 24}, {0, 370, 24, 24}, {24, 346, 128, 48}, {57, 36}},
    {5, {728, 470}, {152, 346, 24, 24}, {152, 370, 24, 24}, {176, 346, 128, 48}, {63, 36}},
    {6, {751, 470}, {304, 346, 24, 24}, {304, 370, 24, 24}, {328, 346, 57, 48}, {22, 36}},
    {7, {774, 470}, {385, 346, 24, 24}, {385, 370, 24, 24}, {409, 346, 66, 48}, {44, 36}},
};

// The look of one window button: its cell, and its caption while it has the focus.
class TWButtonListener : public CGUIButton::Listener
{
public:
    // The picture is held by reference, so when SetWindowType or Load changes the window's picture
    // the buttons change with it. The row is copied.
    TWButtonListener(CTextureFile& picture, const BUTTONROW& row) : m_Picture(picture), m_Row(row) {}

    bool IsCollision(const POINT2DI& p) override
    {
        const int w = m_Row.normal.w;
        const int h = m_Row.normal.h;
        // Writing the far edge as -w / 2 + w keeps the full width for odd sizes too: 24 gives -12
        // to 11, and 25 gives -12 to 12.
        return -w / 2 <= p.x && p.x < -w / 2 + w && -h / 2 <= p.y && p.y < -h / 2 + h;
    }
    // A button that changes state loses its focus look, whatever the new state is.
    void OnChangeState(bool, bool) override { m_Focus = false; }
    void Draw(const POINT2DI& position, CGraphic& graphic) override
    {
        const RECT2DI& cell = m_Focus ? m_Row.focused : m_Row.normal;
        const POINT2DF at{static_cast<float>(position.x), static_cast<float>(position.y)};
        graphic.DrawTexture(m_Picture, at, cell,
                            POINT2DF{static_cast<float>(cell.w / 2), static_cast<float>(cell.h / 2)}, 255);
        if (m_Focus)
        {
            // With a captionCenter of {24, 36} the 48-pixel caption reaches from 36 above the
            // position to 12 below it, level with the bottom edge of the 24-pixel button.
            graphic.DrawTexture(m_Picture, at, m_Row.caption,
                                POINT2DF{static_cast<float>(m_Row.captionCenter.x),
                                         static_cast<float>(m_Row.captionCenter.y)},
                                255);
        }
    }
    void OnFocusIn() override { m_Focus = true; }
    void OnFocusOut() override { m_Focus = false; }

private:
    CTextureFile& m_Picture;
    BUTTONROW m_Row;
    bool m_Focus = false;
};

// Cells of a piece: a unit of 255 or more takes two.
int PieceCells(const mstring& text)
{
    int cells = 0;
    for (const mchar c : text)
        cells += c >= 255 ? 2 : 1;
    return cells;
}

int CapToInt(long long value)
{
    // Only the upper end is capped; a value below INT_MIN must not get here.
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

bool IsLineBreak(const CTextWindow::TEXTDATA& piece)
{
    // SetText gives each line feed outside braces a piece of its own, so a look at one character
    // is enough.
    return piece.text.size() == 1 && piece.text[0] == LF;
}

int CellHeight(const boost::shared_ptr<IFont>& font, int fallback)
{
    return font ? font->GetSize().h : fallback;
}

int CellWidth(const boost::shared_ptr<IFont>& font, int fallback)
{
    return font ? font->GetSize().w : fallback;
}

// The children of the reader's level, by lower-case key.
template <class F> void ForEachChild(CXMLReader& reader, F&& f)
{
    // If f steps into a child, it must be back on this level when it returns, because Next goes on
    // from there.
    for (; !reader.IsEnd(); reader.Next())
        f(reader.GetName());
}

// Ends a load by throwing. Load calls it only while it is still reading, before it changes the
// window's members.
void Fail(const char* what)
{
    throw CException(
        SOURCE, Mstr("テキストウィンドウのセーブデータが壊れています: ") + String::FromASCII(what), __LINE__);
}
} // namespace

// Sets up fonts, window and buttons, but leaves the pieces, the name, the centre and the line
// heights as they were.
void CTextWindow::Initialize(CGraphic* graphic, CMouse* mouse, CKeybord* keybord)
{
    m_Graphic = graphic;
    m_Mouse = mouse;
    m_Keybord = keybord;
    m_GUIManager.Initialize(mouse, nullptr, nullptr);
    m_GUIManager.SetMessageFunction([this](unsigned int id, GUIMESSAGE message)
                                    { OnGUIMessage(id, message); });
    // The face and m_Graphic have to be set before the two font calls, which build from them.
    // Without a graphic the fonts are null and the measuring code falls back on a 16 by 32 cell.
    m_Face = advui::DefaultFace();
    SetTextFont(16, 32);
    SetNameFont(16, 32);
    m_TextX = 0;
    m_TextY = 0;
    m_Speed = 10;
    m_Opacity = 153;
    m_Command = 0;
    m_AutoWait = 0;
    m_IsButtonActive = true;
    m_IsMouseOver = false;
    SetWindowType(1);
    // All buttons exist before any registers: the vector must not move a registered part.
    m_Buttons.clear();
    m_Buttons.resize(BUTTON_COUNT);
    for (const BUTTONROW& row : BUTTONS)
    {
        CGUIButton& button = m_Buttons[static_cast<std::size_t>(row.id)];
        button.SetPosition(row.position);
        button.SetListener(boost::make_shared<TWButtonListener>(m_WindowPicture, row));
        m_GUIManager.RegistParts(row.id, button);
    }
}

// Types other than 1 and 2 have no picture. Draw shows the window and its buttons, and Update runs
// the buttons, for type 1 alone.
void CTextWindow::SetWindowType(int type)
{
    if (type == 1)
        m_WindowPicture.LoadFile(Mstr("system\\adv\\window01.png"));
    else if (type == 2)
        m_WindowPicture.LoadFile(Mstr("system\\adv\\window02.png"));
    else
        m_WindowPicture.Release();
    m_WindowType = type;
}

// Makes the two fonts for one text size in the current face. The size goes through CheckedCell
// before either output is written.
void CTextWindow::CreateTextFonts(int w, int h, boost::shared_ptr<IFont>& text,
                                  boost::shared_ptr<IFont>& ruby) const
{
    const SIZE2DI cell = advui::CheckedCell(w, h, "text");
    text = m_Graphic ? m_Graphic->CreateFont(cell, m_Face) : nullptr;
    ruby = m_Graphic ? m_Graphic->CreateFont(RUBY_CELL, m_Face) : nullptr;
}

boost::shared_ptr<IFont> CTextWindow::CreateNameFont(int w, int h) const
{
    const SIZE2DI cell = advui::CheckedCell(w, h, "name");
    return m_Graphic ? m_Graphic->CreateFont(cell, m_Face) : nullptr;
}

void CTextWindow::SetTextFont(int w, int h)
{
    CreateTextFonts(w, h, m_TextFont, m_RubyFont);
}

void CTextWindow::SetNameFont(int w, int h)
{
    m_NameFont = CreateNameFont(w, h);
}

// Rebuilds the fonts at their present sizes, those of the pieces already on the page included. The
// pieces' drawWidth and drawHeight can stay, since MakeTextData works them out from cell sizes and
// not from the face.
void CTextWindow::SetFontFace(const mstring& face)
{
    m_Face = face;
    const SIZE2DI text = m_TextFont ? m_TextFont->GetSize() : SIZE2DI{16, 32};
    const SIZE2DI name = m_NameFont ? m_NameFont->GetSize() : SIZE2DI{16, 32};
    SetTextFont(text.w, text.h);
    SetNameFont(name.w, name.h);
    for (TEXTDATA& piece : m_Pieces)
    {
        const SIZE2DI cell = piece.textFont ? piece.textFont->GetSize() : SIZE2DI{16, 32};
        CreateTextFonts(cell.w, cell.h, piece.textFont, piece.rubyFont);
    }
}

// The piece shares the window's current fonts. A later SetTextFont puts new fonts in the window's
// members and leaves this piece with its own.
CTextWindow::TEXTDATA CTextWindow::MakeTextData(const mstring& text, const mstring& ruby) const
{
    TEXTDATA piece;
    piece.textFont = m_TextFont;
    piece.rubyFont = m_RubyFont;
    piece.text = text;
    piece.ruby = ruby;
    // Two wide characters make 4 cells, so 64 at a cell width of 16. A ruby raises the height from
    // 32 to 44 with the default fonts.
    piece.drawWidth = PieceCells(text) * CellWidth(m_TextFont, 16);
    piece.drawHeight = CellHeight(m_TextFont, 32) + (ruby.empty() ? 0 : CellHeight(m_RubyFont, RUBY_CELL.h));
    return piece;
}

// Parses script text and adds its pieces to the page, so Clear has to come first for a new page.
// Tabs and carriage returns are dropped, a line feed becomes its own piece, and {base\ruby}
// becomes one piece with ruby. Other characters gather until a line feed or an opening brace ends
// the run: ab{c\d}e gives ab, then c with the ruby d, then e.
void CTextWindow::SetText(const mstring& text)
{
    mstring accumulator;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;)
    {
        const mchar c = text[i];
        if (c == TAB || c == CR)
        {
            ++i;
        }
        else if (c == LF)
        {
            // Pushed even when it is empty, as on a blank line; such a piece has no width and
            // draws nothing.
            m_Pieces.push_back(MakeTextData(accumulator, mstring()));
            m_Pieces.push_back(MakeTextData(mstring(1, LF), mstring()));
            accumulator.clear();
            ++i;
        }
        else if (c == OPEN)
        {
            if (!accumulator.empty())
            {
                m_Pieces.push_back(MakeTextData(accumulator, mstring()));
                accumulator.clear();
            }
            ++i;
            mstring base;
            // Each scan also stops at the end of the text, so unfinished markup cannot run past
            // it. Without a separator all that is left becomes the base, a closing brace included.
            // Several separators in a row count as one.
            while (i < n && text[i] != SEPARATOR)
                base.push_back(text[i++]);
            while (i < n && text[i] == SEPARATOR)
                ++i;
            mstring ruby;
            while (i < n && text[i] != CLOSE)
                ruby.push_back(text[i++]);
            if (i < n)
                ++i;
            m_Pieces.push_back(MakeTextData(base, ruby));
        }
        else
        {
            accumulator.push_back(c);
            ++i;
        }
    }
    if (!accumulator.empty())
        m_Pieces.push_back(MakeTextData(accumulator, mstring()));

    // The total covers the whole page and not just this call's text, so added text lengthens a
    // reveal that is already under way.
    long long total = 0;
    for (const TEXTDATA& piece : m_Pieces)
        total += static_cast<long long>(piece.text.size());
    m_TextLength.start = 1;
    // The values count characters from 1 to total + 1, while step counts Updates, m_Speed of them
    // for each character: ten characters at speed 10 take 100. nowstep is kept, so at an unchanged
    // speed the reveal goes on from where it was, and is cut only if it lies past the new step.
    m_TextLength.end = CapToInt(total + 1);
    const int step = CapToInt(total * std::max(m_Speed, 0));
    m_TextLength.nowstep = std::min(m_TextLength.nowstep, step);
    m_TextLength.step = step;
    // The wait is reckoned from this call's raw text, markup included, and a negative product
    // counts as no wait.
    const long long wait =
        (static_cast<long long>(m_AutoWaitPerChar) + m_Speed) * static_cast<long long>(text.size());
    m_AutoWait = CapToInt(std::max(wait, 0LL));
}

// Resets the counter together with the pieces, so that the next SetText reveals from the start.
// The name, the line heights and the auto wait stay.
void CTextWindow::Clear()
{
    m_Pieces.clear();
    m_TextLength = CLinearCounter<int>{};
}

// Measures a page and centres it on m_CenterX and m_CenterY. The runs are parsed as raw script
// text with its braces, unlike the pieces that SetText makes. The width w and the height lh carry
// over from one run to the next, because only a line feed ends a line.
void CTextWindow::CalcLayout(const boost::shared_ptr<IFont>& nameFont, const mstring& name,
                             const std::vector<TEXTDATA>& runs)
{
    m_LineHeights.clear();
    long long w = 0;
    long long mw = 0;
    long long sh = 0;
    int lh = 0;
    for (const TEXTDATA& run : runs)
    {
        const int cw = CellWidth(run.textFont, 16);
        const int ch = CellHeight(run.textFont, 32);
        const int rh = CellHeight(run.rubyFont, RUBY_CELL.h);
        lh = std::max(lh, ch);
        const mstring& text = run.text;
        const std::size_t n = text.size();
        for (std::size_t i = 0; i < n;)
        {
            const mchar c = text[i];
            if (c == LF)
            {
                mw = std::max(mw, w);
                sh += lh;
                m_LineHeights.push_back(lh);
                w = 0;
                // The next line starts from this run's cell height; a later run in a larger font
                // can still raise it.
                lh = ch;
                ++i;
            }
            else if (c == CR)
            {
                ++i;
            }
            else if (c == OPEN)
            {
                // Only the base widens the line. The ruby is skipped and adds its height instead,
                // so a line of 32 becomes 44 with the default cells.
                ++i;
                while (i < n && text[i] != SEPARATOR)
                    w += text[i++] > 255 ? 2 * cw : cw;
                while (i < n && text[i] != CLOSE)
                    ++i;
                if (i < n)
                    ++i;
                lh = std::max(lh, ch + rh);
            }
            else
            {
                w += c > 255 ? 2 * cw : cw;
                ++i;
            }
        }
        mw = std::max(mw, w);
    }
    // The last line has no line feed to close it, so its height is added here. With no runs the
    // list holds a single 0.
    m_LineHeights.push_back(lh);
    // The name stands in front of the lines, so its width is added to the widest one. Without a
    // name, a widest line of 96 and heights of 44 and 32 make a block of 96 by 76, which starts at
    // {352, 262} for a centre of {400, 300}.
    long long blockWidth = mw;
    if (nameFont)
        blockWidth += CalcStringSize(*nameFont, name).w;
    const long long blockHeight = sh + lh;
    m_TextX = CapToInt(m_CenterX - blockWidth / 2);
    m_TextY = CapToInt(m_CenterY - blockHeight / 2);
}

void CTextWindow::Update()
{
    // An empty page stands still: the counter, the buttons and the last command are all left
    // alone.
    if (m_Pieces.empty())
        return;
    // Cleared before the buttons run, so that a click reported by UpdateFrame below can be read
    // until the next Update.
    m_Command = 0;
    if (m_TextLength.step > 0 && m_TextLength.nowstep < m_TextLength.step)
        ++m_TextLength.nowstep;
    if (m_AutoWait > 0)
        --m_AutoWait;
    if (m_WindowType == 1 && m_IsButtonActive)
        m_GUIManager.UpdateFrame();
}

// At its end the counter stands on total + 1, one past the last character, so 1 comes off.
int CTextWindow::GetVisibleCount() const
{
    const int value = m_TextLength.GetValue();
    return m_TextLength.IsEnd() ? value - 1 : value;
}

int CTextWindow::LineHeight(std::size_t line) const
{
    // A save may hold fewer heights than the page has lines: the last one serves the rest.
    if (m_LineHeights.empty())
        return 0;
    return line < m_LineHeights.size() ? m_LineHeights[line] : m_LineHeights.back();
}

// Works out where the name, texts and rubies go and hands each to draw with its font, a count and
// a ruby flag; a count of -1 means the whole text. Draw and MakeTextDraws share this walk and so
// place the text alike. The fonts and texts passed must stay references to members, not
// temporaries, because Draw keeps pointers to them.
template <class F> void CTextWindow::VisitTextDraws(F&& draw) const
{
    if (m_Pieces.empty())
        return;
    long long v = GetVisibleCount();
    float penX = static_cast<float>(m_TextX);
    float y = static_cast<float>(m_TextY);
    int nameWidth = 0;
    if (!m_Name.empty() && m_NameFont)
    {
        // The name stands on the bottom edge of the first line: in a line of 44 a 32-pixel name
        // starts 12 down.
        const float nameY =
            m_LineHeights.empty() ? y : y + static_cast<float>(LineHeight(0) - m_NameFont->GetSize().h);
        draw(POINT2DF{penX, nameY}, m_NameFont, m_Name, -1, false);
        nameWidth = CalcStringSize(*m_NameFont, m_Name).w;
        penX += static_cast<float>(nameWidth);
    }
    if (m_LineHeights.empty())
        return;
    std::size_t line = 0;
    for (const TEXTDATA& piece : m_Pieces)
    {
        if (IsLineBreak(piece))
        {
            // Later lines are indented by the name's width too and so line up with the first. The
            // break itself takes nothing from v.
            penX = static_cast<float>(m_TextX + nameWidth);
            y += static_cast<float>(LineHeight(line));
            ++line;
            continue;
        }
        const int th = CellHeight(piece.textFont, 32);
        const int rh = CellHeight(piece.rubyFont, RUBY_CELL.h);
        const int rw = CellWidth(piece.rubyFont, RUBY_CELL.w);
        // Texts of different sizes share the bottom edge of their line, and a ruby stands directly
        // on top of its text.
        const float textY = y + static_cast<float>(LineHeight(line) - th);
        const POINT2DF textAt{penX, textY};
        // The ruby is centred over its base: a base 64 wide and a ruby of SJIS length 4 at width 6
        // leave 40, so the ruby starts 20 in. A ruby wider than its base starts to the left of it.
        const POINT2DF rubyAt{
            penX + static_cast<float>((piece.drawWidth - String::GetSJISLength(piece.ruby) * rw) / 2),
            textY - static_cast<float>(rh)};
        const long long length = static_cast<long long>(piece.text.size());
        // A piece that v covers exactly takes the branch below: its count shows it whole, and the
        // walk can end because nothing is left for the next piece.
        if (length < v)
        {
            draw(textAt, piece.textFont, piece.text, -1, false);
            if (!piece.ruby.empty())
                draw(rubyAt, piece.rubyFont, piece.ruby, -1, true);
            v -= length;
            penX += static_cast<float>(piece.drawWidth);
            continue;
        }
        // The piece the reveal has reached: its first v characters and the same share of its ruby.
        // A negative count would mean "all" to DrawString.
        const long long shown = std::max(v, 0LL);
        draw(textAt, piece.textFont, piece.text, static_cast<int>(shown), false);
        if (!piece.ruby.empty())
        {
            const long long rubyLength = static_cast<long long>(piece.ruby.size());
            // With 2 of 4 base characters shown, a ruby of 6 shows 6 * 2 / 4 = 3, rounded down
            // where it does not divide. An empty base would divide by zero, so its ruby is shown
            // whole.
            const long long rubyShown = length == 0 ? rubyLength : rubyLength * shown / length;
            draw(rubyAt, piece.rubyFont, piece.ruby, static_cast<int>(rubyShown), true);
        }
        break;
    }
}

// Copies the draws out in the order of the walk, each ruby straight after its text and without the
// merging that Draw does. An entry may have a null font, which Draw leaves out.
std::vector<CTextWindow::TEXTDRAW> CTextWindow::MakeTextDraws() const
{
    std::vector<TEXTDRAW> draws;
    VisitTextDraws(
        [&draws](const POINT2DF& at, const boost::shared_ptr<IFont>& font, const mstring& text, int count,
                 bool) {
            draws.push_back(TEXTDRAW{at, font, text, count});
        });
    return draws;
}

void CTextWindow::Draw(CGraphic& graphic)
{
    if (m_Pieces.empty())
        return;
    if (m_WindowType == 1)
    {
        const POINT2DF centre{static_cast<float>(m_CenterX), static_cast<float>(m_CenterY)};
        // Both cells put their point {400, 87} on the window's centre. The first is drawn at
        // m_Opacity and the second fully opaque over it; the buttons and then the text follow, so
        // that the text ends up on top.
        graphic.DrawTexture(m_WindowPicture, centre, RECT2DI{0, 149, 800, 149}, POINT2DF{400, 87}, m_Opacity);
        graphic.DrawTexture(m_WindowPicture, centre, RECT2DI{0, 0, 800, 149}, POINT2DF{400, 87}, 255);
        m_GUIManager.Draw(graphic);
    }
    // Pieces that continue one another on a line in one font are drawn as one text, the rubies after all
    // texts: the same pixels with fewer drawing calls.
    const boost::shared_ptr<IFont>* runFont = nullptr;
    POINT2DF runAt;
    float runEnd = 0;
    int runCount = -1;
    m_DrawBuffer.clear();
    m_DeferredRubies.clear();
    // Draws the run gathered so far and makes ready for the next. It is needed once more after the
    // walk, or the last run would be missing.
    const auto flush = [&]
    {
        if (runFont && !m_DrawBuffer.empty())
            graphic.DrawString(runAt, *runFont, WHITE, m_DrawBuffer, runCount, 0);
        runFont = nullptr;
        m_DrawBuffer.clear();
    };
    VisitTextDraws(
        [&](const POINT2DF& at, const boost::shared_ptr<IFont>& font, const mstring& text, int count,
            bool ruby)
        {
            if (!font)
                return;
            if (ruby)
            {
                // Font and text are kept as pointers into the window's members, which do not
                // change while Draw runs; position and count are copied.
                m_DeferredRubies.push_back(DEFERREDRUBY{at, &font, &text, count});
                return;
            }
            const float cell = static_cast<float>(font->GetSize().w);
            // A run goes on only with the same font object, on the same y, exactly where it ends,
            // and while no piece in it is cut short. If a piece's drawWidth differs from the width
            // measured here, the next piece starts a new run at its own position.
            const bool continues =
                runFont && *runFont == font && runCount < 0 && at.y == runAt.y && at.x == runEnd;
            if (!continues)
            {
                flush();
                runFont = &font;
                runAt = at;
                runEnd = at.x;
                runCount = -1;
            }
            // The whole text goes into the buffer even when only part of it is to be seen, so the
            // count must become one for the joined text: 5 characters before a piece with a count
            // of 3 give 8.
            const int shown = static_cast<int>(m_DrawBuffer.size());
            m_DrawBuffer += text;
            runEnd += cell * static_cast<float>(MeasureText(text).longestLine);
            if (count >= 0)
                runCount = shown + count;
        });
    flush();
    for (const DEFERREDRUBY& ruby : m_DeferredRubies)
        graphic.DrawString(ruby.at, *ruby.font, WHITE, *ruby.text, ruby.count, 0);
}

// Joins the base texts with their line feeds; the ruby is left out, and so is the reveal, so text
// not yet shown is included.
mstring CTextWindow::GetText() const
{
    mstring text;
    for (const TEXTDATA& piece : m_Pieces)
        text += piece.text;
    return text;
}

mstring CTextWindow::GetCaptionText() const
{
    // The caption is a single line, the name followed by the text, so line feeds and full-width
    // spaces are dropped.
    const mchar ideographicSpace = Mstr("　")[0];
    mstring caption = m_Name;
    for (const TEXTDATA& piece : m_Pieces)
    {
        for (const mchar c : piece.text)
        {
            if (c != LF && c != ideographicSpace)
                caption.push_back(c);
        }
    }
    return caption;
}

void CTextWindow::OnGUIMessage(unsigned int id, GUIMESSAGE message)
{
    // A click is kept as id + 1 so that 0 can mean no command: button 3 gives 4.
    if (message == GUIMESSAGE_MOUSEIN)
        m_IsMouseOver = true;
    else if (message == GUIMESSAGE_MOUSEOUT)
        m_IsMouseOver = false;
    else if (message == GUIMESSAGE_BUTTONCLICK && id < static_cast<unsigned int>(BUTTON_COUNT))
        m_Command = static_cast<int>(id) + 1;
}

// Elements may come in any order, though heights and pieces keep the order in which they are read.
// Missing numbers count as 0, and unknown elements are passed over.
void CTextWindow::Load(CXMLReader& reader)
{
    // Everything is read first and applied at the end, so a damaged save changes nothing.
    bool hasPicture = false;
    mstring pictureName;
    int textW = 0, textH = 0, nameW = 0, nameH = 0;
    mstring name;
    CLinearCounter<int> counter;
    int textX = 0, textY = 0, centerX = 0, centerY = 0, speed = 0, type = 0;
    std::vector<int> heights;
    struct SAVEDPIECE
    {
        int w = 0, h = 0;
        mstring text, ruby;
        int drawW = 0, drawH = 0;
    };
    std::vector<SAVEDPIECE> saved;

    ForEachChild(reader,
                 [&](const mstring& key)
                 {
                     const std::string k = String::ToSJIS(key);
                     if (k == "windowfilename")
                     {
                         hasPicture = true;
                         // A name from a user's file: a relative game path, else the save is damaged.
                         pictureName = layerdraw::CheckSavedName(reader.GetText(), "windowfilename");
                     }
                     else if (k == "textfontw")
                         textW = reader.GetInt();
                     else if (k == "textfonth")
                         textH = reader.GetInt();
                     else if (k == "namefontw")
                         nameW = reader.GetInt();
                     else if (k == "namefonth")
                         nameH = reader.GetInt();
                     else if (k == "name")
                         name = reader.GetText();
                     else if (k == "textlengthstart")
                         counter.start = reader.GetInt();
                     else if (k == "textlengtend")
                         counter.end = reader.GetInt();
                     else if (k == "textlengtstep")
                         counter.step = reader.GetInt();
                     else if (k == "textlengtnowstep")
                         counter.nowstep = reader.GetInt();
                     else if (k == "drawtextposx")
                         textX = reader.GetInt();
                     else if (k == "drawtextposy")
                         textY = reader.GetInt();
                     else if (k == "drawcenterx")
                         centerX = reader.GetInt();
                     else if (k == "drawcentery")
                         centerY = reader.GetInt();
                     else if (k == "textspeed")
                         speed = reader.GetInt();
                     else if (k == "windowtype")
                         type = reader.GetInt();
                     else if (k == "drawtextheight")
                     {
                         // Limits how many entries a file can make the window hold; the test comes
                         // before the entry is read.
                         if (heights.size() >= static_cast<std::size_t>(MAX_SAVED_ENTRIES))
                             Fail("drawtextheight");
                         heights.push_back(reader.GetInt());
                     }
                     else if (k == "textdata")
                     {
                         if (saved.size() >= static_cast<std::size_t>(MAX_SAVED_ENTRIES))
                             Fail("textdata");
                         SAVEDPIECE piece;
                         reader.EnterChild();
                         // Keeps the step into textdata to this block, so that the outer loop goes
                         // on at its own level.
                         CXMLReader::ChildScope scope(&reader);
                         ForEachChild(reader,
                                      [&](const mstring& inner)
                                      {
                                          const std::string i = String::ToSJIS(inner);
                                          if (i == "textfontw")
                                              piece.w = reader.GetInt();
                                          else if (i == "textfonth")
                                              piece.h = reader.GetInt();
                                          else if (i == "text")
                                              piece.text = reader.GetText();
                                          else if (i == "ruby")
                                              piece.ruby = reader.GetText();
                                          else if (i == "draww")
                                              piece.drawW = reader.GetInt();
                                          else if (i == "drawh")
                                              piece.drawH = reader.GetInt();
                                      });
                         saved.push_back(piece);
                     }
                 });

    // Without the element the present picture stays; an empty name releases it.
    if (hasPicture)
    {
        if (pictureName.empty())
            m_WindowPicture.Release();
        else
            m_WindowPicture.LoadFile(pictureName);
    }
    m_Name = name;
    m_TextX = textX;
    m_TextY = textY;
    m_CenterX = centerX;
    m_CenterY = centerY;
    m_Speed = speed;
    // Set directly and not through SetWindowType, which would replace the picture just loaded by
    // name with the type's own.
    m_WindowType = type;
    m_LineHeights = heights;
    m_Pieces.clear();
    for (const SAVEDPIECE& s : saved)
    {
        TEXTDATA piece;
        // Only the cell size is saved, so the fonts are made anew in the current face. The width
        // and height are taken as saved and not measured again.
        CreateTextFonts(s.w, s.h, piece.textFont, piece.rubyFont);
        piece.text = s.text;
        piece.ruby = s.ruby;
        piece.drawWidth = s.drawW;
        piece.drawHeight = s.drawH;
        m_Pieces.push_back(piece);
    }
    counter.nowstep = std::min(counter.nowstep, counter.step);
    m_TextLength = counter;
    // These are the sizes for text added after the load; the loaded pieces already have their own
    // fonts.
    SetTextFont(textW, textH);
    SetNameFont(nameW, nameH);
}

void CTextWindow::Save(CXMLWriter& writer)
{
    const auto writeInt = [&writer](const char* key, int value)
    {
        writer.WriteInt(String::FromASCII(key), value);
        writer.Next();
    };
    const auto writeText = [&writer](const char* key, const mstring& value)
    {
        writer.WriteText(String::FromASCII(key), value);
        writer.Next();
    };
    // A missing font is saved as 16 by 32, the size Initialize starts with, so the save holds a
    // usable size.
    const SIZE2DI text = m_TextFont ? m_TextFont->GetSize() : SIZE2DI{16, 32};
    const SIZE2DI name = m_NameFont ? m_NameFont->GetSize() : SIZE2DI{16, 32};
    writeText("windowfilename", m_WindowPicture.GetFileName());
    writeInt("textfontw", text.w);
    writeInt("textfonth", text.h);
    writeInt("namefontw", name.w);
    writeInt("namefonth", name.h);
    writeText("name", m_Name);
    // The uneven spelling of these four keys is part of the save format: Load looks for exactly
    // the same names, and a change on one side alone would lose the counter.
    writeInt("textlengthstart", m_TextLength.start);
    writeInt("textlengtend", m_TextLength.end);
    writeInt("textlengtstep", m_TextLength.step);
    writeInt("textlengtnowstep", m_TextLength.nowstep);
    writeInt("drawtextposx", m_TextX);
    writeInt("drawtextposy", m_TextY);
    writeInt("textspeed", m_Speed);
    writeInt("drawcenterx", m_CenterX);
    writeInt("drawcentery", m_CenterY);
    writeInt("windowtype", m_WindowType);
    // One element for each height, in line order, because Load rebuilds the list by appending.
    for (const int height : m_LineHeights)
        writeInt("drawtextheight", height);
    for (const TEXTDATA& piece : m_Pieces)
    {
        const SIZE2DI cell = piece.textFont ? piece.textFont->GetSize() : SIZE2DI{16, 32};
        writer.BeginChild(String::FromASCII("textdata"));
        CXMLWriter::ChildScope scope(&writer);
        writeInt("textfontw", cell.w);
        writeInt("textfonth", cell.h);
        writeText("text", piece.text);
        // Load leaves the ruby empty when the element is missing, so it is written only where
        // there is one.
        if (!piece.ruby.empty())
            writeText("ruby", piece.ruby);
        writeInt("draww", piece.drawWidth);
        writeInt("drawh", piece.drawHeight);
    }
}
