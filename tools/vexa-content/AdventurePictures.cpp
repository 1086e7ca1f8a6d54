// The adventure scene's windows: the message window with its eight buttons and the choice strip, the
// back-log's track, arrows and knob, and the card menu's frame and flash.

#include "tools/vexa-content/Pictures.h"

#include <string>

namespace content
{
namespace
{

using namespace palette;

// A region drawn by one of the stock looks, with an optional label and icon. Regions that need
// drawing code of their own go through Paint.
Region Part(std::string name, Rect rect, Look look, std::string label = {}, Icon icon = Icon::None)
{
    Region r;
    r.name = std::move(name);
    r.rect = rect;
    r.look = look;
    r.label = std::move(label);
    r.icon = icon;
    return r;
}

// Look::Custom goes together with the painter. The painters below take their coordinates from the
// rectangle they are handed, so a region can move on its sheet without touching its drawing code.
Region Paint(std::string name, Rect rect, std::function<void(Image&, const Rect&)> paint)
{
    Region r;
    r.name = std::move(name);
    r.rect = rect;
    r.look = Look::Custom;
    r.paint = std::move(paint);
    return r;
}

// The eight window buttons: cell x and row, caption width, what the caption says and the cell's icon.
struct WINDOWBUTTON
{
    // Stem of three region names: "stop" also yields "stop_hi" and "stop_caption".
    const char* name;
    int x, row, captionWidth;
    const char* caption;
    Icon icon;
};

// Cells are packed without gaps: each x is the previous x plus 24 for the icon plus the previous
// caption width, as in 0 + 24 + 61 = 85 and 85 + 24 + 117 = 226. Widening a caption means shifting
// the rest of its row.
const WINDOWBUTTON WINDOW_BUTTONS[8] = {
    {"stop", 0, 0, 61, "停止", Icon::Stop},           {"skip", 85, 0, 117, "スキップ", Icon::Next},
    {"auto", 226, 0, 118, "オート", Icon::Play},      {"log", 368, 0, 102, "ログ", Icon::Up},
    {"quick_save", 0, 1, 128, "Qセーブ", Icon::Down}, {"quick_load", 152, 1, 128, "Qロード", Icon::Up},
    {"config", 304, 1, 57, "設定", Icon::Right},      {"hide", 385, 1, 66, "消去", Icon::Pause},
};

// A caption: a small dark tag with its text, below the pointer's line.
void Caption(Image& image, const Rect& r, const std::string& text)
{
    // The tag fills only the upper part of a 48-pixel cell, leaving the lowest 20 rows clear. A
    // caption 61 wide gets a tag of 57 and 53 for its text.
    const Rect tag{r.x + 2, r.y + 2, r.w - 4, 26};
    FillRounded(image, tag, 8, WithAlpha(NIGHT_DEEP, 235));
    StrokeRounded(image, tag, 8, 1.5f, ACCENT_LIGHT);
    DrawTextIn(image, {tag.x + 2, tag.y + 1, tag.w - 4, tag.h - 2}, text, Style(16));
}

PictureSpec WindowParts()
{
    // The sheet from top to bottom: frame at 0, ground at 149, two button rows from 298 to 394,
    // and the choice strip from 394 to 464.
    PictureSpec s{"system\\adv\\window01.png", 800, 470, Format::PngRGBA, {}, {}};
    auto& r = s.regions;
    // Drawn at the window's opacity first, then the frame over it at full alpha.
    r.push_back(Paint("window_ground", {0, 149, 800, 149},
                      [](Image& image, const Rect& q)
                      { GradientRect(image, q, WithAlpha(NIGHT_LIGHT, 255), WithAlpha(NIGHT_DEEP, 255)); }));
    r.push_back(Paint(
        "window_frame", {0, 0, 800, 149},
        [](Image& image, const Rect& q)
        {
            StrokeRounded(image, {q.x + 6, q.y + 6, q.w - 12, q.h - 12}, 14, 3, CREAM);
            StrokeRounded(image, {q.x + 12, q.y + 12, q.w - 24, q.h - 24}, 10, 1.5f, WithAlpha(ACCENT, 200));
            FillRect(image, {q.x + 40, q.y + 6, 160, 3}, ACCENT);
        }));
    for (const WINDOWBUTTON& b : WINDOW_BUTTONS)
    {
        // Each row takes 48 pixels: the normal icon with its highlighted twin 24 below, and the
        // caption beside both. Row 1 starts at 346, so its highlights lie at 370.
        const int y = 298 + 48 * b.row;
        r.push_back(Part(b.name, {b.x, y, 24, 24}, Look::Button, {}, b.icon));
        r.push_back(Part(std::string(b.name) + "_hi", {b.x, y + 24, 24, 24}, Look::Highlight, {}, b.icon));
        // The painter is stored in the region and outlives this pass of the loop, so it captures
        // its own copy of the text.
        const std::string caption = b.caption;
        r.push_back(Paint(std::string(b.name) + "_caption", {b.x + 24, y, b.captionWidth, 48},
                          [caption](Image& image, const Rect& q) { Caption(image, q, caption); }));
    }
    r.push_back(Paint(
        "choice", {0, 394, 800, 70},
        [](Image& image, const Rect& q)
        {
            // Inset by 40 at the sides and 6 above and below. The two dots sit 24 inside the
            // band's ends, at x 64 and 736, and on the middle line of the 70-pixel strip.
            const Rect band{q.x + 40, q.y + 6, q.w - 80, q.h - 12};
            GradientRounded(image, band, 20, WithAlpha(NIGHT_LIGHT, 230), WithAlpha(NIGHT, 230));
            StrokeRounded(image, band, 20, 2.5f, CREAM);
            FillCircle(image, static_cast<float>(band.x + 24), static_cast<float>(q.y + 35), 6, ACCENT);
            FillCircle(image, static_cast<float>(band.Right() - 24), static_cast<float>(q.y + 35), 6, ACCENT);
        }));
    return s;
}

PictureSpec BackLogParts()
{
    // Three columns: the track up to x 30, the highlighted controls from 30 and the normal ones
    // from 65. The highlighted ones are thus on the left, in rows of 25.
    PictureSpec s{"system\\adv\\backlog.png", 100, 600, Format::PngRGBA, {}, {}};
    auto& r = s.regions;
    r.push_back(Paint("track", {0, 0, 30, 600},
                      [](Image& image, const Rect& q)
                      {
                          FillRect(image, q, WithAlpha(NIGHT_DEEP, 200));
                          // The groove is centred, 11 + 8 + 11 making the track's 30 pixels, and
                          // stops 24 short of either end.
                          FillRounded(image, {q.x + 11, q.y + 24, 8, q.h - 48}, 4, WithAlpha(GREY, 255));
                      }));
    r.push_back(Part("up", {65, 0, 35, 25}, Look::Button, {}, Icon::Up));
    r.push_back(Part("up_hi", {30, 0, 35, 25}, Look::Highlight, {}, Icon::Up));
    r.push_back(Part("down", {65, 25, 35, 25}, Look::Button, {}, Icon::Down));
    r.push_back(Part("down_hi", {30, 25, 35, 25}, Look::Highlight, {}, Icon::Down));
    r.push_back(Part("knob", {65, 50, 35, 25}, Look::Button));
    r.push_back(Part("knob_hi", {30, 50, 35, 25}, Look::Highlight));
    return s;
}

PictureSpec CardMenuParts()
{
    // The flash takes the top 150 rows and the frame the 275 below, which together make the height
    // of 425.
    PictureSpec s{"system\\adv\\CardMenu.png", 223, 425, Format::PngRGBA, {}, {}};
    auto& r = s.regions;
    // A soft white glow, scaled up over the chosen card.
    r.push_back(Paint("flash", {0, 0, 200, 150},
                      [](Image& image, const Rect& q)
                      {
                          // Discs shrink from radius 70 to 14 while their alpha rises from 24 to
                          // 108. Drawn over one another they add up towards the middle, which
                          // gives the soft edge; the largest still clears the 150-pixel height by
                          // 5 on each side.
                          for (int ring = 0; ring < 8; ++ring)
                          {
                              const float radius = 70.0f - 8.0f * static_cast<float>(ring);
                              FillCircle(image, static_cast<float>(q.x + q.w / 2),
                                         static_cast<float>(q.y + q.h / 2), radius,
                                         WithAlpha(WHITE, 24 + 12 * ring));
                          }
                      }));
    // The frame around the chosen card: a gold rim with a clear middle.
    r.push_back(Paint(
        "frame", {0, 150, 223, 275},
        [](Image& image, const Rect& q)
        {
            StrokeRounded(image, {q.x + 4, q.y + 4, q.w - 8, q.h - 8}, 16, 6, ACCENT_LIGHT);
            StrokeRounded(image, {q.x + 14, q.y + 14, q.w - 28, q.h - 28}, 10, 2, WithAlpha(WHITE, 220));
            // A stud in each corner, 12 pixels from both edges: 223 - 12 = 211 and 275 - 12 = 263.
            // These offsets have to follow if the frame's size changes.
            for (const auto& [x, y] : {std::pair<int, int>{12, 12}, {211, 12}, {12, 263}, {211, 263}})
                FillCircle(image, static_cast<float>(q.x + x), static_cast<float>(q.y + y), 7, ACCENT);
        }));
    return s;
}

} // namespace

std::vector<PictureSpec> AdventurePictures()
{
    std::vector<PictureSpec> out;
    out.push_back(WindowParts());
    // The second window type names its picture but never draws it.
    out.push_back(PictureSpec{
        "system\\adv\\window02.png",
        800,
        149,
        Format::PngRGBA,
        [](Image& image) {
            // Drawn by the picture's own painter, with an empty region list. The size matches the
            // frame area of window01.
            GradientRect(image, {0, 0, 800, 149}, WithAlpha(CREAM, 230), WithAlpha(CREAM_DARK, 230));
        },
        {}});
    out.push_back(BackLogParts());
    out.push_back(CardMenuParts());
    return out;
}

} // namespace content
