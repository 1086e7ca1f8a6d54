/*
 * Describes the pictures that stand outside the system screens' tables and writes the gallery's
 * text list. Cards, glyph tiles, the cursor and the trial notice become specs whose painters run
 * later, when the spec is painted. Event pictures take another path: they are rendered as soon as
 * their specs are built, because the spec needs their size, and stay in a cache that the later
 * painters and the composed gallery views read. The loading parts are defined in one place, which
 * serves both the system picture and the lookup of a rectangle by name.
 */
#include "game/app/ContentNames.h"
#include "tools/vexa-content/Names.h"
#include "tools/vexa-content/Pictures.h"
#include "vexa/Auxiliary/CDataFileParser.h"
#include "vexa/Auxiliary/String.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>

namespace content
{
namespace
{

using namespace palette;

// Makes a spec that its ground callback paints whole, with no regions. The callback may be empty,
// since the painting code tests it before calling; the cursor uses that and adds regions instead.
PictureSpec Whole(std::string path, int width, int height, Format format, std::function<void(Image&)> ground)
{
    PictureSpec s;
    s.path = std::move(path);
    s.width = width;
    s.height = height;
    s.format = format;
    s.ground = std::move(ground);
    return s;
}

// Marks the region as custom and hands it its own painter. The painter receives the rectangle in
// picture coordinates, so it has to add the rectangle's corner to what it draws.
Region Custom(std::string name, Rect rect, std::function<void(Image&, const Rect&)> paint)
{
    Region r;
    r.name = std::move(name);
    r.rect = rect;
    r.look = Look::Custom;
    r.paint = std::move(paint);
    return r;
}

// Two circles make the lobes and a triangle the point. With centre (16, 15) and s 12 the lobes sit
// at x 10 and 22 with radius 6.6 and the tip reaches y 27, so the heart stays inside a 32-pixel
// tile.
void Heart(Image& image, float cx, float cy, float s, Colour c)
{
    FillCircle(image, cx - s * 0.5f, cy - s * 0.3f, s * 0.55f, c);
    FillCircle(image, cx + s * 0.5f, cy - s * 0.3f, s * 0.55f, c);
    FillPolygon(image, {{cx - s * 1.02f, cy - s * 0.1f}, {cx + s * 1.02f, cy - s * 0.1f}, {cx, cy + s}}, c);
}

// Draws for a fixed picture of 180 x 258. The tint repeats after 5 cards and the title after 14,
// so card 70 has the colour and word of card 0 and differs in its printed number.
void Card(Image& image, int n)
{
    const Colour tints[5] = {{236, 120, 110, 255},
                             {110, 160, 230, 255},
                             {120, 190, 130, 255},
                             {220, 170, 80, 255},
                             {170, 120, 210, 255}};
    const Colour tint = tints[n % 5];
    GradientRounded(image, {1, 1, 178, 256}, 14, CREAM, CREAM_DARK);
    StrokeRounded(image, {1, 1, 178, 256}, 14, 4, tint);
    StrokeRounded(image, {9, 9, 162, 240}, 9, 1.5f, WithAlpha(INK, 120));
    char number[16];
    std::snprintf(number, sizeof number, "No.%03d", n);
    DrawText(image, 90, 16, number, Style(22, INK, CLEAR), Align::Centre);
    // The emblem: a star in the card's colour on a ring.
    const float cx = 90, cy = 118;
    FillCircle(image, cx, cy, 52, WithAlpha(tint, 90));
    StrokeCircle(image, cx, cy, 52, 3, tint);
    // Ten points, 36 degrees apart, starting at the top: even ones are tips at radius 40, odd ones
    // notches at radius 17. The filling below joins a tip to its two notches and the centre; for
    // tip 0 the previous notch wraps round to point 9.
    std::vector<std::pair<float, float>> star;
    for (int i = 0; i < 10; ++i)
    {
        const float a = static_cast<float>(M_PI) * (i / 5.0f) - static_cast<float>(M_PI) / 2;
        const float rad = i % 2 == 0 ? 40.0f : 17.0f;
        star.push_back({cx + rad * std::cos(a), cy + rad * std::sin(a)});
    }
    // The star is concave: fill it as five triangles and the centre.
    for (int i = 0; i < 10; i += 2)
        FillPolygon(image,
                    {star[static_cast<std::size_t>(i)],
                     star[static_cast<std::size_t>((i + 1) % 10)],
                     {cx, cy},
                     star[static_cast<std::size_t>((i + 9) % 10)]},
                    WHITE);
    DrawTextIn(image, {14, 184, 152, 44}, CardTitle(n), Style(28, INK, CLEAR));
    FillRect(image, {30, 232, 120, 2}, WithAlpha(tint, 200));
}

void Notice(Image& image)
{
    NightGround(image, 21);
    const Rect panel{90, 70, 620, 460};
    GradientRounded(image, panel, 20, CREAM, CREAM_DARK);
    StrokeRounded(image, panel, 20, 4, ACCENT);
    DrawText(image, 400, 100, "Larkspin2 体験版", Style(40, INK, CLEAR), Align::Centre);
    FillRect(image, {170, 156, 460, 3}, ACCENT);
    DrawText(image, 400, 176, "ご注意", Style(30, {190, 60, 40, 255}, CLEAR), Align::Centre);
    const char* lines[] = {"この作品は『Larkspin2』の体験版です。",
                           "本編の最初の一部をお楽しみいただけます。",
                           "体験版のセーブデータは製品版では使えません。", "この物語はフィクションです。",
                           "実在の人物・団体とは一切関係ありません。"};
    // The five lines start at 240, 284, 328, 372 and 416. A sixth would start at 460 and run into
    // the line at 480.
    int y = 240;
    for (const char* line : lines)
    {
        DrawText(image, 400, y, line, Style(22, INK, CLEAR), Align::Centre);
        y += 44;
    }
    DrawText(image, 400, 480, "© 2026 Larkspin2 制作委員会", Style(18, GREY, CLEAR), Align::Centre);
}

// Only the cell's left edge is a parameter. The heights are fixed, so the arrow can be drawn in
// the top row of the cursor picture but not in the lower one.
void Arrow(Image& image, int x0, bool glint)
{
    // The fill below picks points by index, so both outlines must keep this order: tip, lower left
    // corner, left notch, the two stem ends, right notch, right corner. The halves meet along the
    // line from point 2 to point 5.
    const std::vector<std::pair<float, float>> outer = {
        {x0 + 0.5f, 0.5f},   {x0 + 0.5f, 26.0f},  {x0 + 7.0f, 20.0f}, {x0 + 11.5f, 30.0f},
        {x0 + 16.5f, 28.0f}, {x0 + 12.0f, 18.5f}, {x0 + 20.5f, 18.5f}};
    const std::vector<std::pair<float, float>> inner = {
        {x0 + 2.5f, 5.0f},   {x0 + 2.5f, 21.5f}, {x0 + 7.5f, 16.8f}, {x0 + 12.5f, 27.2f},
        {x0 + 14.0f, 26.6f}, {x0 + 9.2f, 16.5f}, {x0 + 15.8f, 16.5f}};
    // The arrow is concave at its stem; fill it in two convex halves.
    const auto fill = [&](const std::vector<std::pair<float, float>>& p, Colour c)
    {
        FillPolygon(image, {p[0], p[1], p[2], p[5], p[6]}, c);
        FillPolygon(image, {p[2], p[3], p[4], p[5]}, c);
    };
    // The dark outline goes first; the smaller shape over it leaves a dark rim.
    fill(outer, EDGE);
    fill(inner, glint ? ACCENT_LIGHT : CREAM);
    if (glint)
        FillCircle(image, x0 + 4.0f, 8.0f, 2.0f, WHITE);
}

// A bar of the given half width from (x1, y1) to (x2, y2).
void Bar(Image& image, float x1, float y1, float x2, float y2, float half, Colour c)
{
    const float dx = x2 - x1, dy = y2 - y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The normal of the line, scaled to the half width, pushes both ends out to either side. A
    // level bar at y 16 with half width 4 thus covers y 12 to 20. The two ends must differ,
    // because their distance is the divisor.
    const float nx = -dy / length * half, ny = dx / length * half;
    FillPolygon(image, {{x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}}, c);
}

// The pointer over a wall or a closed exit: a red cross on a dark edge, centred in its 32 x 32 cell.
void WallMark(Image& image, const Rect& q)
{
    const float x0 = static_cast<float>(q.x), y0 = static_cast<float>(q.y);
    const Colour red{224, 58, 48, 255};
    // Both strokes start the given distance inside the cell and end at its mirror image, 31 minus
    // that distance. An inset of 5 runs from 5 to 26, which centres the cross on 15.5.
    const auto cross = [&](float end, float half, Colour c)
    {
        Bar(image, x0 + end, y0 + end, x0 + 31 - end, y0 + 31 - end, half, c);
        Bar(image, x0 + 31 - end, y0 + end, x0 + end, y0 + 31 - end, half, c);
    };
    // The dark cross is wider by 1.7 on each side and starts 1.5 nearer the cell's corners, so it
    // still shows all round the red one drawn next.
    cross(5.0f, 4.5f, EDGE);
    cross(6.5f, 2.8f, red);
}

// The pointer over a usable exit: a green arrow running into an open door, centred in its cell.
void ExitMark(Image& image, const Rect& q)
{
    const int x0 = q.x, y0 = q.y;
    const float fx = static_cast<float>(x0), fy = static_cast<float>(y0);
    const Colour green{72, 196, 96, 255};
    // The door: a cream frame round the dark opening.
    FillRect(image, {x0 + 15, y0 + 2, 16, 28}, EDGE);
    // Edge, frame and opening are nested at the top and sides but share the lower end, y 30 of the
    // cell, so the door has no sill.
    FillRect(image, {x0 + 17, y0 + 4, 12, 26}, CREAM);
    FillRect(image, {x0 + 19, y0 + 6, 8, 24}, NIGHT_DEEP);
    // The arrow, edged, its head inside the door.
    Bar(image, fx + 1.5f, fy + 16.0f, fx + 16.0f, fy + 16.0f, 4.0f, EDGE);
    FillPolygon(image, {{fx + 13.0f, fy + 6.0f}, {fx + 27.5f, fy + 16.0f}, {fx + 13.0f, fy + 26.0f}}, EDGE);
    // Green follows after both dark shapes are down; drawn shape by shape, the dark head would
    // cover the end of the green shaft. The shaft runs one pixel into the head, which closes the
    // joint.
    Bar(image, fx + 3.0f, fy + 16.0f, fx + 16.0f, fy + 16.0f, 2.2f, green);
    FillPolygon(image, {{fx + 15.0f, fy + 9.5f}, {fx + 24.5f, fy + 16.0f}, {fx + 15.0f, fy + 22.5f}}, green);
}

// Uses fixed coordinates for a picture of 800 x 600 and covers it completely: the wall down to y
// 420, the floor below.
void Classroom(Image& image)
{
    GradientRect(image, {0, 0, 800, 420}, {236, 226, 200, 255}, {214, 200, 170, 255});
    GradientRect(image, {0, 420, 800, 180}, {150, 110, 80, 255}, {110, 80, 60, 255});
    for (int x = 0; x < 800; x += 80)
        FillRect(image, {x, 420, 2, 180}, {90, 64, 48, 255});
    // Windows with the afternoon sky, the blackboard.
    for (int i = 0; i < 3; ++i)
    {
        // The windows start at x 40, 190 and 340; the last ends at 470, clear of the blackboard at
        // 500.
        const Rect w{40 + 150 * i, 60, 130, 220};
        GradientRect(image, w, {120, 170, 230, 255}, {250, 220, 180, 255});
        FillRect(image, {w.x + 63, w.y, 4, w.h}, {250, 250, 250, 255});
        StrokeRounded(image, w, 2, 5, {250, 250, 250, 255});
    }
    FillRounded(image, {500, 90, 270, 170}, 4, {40, 80, 60, 255});
    StrokeRounded(image, {500, 90, 270, 170}, 4, 6, {150, 110, 70, 255});
    DrawText(image, 520, 110, "今日の日直", Style(20, {240, 240, 230, 255}, CLEAR));
    DrawText(image, 540, 150, "相沢・石川", Style(24, {240, 240, 230, 255}, CLEAR));
}

// Scatters pale circles over the upper half by multiplying the index by large numbers and taking
// the remainder, so the same seed gives the same sky on each run. With seed 1 in 800 x 600, circle
// 0 lies at (131, 17) and circle 1 at (50, 46). The count follows the width: 20 circles at 800, 40
// at 1600.
void Sky(Image& image, Colour top, Colour bottom, int seed)
{
    GradientRect(image, {0, 0, image.width, image.height}, top, bottom);
    for (int i = 0; i < image.width / 40; ++i)
    {
        const float x = static_cast<float>((i * 7919 + seed * 131) % image.width);
        const float y = static_cast<float>((i * 104729 + seed * 17) % (image.height / 2));
        FillCircle(image, x, y, 30 + (i % 4) * 8.0f, WithAlpha(WHITE, 50));
    }
}

// Renders one event picture from scratch, chosen by its content name; an unknown name throws.
// Callers go through CachedEvent so that the work is not repeated.
Image EventPicture(const std::string& name)
{
    if (name == ContentNames::CG_BACKGROUND_0)
    {
        Image image = MakeImage(800, 600, WHITE);
        Classroom(image);
        return image;
    }
    if (name == ContentNames::CG_PIECE_0A || name == ContentNames::CG_PIECE_0B)
    {
        // A piece has the full 800 x 600 and no ground of its own. The figure already stands in
        // its final place, at x 260 or 560, so laying the piece over the background needs no
        // offset.
        const bool a = name == ContentNames::CG_PIECE_0A;
        Image image = MakeImage(800, 600);
        DrawFigure(image, a ? 260.0f : 560.0f, 640, 560, a ? 0 : 1);
        return image;
    }
    if (name == ContentNames::CG_PICTURE_1)
    {
        Image image = MakeImage(800, 600, WHITE);
        Sky(image, {90, 150, 230, 255}, {230, 240, 250, 255}, 1);
        FillRect(image, {0, 430, 800, 170}, {150, 156, 160, 255});
        for (int x = 0; x < 800; x += 40)
            FillRect(image, {x, 380, 6, 60}, {90, 100, 110, 255});
        FillRect(image, {0, 380, 800, 6}, {90, 100, 110, 255});
        DrawFigure(image, 400, 640, 540, 2);
        return image;
    }
    if (name == ContentNames::CG_WIDE_2)
    {
        Image image = MakeImage(1600, 600, WHITE);
        Sky(image, {16, 20, 60, 255}, {90, 60, 120, 255}, 2);
        for (int i = 0; i < 40; ++i)
        {
            // The lanterns hang 40 pixels apart on cords that start at y 150, and a sine moves
            // them up to 20 pixels about y 200. The first hangs exactly at 200, on a cord of 50
            // pixels.
            const float x = 20.0f + i * 40, y = 200 + 20 * std::sin(i * 0.7f);
            FillRect(image, {static_cast<int>(x), 150, 2, static_cast<int>(y - 150)}, {60, 40, 30, 255});
            FillCircle(image, x, y, 13, {240, 120, 60, 255});
            FillCircle(image, x, y - 3, 7, {255, 220, 140, 255});
        }
        FillRect(image, {0, 470, 1600, 130}, {50, 40, 60, 255});
        DrawFigure(image, 500, 660, 500, 3);
        DrawFigure(image, 1150, 660, 520, 4);
        // Both edges are marked, so a full view that stops short of an edge shows.
        FillRect(image, {0, 0, 12, 600}, ACCENT);
        FillRect(image, {1588, 0, 12, 600}, ACCENT);
        DrawText(image, 24, 24, "◀ 左端", Style(32, WHITE, EDGE));
        DrawText(image, 1576, 24, "右端 ▶", Style(32, WHITE, EDGE), Align::Right);
        DrawText(image, 800, 24, "夏祭りの夜（1600 × 600）", Style(28, WHITE, EDGE), Align::Centre);
        return image;
    }
    if (name == ContentNames::CG_PICTURE_24)
    {
        Image image = MakeImage(800, 600, WHITE);
        Sky(image, {250, 170, 110, 255}, {140, 80, 130, 255}, 3);
        FillRect(image, {0, 450, 800, 150}, {70, 110, 60, 255});
        DrawFigure(image, 330, 640, 520, 5);
        DrawFigure(image, 520, 640, 500, 6);
        return image;
    }
    throw std::runtime_error("no event picture " + name);
}

// Each event picture is made once; several pictures (thumbnail sheets, the pictures themselves) use it,
// also from several threads at once.
const Image& CachedEvent(const std::string& name)
{
    // The lock guards the map but is not held while a picture is drawn, so a slow picture does not
    // keep other threads from ones already made. The returned reference outlives the lock: a
    // std::map does not move its elements on later inserts, and nothing here removes any.
    static std::mutex lock;
    static std::map<std::string, Image> cache;
    {
        std::lock_guard<std::mutex> guard(lock);
        const auto it = cache.find(name);
        if (it != cache.end())
            return it->second;
    }
    // Two threads asking for a new name together may both draw it. The insertion keeps the first
    // entry, and the later thread gets a reference to that one.
    Image made = EventPicture(name);
    std::lock_guard<std::mutex> guard(lock);
    // A thread that made it meanwhile keeps its copy; both are the same picture.
    return cache.emplace(name, std::move(made)).first->second;
}

} // namespace

// Places the parts relative to the corner that the content names give, so moving that corner moves
// them together. The list is built anew on each call.
std::vector<Region> LoadingParts()
{
    const auto& a = ContentNames::LOADING_PARTS;
    std::vector<Region> parts;
    parts.push_back(Custom("loading_text", {a.x, a.y, 200, 32},
                           [](Image& image, const Rect& q)
                           { DrawTextIn(image, q, "NOW LOADING", Style(22, WHITE, EDGE)); }));
    parts.push_back(Custom("loading_dot", {a.x + 208, a.y + 4, 24, 24},
                           [](Image& image, const Rect& q)
                           {
                               FillCircle(image, q.x + 12.0f, q.y + 12.0f, 9, ACCENT);
                               StrokeCircle(image, q.x + 12.0f, q.y + 12.0f, 9, 2, WHITE);
                           }));
    parts.push_back(Custom("loading_ring", {a.x, a.y + 40, 48, 48},
                           [](Image& image, const Rect& q)
                           {
                               const float cx = q.x + 24.0f, cy = q.y + 24.0f;
                               for (int i = 0; i < 8; ++i)
                               {
                                   // Dots stand an eighth of a turn apart, starting at the right
                                   // and going clockwise, as y grows downwards. Opacity climbs
                                   // from 80 for the accent dot to 234 for the last.
                                   const float t = static_cast<float>(i) / 8 * 2 * static_cast<float>(M_PI);
                                   FillCircle(image, cx + 17 * std::cos(t), cy + 17 * std::sin(t), 5,
                                              WithAlpha(i == 0 ? ACCENT : CREAM, 80 + i * 22));
                               }
                           }));
    parts.push_back(Custom("loading_star", {a.x + 56, a.y + 40, 40, 40},
                           [](Image& image, const Rect& q)
                           {
                               const float cx = q.x + 20.0f, cy = q.y + 20.0f, s = 18;
                               FillStar4(image, cx, cy, s, 0.25f, ACCENT_LIGHT);
                           }));
    return parts;
}

// Looks the rectangle up in the same list that the system picture is painted from, so the two
// cannot disagree. An unknown name throws instead of yielding an empty rectangle.
Rect LoadingPart(const std::string& name)
{
    for (const Region& r : LoadingParts())
        if (r.name == name)
            return r.rect;
    throw std::runtime_error("no loading part " + name);
}

// Gives the finished view of a CG, as the thumbnail sheets need it. The numbers 0, 1, 2 and 24
// exist; others throw, so a new CG needs a case here as well as its event picture.
Image ComposedCG(int cg)
{
    switch (cg)
    {
    case 0:
    {
        // The piece is blitted onto a local image, not onto the cache's reference, because the
        // background is used again elsewhere.
        Image image = CachedEvent(ContentNames::CG_BACKGROUND_0);
        Blit(image, CachedEvent(ContentNames::CG_PIECE_0A), 0, 0);
        return image;
    }
    case 1:
        return CachedEvent(ContentNames::CG_PICTURE_1);
    case 2:
        return CachedEvent(ContentNames::CG_WIDE_2);
    case 24:
        return CachedEvent(ContentNames::CG_PICTURE_24);
    default:
        throw std::runtime_error("no CG " + std::to_string(cg));
    }
}

// Writes the list as a flat run of tags: a thumb tag with CG and variant number, then one image
// tag per layer. The layers belong to the thumb before them by position alone, so the order of the
// calls matters. The text is returned in Shift-JIS.
std::string GalleryList()
{
    using namespace ContentNames;
    Vexa::CDataFileParser list;
    // Adds one tag with its numbers first and the file name last. A null file leaves the name out,
    // as the thumb tags need.
    const auto record = [&](const char* name, std::vector<int> numbers, const char* file)
    {
        const auto tag = boost::make_shared<Vexa::CDataTag>();
        tag->SetName(Vexa::String::FromASCII(name));
        for (const int n : numbers)
            tag->AddInt(n);
        if (file)
            tag->AddString(Vexa::String::FromASCII(file));
        list.AddTag(tag);
    };
    const auto thumb = [&](int cg, int variant, std::vector<const char*> images)
    {
        record("thumb", {cg, variant}, nullptr);
        // Every image at the top-left corner at its picture's own size.
        for (const char* file : images)
            record("image", {0, 0, 0, 0}, file);
    };
    // CG 0: the classroom with one pupil, the other, and both.
    thumb(0, 0, {CG_BACKGROUND_0, CG_PIECE_0A});
    // Variants count from 0 within their CG, and the background is named before the pupils. The
    // file names are the constants under which OtherPictures registers the pictures, so list and
    // files stay matched.
    thumb(0, 1, {CG_BACKGROUND_0, CG_PIECE_0B});
    thumb(0, 2, {CG_BACKGROUND_0, CG_PIECE_0A, CG_PIECE_0B});
    thumb(1, 0, {CG_PICTURE_1});
    thumb(2, 0, {CG_WIDE_2});
    thumb(24, 0, {CG_PICTURE_24});
    return Vexa::String::ToSJIS(list.MakeText());
}

// Returns the specs in a fixed order: 140 cards, 13 glyph tiles, the cursor, the trial notice and
// six event pictures.
std::vector<PictureSpec> OtherPictures()
{
    std::vector<PictureSpec> out;
    for (int n = 0; n < 140; ++n)
    {
        char path[64];
        std::snprintf(path, sizeof path, "system\\Card\\no%03d.png", n);
        // The number is captured by value, because the painter runs long after this loop variable
        // is gone.
        out.push_back(Whole(path, 180, 258, Format::PngRGBA, [n](Image& image) { Card(image, n); }));
    }
    // Entry 0 is left empty since tile 0 is drawn as a heart; the others are text. Odd tiles get
    // the light accent colour, even ones white.
    const char* glyphs[13] = {"", "♪", "★", "☆", "◆", "●", "♂", "♀", "※", "〆", "∞", "♯", "†"};
    for (int i = 0; i < 13; ++i)
    {
        char path[64];
        std::snprintf(path, sizeof path, "system\\gaizi\\gaizi%03d.png", i);
        const std::string glyph = glyphs[i];
        out.push_back(Whole(
            path, 32, 32, Format::PngRGBA,
            [i, glyph](Image& image)
            {
                if (i == 0)
                    Heart(image, 16, 15, 12, {236, 80, 110, 255});
                else
                    DrawTextIn(image, {0, 0, 32, 32}, glyph, Style(26, i % 2 ? ACCENT_LIGHT : WHITE, EDGE));
            }));
    }
    // A sheet of four 32-pixel cells. The two arrows must stay in the top row, as Arrow takes no
    // vertical position; the two marks read their whole rectangle.
    PictureSpec cursor = Whole(ContentNames::CURSOR_PICTURE, 64, 64, Format::PngRGBA, {});
    cursor.regions.push_back(
        Custom("arrow", {0, 0, 32, 32}, [](Image& image, const Rect& q) { Arrow(image, q.x, false); }));
    cursor.regions.push_back(
        Custom("arrow_glint", {32, 0, 32, 32}, [](Image& image, const Rect& q) { Arrow(image, q.x, true); }));
    cursor.regions.push_back(Custom("wall_mark", {0, 32, 32, 32}, WallMark));
    cursor.regions.push_back(Custom("exit_mark", {32, 32, 32, 32}, ExitMark));
    out.push_back(std::move(cursor));
    out.push_back(Whole("system\\warning\\trial.bmp", 800, 600, Format::Bmp24, Notice));
    using namespace ContentNames;
    for (const char* name :
         {CG_BACKGROUND_0, CG_PIECE_0A, CG_PIECE_0B, CG_PICTURE_1, CG_WIDE_2, CG_PICTURE_24})
    {
        // Drawn now, not later, because the spec needs the size: the wide picture is 1600 across,
        // the others 800. The painter then finds it in the cache.
        const Image& picture = CachedEvent(name);
        // Wrapping the name in a string compares the characters, not the pointers. Only the two
        // pieces keep an alpha channel; the other four cover their whole area.
        const bool piece = std::string(name) == CG_PIECE_0A || std::string(name) == CG_PIECE_0B;
        // The painter keeps its own string, and it replaces the prepared image outright instead of
        // drawing onto it.
        const std::string key = name;
        out.push_back(Whole(name, picture.width, picture.height, piece ? Format::PngRGBA : Format::PngRGB,
                            [key](Image& image) { image = CachedEvent(key); }));
    }
    return out;
}

} // namespace content
