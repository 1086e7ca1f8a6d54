/*
 * Builds in memory the pictures, animations, boulder model and sounds of two mini-games and
 * returns them as a list of path, kind and bytes. The picture builders fill a PictureSpec with a
 * ground callback, a list of regions or both, and Picture paints and encodes it; the animation and
 * sound builders fill their own structures and hand them to a writer or encoder. ThrowSlopeFiles
 * is the entry point and calls the builders in turn. No state is kept between calls, but some
 * numbers are tied together across builders, above all the thrower's part rectangles, which appear
 * both in his sheet and in his animations.
 */
#include "tools/vexa-content/ThrowSlopeContent.h"

#include "tools/lwowriter/LwoSphere.h"
#include "tools/lwowriter/LwoWriter.h"
#include "tools/ssawriter/SsaWriter.h"
#include "tools/vexa-content/Canvas.h"
#include "tools/vexa-content/Codec.h"
#include "tools/vexa-content/Regions.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content
{
namespace
{
using namespace palette;

// SKY is not a background here: it is only mixed half and half into GRASS_DARK to make the distant
// hills paler.
constexpr Colour SKY{23, 121, 255};
constexpr Colour GRASS{82, 160, 72};
constexpr Colour GRASS_DARK{52, 118, 50};
constexpr Colour ROCK{128, 112, 96};
constexpr Colour ROCK_DARK{88, 74, 62};

// The region's name doubles as its printed label, so the sheet itself shows what each rectangle is
// called. Pass shares as true for a rectangle that is meant to cross another one.
Region Labelled(const std::string& name, Rect rect, Look look = Look::Button, bool shares = false)
{
    Region r;
    r.name = name;
    r.rect = rect;
    r.look = look;
    r.label = name;
    r.sharesArea = shares;
    return r;
}

// A region drawn by its own callback. The callback gets the whole image and the region's
// rectangle, so it must offset its drawing by r.x and r.y.
Region Painted(const std::string& name, Rect rect, std::function<void(Image&, const Rect&)> paint)
{
    Region r = Labelled(name, rect, Look::Custom);
    r.paint = std::move(paint);
    return r;
}

// Ten 64- or 32-pixel digit cells in two rows of five from (x, y).
void AddDigits(std::vector<Region>& regions, const std::string& prefix, int x, int y, int cell, int stride)
{
    // Columns advance by stride and rows by cell. Digit 7 from (235, 610) with both at 64 has
    // column 2 and row 1, so its cell starts at (363, 674).
    for (int d = 0; d < 10; ++d)
        regions.push_back(Labelled(prefix + std::to_string(d),
                                   {x + stride * (d % 5), y + cell * (d / 5), cell, cell}, Look::Text));
}

// Four overlapping puffs at 20, 40, 60 and 80 percent of the width, alternately a little below and
// above the middle. The shape stays inside its rectangle at the sizes used: for 300 by 110 the
// radius is 41.8, so it spans about 18 to 282 across and 8 to 102 down.
void Cloud(Image& image, const Rect& r)
{
    const float h = static_cast<float>(r.h);
    for (int i = 0; i < 4; ++i)
        FillCircle(image, static_cast<float>(r.x) + r.w * (0.2f + 0.2f * i),
                   r.y + h * (i % 2 ? 0.45f : 0.55f), h * 0.38f, WithAlpha(WHITE, 230));
}

// Paints first, then picks the encoder: Bmp24 goes to the BMP writer, any other format to the PNG
// writer, with the alpha flag set only for PngRGBA. A builder that leaves spec.format alone gets
// whatever PictureSpec starts with.
std::string Picture(PictureSpec spec)
{
    const Image image = Paint(spec);
    if (spec.format == Format::Bmp24)
        return EncodeBMP(image, 24);
    return EncodePNG(image, spec.format == Format::PngRGBA);
}

std::string Explanation(const std::string& title, const std::string& line1, const std::string& line2)
{
    PictureSpec spec;
    spec.width = 800;
    spec.height = 600;
    spec.format = Format::Bmp24;
    // Capturing by value gives the stored callback its own copies of the three texts, so it does
    // not depend on the arguments' lifetime. The panel is filled before the text, which would
    // otherwise be covered.
    spec.ground = [=](Image& image)
    {
        GradientRect(image, {0, 0, 800, 600}, NIGHT_LIGHT, NIGHT_DEEP);
        FillRounded(image, {80, 120, 640, 360}, 24, CREAM);
        DrawTextIn(image, {80, 140, 640, 80}, title, Style(48, ACCENT, EDGE));
        DrawTextIn(image, {100, 250, 600, 60}, line1, Style(28, INK, CREAM));
        DrawTextIn(image, {100, 320, 600, 60}, line2, Style(28, INK, CREAM));
    };
    return Picture(spec);
}

// ---- HammerThrow ----

std::string ThrowField()
{
    PictureSpec spec;
    spec.width = spec.height = 512;
    spec.format = Format::PngRGB;
    spec.ground = [](Image& image)
    {
        // Eight bands of 64 fill the 512 pixels exactly, dark on even bands and light on odd ones.
        for (int band = 0; band < 8; ++band)
            FillRect(image, {0, band * 64, 512, 64}, band % 2 ? GRASS : GRASS_DARK);
        // Must follow the bands or they would paint over it. It covers rows 250 to 261, centred on
        // 256, the boundary between the fourth and fifth band.
        FillRect(image, {0, 250, 512, 12}, WHITE); // the foul line across the middle
    };
    spec.regions = {Labelled("field", {192, 300, 128, 40}, Look::Text)};
    return Picture(spec);
}

std::string ThrowParts1()
{
    PictureSpec spec;
    spec.width = 768;
    spec.height = 1024;
    // The body, arm and leg rectangles are repeated as numbers in ThrowerAnimation; moving one
    // here means changing it there too. The painted hammers use offsets from their own rectangle,
    // so those can move freely.
    spec.regions = {
        Labelled("body", {0, 0, 120, 200}),
        Labelled("arm", {130, 0, 140, 60}),
        Labelled("leg", {130, 70, 60, 140}),
        Painted("hammer_flying", {545, 0, 158, 87},
                [](Image& image, const Rect& r)
                {
                    FillRect(image, {r.x, r.y + 38, 100, 10}, GREY_LIGHT);
                    FillCircle(image, r.x + 120.0f, r.y + 43.0f, 36, EDGE);
                }),
        Painted("hammer_ground", {544, 87, 159, 87},
                [](Image& image, const Rect& r)
                {
                    FillRect(image, {r.x, r.y + 60, 90, 10}, GREY_LIGHT);
                    FillCircle(image, r.x + 110.0f, r.y + 50.0f, 34, EDGE);
                }),
        Painted("aim_dot", {634, 705, 32, 32},
                [](Image& image, const Rect& r)
                { FillCircle(image, r.x + 16.0f, r.y + 16.0f, 10, ACCENT_LIGHT); }),
        Labelled("point_small", {666, 705, 37, 32}, Look::Text),
        Labelled("point_large", {634, 737, 60, 40}, Look::Text),
        Painted("hammer_aim", {592, 797, 150, 150},
                [](Image& image, const Rect& r)
                {
                    FillRect(image, {r.x + 10, r.y + 40, 10, 100}, GREY_LIGHT);
                    FillCircle(image, r.x + 15.0f, r.y + 30.0f, 28, EDGE);
                }),
        Labelled("target", {272, 925, 116, 29}, Look::Text),
        Labelled("FOUL", {0, 940, 272, 84}, Look::Highlight),
    };
    // Large digits start at (272, 797) and small ones, named with a leading s, at (272, 954).
    // Digit 7 lands at (400, 861) and s7 at (336, 986). The large block ends at row 925, where the
    // target label begins, and that label ends at 954, where the small block begins, so changing a
    // cell height shifts the whole stack.
    for (int d = 0; d < 10; ++d)
    {
        spec.regions.push_back(
            Labelled(std::to_string(d), {272 + 64 * (d % 5), 797 + 64 * (d / 5), 64, 64}, Look::Text));
        // Built member by member: GCC 12 reports a false -Wrestrict on "literal" + temporary at -O2 and up.
        std::string small = "s";
        small += std::to_string(d);
        spec.regions.push_back(Labelled(small, {272 + 32 * (d % 5), 954 + 32 * (d / 5), 32, 32}, Look::Text));
    }
    return Picture(spec);
}

std::string ThrowParts2()
{
    PictureSpec spec;
    spec.width = spec.height = 1024;
    // Both hills are the caps of circles centred far below their rectangle's top: radius 380 at
    // depth 400 and radius 400 at depth 420 each peak 20 pixels below the upper edge. The order of
    // this list matters, because entries are addressed by index below.
    spec.regions = {
        Labelled("throwing_circle", {0, 0, 640, 140}, Look::Checked),
        Painted("cloud_small", {0, 140, 300, 110}, Cloud),
        Painted("cloud_large", {0, 250, 410, 160}, Cloud),
        Labelled("fence", {411, 250, 202, 159}),
        Labelled("stand", {652, 0, 296, 410}, Look::Disabled),
        Painted("near_band", {0, 410, 800, 210},
                [](Image& image, const Rect& r) { GradientRect(image, r, GRASS, GRASS_DARK); }),
        Labelled("post", {810, 410, 94, 385}, Look::Highlight, true),
        Painted("hills", {0, 625, 800, 199},
                [](Image& image, const Rect& r)
                { FillCircle(image, r.x + 400.0f, r.y + 400.0f, 380, GRASS_DARK); }),
        Painted("far_hills", {0, 824, 800, 200},
                [](Image& image, const Rect& r)
                { FillCircle(image, r.x + 300.0f, r.y + 420.0f, 400, Mix(GRASS_DARK, SKY, 0.5f)); }),
    };
    // The post reaches down into the hills' band in the same columns the game cuts it from.
    spec.regions[6].sharesArea = true;
    // Indices 6 and 7 are the post and the hills. Inserting or removing a region ahead of them
    // moves these flags to the wrong entries.
    spec.regions[7].sharesArea = true;
    return Picture(spec);
}

// Sets only the kind of the curve; its control values keep their defaults, which is enough for the
// step and linear keys used here.
ssawriter::ValueKey At(int frame, float value, int curve = ssawriter::CURVE_LINEAR)
{
    ssawriter::ValueKey k;
    k.frame = frame;
    k.value = value;
    k.curve.kind = curve;
    return k;
}

// Turns a position-and-size rectangle into edges: the arm's {130, 0, 140, 60} becomes left 130,
// top 0, right 270, bottom 60. Every track gets a single key at frame 0, so the part stands still
// until the caller replaces a track. The id also serves as the priority, which orders leg, body
// and arm as 0, 1, 2.
ssawriter::Part ThrowerPart(const char* name, int id, Rect area, int originX, int originY, float x, float y)
{
    ssawriter::Part p;
    p.name = name;
    p.id = id;
    p.left = area.x;
    p.top = area.y;
    p.right = area.x + area.w;
    p.bottom = area.y + area.h;
    p.originX = originX;
    p.originY = originY;
    p.posx = {At(0, x, ssawriter::CURVE_STEP)};
    p.posy = {At(0, y, ssawriter::CURVE_STEP)};
    p.angle = {At(0, 0, ssawriter::CURVE_STEP)};
    p.prio = {At(0, static_cast<float>(id), ssawriter::CURVE_STEP)};
    p.hide = {ssawriter::IntKey{0, 0}};
    // The hide track has to be filled first, since the chain copies its single zero key into the
    // other four.
    p.flipH = p.flipV = p.sound = p.user = p.hide;
    p.color = {ssawriter::ColorKey{}};
    return p;
}

// The thrower standing on his feet at the animation's origin: the spin turns his arm round and round, the
// release swings it up once.
std::string ThrowerAnimation(int ticks, float turns)
{
    ssawriter::Animation a;
    // endFrame is the last frame itself, not the count: 120 ticks run from frame 0 to 119.
    a.endFrame = ticks - 1;
    a.frameRate = 60;
    // Leg and body pivot at their bottom centre, the arm near its left end. With y growing
    // downwards the leg covers -140 to 0 and the body -320 to -120, so they overlap by 20 pixels
    // and no gap shows at the hip. The shoulder at -260 lies 60 pixels below the body's top.
    ssawriter::Part leg = ThrowerPart("leg", 0, {130, 70, 60, 140}, 30, 140, 0, 0);
    ssawriter::Part body = ThrowerPart("body", 1, {0, 0, 120, 200}, 60, 200, 0, -120);
    ssawriter::Part arm = ThrowerPart("arm", 2, {130, 0, 140, 60}, 10, 30, 0, -260);
    // Replaces the still angle track. Angles are in radians: half a turn ends at about -3.14 and
    // six turns at about -37.7.
    arm.angle = {At(0, 0), At(a.endFrame, -turns * 2 * 3.14159265f)};
    a.parts = {leg, body, arm};
    return ssawriter::Write(a);
}

// A tone that loops without a click: a whole number of cycles of each partial over its length.
Sound LoopingWhoosh(double seconds)
{
    constexpr int RATE = 44100;
    const int n = static_cast<int>(seconds * RATE);
    Sound s;
    s.channels = 1;
    s.rate = RATE;
    s.samples.resize(static_cast<std::size_t>(n));
    // Rounding makes each partial finish a whole number of cycles. At 1.0 second they are 220, 330
    // and 3; at 0.51 seconds the first would be 112 rather than 112.2, and the leftover 0.2 would
    // be heard as a click at the seam.
    const double cycles[] = {std::round(220 * seconds), std::round(330 * seconds), std::round(3 * seconds)};
    for (int i = 0; i < n; ++i)
    {
        // Runs from 0 up to but not including a full turn, so the sample after the last one would
        // equal the first.
        const double t = static_cast<double>(i) / n * 6.283185307179586;
        // The two amplitudes add up to at most 0.37 and the slow swell below ranges from 0.4 to
        // 1.0, so the peak stays near 12124, well within 16 bits.
        const double v = 0.25 * std::sin(cycles[0] * t) + 0.12 * std::sin(cycles[1] * t);
        s.samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(32767 * v * (0.7 + 0.3 * std::sin(cycles[2] * t))));
    }
    return s;
}

// A short sweep from one pitch to another with a quick attack and a fading tail.
Sound Sweep(double seconds, double fromHz, double toHz, double level)
{
    constexpr int RATE = 44100;
    const int n = static_cast<int>(seconds * RATE);
    Sound s;
    s.channels = 1;
    s.rate = RATE;
    s.samples.resize(static_cast<std::size_t>(n));
    double phase = 0;
    for (int i = 0; i < n; ++i)
    {
        const double t = static_cast<double>(i) / n;
        // The phase is summed step by step because the pitch changes: each sample adds the angle
        // for the current frequency, which keeps the wave continuous. Halfway from 180 to 520 Hz
        // the pitch is 350 Hz and the step about 0.05 radians.
        phase += 6.283185307179586 * (fromHz + (toHz - fromHz) * t) / RATE;
        // The attack takes the first fortieth of the length, 10 ms of a 0.4 second sweep, and the
        // other factor falls to zero at the end. The envelope never exceeds 1, so a level of up to
        // 1 fits 16 bits.
        const double envelope = std::min(1.0, t * 40) * (1 - t);
        s.samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(32767 * level * envelope * std::sin(phase)));
    }
    return s;
}

