#pragma once
// Drawing on RGBA pictures: fills, gradients, rounded shapes with smooth edges, copies and text drawn
// anti-aliased with the installed Japanese Gothic face.

#include "tools/vexa-content/Codec.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace content
{

struct Colour
{
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Rect
{
    int x = 0, y = 0, w = 0, h = 0;
    int Right() const { return x + w; }
    int Bottom() const { return y + h; }
    bool operator==(const Rect&) const = default;
};

// The one palette of the whole set.
namespace palette
{
inline constexpr Colour NIGHT{18, 27, 58};
inline constexpr Colour NIGHT_LIGHT{40, 58, 108};
inline constexpr Colour NIGHT_DEEP{9, 13, 32};
inline constexpr Colour CREAM{247, 239, 216};
inline constexpr Colour CREAM_DARK{222, 208, 172};
inline constexpr Colour ACCENT{232, 146, 62};
inline constexpr Colour ACCENT_LIGHT{250, 196, 110};
inline constexpr Colour WHITE{255, 255, 255};
inline constexpr Colour EDGE{16, 20, 38};
inline constexpr Colour GREY{104, 110, 128};
inline constexpr Colour GREY_LIGHT{172, 176, 188};
inline constexpr Colour INK{34, 40, 70};
inline constexpr Colour CLEAR{0, 0, 0, 0};
} // namespace palette

Colour WithAlpha(Colour c, int alpha);
Colour Mix(Colour a, Colour b, float t);

Image MakeImage(int width, int height, Colour fill = palette::CLEAR);

// Every drawing call blends over what is there (source over), clipped to the picture.
void Blend(Image& image, int x, int y, Colour c, float coverage = 1.0f);
void FillRect(Image& image, const Rect& r, Colour c);
// Replaces the pixels (no blending): for cutting transparent holes.
void SetRect(Image& image, const Rect& r, Colour c);
void GradientRect(Image& image, const Rect& r, Colour top, Colour bottom);
void FillRounded(Image& image, const Rect& r, float radius, Colour c);
void GradientRounded(Image& image, const Rect& r, float radius, Colour top, Colour bottom);
void StrokeRounded(Image& image, const Rect& r, float radius, float width, Colour c);
void FillCircle(Image& image, float cx, float cy, float radius, Colour c);
void StrokeCircle(Image& image, float cx, float cy, float radius, float width, Colour c);
// A convex polygon given by its corners (pixel-centre coordinates), smoothed by supersampling.
void FillPolygon(Image& image, const std::vector<std::pair<float, float>>& corners, Colour c);
// A four-pointed star of the given reach; waist is the inner corners' distance as a part of the reach.
void FillStar4(Image& image, float cx, float cy, float reach, float waist, Colour c);
void Blit(Image& target, const Image& source, int x, int y, int alpha = 255);
// Copies a part of source without blending.
void CopyRect(Image& target, const Image& source, const Rect& from, int x, int y);
Image Crop(const Image& source, const Rect& r);
// Area-averaged reduction (or bilinear enlargement) to the given size.
Image Scale(const Image& source, int width, int height);

enum class Align
{
    Left,
    Centre,
    Right,
};

struct TextStyle
{
    int size = 20; // pixel size of the face
    Colour fill = palette::WHITE;
    Colour edge = palette::EDGE; // alpha 0: no edge
    int edgeWidth = 2;
};

// A style of the given size and colours; the edge is 2 pixels wide from size 20 on, else 1.
TextStyle Style(int size, Colour fill = palette::WHITE, Colour edge = palette::EDGE);

// Text drawing with the installed Japanese Gothic face (one per process, resolved through the platform's
// font catalogue). Not thread-safe: draw text on one thread, or render it once and blit the result.
int TextWidth(const std::string& utf8, int size);
// Draws one line with its box's top-left (Left), top-centre (Centre) or top-right (Right) at (x, y); the box
// is size pixels high plus the edge.
void DrawText(Image& image, int x, int y, const std::string& utf8, const TextStyle& style,
              Align align = Align::Left);
// Centres the text (several lines split at '\n') in the rectangle, shrinking the size until it fits.
void DrawTextIn(Image& image, const Rect& r, const std::string& utf8, TextStyle style);
// The text alone on a transparent picture just large enough for it.
Image RenderText(const std::string& utf8, const TextStyle& style);

} // namespace content
