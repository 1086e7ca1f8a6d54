/*
 * Paints the launch dialog into a 32-bit picture in memory and tells which control lies under a
 * point. Draw starts from a plain background on each call and reads marks, focus, pressed control
 * and hint text from the dialog, so the view holds no dialog state of its own. The control
 * painters build on Pixel, which cuts at the picture's edges, and on Text, which also cuts at
 * m_Clip; a painter therefore has to set m_Clip before it writes. Glyph coverage is kept in
 * m_Glyphs from one call to the next. Drawing and hit testing share ToPixels, so what is seen and
 * what is clicked agree.
 */
#include "game/app/launch/CLaunchDialogView.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CSurfaceBufferMemory.h"
#include "vexa/Graphic/ScopedSurfaceLock.h"

#include <algorithm>

namespace
{
// The classic dialog colours.
constexpr std::uint32_t FACE = 0xF0F0F0;
// All the colours here are greys with three equal bytes, so the picture looks the same whichever
// end holds red.
constexpr std::uint32_t LIGHT = 0xFFFFFF;
constexpr std::uint32_t SHADOW = 0xA0A0A0;
constexpr std::uint32_t DARK = 0x696969;
constexpr std::uint32_t BLACK = 0x000000;
constexpr std::uint32_t TEXT = 0x000000;
constexpr std::uint32_t WINDOW = 0xFFFFFF;

// The dialog font in fixed cells: an 11-pixel line, half-width characters 5 pixels wide, so the labels of
// the proportional face fit their controls as they do on Windows.
constexpr int CELL_W = 5;
// TextWidth, Text and the caption rows of the group boxes count on these cell sizes, and the font
// is created with them.
constexpr int CELL_H = 11;

// Mixes each of the three low bytes by alpha from 0 to 255, where 0 gives under and 255 gives
// over; 127 is added to round to nearest. Black over 0xF0 at alpha 128 gives (240 * 127 + 127) /
// 255 = 120. The top byte comes out as 0.
std::uint32_t Blend(std::uint32_t under, std::uint32_t over, unsigned alpha)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const unsigned a = under >> shift & 0xFF, b = over >> shift & 0xFF;
        out |= ((a * (255 - alpha) + b * alpha + 127) / 255) << shift;
    }
    return out;
}

// "&&" shows one ampersand.
std::string Shown(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        out += text[i];
        // Skips the second of a pair, so "T&&L" shows as "T&L". Going byte by byte cannot split a
        // character, since Shift-JIS trail bytes start at 0x40, above '&'.
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&')
            ++i;
    }
    return out;
}

// The lead bytes of two-byte Shift-JIS characters. The gap from 0xA0 to 0xDF holds the single-byte
// half-width katakana, which take one cell.
bool IsLead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
} // namespace

CLaunchDialogView::CLaunchDialogView(const boost::shared_ptr<Vexa::IFontDriver>& fonts) : m_Fonts(fonts)
{
    // The driver is used at once, so fonts must not be null. The glyph cache is keyed by character
    // code alone, which works because this one font serves all the text.
    m_Font = m_Fonts->CreateFont(Vexa::String::FromSJIS(CLaunchDialog::GetFontFace()), CELL_W, CELL_H, true,
                                 false, false);
    const Vexa::SIZE2DI size = GetSize();
    // The size is set once here. Draw only refills the picture, and Pixel and Text index it row by
    // row with the width from GetSize.
    m_Picture.assign(static_cast<std::size_t>(size.w) * static_cast<std::size_t>(size.h), FACE);
}

Vexa::SIZE2DI CLaunchDialogView::GetSize()
{
    const Vexa::SIZE2DI units = CLaunchDialog::GetDialogSize();
    // One dialog unit is one and a half pixels, rounded down: 239 x 173 units give 358 x 259
    // pixels.
    return Vexa::SIZE2DI{units.w * 3 / 2, units.h * 3 / 2};
}

