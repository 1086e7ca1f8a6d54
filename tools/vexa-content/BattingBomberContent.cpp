/*
 * Builds the two mini-games' files in memory and returns them as a list, writing nothing to disk.
 * Pictures start as a PictureSpec, whose regions or ground painter say what Paint draws, and
 * Picture then encodes the result. Animations are assembled from keyed parts and turned into text
 * by Write; sounds are computed by Tone and encoded as WAVE, and both are wrapped by Data. The
 * animations repeat the sheets' rectangles as plain numbers, so an area moved in BattingSheet,
 * BomberSheet1 or BomberSheet2 must be moved in its animation too.
 */
#include "tools/vexa-content/BattingBomberContent.h"

#include "tools/vexa-content/Animations.h"
#include "tools/vexa-content/Codec.h"
#include "tools/vexa-content/Regions.h"

#include <cmath>
#include <cstdint>

namespace content
{
namespace
{
using namespace palette;
using namespace ssawriter;

constexpr int RATE = 44100;
constexpr double TAU = 6.283185307179586;

Region Area(const std::string& name, const Rect& rect, const std::string& label)
{
    Region r;
    r.name = name;
    r.rect = rect;
    r.label = label;
    return r;
}

// Lays the digits out in two rows of five, from (x0, y0). With the batting sheet's 64 by 64 cells
// at (0, 372), digit 7 lands at (128, 436), and the second row ends exactly at the sheet's height
// of 500.
void Digits(std::vector<Region>& regions, int x0, int y0, int w, int h)
{
    for (int d = 0; d < 10; ++d)
        regions.push_back(
            Area("digit" + std::to_string(d), {x0 + w * (d % 5), y0 + h * (d / 5), w, h}, std::to_string(d)));
}

PictureSpec Screen(const std::string& path, int seed, const std::string& title, const std::string& line)
{
    PictureSpec spec;
    spec.path = path;
    spec.width = 800;
    spec.height = 600;
    spec.format = Format::Bmp24;
    // Captures by value, because the painter is called later, from Paint, when the arguments of
    // Screen may be gone.
    spec.ground = [seed, title, line](Image& image)
    {
        NightGround(image, seed);
        DrawTextIn(image, {0, 200, 800, 90}, title, Style(56, ACCENT_LIGHT, EDGE));
        if (!line.empty())
            DrawTextIn(image, {0, 300, 800, 60}, line, Style(28, WHITE, EDGE));
    };
    return spec;
}

// The field of Batting: a pitcher's mound on the left, the batter's box and his line at x 674, three
// bases and the places of the chance icons and the score.
PictureSpec BattingBackground()
{
    // Takes the path, size and format from Screen and then replaces its painter, so neither the
    // night ground nor a title is drawn.
    PictureSpec spec = Screen("mini\\batting\\bg.bmp", 51, "", "");
    spec.ground = [](Image& image)
    {
        GradientRect(image, {0, 0, 800, 300}, NIGHT_LIGHT, NIGHT);
        GradientRect(image, {0, 300, 800, 300}, Mix(NIGHT, ACCENT, 0.25f), NIGHT_DEEP);
        FillRect(image, {672, 150, 5, 150}, WithAlpha(CREAM, 140));
        for (const Rect& base : {Rect{239, 437, 20, 20}, Rect{164, 359, 20, 20}, Rect{88, 435, 20, 20}})
            FillRect(image, base, CREAM_DARK);
        FillCircle(image, 102, 290, 40, Mix(NIGHT, ACCENT, 0.4f));
    };
    return spec;
}

PictureSpec BattingSheet()
{
    PictureSpec spec;
    spec.path = "mini\\batting\\Parts01.png";
    spec.width = 320;
    spec.height = 500;
    spec.regions = {
        Area("batter_wait", {0, 0, 151, 126}, "BATTER"), Area("pitcher_body", {160, 0, 80, 120}, "PITCHER"),
        Area("pitcher_arm", {244, 0, 70, 24}, "ARM"),    Area("batter_body", {0, 130, 100, 118}, "SWING"),
        Area("bat", {160, 130, 120, 24}, "BAT"),         Area("runner", {0, 252, 69, 76}, "RUN"),
        Area("chance", {69, 252, 74, 74}, "C"),          Area("ball", {143, 252, 26, 26}, "o"),
    };
    // Means the ball, the last area listed so far, so this must run before Digits appends its ten.
    spec.regions.back().shape = Shape::Circle;
    Digits(spec.regions, 0, 372, 64, 64);
    return spec;
}

PictureSpec BomberBackground()
{
    PictureSpec spec = Screen("mini\\bomber\\bg.bmp", 52, "", "");
    spec.ground = [](Image& image)
    {
        GradientRect(image, {0, 0, 800, 220}, NIGHT_LIGHT, NIGHT);
        GradientRect(image, {0, 220, 800, 380}, Mix(NIGHT, ACCENT, 0.2f), NIGHT_DEEP);
        for (int lane = 0; lane < 5; ++lane)
            FillRect(image, {150, 259 + 62 * lane, 650, 2}, WithAlpha(CREAM, 90));
        FillRect(image, {148, 220, 3, 380}, WithAlpha(ACCENT, 160)); // the line soldiers must not pass
    };
    return spec;
}

PictureSpec BomberSheet1()
{
    PictureSpec spec;
    spec.path = "mini\\bomber\\Parts01.png";
    spec.width = 400;
    spec.height = 423;
    spec.regions = {
        Area("timer_panel", {0, 0, 275, 88}, "TIME"),
        Area("stock_panel", {0, 230, 120, 81}, "STOCK"),
        Area("burst_throw", {122, 230, 68, 68}, "BOOM"),
        Area("bomb", {193, 230, 42, 45}, "B"),
        Area("bomb_icon", {280, 230, 60, 65}, "b"),
        Area("carpet_icon", {340, 230, 60, 65}, "c"),
        Area("foreground", {0, 314, 73, 104}, "FG"),
        Area("refill_empty", {78, 313, 123, 110}, "REFILL"),
        Area("burst_carpet", {205, 315, 90, 90}, "BLAST"),
    };
    // Cells of 51 by 67 fill y 93 to 227, between the timer panel, which ends at 88, and the row
    // of areas starting at 230.
    Digits(spec.regions, 0, 93, 51, 67);
    return spec;
}

PictureSpec BomberSheet2()
{
    PictureSpec spec;
    spec.path = "mini\\bomber\\Parts02.png";
    spec.width = 460;
    spec.height = 326;
    spec.regions = {
        Area("bomber_walk", {0, 0, 80, 140}, "WALK"),
        Area("soldier_normal", {90, 0, 110, 60}, "SOLDIER"),
        Area("soldier_cross", {90, 70, 120, 50}, "CROSS"),
        Area("bomber_dead", {220, 0, 120, 100}, "DOWN"),
        Area("bomber_stand", {350, 0, 110, 140}, "STAND"),
        Area("refill_top", {0, 143, 125, 183}, "REFILL 1"),
        Area("refill_bottom", {125, 143, 125, 183}, "REFILL 2"),
    };
    return spec;
}

// A part of one area whose origin is the area's point (ox, oy), placed at the animation's origin.
Part At(const std::string& name, int id, const Rect& area, int ox, int oy, float prio = 1)
{
    return MakePart(name, id, area, ox, oy, 0, 0, prio);
}

std::string Pitcher()
{
    Animation a;
    // endFrame is the last frame shown, counted from 0, so it is one less than the number of
    // ticks.
    a.endFrame = 69; // 70 ticks; the arm comes over on frame 50
    Part body = At("body", 0, {160, 0, 80, 120}, 40, 110);
    // The part turns about its origin, here (8, 12): near one end of the 70 by 24 area and halfway
    // down it, so the arm swings from that end. It rests at (10, -80), 80 pixels above the body's
    // origin near the feet.
    Part arm = MakePart("arm", 1, {244, 0, 70, 24}, 8, 12, 10, -80, 2);
    // Winds up slowly over 40 frames, then whips through 3.2 in the next 10. The first and last
    // keys are equal, so the arm ends where it began.
    arm.angle = {Key(0, 0), Key(40, 2.6f), Key(50, -0.6f), Key(69, 0)};
    a.parts = {body, arm};
    return Write(a);
}

std::string Batter()
{
    Animation a;
    a.endFrame = 35; // a swing of 36 ticks
    Part body = At("body", 0, {0, 130, 100, 118}, 50, 114);
    Part bat = MakePart("bat", 1, {160, 130, 120, 24}, 110, 12, -10, -70, 2);
    // The bat covers 3.0 in its first 12 frames and only 0.4 in the other 23: a fast swing and a
    // slow follow-through. Its origin (110, 12) lies near the right end of the area, which makes
    // that end the grip.
    bat.angle = {Key(0, -0.6f), Key(12, 2.4f), Key(35, 2.8f, CURVE_STEP)};
    a.parts = {body, bat};
    return Write(a);
}

// A looping figure of one area that bobs by two pixels over its length.
std::string Bob(const Rect& area, int ox, int oy, int ticks)
{
    Animation a;
    a.endFrame = ticks - 1;
    Part p = At("figure", 0, area, ox, oy);
    // Returns to 0 on the last frame, so the loop closes without a jump: 24 ticks give keys on
    // frames 0, 12 and 23. Three ticks are the fewest that keep the keys on separate frames.
    p.posy = {Key(0, 0), Key(ticks / 2, -2), Key(ticks - 1, 0)};
    a.parts = {p};
    return Write(a);
}

std::string Burst(const Rect& area, int ticks)
{
    Animation a;
    a.endFrame = ticks - 1;
    // The origin is the middle of the area, so the blast grows evenly to all sides instead of
    // drifting as it scales.
    Part p = At("blast", 0, area, area.w / 2, area.h / 2);
    // With 30 ticks the size goes from 0.4 to 1.2 by frame 10 and back to 0.9 on frame 29, while
    // tran holds 1 until frame 20 and then drops to 0.2.
    p.scalex = {Key(0, 0.4f), Key(ticks / 3, 1.2f), Key(ticks - 1, 0.9f)};
    p.scaley = p.scalex;
    p.tran = {Key(0, 1), Key(ticks * 2 / 3, 1), Key(ticks - 1, 0.2f)};
    a.parts = {p};
    return Write(a);
}

std::string Fall()
{
    Animation a;
    a.endFrame = 47;
    // The origin (60, 96) is the middle of the area's lower edge, so the figure tips over about
    // its base rather than its centre.
    Part p = At("down", 0, {220, 0, 120, 100}, 60, 96);
    p.angle = {Key(0, 0), Key(20, 1.4f), Key(47, 1.57f, CURVE_STEP)};
    a.parts = {p};
    return Write(a);
}

// A tone of its own pitch and length, with a short attack and an exponential decay.
std::string Tone(double seconds, double hz, double sweep, double decay)
{
    Sound s;
    s.channels = 1;
    s.rate = RATE;
    const std::size_t n = static_cast<std::size_t>(seconds * RATE);
    s.samples.resize(n);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = static_cast<double>(i) / RATE;
        // Adds up the phase step by step, so the changing pitch causes no jumps in the wave.
        phase += TAU * (hz + sweep * t) / RATE;
        const double env =
            std::min(1.0, t / 0.004) * std::exp(-t * decay) * std::min(1.0, (seconds - t) / 0.01);
        // The envelope and the sine stay within 1, so the peak is at most 0.6 * 32767, about
        // 19,660, and fits 16 bits without a clamp. Nothing is normalised, so a strong decay also
        // makes a tone quieter.
        s.samples[i] = static_cast<std::int16_t>(std::lround(0.6 * 32767 * env * std::sin(phase)));
    }
    return EncodeWAVE(s);
}

// Formats other than Bmp24 are encoded as PNG. The entry repeats the spec's size, so it agrees
// with the picture painted from the same spec.
GeneratedFile Picture(const PictureSpec& spec)
{
    const Image image = Paint(spec);
    GeneratedFile f;
    f.entry = {spec.path, Kind::Picture, spec.width, spec.height};
    f.bytes = spec.format == Format::Bmp24 ? EncodeBMP(image, 24) : EncodePNG(image, true);
    return f;
}

// For files without a picture size: the entry's width and height keep their defaults. The bytes
// are taken by value and moved on, which spares a second copy of a long sound.
GeneratedFile Data(const std::string& path, Kind kind, std::string bytes)
{
    GeneratedFile f;
    f.entry.path = path;
    f.entry.kind = kind;
    f.bytes = std::move(bytes);
    return f;
}
} // namespace

