/*
 * Paints the field game's places, yards and characters and makes the data and animation files that
 * go with them. FieldFiles runs AddPlace, AddYards and AddCharacters in turn; text and animation
 * files are made at once, while a picture is only queued as a PICTURE with its size and painter.
 * Worker threads then paint and encode the queue, each job into its own slot, and the results are
 * added behind the other files. Painters and the data that cuts pieces out of their pictures have
 * to agree on the rectangles, which is why places share constants and characters share Cell.
 */
#include "tools/vexa-content/FieldContent.h"

#include "game/field/location/CreateFieldMap.h"
#include "game/field/object/CharaObject.h"
#include "tools/ssawriter/SsaWriter.h"
#include "tools/vexa-content/Codec.h"
#include "tools/vexa-content/Regions.h"
#include "vexa/Auxiliary/CDataFileParser.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <boost/make_shared.hpp>

#include "platform/text/ShiftJis.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace content
{
namespace
{

// Built member by member: GCC 12's Release build warns falsely (-Wmaybe-uninitialized, -Wrestrict) on the
// nested brace and string-concatenation forms of these.
GeneratedFile MakeFile(std::string path, Kind kind, std::string bytes)
{
    GeneratedFile f;
    f.entry.path = std::move(path);
    f.entry.kind = kind;
    f.bytes = std::move(bytes);
    return f;
}

std::string PatternLabel(int pattern, const char* facing)
{
    std::string label = "p";
    label += std::to_string(pattern);
    label += " f";
    label += facing;
    return label;
}
// A picture job: its path, size, format and painter.
struct PICTURE
{
    std::string path; // UTF-8 game path
    int w, h;
    // Bmp24 is written as a 24-bit BMP; whatever else stands here ends up as a PNG with alpha.
    Format format;
    // Runs later, on some worker thread, after the function that queued it has returned, so it has
    // to hold copies of what it needs.
    std::function<void(Image&)> paint;
};

std::string Utf8(const Vexa::mstring& text)
{
    return platform::text::SjisToUtf8(Vexa::String::ToSJIS(text));
}

std::string Folder(int mapIndex)
{
    return Utf8(GetFieldMapFolder(mapIndex));
}

// A labelled region: filled, outlined, its name centred in it.
void Box(Image& image, const Rect& r, Colour fill, const std::string& label)
{
    // Regions under 12 x 10 stay unlabelled; in the others the text keeps 2 pixels clear at each
    // side. Its size follows the height up to 24: a box 20 pixels high gives 14, one of 48 gives
    // 24.
    FillRect(image, r, fill);
    StrokeRounded(image, r, 0, 2, palette::EDGE);
    if (!label.empty() && r.w >= 12 && r.h >= 10)
        DrawTextIn(image, {r.x + 2, r.y + 2, r.w - 4, r.h - 4}, label, Style(std::min(24, r.h / 2 + 4)));
}

Colour PlaceColour(int seed)
{
    static const Colour colours[] = {{120, 150, 96, 255},  {150, 130, 100, 255}, {110, 120, 150, 255},
                                     {160, 140, 150, 255}, {100, 140, 140, 255}, {150, 150, 110, 255}};
    return colours[static_cast<std::size_t>(seed) % std::size(colours)];
}

// A ground picture of tiles, each labelled with the place and its tile, outlined.
void Ground(Image& image, const std::string& name, Colour base)
{
    // Squares of 128 pixels in a checkerboard, the odd ones 15 percent towards white. min cuts the
    // last column and row when the size is not a multiple of 128.
    for (int ty = 0; ty < image.height; ty += 128)
        for (int tx = 0; tx < image.width; tx += 128)
        {
            const bool odd = ((tx + ty) / 128) % 2 != 0;
            const Rect r{tx, ty, std::min(128, image.width - tx), std::min(128, image.height - ty)};
            FillRect(image, r, odd ? Mix(base, palette::WHITE, 0.15f) : base);
            StrokeRounded(image, r, 0, 1, WithAlpha(palette::EDGE, 90));
        }
    DrawTextIn(image, {16, 16, image.width - 32, 64}, name, Style(40));
}

// ---- Places read from their object files -------------------------------------------------------------

// The pieces cut from a place's objects sheet (texture 1).
constexpr Rect DESK{0, 0, 96, 80};
// The five pieces share the 256 x 256 sheet without overlapping. AddPlace uses the same constants
// to paint them and to write the object file, so moving one here keeps both in step.
constexpr Rect TREE{96, 0, 80, 128};
constexpr Rect SHELF{176, 0, 64, 112};
constexpr Rect WALL{0, 128, 128, 128};
constexpr Rect BEAM{128, 128, 128, 64};

// Light, roof and animation sheets of the places with effects.
constexpr Rect LIGHT{816, 856, 200, 150};
constexpr Rect ROOF{0, 0, 800, 570};

// Builds one tag from numbers with at most one string among them, at position stringAt; -1 means
// none. Numbers behind the string are read one place back: {1, 300} with "r" at 0 gives "r", 1,
// 300. stringAt must not exceed the count of numbers.
boost::shared_ptr<Vexa::CDataTag> Tag(const char* name, const std::vector<int>& numbers, int stringAt = -1,
                                      const std::string& text = {})
{
    auto tag = boost::make_shared<Vexa::CDataTag>();
    tag->SetName(Vexa::String::FromASCII(name));
    for (int i = 0; i < static_cast<int>(numbers.size()) + (stringAt >= 0 ? 1 : 0); ++i)
    {
        if (i == stringAt)
            tag->AddString(Vexa::Mstr(text));
        else
            tag->AddInt(numbers[static_cast<std::size_t>(i - (stringAt >= 0 && i > stringAt ? 1 : 0))]);
    }
    return tag;
}

boost::shared_ptr<Vexa::CDataTag> Piece(const char* tagName, const char* kind, const std::vector<int>& values)
{
    return Tag(tagName, values, 0, kind);
}

void AddPlace(int index, std::vector<PICTURE>& pictures, std::vector<GeneratedFile>& files)
{
    const std::string folder = Folder(index);
    const std::string label = folder.substr(folder.find('\\') + 1);
    Vexa::CDataFileParser file;
    // Writes the texture's tag and queues its picture from one path, so the object file names
    // exactly what is painted. n is the number the later tags refer to.
    const auto texture = [&](int n, const std::string& name, int w, int h, std::function<void(Image&)> paint)
    {
        const std::string path = folder + "\\" + name;
        file.AddTag(Tag("texture", {n}, 1, path));
        pictures.push_back({path, w, h, Format::PngRGBA, std::move(paint)});
    };
    texture(0, "ground.png", 1024, 1024, [label, index](Image& i) { Ground(i, label, PlaceColour(index)); });
    texture(1, "objects.png", 256, 256,
            [](Image& i)
            {
                Box(i, DESK, {170, 120, 70, 255}, "desk");
                Box(i, TREE, {60, 130, 60, 255}, "tree");
                Box(i, SHELF, {140, 100, 140, 255}, "shelf");
                Box(i, WALL, {180, 180, 190, 255}, "wall");
                Box(i, BEAM, {90, 90, 120, 220}, "beam");
            });
    // Just these places get the light sheet. It takes texture number 8, as does the roof of place
    // 16; the two never meet in one object file.
    if (index == 4 || index == 21 || index == 34)
        texture(8, "light.png", 1024, 1024,
                [](Image& i)
                {
                    // The light's area is drawn nine times enlarged: a warm glow brightest in its middle.
                    Box(i, {0, 0, 256, 64}, palette::GREY, "light");
                    for (int y = 0; y < LIGHT.h; ++y)
                        for (int x = 0; x < LIGHT.w; ++x)
                        {
                            const float dx = (x - LIGHT.w / 2.0f) / (LIGHT.w / 2.0f);
                            const float dy = (y - LIGHT.h / 2.0f) / (LIGHT.h / 2.0f);
                            // Falls from 1 in the middle towards 0 at the middle of each edge, and
                            // max holds it at 0 in the corners: the colour runs from 190, 150, 50
                            // down to 40, 30, 10.
                            const float glow = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
                            Blend(i, LIGHT.x + x, LIGHT.y + y,
                                  {static_cast<std::uint8_t>(40 + 150 * glow),
                                   static_cast<std::uint8_t>(30 + 120 * glow),
                                   static_cast<std::uint8_t>(10 + 40 * glow), 255});
                        }
                });
    if (index == 16)
        texture(8, "roof.png", 1024, 1024,
                [](Image& i)
                {
                    // Roof tiles over the building's area (drawn twice as wide), labelled.
                    for (int x = 0; x < ROOF.w; x += 50)
                        Box(i, {x, 120, 50, 330},
                            {static_cast<std::uint8_t>(140 + (x / 50) % 2 * 30), 60, 50, 255}, "");
                    DrawTextIn(i, {200, 240, 400, 90}, "roof", Style(60));
                    StrokeRounded(i, ROOF, 0, 2, palette::EDGE);
                });
    if (index == 15)
        texture(6, "anim.png", 1024, 1024,
                [](Image& i)
                {
                    // Three pond frames below one another, from y 488 to 848, and two flower
                    // frames to their right; the frames differ in colour and number, so a change
                    // of frame can be seen.
                    for (int f = 0; f < 3; ++f)
                        Box(i, {0, 488 + 120 * f, 200, 120},
                            {60, 100, static_cast<std::uint8_t>(140 + 40 * f), 255},
                            "pond " + std::to_string(f));
                    Box(i, {440, 0, 584, 300}, {70, 150, 70, 255}, "flowers 0");
                    Box(i, {440, 300, 584, 300}, {150, 150, 70, 255}, "flowers 1");
                });
    // Ground: four tiles of texture 0 covering the place; on the roof terrace they leave the top 300
    // pixels to the sky.
    const int groundTop = index == 13 ? 300 : 0;
    // t counts the tiles row by row: t = 3 lies at x 1024 and y 1024, or y 1324 in place 13.
    // Together they cover 2048 x 2048 pixels.
    for (int t = 0; t < 4; ++t)
        file.AddTag(Tag("field", {0, (t % 2) * 1024, groundTop + (t / 2) * 1024, 0, 0, 1024, 1024, 0, 0}));
    // Objects standing on their bottom edge, one polygon wall with its anchor at the bottom left.
    file.AddTag(Piece("object", "r", {1, 300, 300, DESK.x, DESK.y, DESK.w, DESK.h, 0, DESK.h}));
    // The tree ends in 40 and 128, half its width and its full height, the middle of its foot; the
    // desk and the shelf use their bottom left corner, 0 and the height.
    file.AddTag(Piece("object", "r", {1, 800, 520, TREE.x, TREE.y, TREE.w, TREE.h, TREE.w / 2, TREE.h}));
    file.AddTag(Piece("object", "r", {1, 1150, 700, SHELF.x, SHELF.y, SHELF.w, SHELF.h, 0, SHELF.h}));
    // The corners go top left, bottom left, top right, bottom right, in the zigzag of a triangle
    // strip: (0, 128), (0, 256), (128, 128), (128, 256). The "p" piece below has just three.
    file.AddTag(Piece("object", "p2",
                      {1, 560, 820, 0, 128, WALL.x, WALL.y, WALL.x, WALL.y + 128, WALL.x + 128, WALL.y,
                       WALL.x + 128, WALL.y + 128}));
    // Drawn over the characters: a beam across the front and a polygon corner.
    file.AddTag(Piece("lastdraw", "r", {1, 100, 1000, BEAM.x, BEAM.y, BEAM.w, BEAM.h, 0, 0}));
    file.AddTag(
        Piece("lastdraw", "p", {1, 1300, 950, WALL.x, WALL.y, WALL.x, WALL.y + 64, WALL.x + 64, WALL.y}));
    files.push_back(
        MakeFile(folder + "\\MapObject.txt", Kind::DataFile, Vexa::String::ToSJIS(file.MakeText())));
}

// ---- The front yard and the title's backdrop --------------------------------------------------------------

// Slot k of a yard: the six 512-pixel tiles (0 to 5), the strips and front pieces (6), the lower strips (7)
// and the objects sheet (8).
void YardSlot(Image& image, int slot, bool night, bool title)
{
    // title outranks night, here and in the label, whose number matches the stem AddYards gives
    // the file.
    const Colour lawn = title   ? Colour{200, 150, 110, 255}
                        : night ? Colour{40, 60, 90, 255}
                                : Colour{110, 160, 90, 255};
    const std::string tag = std::string(title   ? "title "
                                        : night ? "night "
                                                : "yard ") +
                            "m0" + std::to_string(slot);
    if (slot <= 5)
    {
        Ground(image, tag, lawn);
        return;
    }
    if (slot == 6)
    {
        Box(image, {0, 0, 512, 183}, Mix(lawn, palette::GREY, 0.3f), tag + " strip");
        // Four strips of 73 pixels end at x 292, where the post begins, their share of cream
        // rising from 0 to 60 percent.
        for (int k = 0; k < 4; ++k)
            Box(image, {73 * k, 183, 73, 329}, Mix(lawn, palette::CREAM, 0.2f * static_cast<float>(k)),
                "s" + std::to_string(k));
        Box(image, {292, 183, 90, 210}, {70, 120, 60, 255}, "post");
        Box(image, {384, 183, 128, 217}, {120, 90, 60, 255}, "gate");
        return;
    }
    if (slot == 7)
    {
        Box(image, {0, 0, 512, 183}, Mix(lawn, palette::GREY, 0.4f), tag + " a");
        Box(image, {0, 183, 512, 183}, Mix(lawn, palette::GREY, 0.5f), tag + " b");
        return;
    }
    Ground(image, tag + " sheet", Mix(lawn, palette::CREAM, 0.3f));
    Box(image, {947, 0, 77, 65}, {160, 80, 60, 255}, "bin");
    Box(image, {883, 0, 62, 60}, {80, 80, 160, 255}, "box");
    Box(image, {366, 0, 30, 83}, {200, 200, 80, 255}, "lamp");
}

void AddYards(std::vector<PICTURE>& pictures)
{
    const std::string day = Folder(1), night = Folder(31);
    const std::string title = "field\\99タイトル";
    // A pass queues one slot for day and night and, except for slot 7, for the title: 26 pictures
    // in all. The lambdas take slot by value, as they run after the loop.
    for (int slot = 0; slot < 9; ++slot)
    {
        const int side = slot == 8 ? 1024 : 512;
        char stem[8];
        std::snprintf(stem, sizeof stem, "m%02d", slot);
        // For the day yard the extension and the format hang on the same test, slot <= 5, and have
        // to change together.
        pictures.push_back({day + "\\" + stem + (slot <= 5 ? ".bmp" : ".png"), side, side,
                            slot <= 5 ? Format::Bmp24 : Format::PngRGBA,
                            [slot](Image& i) { YardSlot(i, slot, false, false); }});
        pictures.push_back({night + "\\" + stem + ".png", side, side, Format::PngRGBA,
                            [slot](Image& i) { YardSlot(i, slot, true, false); }});
        if (slot != 7) // the backdrop's slot 7 repeats m05
            pictures.push_back({title + "\\" + stem + ".png", side, side, Format::PngRGBA,
                                [slot](Image& i) { YardSlot(i, slot, false, true); }});
    }
}

// ---- Characters, balloons and the parts sheet ---------------------------------------------------------

// A character picture holds up to eight sprites in 64 x 128 cells, four to a row.
constexpr int CELL_W = 64, CELL_H = 128;

// Sprite 5 is in column 1 of row 1, at 64, 128. The pictures are 256 x 256, so sprite must stay
// below 8.
Rect Cell(int sprite)
{
    return {(sprite % 4) * CELL_W, (sprite / 4) * CELL_H, CELL_W, CELL_H};
}

// originX and originY count from the top left corner of r, not of the sheet, so one origin serves
// all cells.
ssawriter::Part Sprite(const Rect& r, int originX, int originY)
{
    ssawriter::Part p;
    p.name = "body";
    p.left = r.x;
    p.top = r.y;
    p.right = r.Right();
    p.bottom = r.Bottom();
    p.originX = originX;
    p.originY = originY;
    p.prio = {ssawriter::ValueKey{0, 1, {}}};
    return p;
}

// A figure bobbing on its feet: 20 frames at 20 a second.
std::string PatternAnimation(int sprite)
{
    ssawriter::Animation a;
    // Frames 0 to 19 make one second. The origin 32, 120 is the foot point on which CharaPicture
    // draws the figure, so the two have to change together. The body rises 3 pixels by frame 10
    // and is back at 0 in the last frame.
    a.endFrame = 19;
    a.frameRate = 20;
    ssawriter::Part p = Sprite(Cell(sprite), CELL_W / 2, CELL_H - 8);
    p.posy = {{0, 0, {ssawriter::CURVE_LINEAR}}, {10, -3, {ssawriter::CURVE_LINEAR}}, {19, 0, {}}};
    a.parts = {p};
    return ssawriter::Write(a);
}

void CharaPicture(Image& image, int number, int sprites)
{
    static const char* facings[] = {"0", "1"};
    for (int s = 0; s < sprites; ++s)
    {
        const Rect r = Cell(s);
        StrokeRounded(image, r, 0, 1, WithAlpha(palette::EDGE, 160));
        // Pictures 500 to 524 show a plain box instead of a figure. Its bottom lies 8 pixels above
        // the cell's, on the same line as a figure's feet.
        if (number >= 500 && number <= 524)
            Box(image, {r.x + 8, r.y + 40, r.w - 16, r.h - 48}, {170, 150, 90, 255}, "");
        else
            DrawFigure(image, static_cast<float>(r.x + CELL_W / 2), static_cast<float>(r.y + CELL_H - 8), 96,
                       number);
        DrawText(image, r.x + 2, r.y + 2, std::to_string(number), Style(14));
        // Sprites come in pairs, one for each facing: sprite 5 reads "p2 f1".
        DrawText(image, r.x + 2, r.y + 18, PatternLabel(s / 2, facings[s % 2]), Style(12));
    }
}

void AddCharacters(std::vector<PICTURE>& pictures, std::vector<GeneratedFile>& files)
{
    // The largest set of pattern files any id of a picture number needs, and the pictures the ids use.
    std::map<std::string, int> pictureSprites; // picture path -> sprites to show
    std::map<int, int> patternSprites;         // picture number -> pattern files
    for (int id = 0; id <= FIELD_LAST_CHARACTER_ID; ++id)
    {
        const int sprites = CharaObject::GetSpriteCount(id);
        // Ids can share a picture or a pattern number. operator[] starts a new one at 0, and max
        // keeps the largest sprite count among the ids that share it.
        int& n = patternSprites[CharaObject::GetPictureNumber(id)];
        n = std::max(n, sprites);
        int& p = pictureSprites[Utf8(CharaObject::GetCharaPictureName(id))];
        p = std::max(p, sprites);
    }
    for (const auto& [path, sprites] : pictureSprites)
    {
        // Reads the three digits before a four-character extension, so 12 from a path ending in
        // "012.png". A name without digits there makes stoi throw.
        const int number = std::stoi(path.substr(path.size() - 7, 3));
        const int shown = sprites;
        pictures.push_back(
            {path, 256, 256, Format::PngRGBA, [number, shown](Image& i) { CharaPicture(i, number, shown); }});
    }
    for (const auto& [number, sprites] : patternSprites)
        for (int s = 0; s < sprites; ++s)
        {
            // Number 12, sprite 3 gives "pattern012_03.ssa". The animation depends on the sprite's
            // cell alone, so it fits any picture laid out by Cell.
            char name[48];
            std::snprintf(name, sizeof name, "field\\chara\\pattern%03d_%02d.ssa", number, s);
            files.push_back(MakeFile(name, Kind::Animation, PatternAnimation(s)));
        }

    // The balloons: their bottom-left corner on the point, swaying up and down.
    pictures.push_back({"field\\Fukidashi.png", 128, 64, Format::PngRGBA,
                        [](Image& i)
                        {
                            FillRounded(i, {2, 2, 60, 44}, 12, palette::WHITE);
                            StrokeRounded(i, {2, 2, 60, 44}, 12, 2, palette::EDGE);
                            DrawTextIn(i, {6, 6, 52, 36}, "!", Style(28, palette::ACCENT));
                            FillRounded(i, {66, 2, 60, 44}, 12, palette::CREAM);
                            StrokeRounded(i, {66, 2, 60, 44}, 12, 2, palette::EDGE);
                            DrawTextIn(i, {70, 6, 52, 36}, "...", Style(24, palette::INK));
                        }});
    for (int kind = 1; kind <= 2; ++kind)
    {
        ssawriter::Animation a;
        a.endFrame = 29;
        a.frameRate = 30;
        // Kind 1 cuts out the left balloon and kind 2 the right one, 64 pixels on. The origin 0,
        // 48 is the cell's bottom left corner.
        ssawriter::Part p = Sprite({(kind - 1) * 64, 0, 64, 48}, 0, 48);
        p.posy = {{0, 0, {ssawriter::CURVE_LINEAR}}, {15, -4, {ssawriter::CURVE_LINEAR}}, {29, 0, {}}};
        a.parts = {p};
        files.push_back(MakeFile("field\\Fukidashi" + std::to_string(kind) + ".ssa", Kind::Animation,
                                 ssawriter::Write(a)));
    }

    // The field's parts sheet: the shadow, the pace button's two looks, the countdown header and icon.
    pictures.push_back({"system\\FieldMap\\Parts01.png", 512, 128, Format::PngRGBA,
                        [](Image& i)
                        {
                            FillCircle(i, 24, 16, 14, WithAlpha(palette::EDGE, 110));
                            StrokeRounded(i, {0, 0, 48, 32}, 0, 1, WithAlpha(palette::EDGE, 160));
                            Box(i, {48, 0, 80, 96}, palette::ACCENT, "fast");
                            Box(i, {128, 0, 80, 96}, palette::GREY, "slow");
                            Box(i, {208, 0, 160, 48}, palette::NIGHT, "countdown");
                            Box(i, {0, 80, 48, 48}, palette::ACCENT_LIGHT, "1");
                        }});
}
// The yard's ambient loop: two seconds of soft chirps over a low murmur, ending where it starts.
Sound YardAmbience()
{
    Sound sound;
    sound.channels = 1;
    sound.rate = 44100;
    // Two seconds hold 220 cycles of the 110 Hz tone, one of its slow swell and eight chirp
    // periods, all whole numbers, so the end joins the start without a jump.
    const int frames = 2 * sound.rate;
    sound.samples.resize(static_cast<std::size_t>(frames));
    constexpr double TAU = 6.283185307179586;
    for (int i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / sound.rate;
        const double murmur = 0.08 * std::sin(TAU * 110 * t) * (0.6 + 0.4 * std::sin(TAU * 0.5 * t));
        const double phase = std::fmod(t * 4, 1.0); // four chirps a second
        // A chirp fills the first 12 percent of its quarter second, 30 ms. The last sine is half a
        // wave over that span, so the chirp starts and ends at silence without a click.
        const double chirp =
            phase < 0.12 ? 0.2 * std::sin(TAU * (2400 + 3000 * phase) * t) * std::sin(TAU * phase / 0.24)
                         : 0.0;
        // The sum reaches at most 0.08 + 0.2 = 0.28 of full scale, about 9175, so the cast cannot
        // overflow.
        sound.samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(32767 * (murmur + chirp));
    }
    return sound;
}
} // namespace

// Twenty-three places; 1 and 31 are not among them, as AddYards paints those without an object
// file.
const std::vector<int>& FieldObjectFilePlaces()
{
    static const std::vector<int> places = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                            14, 15, 16, 17, 18, 19, 20, 21, 22, 34, 41};
    return places;
}