Vexa::RECT2DI CLaunchDialogView::ToPixels(const Vexa::RECT2DI& units)
{
    // Position and size are rounded down separately. The start button at 113, 15 with 122 x 40
    // units lands at 169, 22 with 183 x 60 pixels.
    return Vexa::RECT2DI{units.x * 3 / 2, units.y * 3 / 2, units.w * 3 / 2, units.h * 3 / 2};
}

int CLaunchDialogView::HitTest(int x, int y)
{
    for (const CLaunchDialog::CONTROL& control : CLaunchDialog::GetTemplate())
    {
        if (control.kind != CLaunchDialog::KIND_PUSHBUTTON && control.kind != CLaunchDialog::KIND_CHECKBOX &&
            control.kind != CLaunchDialog::KIND_RADIO)
            continue; // group boxes and the plain hint box let the pointer through to the dialog
        const Vexa::RECT2DI r = ToPixels(control.rect);
        // The right and bottom edges are outside, so neighbours never share a point: the first
        // radio covers rows 25 to 42 and the second starts at row 43.
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h)
            return control.id;
    }
    return CLaunchDialog::ID_NONE;
}

void CLaunchDialogView::Pixel(int x, int y, std::uint32_t colour)
{
    // Points off the picture are dropped, so the callers may draw over its edges. m_Clip is not
    // looked at here; it holds for text only.
    const Vexa::SIZE2DI size = GetSize();
    if (x >= 0 && y >= 0 && x < size.w && y < size.h)
        m_Picture[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.w) +
                  static_cast<std::size_t>(x)] = colour;
}

void CLaunchDialogView::Fill(const Vexa::RECT2DI& rect, std::uint32_t colour)
{
    for (int y = rect.y; y < rect.y + rect.h; ++y)
        for (int x = rect.x; x < rect.x + rect.w; ++x)
            Pixel(x, y, colour);
}

// Both ends are drawn, unlike the far edges in Fill; that is why callers pass r.x + r.w - 1 for a
// full width.
void CLaunchDialogView::HLine(int x0, int x1, int y, std::uint32_t colour)
{
    for (int x = x0; x <= x1; ++x)
        Pixel(x, y, colour);
}

void CLaunchDialogView::VLine(int x, int y0, int y1, std::uint32_t colour)
{
    for (int y = y0; y <= y1; ++y)
        Pixel(x, y, colour);
}

void CLaunchDialogView::Dotted(const Vexa::RECT2DI& r)
{
    // Every second pixel along all four sides, counted from the top left corner.
    for (int x = r.x; x < r.x + r.w; x += 2)
    {
        Pixel(x, r.y, BLACK);
        Pixel(x, r.y + r.h - 1, BLACK);
    }
    for (int y = r.y; y < r.y + r.h; y += 2)
    {
        Pixel(r.x, y, BLACK);
        Pixel(r.x + r.w - 1, y, BLACK);
    }
}

// The width of the widest line in pixels. It has to advance just as Text does, or centred captions
// and focus frames would miss the letters. "V-Sync同期を行う" takes 6 * 5 + 5 * 10 = 80.
int CLaunchDialogView::TextWidth(const std::string& sjis) const
{
    int widest = 0, width = 0;
    for (std::size_t i = 0; i < sjis.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(sjis[i]);
        if (c == '\n')
        {
            widest = std::max(widest, width);
            width = 0;
            continue;
        }
        // A lead byte at the very end has no partner and counts as one cell, as in Text.
        if (IsLead(c) && i + 1 < sjis.size())
        {
            ++i;
            width += 2 * CELL_W;
        }
        else
            width += CELL_W;
    }
    return std::max(widest, width);
}

