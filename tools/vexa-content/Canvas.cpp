/*
 * Draws on RGBA pictures stored as plain byte rows and renders text through FreeType. Shapes visit
 * their clipped pixels, turn the distance to an edge (or a count of sample points) into a coverage
 * from 0 to 1, and pass it to Blend, which mixes the colour over what is there; SetRect and
 * CopyRect overwrite pixels instead. Text goes from UTF-8 to code points, to glyphs cached by size
 * in one shared Face, to a coverage mask, and then to a picture that DrawText blits. TextWidth and
 * RenderText hold g_TextLock while they use that Face, because its size setting and cache change
 * with each use.
 */
#include "tools/vexa-content/Canvas.h"

#include "platform/gdi/FontCatalog.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace content
{
namespace
{

// Rounds to the nearest whole number and clamps before the cast, since a cast alone would wrap:
// 260 becomes 255 and -3 becomes 0, where a bare cast of the rounded values would give 4 and 253.
std::uint8_t Byte(float v)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Turns a signed distance in pixels, measured at a pixel's centre, into the share of the pixel
// that is covered. The ramp is one pixel wide and centred on the edge: -0.5 or less gives 1, 0
// gives 0.5, and 0.5 or more gives 0.
float Coverage(float distance)
{
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Signed distance from a point to a rounded rectangle (negative inside).
float RoundedDistance(float px, float py, const Rect& r, float radius)
{
    const float hw = r.w * 0.5f, hh = r.h * 0.5f;
    // A radius above half the shorter side would make the straight part of that side negative, so
    // it is capped; a very large radius therefore gives fully round ends.
    radius = std::min({radius, hw, hh});
    const float cx = r.x + hw, cy = r.y + hh;
    // The point is folded into one quadrant and measured from the centre of that corner's arc. For
    // a 10 by 10 box at the origin with radius 2, the point (0.5, 5) gives qx = 1.5 and qy = -3,
    // so the distance is 1.5 - 2 = -0.5, fully inside. The corner pixel at (0.5, 0.5) gives 2.12 -
    // 2 = 0.12, so Coverage returns about 0.38.
    const float qx = std::fabs(px - cx) - (hw - radius);
    const float qy = std::fabs(py - cy) - (hh - radius);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Calls f for the pixels of the half-open range x0 to x1, y0 to y1, cut to the picture. Callbacks
// may index the pixel data without a bounds check of their own, as SetRect does; a range that is
// empty or wholly outside calls nothing.
template <typename F> void ForEachPixel(Image& image, int x0, int y0, int x1, int y1, F f)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width);
    y1 = std::min(y1, image.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            f(x, y);
}

// One Unicode code point a step from UTF-8 text.
std::vector<char32_t> Decode(const std::string& utf8)
{
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < utf8.size();)
    {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells how many continuation bytes follow, and each of those adds six bits.
        // The bytes E3 83 93 start with 3, then become 0xC3, then 0x30D3. A sequence cut short by
        // the end of the text yields the bits gathered so far, so the loop cannot read past the
        // string.
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        ++i;
        for (; extra > 0 && i < utf8.size(); --extra, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        out.push_back(cp);
    }
    return out;
}

// A rendered character with its own copy of the coverage, one byte per pixel and rows packed
// without padding. left and top place the bitmap relative to the pen and the baseline, top
// counting upwards; advance is the pen's step in whole pixels.
struct Glyph
{
    int left = 0, top = 0, width = 0, height = 0, advance = 0;
    std::vector<std::uint8_t> coverage;
};

// Owns the FreeType library and the one font face, and keeps each rendered glyph for its lifetime.
// Copying is disabled because two owners would release the same handles twice.
class Face
{
public:
    Face()
    {
        const platform::gdi::ResolvedFace resolved =
            platform::gdi::FontCatalog::System().Resolve("IPAPGothic", false, false);
        if (resolved.file.empty())
            throw std::runtime_error("no Japanese font is installed (fonts-ipafont-gothic)");
        if (FT_Init_FreeType(&m_Library) != 0)
            throw std::runtime_error("FreeType cannot start");
        if (FT_New_Face(m_Library, resolved.file.c_str(), resolved.index, &m_Face) != 0)
            throw std::runtime_error("the font " + resolved.file + " cannot be opened");
    }
    ~Face()
    {
        // The face goes first: closing the library also destroys the faces that belong to it, so
        // the reverse order would release the face a second time.
        if (m_Face)
            FT_Done_Face(m_Face);
        if (m_Library)
            FT_Done_FreeType(m_Library);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    // Returns the cached glyph or renders and stores it. The reference stays valid while the Face
    // lives, because std::map does not move its nodes on insertion and nothing here erases them. A
    // character that fails to load is cached as an empty glyph with advance 0, so it takes no room
    // and is not tried again.
    const Glyph& Get(char32_t cp, int size)
    {
        const auto key = std::make_pair(size, cp);
        auto it = m_Glyphs.find(key);
        if (it != m_Glyphs.end())
            return it->second;
        // The pixel size is a setting of the shared face, so it must be set before each load;
        // otherwise the glyph would come out at whatever size the previous call used.
        FT_Set_Pixel_Sizes(m_Face, 0, static_cast<FT_UInt>(size));
        Glyph g;
        if (FT_Load_Char(m_Face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0)
        {
            const FT_GlyphSlot slot = m_Face->glyph;
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = static_cast<int>(slot->bitmap.width);
            g.height = static_cast<int>(slot->bitmap.rows);
            // FreeType gives the advance in 64ths of a pixel: 1280 >> 6 is 20 pixels.
            g.advance = static_cast<int>(slot->advance.x >> 6);
            // The glyph slot is overwritten by the next load, so the coverage is copied out.
            // Source rows are stepped by pitch, which may be larger than the width, while the copy
            // is packed.
            g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                    g.coverage[static_cast<std::size_t>(y * g.width + x)] =
                        slot->bitmap.buffer[y * slot->bitmap.pitch + x];
        }
        return m_Glyphs.emplace(key, std::move(g)).first->second;
    }

    // The baseline's distance from the top of a line of the given size.
    int Ascent(int size)
    {
        FT_Set_Pixel_Sizes(m_Face, 0, static_cast<FT_UInt>(size));
        // The metrics are in 64ths of a pixel and the descender is negative below the baseline,
        // hence the sign change. With size 20, ascent 18 and descent 4, the result is 20 * 18 /
        // 22, rounded to 16. The max with 1 avoids dividing by zero for a face that reports no
        // height.
        const long asc = m_Face->size->metrics.ascender >> 6;
        const long desc = -(m_Face->size->metrics.descender >> 6);
        // Fit ascent + descent into size pixels, keeping their proportion.
        return static_cast<int>(std::lround(static_cast<double>(size) * asc / std::max(1L, asc + desc)));
    }

private:
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
    std::map<std::pair<int, char32_t>, Glyph> m_Glyphs;
};

// The face is built on first use, so a program that draws no text needs no font. If the
// constructor throws, the static stays unbuilt and the next call tries again. Callers hold
// g_TextLock.
Face& TheFace()
{
    static Face face;
    return face;
}

// Guards the shared Face: a lookup may change its pixel size, overwrite its glyph slot and insert
// into the cache.
std::mutex g_TextLock;

} // namespace

Colour WithAlpha(Colour c, int alpha)
{
    c.a = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
    return c;
}

// Interpolates the four channels, alpha included, from a at t = 0 to b at t = 1. Values of t
// outside that range extrapolate and are clamped by Byte.
Colour Mix(Colour a, Colour b, float t)
{
    return {Byte(a.r + (b.r - a.r) * t), Byte(a.g + (b.g - a.g) * t), Byte(a.b + (b.b - a.b) * t),
            Byte(a.a + (b.a - a.a) * t)};
}

Image MakeImage(int width, int height, Colour fill)
{
    Image image;
    image.width = width;
    image.height = height;
    // Rows lie one after another without padding, four bytes per pixel in the order r, g, b, a;
    // the other functions rely on this when they compute (y * width + x) * 4. Width and height
    // must not be negative, since they are converted to an unsigned size.
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
    {
        image.rgba[i] = fill.r;
        image.rgba[i + 1] = fill.g;
        image.rgba[i + 2] = fill.b;
        image.rgba[i + 3] = fill.a;
    }
    return image;
}

// Source-over blending for colours not premultiplied by alpha. The colour's alpha and the coverage
// multiply into one source weight, and pixels outside the picture are ignored, so callers may pass
// any position.
void Blend(Image& image, int x, int y, Colour c, float coverage)
{
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return;
    const float sa = c.a / 255.0f * std::clamp(coverage, 0.0f, 1.0f);
    if (sa <= 0)
        return;
    std::uint8_t* p =
        image.rgba.data() +
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) *
            4;
    const float da = p[3] / 255.0f;
    const float oa = sa + da * (1 - sa);
    if (oa <= 0)
        return;
    // Each colour is weighted by its alpha and divided by the resulting alpha, because the stored
    // channels are not premultiplied. Over a fully transparent pixel da is 0, so the source colour
    // is stored unchanged and the old, invisible colour does not tint it.
    const auto channel = [&](std::uint8_t s, std::uint8_t d)
    { return Byte((s * sa + d * da * (1 - sa)) / oa); };
    p[0] = channel(c.r, p[0]);
    p[1] = channel(c.g, p[1]);
    p[2] = channel(c.b, p[2]);
    p[3] = Byte(oa * 255);
}

void FillRect(Image& image, const Rect& r, Colour c)
{
    ForEachPixel(image, r.x, r.y, r.Right(), r.Bottom(), [&](int x, int y) { Blend(image, x, y, c); });
}

void SetRect(Image& image, const Rect& r, Colour c)
{
    ForEachPixel(image, r.x, r.y, r.Right(), r.Bottom(),
                 [&](int x, int y)
                 {
                     std::uint8_t* p = image.rgba.data() +
                                       (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                        static_cast<std::size_t>(x)) *
                                           4;
                     p[0] = c.r;
                     p[1] = c.g;
                     p[2] = c.b;
                     p[3] = c.a;
                 });
}

void GradientRect(Image& image, const Rect& r, Colour top, Colour bottom)
{
    for (int y = r.y; y < r.Bottom(); ++y)
    {
        // Dividing by h - 1 makes the last row exactly the bottom colour: five rows get 0, 0.25,
        // 0.5, 0.75 and 1. A single row takes the top colour, which also avoids dividing by zero.
        // The position is counted from the rectangle's own top, so clipping does not shift the
        // gradient.
        const Colour c = Mix(top, bottom, r.h > 1 ? static_cast<float>(y - r.y) / (r.h - 1) : 0.0f);
        FillRect(image, {r.x, y, r.w, 1}, c);
    }
}

void FillRounded(Image& image, const Rect& r, float radius, Colour c)
{
    GradientRounded(image, r, radius, c, c);
}

void GradientRounded(Image& image, const Rect& r, float radius, Colour top, Colour bottom)
{
    ForEachPixel(image, r.x, r.y, r.Right(), r.Bottom(),
                 [&](int x, int y)
                 {
                     // The distance is taken at the pixel's centre, hence the added 0.5. Passing
                     // the coverage to Blend smooths the corners.
                     const float cov = Coverage(RoundedDistance(x + 0.5f, y + 0.5f, r, radius));
                     if (cov > 0)
                         Blend(image, x, y,
                               Mix(top, bottom, r.h > 1 ? static_cast<float>(y - r.y) / (r.h - 1) : 0.0f),
                               cov);
                 });
}

// The line lies inside the rectangle, its outer side on the shape's edge, so a stroke and a fill
// of the same rectangle share one outline. With width 2, a pixel at distance -1 is fully covered,
// one at 0 or -2 half covered, and one at -3 not at all.
void StrokeRounded(Image& image, const Rect& r, float radius, float width, Colour c)
{
    ForEachPixel(image, r.x, r.y, r.Right(), r.Bottom(),
                 [&](int x, int y)
                 {
                     const float d = RoundedDistance(x + 0.5f, y + 0.5f, r, radius);
                     // Inside the shape and within width of its edge.
                     const float cov = std::min(Coverage(d), Coverage(-d - width));
                     if (cov > 0)
                         Blend(image, x, y, c, cov);
                 });
}

void FillCircle(Image& image, float cx, float cy, float radius, Colour c)
{
    // The box is widened so that the soft rim survives the truncation to int and the exclusive
    // right and bottom limits. For cx = 10.5 and radius 4 it visits columns 5 to 15, while the rim
    // ends at 15.0.
    ForEachPixel(image, static_cast<int>(cx - radius - 1), static_cast<int>(cy - radius - 1),
                 static_cast<int>(cx + radius + 2), static_cast<int>(cy + radius + 2),
                 [&](int x, int y)
                 {
                     const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius;
                     const float cov = Coverage(d);
                     if (cov > 0)
                         Blend(image, x, y, c, cov);
                 });
}

void StrokeCircle(Image& image, float cx, float cy, float radius, float width, Colour c)
{
    ForEachPixel(image, static_cast<int>(cx - radius - 1), static_cast<int>(cy - radius - 1),
                 static_cast<int>(cx + radius + 2), static_cast<int>(cy + radius + 2),
                 [&](int x, int y)
                 {
                     const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius;
                     // The ring spans from radius - width to radius, so radius is its outer edge;
                     // the smaller of the two coverages softens both sides.
                     const float cov = std::min(Coverage(d), Coverage(-d - width));
                     if (cov > 0)
                         Blend(image, x, y, c, cov);
                 });
}

void FillPolygon(Image& image, const std::vector<std::pair<float, float>>& corners, Colour c)
{
    if (corners.size() < 3)
        return;
    float minX = corners[0].first, maxX = minX, minY = corners[0].second, maxY = minY;
    for (const auto& [x, y] : corners)
    {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // The winding of the corners decides which side is inside.
    float area = 0;
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % corners.size()];
        // Sums twice the signed area. The square (0,0), (4,0), (4,4), (0,4) gives 32, and the same
        // corners in reverse order give -32; sign then lets the edge test below work for either
        // order.
        area += a.first * b.second - b.first * a.second;
    }
    const float sign = area >= 0 ? 1.0f : -1.0f;
    const auto inside = [&](float px, float py)
    {
        for (std::size_t i = 0; i < corners.size(); ++i)
        {
            const auto& a = corners[i];
            const auto& b = corners[(i + 1) % corners.size()];
            // The cross product tells on which side of the edge a to b the point lies. One edge
            // with the point on its outer side rejects it, while a point exactly on an edge counts
            // as inside.
            if (sign * ((b.first - a.first) * (py - a.second) - (b.second - a.second) * (px - a.first)) < 0)
                return false;
        }
        return true;
    };
    ForEachPixel(image, static_cast<int>(std::floor(minX)) - 1, static_cast<int>(std::floor(minY)) - 1,
                 static_cast<int>(std::ceil(maxX)) + 1, static_cast<int>(std::ceil(maxY)) + 1,
                 [&](int x, int y)
                 {
                     // Tests a 4 by 4 grid of points at offsets 0.125, 0.375, 0.625 and 0.875
                     // within the pixel; 8 hits out of 16 give a coverage of 0.5.
                     int hits = 0;
                     for (int sy = 0; sy < 4; ++sy)
                         for (int sx = 0; sx < 4; ++sx)
                             hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4) ? 1 : 0;
                     if (hits > 0)
                         Blend(image, x, y, c, hits / 16.0f);
                 });
}

void FillStar4(Image& image, float cx, float cy, float reach, float waist, Colour c)
{
    const float w = reach * waist;
    FillPolygon(image,
                {{cx, cy - reach},
                 {cx + w, cy - w},
                 {cx + reach, cy},
                 {cx + w, cy + w},
                 {cx, cy + reach},
                 {cx - w, cy + w},
                 {cx - reach, cy},
                 {cx - w, cy - w}},
                c);
}

void Blit(Image& target, const Image& source, int x, int y, int alpha)
{
    // The loops run over source coordinates, already cut to the part that lands on the target.
    // With x = -3 they start at source column 3; with no overlap the start is not below the end
    // and nothing is drawn.
    const int x0 = std::max(0, -x), y0 = std::max(0, -y);
    const int x1 = std::min(source.width, target.width - x), y1 = std::min(source.height, target.height - y);
    for (int sy = y0; sy < y1; ++sy)
    {
        const std::uint8_t* p = source.rgba.data() + (static_cast<std::size_t>(sy) * source.width + x0) * 4;
        std::uint8_t* q = target.rgba.data() + (static_cast<std::size_t>(y + sy) * target.width + x + x0) * 4;
        for (int sx = x0; sx < x1; ++sx, p += 4, q += 4)
        {
            // alpha scales the opacity of the whole source and is expected in 0 to 255, as it is
            // not clamped here. The product reaches 255 only when both factors are 255, so the
            // direct copy below also stores the right alpha.
            const unsigned a = p[3] * static_cast<unsigned>(alpha) / 255;
            if (a == 0)
                continue;
            if (a == 255)
            {
                std::copy_n(p, 4, q);
                continue;
            }
            // Adding 127 before the division rounds to nearest: white with a = 128 over black
            // gives (32640 + 127) / 255 = 128. Targets that are not opaque need the division by
            // the resulting alpha and go through Blend.
            if (q[3] == 255)
            {
                // Over an opaque pixel the result stays opaque: integer blending.
                for (int c = 0; c < 3; ++c)
                    q[c] = static_cast<std::uint8_t>((p[c] * a + q[c] * (255 - a) + 127) / 255);
                continue;
            }
            Blend(target, x + sx, y + sy, {p[0], p[1], p[2], static_cast<std::uint8_t>(a)});
        }
    }
}

// Copies the four channels, alpha included, so transparent source pixels replace opaque ones.
// Positions outside either picture are skipped and leave the target as it was.
void CopyRect(Image& target, const Image& source, const Rect& from, int x, int y)
{
    for (int sy = 0; sy < from.h; ++sy)
    {
        const int ty = y + sy, fy = from.y + sy;
        if (ty < 0 || ty >= target.height || fy < 0 || fy >= source.height)
            continue;
        for (int sx = 0; sx < from.w; ++sx)
        {
            const int tx = x + sx, fx = from.x + sx;
            if (tx < 0 || tx >= target.width || fx < 0 || fx >= source.width)
                continue;
            std::copy_n(source.rgba.data() + (static_cast<std::size_t>(fy) * source.width + fx) * 4, 4,
                        target.rgba.data() + (static_cast<std::size_t>(ty) * target.width + tx) * 4);
        }
    }
}

// The result has the size of r even where r reaches beyond the source; those pixels keep the
// transparent fill from MakeImage.
Image Crop(const Image& source, const Rect& r)
{
    Image out = MakeImage(r.w, r.h);
    CopyRect(out, source, r, 0, 0);
    return out;
}

Image Scale(const Image& source, int width, int height)
{
    Image out = MakeImage(width, height);
    const double fx = static_cast<double>(source.width) / width,
                 fy = static_cast<double>(source.height) / height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Average the source area the target pixel covers (at least one source pixel).
            const int sx0 = static_cast<int>(x * fx), sy0 = static_cast<int>(y * fy);
            const int sx1 = std::max(sx0 + 1, static_cast<int>((x + 1) * fx));
            const int sy1 = std::max(sy0 + 1, static_cast<int>((y + 1) * fy));
            double sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int sy = sy0; sy < std::min(sy1, source.height); ++sy)
                for (int sx = sx0; sx < std::min(sx1, source.width); ++sx)
                {
                    const std::uint8_t* p =
                        source.rgba.data() + (static_cast<std::size_t>(sy) * source.width + sx) * 4;
                    const double a = p[3];
                    // Colours are weighted by alpha so that invisible pixels do not darken the
                    // edges. Averaging an opaque red pixel with a transparent black one keeps red
                    // at 255 and only halves the alpha, to 128. Areas that are wholly transparent
                    // stay at the clear fill.
                    sum[0] += p[0] * a;
                    sum[1] += p[1] * a;
                    sum[2] += p[2] * a;
                    sum[3] += a;
                    ++n;
                }
            std::uint8_t* q = out.rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            if (n == 0 || sum[3] <= 0)
                continue;
            q[0] = Byte(static_cast<float>(sum[0] / sum[3]));
            q[1] = Byte(static_cast<float>(sum[1] / sum[3]));
            q[2] = Byte(static_cast<float>(sum[2] / sum[3]));
            q[3] = Byte(static_cast<float>(sum[3] / n));
        }
    return out;
}