std::vector<GeneratedFile> BattingBomberFiles()
{
    std::vector<GeneratedFile> files;
    // The braced list lives until the loop ends, so holding its specs by reference is fine.
    for (const PictureSpec& spec :
         {Screen("mini\\batting\\setumei.bmp", 53, "BATTING", "Click as the ball reaches the batter."),
          Screen("mini\\batting\\setumei_h.bmp", 54, "BATTING (HARD)",
                 "Click as the ball reaches the batter."),
          BattingBackground(), BattingSheet(),
          Screen("mini\\bomber\\setumei.bmp", 55, "BOMBER", "Left: throw a bomb. Right: carpet run."),
          BomberBackground(), BomberSheet1(), BomberSheet2()})
        files.push_back(Picture(spec));
    files.push_back(Data("mini\\batting\\pitcher.ssa", Kind::Animation, Pitcher()));
    files.push_back(Data("mini\\batting\\batter.ssa", Kind::Animation, Batter()));
    // The origins sit a few pixels above the lower edge of each area, here 132 of 140, so a figure
    // is placed by its feet.
    files.push_back(Data("mini\\bomber\\BomberWalk.ssa", Kind::Animation, Bob({0, 0, 80, 140}, 40, 132, 24)));
    files.push_back(Data("mini\\bomber\\BomberDead.ssa", Kind::Animation, Fall()));
    files.push_back(Data("mini\\bomber\\BombBurst01.ssa", Kind::Animation, Burst({122, 230, 68, 68}, 30)));
    files.push_back(Data("mini\\bomber\\BombBurst02.ssa", Kind::Animation, Burst({205, 315, 90, 90}, 30)));
    files.push_back(
        Data("mini\\bomber\\SoldierWalk01.ssa", Kind::Animation, Bob({90, 0, 110, 60}, 80, 56, 24)));
    files.push_back(
        Data("mini\\bomber\\SoldierWalk02.ssa", Kind::Animation, Bob({90, 70, 120, 50}, 60, 46, 24)));
    // The pitch a whoosh, the miss a low thud, the hits ever higher cracks.
    files.push_back(Data("se\\mini\\batting\\se0130500.wav", Kind::Wave, Tone(0.3, 500, 900, 6)));
    files.push_back(Data("se\\mini\\batting\\se0712500.wav", Kind::Wave, Tone(0.35, 180, -120, 8)));
    files.push_back(Data("se\\mini\\batting\\se1200300.wav", Kind::Wave, Tone(0.25, 1200, 0, 14)));
    files.push_back(Data("se\\mini\\batting\\se1200100.wav", Kind::Wave, Tone(0.25, 1500, 0, 14)));
    files.push_back(Data("se\\mini\\batting\\se1205250.wav", Kind::Wave, Tone(0.5, 1900, 400, 6)));
    files.push_back(Data("se\\mini\\bomber\\se1111000.wav", Kind::Wave, Tone(0.3, 300, -200, 10)));
    files.push_back(Data("se\\mini\\bomber\\se1112450.wav", Kind::Wave, Tone(0.6, 240, -180, 5)));
    files.push_back(Data("se\\mini\\bomber\\se0414600.wav", Kind::Wave, Tone(0.5, 90, -40, 7)));
    return files;
}

} // namespace content