int CLaunchDialogView::Text(int x, int y, const std::string& sjis, std::uint32_t colour)
{
    int penX = x, penY = y;
    for (std::size_t i = 0; i < sjis.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(sjis[i]);
        if (c == '\n')
        {
            penX = x;
            // A line break returns to the starting column and goes down 13 pixels. Text breaks
            // nowhere else, so longer lines are cut by the clip.
            penY += CELL_H + 2;
            continue;
        }
        unsigned code = c;
        if (IsLead(c) && i + 1 < sjis.size())
            code = c << 8 | static_cast<unsigned char>(sjis[++i]);
        // Two-byte codes are at least 0x8100 and single bytes stay below 256, so the code alone
        // tells the width.
        const int width = code >= 256 ? 2 * CELL_W : CELL_W;
        auto glyph = m_Glyphs.find(code);
        if (glyph == m_Glyphs.end())
        {
            // Starts with no coverage, so a character that cannot be rasterised or locked stays
            // blank but still moves the pen. The blank is cached too and is not tried again.
            std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width * CELL_H), 0);
            const auto surface = m_Fonts->Rasterize(m_Font, code);
            if (surface)
            {
                Vexa::ScopedSurfaceLock lock(*surface);
                if (lock.View() != nullptr)
                    for (int gy = 0; gy < CELL_H; ++gy)
                    {
                        const std::uint8_t* line = lock.View()->GetLinePointer(gy);
                        // Takes the fourth byte of each four-byte pixel as coverage. The surface
                        // must therefore hold at least width x CELL_H pixels in such a format.
                        for (int gx = 0; gx < width; ++gx)
                            coverage[static_cast<std::size_t>(gy * width + gx)] = line[gx * 4 + 3];
                    }
            }
            glyph = m_Glyphs.emplace(code, std::move(coverage)).first;
        }
        const Vexa::SIZE2DI size = GetSize();
        for (int gy = 0; gy < CELL_H; ++gy)
            for (int gx = 0; gx < width; ++gx)
            {
                const int px = penX + gx, py = penY + gy;
                const unsigned alpha = glyph->second[static_cast<std::size_t>(gy * width + gx)];
                // The picture's bounds are tested besides the clip because the pixel below is
                // written directly, not through Pixel.
                if (alpha == 0 || px < 0 || py < 0 || px >= size.w || py >= size.h || px < m_Clip.x ||
                    py < m_Clip.y || px >= m_Clip.x + m_Clip.w || py >= m_Clip.y + m_Clip.h)
                    continue;
                std::uint32_t& pixel = m_Picture[static_cast<std::size_t>(py * size.w + px)];
                pixel = Blend(pixel, colour, alpha);
            }
        penX += width;
    }
    // The widest line, not the pen's advance; DrawMarked sizes its focus frame with it.
    return TextWidth(sjis);
}

void CLaunchDialogView::DrawPushButton(const CLaunchDialog::CONTROL& control, const CLaunchDialog& dialog)
{
    Vexa::RECT2DI r = ToPixels(control.rect);
    const bool focused = dialog.GetFocus() == control.id;
    const bool pressed = dialog.GetPressed() == control.id;
    Fill(r, FACE);
    if (focused)
    {
        // The default look: a black frame around the raised edge.
        HLine(r.x, r.x + r.w - 1, r.y, BLACK);
        HLine(r.x, r.x + r.w - 1, r.y + r.h - 1, BLACK);
        VLine(r.x, r.y, r.y + r.h - 1, BLACK);
        VLine(r.x + r.w - 1, r.y, r.y + r.h - 1, BLACK);
        // The raised edge moves inside the black frame. One pixel goes on each side, so the
        // centred caption does not shift with the focus: the start button's begins at x = 225
        // either way.
        r = Vexa::RECT2DI{r.x + 1, r.y + 1, r.w - 2, r.h - 2};
    }
    if (pressed)
    {
        HLine(r.x, r.x + r.w - 1, r.y, SHADOW);
        VLine(r.x, r.y, r.y + r.h - 1, SHADOW);
        HLine(r.x, r.x + r.w - 1, r.y + r.h - 1, SHADOW);
        VLine(r.x + r.w - 1, r.y, r.y + r.h - 1, SHADOW);
    }
    else
    {
        // The light lines stop one pixel short, and the black ones drawn after them take the right
        // and bottom corners.
        HLine(r.x, r.x + r.w - 2, r.y, LIGHT);
        VLine(r.x, r.y, r.y + r.h - 2, LIGHT);
        HLine(r.x, r.x + r.w - 1, r.y + r.h - 1, BLACK);
        VLine(r.x + r.w - 1, r.y, r.y + r.h - 1, BLACK);
        HLine(r.x + 1, r.x + r.w - 2, r.y + r.h - 2, DARK);
        VLine(r.x + r.w - 2, r.y + 1, r.y + r.h - 2, DARK);
    }
    const std::string text = Shown(control.text);
    // A pressed button's caption moves one pixel right and down. The dialog keeps the control
    // pressed until the release, even when the pointer has left it.
    const int shift = pressed ? 1 : 0;
    m_Clip = r;
    const int tx = r.x + (r.w - TextWidth(text)) / 2 + shift;
    const int ty = r.y + (r.h - CELL_H) / 2 + shift;
    Text(tx, ty, text, TEXT);
    if (focused)
        Dotted(Vexa::RECT2DI{r.x + 3, r.y + 3, r.w - 6, r.h - 6});
}