TextStyle Style(int size, Colour fill, Colour edge)
{
    TextStyle s;
    s.size = size;
    s.fill = fill;
    s.edge = edge;
    s.edgeWidth = size >= 20 ? 2 : 1;
    return s;
}

// Sums the advances only; the edge and margins that RenderText adds are not included. It takes
// g_TextLock itself, so it must not be called with that lock held.
int TextWidth(const std::string& utf8, int size)
{
    std::lock_guard<std::mutex> lock(g_TextLock);
    int width = 0;
    for (const char32_t cp : Decode(utf8))
        width += TheFace().Get(cp, size).advance;
    return width;
}

Image RenderText(const std::string& utf8, const TextStyle& style)
{
    // The glyphs are fetched under the lock; the edge and the blending run outside it.
    std::vector<Glyph> glyphs;
    int ascent = 0;
    {
        // std::mutex is not recursive, so nothing in this scope may call TextWidth or RenderText.
        // The glyphs are copied out, which lets the rest of the function work without the shared
        // cache.
        std::lock_guard<std::mutex> lock(g_TextLock);
        Face& face = TheFace();
        for (const char32_t cp : Decode(utf8))
            glyphs.push_back(face.Get(cp, style.size));
        ascent = face.Ascent(style.size);
    }
    int width = 0;
    for (const Glyph& g : glyphs)
        width += g.advance;
    const int edge = style.edge.a > 0 ? style.edgeWidth : 0;
    // The picture has the edge plus one spare pixel on each side. Text 40 pixels wide at size 20
    // with edge 2 becomes 46 by 26, and the pen starts at 3. DrawText subtracts the same margin,
    // so the two must change together.
    const int w = width + 2 * edge + 2, h = style.size + 2 * edge + 2;
    std::vector<float> mask(static_cast<std::size_t>(w) * h, 0.0f);
    int pen = edge + 1;
    for (const Glyph& g : glyphs)
    {
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
            {
                // top is measured upwards from the baseline, so it is subtracted: with edge 2,
                // ascent 16 and top 15 the first row lands at 4. Glyph parts that overhang the
                // picture are dropped.
                const int mx = pen + g.left + x, my = edge + 1 + ascent - g.top + y;
                if (mx < 0 || my < 0 || mx >= w || my >= h)
                    continue;
                float& m = mask[static_cast<std::size_t>(my) * w + mx];
                // Neighbouring glyphs may overlap; their coverages add up and are capped at full.
                m = std::min(1.0f, m + g.coverage[static_cast<std::size_t>(y) * g.width + x] / 255.0f);
            }
        pen += g.advance;
    }
    Image out = MakeImage(w, h);
    if (edge > 0)
    {
        // The edge: the glyph coverage spread over a disc of the edge width.
        const float reach = edge + 0.5f;
        struct Tap
        {
            int dx, dy;
            float fall;
        };
        std::vector<Tap> kernel;
        for (int dy = -edge - 1; dy <= edge + 1; ++dy)
            for (int dx = -edge - 1; dx <= edge + 1; ++dx)
            {
                const float fall = std::clamp(
                    reach - std::hypot(static_cast<float>(dx), static_cast<float>(dy)), 0.0f, 1.0f);
                if (fall > 0)
                    kernel.push_back({dx, dy, fall});
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // The strongest neighbour decides, not the sum; adding them up would make faint
                // glyph rims grow into a heavy edge.
                float best = 0;
                for (const Tap& t : kernel)
                {
                    const int sx = x + t.dx, sy = y + t.dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h)
                        continue;
                    best = std::max(best, mask[static_cast<std::size_t>(sy) * w + sx] * t.fall);
                }
                if (best > 0)
                    Blend(out, x, y, style.edge, best);
            }
    }
    // The fill comes after the edge, which also covers the area under the glyphs, so the glyphs'
    // soft rims mix with the edge colour.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float m = mask[static_cast<std::size_t>(y) * w + x];
            if (m > 0)
                Blend(out, x, y, style.fill, m);
        }
    return out;
}