// ---- Yama ----

std::string SlopeParts()
{
    PictureSpec spec;
    spec.width = spec.height = 1024;
    spec.regions = {
        Painted("slope_ridge", {0, 0, 1024, 140},
                [](Image& image, const Rect& r) { GradientRect(image, r, ROCK, ROCK_DARK); }),
        Painted("slope_column", {0, 290, 230, 640},
                [](Image& image, const Rect& r) { GradientRect(image, r, GRASS, GRASS_DARK); }),
        Painted("foreground", {235, 290, 700, 140},
                [](Image& image, const Rect& r)
                {
                    // Centres at 50, 150 and so on to 650 fill the 700 pixel strip, and radius 45
                    // leaves 10 pixels between neighbours.
                    for (int i = 0; i < 7; ++i)
                        FillCircle(image, r.x + 50.0f + 100 * i, r.y + 90.0f, 45, WithAlpha(GRASS_DARK, 220));
                }),
        Labelled("hit", {580, 600, 150, 150}, Look::Highlight, true),
        Labelled("remains", {750, 670, 170, 120}, Look::Disabled),
        Labelled("hud_left", {235, 738, 128, 64}, Look::Text),
        Labelled("hud_right", {363, 738, 128, 64}, Look::Text),
        Labelled("sign", {230, 800, 150, 170}, Look::Highlight),
        Labelled("sign_small", {380, 800, 90, 90}, Look::Highlight),
        Painted("shadow", {0, 960, 128, 64},
                [](Image& image, const Rect& r)
                { FillCircle(image, r.x + 64.0f, r.y + 32.0f, 28, WithAlpha(EDGE, 120)); }),
        Painted("boulder_shadow", {768, 896, 256, 128},
                [](Image& image, const Rect& r)
                { FillCircle(image, r.x + 128.0f, r.y + 64.0f, 56, WithAlpha(EDGE, 120)); }),
    };
    // Frames are 170 pixels apart with no gap. The third one spans x 575 to 745 and reaches down
    // to row 605, crossing the top five rows of the hit region at (580, 600), hence the sharing
    // flag.
    for (int f = 0; f < 4; ++f)
        spec.regions.push_back(Labelled("walk" + std::to_string(f), {235 + 170 * f, 435, 170, 170},
                                        Look::Button, f == 2 || f == 3));
    for (int j = 0; j < 3; ++j)
        spec.regions.push_back(
            Labelled("fall" + std::to_string(j), {470 + 80 * j, 800, 60, 80}, Look::Checked));
    // The digit cells fill 235 to 555 across and 610 to 738 down, ending on the row where the two
    // hud regions start.
    AddDigits(spec.regions, "", 235, 610, 64, 64);
    return Picture(spec);
}