void CLaunchDialogView::DrawMarked(const CLaunchDialog::CONTROL& control, const CLaunchDialog& dialog)
{
    const Vexa::RECT2DI r = ToPixels(control.rect);
    constexpr int MARK = 13;
    // The mark is centred in the control's height: an 18-pixel radio row puts it 2 pixels down.
    const int mx = r.x, my = r.y + (r.h - MARK) / 2;
    const bool checked = dialog.IsChecked(control.id);
    if (control.kind == CLaunchDialog::KIND_CHECKBOX)
    {
        Fill(Vexa::RECT2DI{mx, my, MARK, MARK}, WINDOW);
        HLine(mx, mx + MARK - 1, my, SHADOW);
        VLine(mx, my, my + MARK - 1, SHADOW);
        HLine(mx + 1, mx + MARK - 2, my + 1, DARK);
        VLine(mx + 1, my + 1, my + MARK - 2, DARK);
        HLine(mx, mx + MARK - 1, my + MARK - 1, LIGHT);
        VLine(mx + MARK - 1, my, my + MARK - 1, LIGHT);
        if (checked)
            for (int i = 0; i < 7; ++i)
            {
                // A tick: down to the right for three pixels, then up to the right.
                const int x = mx + 3 + i;
                // The columns start 5, 6 and 7 pixels below the box's top, then 6, 5, 4 and 3, and
                // each is three pixels tall.
                const int y = i < 3 ? my + 5 + i : my + 7 - (i - 2);
                VLine(x, y, y + 2, BLACK);
            }
    }
    else
    {
        const double c = (MARK - 1) / 2.0;
        for (int y = 0; y < MARK; ++y)
            for (int x = 0; x < MARK; ++x)
            {
                // The squared distance from the mark's centre at 6, 6; comparing squares avoids a
                // square root.
                const double d = (x - c) * (x - c) + (y - c) * (y - c);
                // Distances from 5.5 to 6.5 form the ring, shadowed at the upper left and light at
                // the lower right. Corners beyond it keep the background.
                if (d <= 6.5 * 6.5)
                    Pixel(mx + x, my + y, d >= 5.5 * 5.5 ? (y + x < MARK ? SHADOW : LIGHT) : WINDOW);
                // Drawn over the white inside; the limit of 2.2 leaves a dot of 13 pixels.
                if (checked && d <= 2.2 * 2.2)
                    Pixel(mx + x, my + y, BLACK);
            }
    }
    const std::string text = Shown(control.text);
    // Labels are cut at the control's own rectangle. The support label just fits: 17 pixels of
    // mark and gap plus 150 of text, in a width of 168.
    m_Clip = r;
    const int tx = mx + MARK + 4, ty = r.y + (r.h - CELL_H) / 2;
    const int width = Text(tx, ty, text, TEXT);
    if (dialog.GetFocus() == control.id)
        Dotted(Vexa::RECT2DI{tx - 1, ty - 1, width + 2, CELL_H + 2});
}

