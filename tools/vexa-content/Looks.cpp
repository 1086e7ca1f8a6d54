// The shared looks: buttons in their four states, labels, icons, figures and the night ground.

#include "tools/vexa-content/Regions.h"

#include <algorithm>
#include <cmath>

namespace content
{
namespace
{

// The five colours that draw one button state. SchemeOf picks them and DrawLook applies the same
// set to round and rounded shapes.
struct Scheme
{
    // top and bottom are the ends of the body's gradient, stroke is the outline, and text colours
    // both the icon and the label. edge outlines the label and tints the icon's shadow; with an
    // alpha of 0 the shadow is left out.
    Colour top, bottom, stroke, text, edge;
};

// Custom, Text and InkText do not reach this from DrawLook, which returns before it asks for a
// scheme.
Scheme SchemeOf(Look look)
{
    using namespace palette;
    switch (look)
    {
    case Look::Highlight:
        return {ACCENT_LIGHT, ACCENT, WHITE, WHITE, {120, 54, 10, 255}};
    case Look::Checked:
        return {CREAM, CREAM_DARK, ACCENT, INK, CLEAR};
    case Look::Disabled:
        // Faded: a pale grey that reads as out of use next to the night blue of the normal look.
        return {
            {160, 166, 182, 215}, {136, 142, 160, 215}, {206, 210, 220, 230}, {236, 238, 244, 255}, CLEAR};
    // A look without a case of its own lands here too and is drawn as a normal button.
    default:
        return {NIGHT_LIGHT, NIGHT, CREAM, WHITE, EDGE};
    }
}

// Draws the icon centred in r in one flat colour. DrawLook calls it twice for a shadowed icon, so
// the shape has to depend on r and icon alone.
void DrawIcon(Image& image, const Rect& r, Icon icon, Colour c)
{
    const float cx = r.x + r.w / 2.0f, cy = r.y + r.h / 2.0f;
    // The unit the shapes are built from. It comes from the shorter side, so a wide button does
    // not stretch its icon: a 120 x 40 region gives 40 * 0.22 = 8.8, and the pause bars are then
    // 17 pixels high.
    const float s = std::min(r.w, r.h) * 0.22f;
    switch (icon)
    {
    case Icon::Play:
        FillPolygon(image, {{cx - s * 0.8f, cy - s}, {cx + s, cy}, {cx - s * 0.8f, cy + s}}, c);
        break;
    case Icon::Stop:
        FillRect(image,
                 {static_cast<int>(cx - s * 0.85f), static_cast<int>(cy - s * 0.85f),
                  static_cast<int>(s * 1.7f), static_cast<int>(s * 1.7f)},
                 c);
        break;
    case Icon::Pause:
        FillRect(image,
                 {static_cast<int>(cx - s), static_cast<int>(cy - s), static_cast<int>(s * 0.7f),
                  static_cast<int>(s * 2)},
                 c);
        FillRect(image,
                 {static_cast<int>(cx + s * 0.3f), static_cast<int>(cy - s), static_cast<int>(s * 0.7f),
                  static_cast<int>(s * 2)},
                 c);
        break;
    case Icon::Previous:
        FillRect(image,
                 {static_cast<int>(cx - s), static_cast<int>(cy - s), static_cast<int>(s * 0.4f),
                  static_cast<int>(s * 2)},
                 c);
        FillPolygon(image, {{cx + s, cy - s}, {cx + s, cy + s}, {cx - s * 0.5f, cy}}, c);
        break;
    case Icon::Next:
        FillRect(image,
                 {static_cast<int>(cx + s * 0.6f), static_cast<int>(cy - s), static_cast<int>(s * 0.4f),
                  static_cast<int>(s * 2)},
                 c);
        FillPolygon(image, {{cx - s, cy - s}, {cx + s * 0.5f, cy}, {cx - s, cy + s}}, c);
        break;
    case Icon::Up:
        FillPolygon(image, {{cx, cy - s}, {cx + s * 1.2f, cy + s * 0.7f}, {cx - s * 1.2f, cy + s * 0.7f}}, c);
        break;
    case Icon::Down:
        FillPolygon(image, {{cx - s * 1.2f, cy - s * 0.7f}, {cx + s * 1.2f, cy - s * 0.7f}, {cx, cy + s}}, c);
        break;
    case Icon::Left:
        FillPolygon(image, {{cx + s * 0.7f, cy - s * 1.2f}, {cx + s * 0.7f, cy + s * 1.2f}, {cx - s, cy}}, c);
        break;
    case Icon::Right:
        FillPolygon(image, {{cx - s * 0.7f, cy - s * 1.2f}, {cx + s, cy}, {cx - s * 0.7f, cy + s * 1.2f}}, c);
        break;
    case Icon::None:
        break;
    }
}

// Mixes seed and salt into a repeatable pseudo-random number, so the same seed draws the same
// picture on each run. Another salt gives another value for the same seed. The arithmetic is
// unsigned because that wraps on overflow by definition, where signed overflow would be undefined.
std::uint32_t Hash(int seed, int salt)
{
    std::uint32_t h =
        static_cast<std::uint32_t>(seed) * 2654435761u + static_cast<std::uint32_t>(salt) * 40503u;
    // The shifts carry high bits down into the low ones, which count here because callers reduce
    // the result modulo small numbers such as 2, 4 and 10.
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return h;
}

// DrawFace indexes this with % 10, so the modulus has to follow when a colour is added or removed.
const Colour HAIR[] = {{60, 40, 30, 255},    {30, 28, 36, 255},  {140, 84, 46, 255}, {196, 150, 90, 255},
                       {96, 60, 110, 255},   {40, 60, 110, 255}, {170, 60, 60, 255}, {80, 50, 40, 255},
                       {230, 200, 140, 255}, {50, 90, 70, 255}};
// DrawFace and DrawFigure both index this with Hash(seed, 2) % 4. The salt and the modulus have to
// agree in both, or a figure's shoulders would differ from its body.
const Colour UNIFORM[] = {{38, 52, 98, 255}, {60, 40, 80, 255}, {30, 70, 90, 255}, {90, 40, 48, 255}};

} // namespace

// Paints one region: a custom look hands over to the region's own painter, the two text looks draw
// just the label, and the rest become a button built up as body, gloss, outline, icon and label.
// Later layers cover earlier ones, so the order matters.
void DrawLook(Image& image, const Region& region)
{
    const Rect& r = region.rect;
    if (region.look == Look::Custom)
    {
        // A custom region without a painter draws nothing.
        if (region.paint)
            region.paint(image, r);
        return;
    }
    if (region.look == Look::Text || region.look == Look::InkText)
    {
        TextStyle style;
        // Text takes three quarters of the region's height but at least 10: a height of 40 gives
        // size 30.
        style.size = std::max(10, r.h * 3 / 4);
        if (region.look == Look::InkText)
        {
            style.fill = palette::INK;
            style.edge = palette::CLEAR;
        }
        DrawTextIn(image, r, region.label, style);
        return;
    }
    const Scheme s = SchemeOf(region.look);
    const Rect inner{r.x + 1, r.y + 1, r.w - 2, r.h - 2};
    if (region.shape == Shape::Circle)
    {
        const float cx = r.x + r.w / 2.0f, cy = r.y + r.h / 2.0f, radius = std::min(r.w, r.h) / 2.0f - 1;
        FillCircle(image, cx, cy, radius, s.bottom);
        // The lighter disc has 0.8 of the radius and is raised by 0.15 of it, so its top lies at
        // 0.95 of the radius and stays inside the button.
        FillCircle(image, cx, cy - radius * 0.15f, radius * 0.8f, WithAlpha(s.top, s.top.a * 3 / 4));
        StrokeCircle(image, cx, cy, radius, 2, s.stroke);
    }
    else
    {
        // Apart from tabs, the corner radius is a third of the shorter side, capped at 12: a
        // 30-pixel-high button gets 10, and one of 36 or more gets 12.
        const float radius = region.shape == Shape::Tab ? 6.0f : std::min(12.0f, std::min(r.w, r.h) / 3.0f);
        GradientRounded(image, inner, radius, s.top, s.bottom);
        // A soft gloss over the upper half.
        GradientRounded(image, {inner.x + 2, inner.y + 2, inner.w - 4, inner.h / 2 - 1}, radius - 2,
                        WithAlpha(palette::WHITE, 60), WithAlpha(palette::WHITE, 0));
        StrokeRounded(image, inner, radius, region.look == Look::Checked ? 3.0f : 2.0f, s.stroke);
    }
    if (region.icon != Icon::None)
    {
        // The shadow is the same icon shifted one pixel right and two down. It has to be drawn
        // first so that the real icon lies over it.
        if (s.edge.a > 0)
            DrawIcon(image, {r.x + 1, r.y + 2, r.w, r.h}, region.icon, WithAlpha(s.edge, 160));
        DrawIcon(image, r, region.icon, s.text);
    }
    if (!region.label.empty())
    {
        TextStyle style;
        // The label size is 11/20 of the height, held between 10 and 26: a height of 40 gives 22
        // and one of 60 gives 26. From size 18 up the edge is two pixels wide, below that one.
        style.size = std::max(10, std::min(r.h * 11 / 20, 26));
        style.fill = s.text;
        style.edge = s.edge;
        style.edgeWidth = style.size >= 18 ? 2 : 1;
        DrawTextIn(image, {inner.x + 4, inner.y + 2, inner.w - 8, inner.h - 4}, region.label, style);
    }
}

// Draws a head and shoulders whose hair colour, hair length and uniform follow from the seed
// through salts 1, 3 and 2. The parts are painted from back to front. The shoulders end at 0.82 +
// 0.3 = 1.12 of the height, so they reach below r.
void DrawFace(Image& image, const Rect& r, int seed)
{
    const Colour hair = HAIR[Hash(seed, 1) % 10];
    const Colour skin{250, 226, 204, 255};
    const float cx = r.x + r.w / 2.0f, cy = r.y + r.h * 0.55f, radius = r.w * 0.3f;
    // Long hair behind, the shoulders in the uniform, then the head with its hair.
    const bool longHair = Hash(seed, 3) % 2 == 0;
    if (longHair)
        FillRounded(image,
                    {static_cast<int>(cx - radius * 1.08f), static_cast<int>(cy - radius * 0.9f),
                     static_cast<int>(radius * 2.16f), static_cast<int>(radius * 2.2f)},
                    radius * 0.9f, hair);
    // Painted before the head, so that the chin covers the collar line where the two overlap.
    FillRounded(image,
                {static_cast<int>(cx - r.w * 0.38f), static_cast<int>(r.y + r.h * 0.82f),
                 static_cast<int>(r.w * 0.76f), static_cast<int>(r.h * 0.3f)},
                r.w * 0.15f, UNIFORM[Hash(seed, 2) % 4]);
    FillCircle(image, cx, cy, radius, skin);
    // The fringe comes from two discs: hair raised by 0.36 of the radius, then a smaller skin disc
    // lowered by 0.16. At the middle, hair shows from 1.36 down to 0.74 radii above the centre.
    // Swapping the two lines would hide the face under the hair.
    FillCircle(image, cx, cy - radius * 0.36f, radius * 1.0f, hair);
    FillCircle(image, cx, cy + radius * 0.16f, radius * 0.9f, skin);
    const Colour eye{50, 40, 60, 255};
    FillCircle(image, cx - radius * 0.38f, cy + radius * 0.15f, radius * 0.13f, eye);
    FillCircle(image, cx + radius * 0.38f, cy + radius * 0.15f, radius * 0.13f, eye);
    // Both highlights sit 0.04 of the radius to the right of their eye's centre, so the eyes seem
    // lit from one side.
    FillCircle(image, cx - radius * 0.34f, cy + radius * 0.1f, radius * 0.05f, palette::WHITE);
    FillCircle(image, cx + radius * 0.42f, cy + radius * 0.1f, radius * 0.05f, palette::WHITE);
    FillCircle(image, cx - radius * 0.62f, cy + radius * 0.45f, radius * 0.12f, {246, 170, 170, 150});
    FillCircle(image, cx + radius * 0.62f, cy + radius * 0.45f, radius * 0.12f, {246, 170, 170, 150});
    // The minimum of 2 x 1 pixels keeps the mouth visible on very small faces, where the scaled
    // size would truncate to zero.
    FillRect(image,
             {static_cast<int>(cx - radius * 0.15f), static_cast<int>(cy + radius * 0.55f),
              std::max(2, static_cast<int>(radius * 0.3f)), std::max(1, static_cast<int>(radius * 0.06f))},
             {190, 90, 90, 255});
}

// Draws a standing figure with its soles at baseY, centred on cx. Body measures are fractions of
// height, and the head unit is 0.13 of it: a height of 400 gives 52. The seed chooses the uniform
// here and is passed on to DrawFace for the rest.
void DrawFigure(Image& image, float cx, float baseY, float height, int seed)
{
    const float head = height * 0.13f;
    const float top = baseY - height;
    const Colour uniform = UNIFORM[Hash(seed, 2) % 4];
    const Colour skin{250, 226, 204, 255};
    // Legs, skirt or trousers, body, arms, then the head.
    FillRect(image,
             {static_cast<int>(cx - height * 0.07f), static_cast<int>(baseY - height * 0.3f),
              static_cast<int>(height * 0.05f), static_cast<int>(height * 0.28f)},
             skin);
    FillRect(image,
             {static_cast<int>(cx + height * 0.02f), static_cast<int>(baseY - height * 0.3f),
              static_cast<int>(height * 0.05f), static_cast<int>(height * 0.28f)},
             skin);
    // The shoes start 0.035 of the height above baseY while the legs end at 0.02, so they overlap
    // and leave no gap.
    FillRounded(image,
                {static_cast<int>(cx - height * 0.09f), static_cast<int>(baseY - height * 0.035f),
                 static_cast<int>(height * 0.18f), static_cast<int>(height * 0.035f)},
                3, {60, 40, 36, 255});
    // The hem lies 0.28 of the height above baseY, just below the tops of the legs at 0.3, which
    // are thereby covered.
    FillPolygon(image,
                {{cx - height * 0.11f, top + head * 2.2f},
                 {cx + height * 0.11f, top + head * 2.2f},
                 {cx + height * 0.17f, baseY - height * 0.28f},
                 {cx - height * 0.17f, baseY - height * 0.28f}},
                uniform);
    FillPolygon(image,
                {{cx - height * 0.03f, top + head * 2.2f},
                 {cx + height * 0.03f, top + head * 2.2f},
                 {cx, top + head * 2.9f}},
                palette::CREAM);
    // The tie's widths are fixed pixels and do not scale with height, unlike its length.
    FillPolygon(image,
                {{cx - 3, top + head * 2.5f},
                 {cx + 3, top + head * 2.5f},
                 {cx + 5, top + head * 3.3f},
                 {cx - 5, top + head * 3.3f}},
                {200, 50, 60, 255});
    FillRounded(image,
                {static_cast<int>(cx - height * 0.16f), static_cast<int>(top + head * 2.3f),
                 static_cast<int>(height * 0.05f), static_cast<int>(height * 0.3f)},
                height * 0.02f, uniform);
    FillRounded(image,
                {static_cast<int>(cx + height * 0.11f), static_cast<int>(top + head * 2.3f),
                 static_cast<int>(height * 0.05f), static_cast<int>(height * 0.3f)},
                height * 0.02f, uniform);
    // The face goes last because its shoulders, in the same uniform colour, cover the top of the
    // body and join the arms to it.
    DrawFace(image,
             {static_cast<int>(cx - head * 1.6f), static_cast<int>(top - head * 0.25f),
              static_cast<int>(head * 3.2f), static_cast<int>(head * 2.6f)},
             seed);
}

// Fills the whole image with a night gradient and scatters stars whose places depend on the seed
// and the image size. There is one star per 6000 pixels: 80 at 800 x 600, none on an image smaller
// than that.
void NightGround(Image& image, int seed)
{
    GradientRect(image, {0, 0, image.width, image.height}, palette::NIGHT_DEEP, palette::NIGHT_LIGHT);
    // A sprinkle of stars over the upper part.
    for (int i = 0; i < image.width * image.height / 6000; ++i)
    {
        // Each star takes three successive salts, for x, y and size, so these are drawn
        // independently.
        const float x = static_cast<float>(Hash(seed, i * 3) % static_cast<std::uint32_t>(image.width));
        // The max keeps the divisor above zero for an image one pixel high, where height * 2 / 3
        // is 0.
        const float y = static_cast<float>(Hash(seed, i * 3 + 1) %
                                           static_cast<std::uint32_t>(std::max(1, image.height * 2 / 3)));
        // Radii run from 0.6 to 0.6 + 99 / 80, about 1.84, and the alpha below from 120 to 239.
        const float size = 0.6f + (Hash(seed, i * 3 + 2) % 100) / 80.0f;
        FillCircle(image, x, y, size, WithAlpha(palette::CREAM, 120 + static_cast<int>(Hash(seed, i) % 120)));
    }
}

} // namespace content