void DrawText(Image& image, int x, int y, const std::string& utf8, const TextStyle& style, Align align)
{
    const Image text = RenderText(utf8, style);
    const int edge = style.edge.a > 0 ? style.edgeWidth : 0;
    // Takes back the margin of RenderText so that the text itself, not its edge, meets x. For x =
    // 100, a 46-pixel picture and edge 2, Left starts at 97, Centre at 77 and Right at 57, where
    // the last advance ends at 100.
    int left = x - edge - 1;
    if (align == Align::Centre)
        left = x - text.width / 2;
    else if (align == Align::Right)
        left = x - text.width + edge + 1;
    Blit(image, text, left, y - edge - 1);
}

void DrawTextIn(Image& image, const Rect& r, const std::string& utf8, TextStyle style)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Runs one step past the end so that the last line is stored too. Empty text gives one empty
    // line, and a trailing line break adds one.
    for (std::size_t i = 0; i <= utf8.size(); ++i)
        if (i == utf8.size() || utf8[i] == '\n')
        {
            lines.push_back(utf8.substr(start, i - start));
            start = i + 1;
        }
    const int count = static_cast<int>(lines.size());
    // Tries one size smaller at a time and stops at 8, which is drawn even if it does not fit. The
    // edge width stays as given, and style is a copy, so the caller's size is untouched.
    for (; style.size > 8; --style.size)
    {
        const int edge = style.edge.a > 0 ? style.edgeWidth : 0;
        int widest = 0;
        for (const auto& line : lines)
            widest = std::max(widest, TextWidth(line, style.size));
        const int lineHeight = style.size + style.size / 5;
        if (widest + 2 * edge + 4 <= r.w && lineHeight * count - style.size / 5 + 2 * edge <= r.h)
            break;
    }
    // The gap is a fifth of the size and lies only between lines: two lines at size 20 are 24
    // apart and 44 high in total, so a rectangle 100 high starts them 28 below its top.
    const int lineHeight = style.size + style.size / 5;
    const int total = lineHeight * count - style.size / 5;
    int y = r.y + (r.h - total) / 2;
    for (const auto& line : lines)
    {
        DrawText(image, r.x + r.w / 2, y, line, style, Align::Centre);
        y += lineHeight;
    }
}

} // namespace content