void CLaunchDialogView::DrawGroupBox(const CLaunchDialog::CONTROL& control)
{
    const Vexa::RECT2DI r = ToPixels(control.rect);
    // The frame's top line runs through the middle of the caption row rather than along the
    // rectangle's top.
    const int top = r.y + CELL_H / 2;
    // Etched: a shadow line with a light line beside it.
    HLine(r.x, r.x + r.w - 2, top, SHADOW);
    HLine(r.x + 1, r.x + r.w - 1, top + 1, LIGHT);
    HLine(r.x, r.x + r.w - 2, r.y + r.h - 2, SHADOW);
    HLine(r.x, r.x + r.w - 1, r.y + r.h - 1, LIGHT);
    VLine(r.x, top, r.y + r.h - 2, SHADOW);
    VLine(r.x + 1, top + 1, r.y + r.h - 3, LIGHT);
    VLine(r.x + r.w - 2, top, r.y + r.h - 2, SHADOW);
    VLine(r.x + r.w - 1, top, r.y + r.h - 1, LIGHT);
    const std::string text = Shown(control.text);
    m_Clip = r;
    // Has to come after the lines and before the text: it opens a gap in the top line with two
    // pixels to spare on each side of the caption.
    Fill(Vexa::RECT2DI{r.x + 6, r.y, TextWidth(text) + 4, CELL_H}, FACE);
    Text(r.x + 8, r.y, text, TEXT);
}

void CLaunchDialogView::DrawHintBox(const CLaunchDialog::CONTROL& control, const CLaunchDialog& dialog)
{
    const Vexa::RECT2DI r = ToPixels(control.rect);
    Fill(r, FACE);
    HLine(r.x, r.x + r.w - 1, r.y, SHADOW);
    VLine(r.x, r.y, r.y + r.h - 1, SHADOW);
    HLine(r.x, r.x + r.w - 1, r.y + r.h - 1, LIGHT);
    VLine(r.x + r.w - 1, r.y, r.y + r.h - 1, LIGHT);
    // Keeps the text off the border, so a long support path is cut there instead of painting over
    // it.
    m_Clip = Vexa::RECT2DI{r.x + 1, r.y + 1, r.w - 2, r.h - 2};
    Text(r.x + 4, r.y + 4, dialog.GetHintText(), TEXT);
}

const std::vector<std::uint32_t>& CLaunchDialogView::Draw(const CLaunchDialog& dialog)
{
    // Starts over each time, since Text blends with what is already there and would darken its
    // edges if drawn twice.
    std::fill(m_Picture.begin(), m_Picture.end(), FACE);
    // The frames need a pass of their own because the template lists them after the radios they
    // enclose. Drawn first, they cannot cover another control's marks or text.
    for (const CLaunchDialog::CONTROL& control : CLaunchDialog::GetTemplate())
        switch (control.kind)
        {
        case CLaunchDialog::KIND_GROUPBOX:
            DrawGroupBox(control);
            break;
        default:
            break;
        }
    for (const CLaunchDialog::CONTROL& control : CLaunchDialog::GetTemplate())
        switch (control.kind)
        {
        case CLaunchDialog::KIND_PUSHBUTTON:
            DrawPushButton(control, dialog);
            break;
        case CLaunchDialog::KIND_RADIO:
        case CLaunchDialog::KIND_CHECKBOX:
            DrawMarked(control, dialog);
            break;
        case CLaunchDialog::KIND_STATIC:
            DrawHintBox(control, dialog);
            break;
        default:
            break;
        }
    // The caller gets a reference to the view's own picture, which the next Draw overwrites.
    return m_Picture;
}