// Three flat steps of 96, 96 and 64 pixels, with no shades between them, so the tone jumps instead
// of fading.
std::string ToonRamp()
{
    PictureSpec spec;
    spec.width = 256;
    spec.height = 4;
    spec.format = Format::Bmp24;
    spec.ground = [](Image& image)
    {
        FillRect(image, {0, 0, 96, 4}, Colour{90, 90, 100});
        FillRect(image, {96, 0, 96, 4}, Colour{170, 170, 176});
        FillRect(image, {192, 0, 64, 4}, WHITE);
    };
    return Picture(spec);
}

std::string StoneTexture()
{
    PictureSpec spec;
    spec.width = spec.height = 64;
    spec.format = Format::PngRGB;
    spec.ground = [](Image& image)
    {
        FillRect(image, {0, 0, 64, 64}, ROCK);
        // Multiplying by 23 modulo 64 scatters the spots without a random generator, giving rows
        // 0, 23, 46, 5, 28, 51, 10 and 33, so each run paints the same texture.
        for (int i = 0; i < 8; ++i)
            FillCircle(image, 8.0f * i + 4, static_cast<float>((i * 23) % 64), 5, ROCK_DARK);
    };
    return Picture(spec);
}
} // namespace

std::vector<ContentFile> ThrowSlopeFiles()
{
    std::vector<ContentFile> files;
    // Appends to the list above by reference and moves the bytes in, so a large picture is not
    // copied here.
    const auto add = [&](const char* path, Kind kind, std::string bytes) {
        files.push_back({path, kind, std::move(bytes)});
    };

    add("mini\\HammerThrow\\setumei.bmp", Kind::Picture,
        Explanation("Hammer throw", "Click: spin. Click again: aim.", "Click: throw beyond 120.50 m!"));
    add("mini\\HammerThrow\\setumei_h.bmp", Kind::Picture,
        Explanation("Hammer throw (hard)", "Click: spin. Click again: aim.",
                    "Click: throw beyond 130.50 m!"));
    add("mini\\HammerThrow\\field.png", Kind::Picture, ThrowField());
    add("mini\\HammerThrow\\Parts01.png", Kind::Picture, ThrowParts1());
    add("mini\\HammerThrow\\Parts02.png", Kind::Picture, ThrowParts2());
    // The lengths come from the header's constants while the turns are fixed here, so changing a
    // constant alters the speed of the swing, not how far the arm goes.
    add("mini\\HammerThrow\\ThrowHero.ssa", Kind::Animation, ThrowerAnimation(THROW_SPIN_TICKS, 6));
    add("mini\\HammerThrow\\DoryaThrowHero.ssa", Kind::Animation,
        ThrowerAnimation(THROW_RELEASE_TICKS, 0.5f));
    add("se\\mini\\HammerThrow\\se0712550.wav", Kind::Wave, EncodeWAVE(Sweep(1.5, 180, 520, 0.4)));
    add("se\\mini\\HammerThrow\\se0731500.wav", Kind::Wave, EncodeWAVE(Sweep(0.4, 700, 250, 0.6)));
    // The one sound made to repeat; the sweeps begin and end in silence and are meant to play
    // once.
    add("se\\mini\\HammerThrow\\se0428150.wav", Kind::Wave, EncodeWAVE(LoopingWhoosh(1.0)));
    add("se\\mini\\HammerThrow\\se0617300.wav", Kind::Wave, EncodeWAVE(Sweep(0.5, 120, 60, 0.7)));
    add("se\\mini\\HammerThrow\\se1258700.wav", Kind::Wave, EncodeWAVE(Sweep(0.8, 440, 110, 0.6)));

    add("mini\\yama\\setumei.bmp", Kind::Picture,
        Explanation("Mountain climb", "Left / right button: change track.",
                    "Dodge the boulders for 60 seconds!"));
    add("mini\\yama\\setumei_trial.bmp", Kind::Picture,
        Explanation("Mountain climb (trial)", "Left / right button: change track.", "Fast single boulders!"));
    add("mini\\yama\\Parts01.png", Kind::Picture, SlopeParts());
    // The sphere refers to its texture by name, so that name must stay the same as the file added
    // next.
    add("mini\\yama\\stone.lwo", Kind::DataFile,
        lwowriter::Write(lwowriter::MakeSphere(1, 12, 8, "stone.png")));
    add("mini\\yama\\stone.png", Kind::Picture, StoneTexture());
    add("mini\\yama\\shadow.bmp", Kind::Picture, ToonRamp());
    add("se\\mini\\Yama\\se0119100.wav", Kind::Wave, EncodeWAVE(Sweep(0.15, 600, 900, 0.4)));
    add("se\\mini\\Yama\\se0122000.wav", Kind::Wave, EncodeWAVE(Sweep(0.6, 160, 50, 0.8)));
    add("se\\mini\\Yama\\se0414600.wav", Kind::Wave, EncodeWAVE(Sweep(1.2, 900, 200, 0.5)));
    return files;
}

} // namespace content