std::vector<GeneratedFile> FieldFiles(int threads)
{
    std::vector<PICTURE> pictures;
    std::vector<GeneratedFile> files;
    for (int index : FieldObjectFilePlaces())
        AddPlace(index, pictures, files);
    AddYards(pictures);
    AddCharacters(pictures, files);
    files.push_back(MakeFile("se\\system\\se0502901.wav", Kind::Wave, EncodeWAVE(YardAmbience())));

    std::vector<GeneratedFile> painted(pictures.size());
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex lock;
    const auto work = [&]
    {
        for (std::size_t i; (i = next++) < pictures.size();)
        {
            try
            {
                const PICTURE& p = pictures[i];
                Image image = MakeImage(p.w, p.h);
                p.paint(image);
                painted[i].entry = {p.path, Kind::Picture, p.w, p.h};
                painted[i].bytes = p.format == Format::Bmp24 ? EncodeBMP(image, 24) : EncodePNG(image, true);
            }
            catch (...)
            {
                std::lock_guard<std::mutex> guard(lock);
                // Keeps the first failure, under the lock; pushing next to the end stops the other
                // threads after their current picture.
                failure = failure ? failure : std::current_exception();
                next = pictures.size();
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    // The calling thread paints too, so a count of 1 or less starts no others. After the joins,
    // painted and failure can be read without the lock.
    work();
    for (std::thread& t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
    for (GeneratedFile& f : painted)
        files.push_back(std::move(f));
    return files;
}

} // namespace content
