/*
 * Produces the data of the Kawarawari mini game in two forms. KawarawariPictures returns
 * descriptions of pictures, each with a size, a format and either a ground painter or a list of
 * labelled regions, while KawarawariFiles returns finished bytes for the jump animation, the
 * models and the sounds. Models are put together from scaled cubes in a single layer with a single
 * surface, and sounds are computed as doubles around -1 to 1 before Mono turns them into 16-bit
 * samples. No random or time-based input is used, so the same code gives the same content on each
 * run.
 */
#include "tools/vexa-content/KawarawariContent.h"

#include "tools/lwowriter/LwoWriter.h"
#include "tools/ssawriter/SsaWriter.h"
#include "tools/vexa-content/Canvas.h"
#include "tools/vexa-content/Codec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace content
{
namespace
{
using namespace palette;

constexpr int RATE = 44100;
constexpr double TAU = 6.283185307179586;
const char* const FOLDER = "mini\\Kawarawari\\";

// Used for pictures, models and the animation; the sounds live under another folder and build
// their paths themselves.
std::string In(const char* name)
{
    return std::string(FOLDER) + name;
}

Region Labelled(const std::string& name, const Rect& rect, const std::string& label, Look look = Look::Button)
{
    Region r;
    r.name = name;
    r.rect = rect;
    r.look = look;
    r.label = label;
    return r;
}

// A sky with bands every 50 pixels, so that a scrolled or scaled copy shows where it stands.
void BandedGround(Image& image, Colour top, Colour bottom, const char* title)
{
    // All measures come from the image's own size, so one painter serves the 800 x 600, 640 x 480
    // and 400 x 304 grounds.
    GradientRect(image, {0, 0, image.width, image.height}, top, bottom);
    for (int y = 0; y < image.height; y += 50)
    {
        FillRect(image, {0, y, image.width, 3}, WithAlpha(WHITE, 90));
        DrawText(image, 8, y + 6, std::to_string(y), Style(18, WHITE, EDGE));
    }
    DrawTextIn(image, {0, image.height / 2 - 40, image.width, 80}, title, Style(40, WHITE, EDGE));
}

// Backgrounds pass a painter and no regions; the parts sheets pass nullptr as painter and are
// described by their regions alone.
PictureSpec Picture(const char* name, int w, int h, Format format, std::function<void(Image&)> ground,
                    std::vector<Region> regions = {})
{
    return PictureSpec{In(name), w, h, format, std::move(ground), std::move(regions)};
}

// ---- models

// A box of size (w, h, d) centred at c, its faces wound as the cube's.
void AddBox(lwowriter::Layer& layer, float cx, float cy, float cz, float w, float h, float d)
{
    // The unit cube's points are scaled along each axis and then moved to the centre. Sizes must
    // be positive: a negative one would mirror the box and turn its faces inside out.
    const lwowriter::Model cube = lwowriter::MakeCube(1.0f);
    // Has to be read before the new points are added, as the cube's own indices count from 0. With
    // 8 points already in the layer, cube index 3 becomes 11.
    const auto base = static_cast<std::uint32_t>(layer.points.size());
    for (const lwowriter::Vec3& p : cube.layers[0].points)
        layer.points.push_back({cx + p.x * w, cy + p.y * h, cz + p.z * d});
    for (const auto& polygon : cube.layers[0].polygons)
    {
        std::vector<std::uint32_t> shifted;
        for (const std::uint32_t i : polygon)
            shifted.push_back(base + i);
        // The tag pairs the index of the polygon about to be added with surface 0. It must come
        // before the push below, or the size would already be one too high.
        layer.surfaceTags.push_back({static_cast<std::uint32_t>(layer.polygons.size()), 0});
        layer.polygons.push_back(shifted);
    }
}

// Starts a model with one named surface and one empty layer. AddBox relies on both: callers hand
// it layers[0], and it tags its polygons with surface 0.
lwowriter::Model Solid(const char* surface, lwowriter::Vec3 colour)
{
    lwowriter::Model m;
    m.tagChunks = {{surface}};
    m.surfaces = {lwowriter::Surface{surface, colour, 0, -1, ""}};
    m.layers.push_back({});
    return m;
}

constexpr int SLABS = 5;
constexpr float SLAB = 1.2f, GAP = 0.4f;

// Five slabs of tile, width wide and depth deep, centred at (cx, 0, cz).
lwowriter::Model Slabs(const char* surface, lwowriter::Vec3 colour, float cx, float width, float cz,
                       float depth)
{
    lwowriter::Model m = Solid(surface, colour);
    // Five slabs of 1.2 and four gaps of 0.4 make 7.6. The first centre is then -3.8 + 0.6 = -3.2
    // and the next ones follow 1.6 apart, up to 3.2, so the stack is centred on y 0.
    const float total = SLABS * SLAB + (SLABS - 1) * GAP;
    for (int i = 0; i < SLABS; ++i)
        AddBox(m.layers[0], cx, -total / 2 + SLAB / 2 + i * (SLAB + GAP), cz, width, SLAB, depth);
    return m;
}

// A puff of three overlapping blocks.
lwowriter::Model Puff(int n)
{
    lwowriter::Model m = Solid("kona", {0.85f, 0.8f, 0.72f});
    // Each offset and size below is a multiple of s, so the puffs share one shape and only grow: s
    // is 1.1 for n = 1 and 2.0 for n = 4.
    const float s = 0.8f + 0.3f * static_cast<float>(n);
    AddBox(m.layers[0], 0, 0, 0, s, s, s);
    AddBox(m.layers[0], s * 0.5f, s * 0.3f, 0, s * 0.7f, s * 0.7f, s * 0.7f);
    AddBox(m.layers[0], -s * 0.4f, s * 0.2f, s * 0.3f, s * 0.6f, s * 0.6f, s * 0.6f);
    return m;
}

// ---- animation

ssawriter::ValueKey Key(int frame, float value)
{
    ssawriter::ValueKey k;
    k.frame = frame;
    k.value = value;
    k.curve.kind = ssawriter::CURVE_LINEAR;
    return k;
}

// The jumper leaps up from the bottom-right corner and lands back over one second.
std::string JumpAnimation()
{
    ssawriter::Animation a;
    a.frameRate = 60;
    a.endFrame = 59;
    ssawriter::Part man;
    man.name = "man";
    man.id = 0;
    man.left = 0;
    man.top = 0;
    // The source rectangle, 160 x 240 from the top left, must match the "jumper" region of
    // Parts02.png.
    man.right = 160;
    man.bottom = 240;
    // The origin is the middle of the bottom edge, so the position keys place the jumper's feet
    // and the turn goes about them.
    man.originX = 80;
    man.originY = 240;
    man.prio = {Key(0, 1)};
    man.posx = {Key(0, -220), Key(59, -380)};
    // Two straight stretches: from -40 to the peak of -420 at frame 30, then to -200 at frame 59,
    // while x runs evenly from -220 to -380.
    man.posy = {Key(0, -40), Key(30, -420), Key(59, -200)};
    man.angle = {Key(0, 0), Key(59, -0.6f)};
    a.parts = {man};
    return ssawriter::Write(a);
}

// ---- sounds

Sound Mono(const std::vector<double>& v)
{
    Sound s;
    s.channels = 1;
    s.rate = RATE;
    // Clamping comes before scaling, so a sum beyond 1 is flattened instead of overflowing the
    // 16-bit sample. The 0.6 puts the peak at about 19660.
    for (const double x : v)
        s.samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0, 1.0) * 0.6 * 32767)));
    return s;
}

// Whole cycles of every partial over the length, so the end meets the start without a click.
Sound Loop(double seconds, const std::vector<std::pair<int, double>>& cyclesAndLevels)
{
    const auto n = static_cast<std::size_t>(seconds * RATE);
    std::vector<double> v(n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        for (const auto& [cycles, level] : cyclesAndLevels)
            v[i] += level * std::sin(TAU * cycles * static_cast<double>(i) / static_cast<double>(n));
    return Mono(v);
}

// A one-shot: a sweep from f0 to f1 with an optional crackle, fading to silence.
Sound Shot(double seconds, double f0, double f1, double crackle)
{
    const auto n = static_cast<std::size_t>(seconds * RATE);
    std::vector<double> v(n, 0.0);
    double phase = 0;
    // A fixed seed makes the noise, and so the file's bytes, the same on each run.
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        // The phase is summed step by step because the frequency changes along the way;
        // multiplying the current frequency by the elapsed time would give a wrong pitch during
        // the sweep.
        phase += TAU * (f0 + (f1 - f0) * t) / RATE;
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits, 0 to 16777215, divided by 8388608 and lowered by 1 give a value from -1
        // to just under 1.
        const double hiss = (static_cast<double>(noise >> 8) / 8388608.0 - 1.0) * crackle;
        // Sine and hiss share the level, so 0.2 of crackle leaves 0.8 of tone and the sum stays
        // within 1. The last factor raises the sound from zero over the first 1/200 of its length,
        // 3 ms of 0.6 s, which avoids a click at the start.
        v[i] = (std::sin(phase) * (1 - crackle) + hiss) * (1 - t) * std::min(1.0, t * 200);
    }
    return Mono(v);
}

} // namespace

std::vector<PictureSpec> KawarawariPictures()
{
    std::vector<PictureSpec> list;
    list.push_back(Picture(
        "setumei.bmp", 800, 600, Format::Bmp24,
        [](Image& i)
        {
            BandedGround(i, NIGHT, NIGHT_LIGHT, "KAWARAWARI");
            DrawTextIn(i, {0, 380, 800, 60}, "Click to stop the gauge, then strike", Style(28, CREAM, EDGE));
            DrawTextIn(i, {0, 440, 800, 60}, "with the left button or Enter", Style(28, CREAM, EDGE));
        }));
    list.push_back(Picture("bg1.bmp", 800, 600, Format::Bmp24,
                           [](Image& i) { BandedGround(i, ACCENT_LIGHT, CREAM, "bg1 rooftop"); }));
    list.push_back(Picture("bg2.bmp", 400, 304, Format::Bmp24,
                           [](Image& i) { BandedGround(i, NIGHT_LIGHT, GREY_LIGHT, "bg2 falling"); }));
    list.push_back(Picture("bg3.png", 640, 480, Format::PngRGB,
                           [](Image& i) { BandedGround(i, ACCENT, NIGHT, "bg3 dive"); }));
    // The regions lie side by side without overlapping: the fill ends at y 355, where the gauge
    // frame begins. Keep it so when moving one, or one label would cover another.
    list.push_back(Picture("Parts01.png", 768, 800, Format::PngRGBA, nullptr,
                           {Labelled("panel", {0, 0, 168, 218}, "panel"),
                            Labelled("panel_a", {168, 0, 168, 218}, "look A", Look::Highlight),
                            Labelled("panel_b", {336, 0, 168, 218}, "look B", Look::Checked),
                            Labelled("fill", {6, 218, 522, 137}, "fill", Look::Highlight),
                            Labelled("needle", {618, 218, 75, 156}, "|"),
                            Labelled("mark_right", {544, 218, 72, 72}, "R"),
                            Labelled("mark_left", {544, 291, 72, 72}, "L"),
                            Labelled("try", {544, 364, 42, 42}, "T", Look::Checked),
                            Labelled("frame", {0, 355, 540, 135}, "gauge frame", Look::Disabled),
                            Labelled("hand", {0, 492, 640, 288}, "hand"),
                            Labelled("wrist", {644, 510, 106, 270}, "wrist", Look::Disabled)}));
    list.push_back(Picture("Parts02.png", 256, 256, Format::PngRGBA, nullptr,
                           {Labelled("jumper", {0, 0, 160, 240}, "jumper", Look::Highlight)}));
    list.push_back(Picture("Parts03.png", 800, 776, Format::PngRGBA, nullptr,
                           {Labelled("grade0", {0, 0, 420, 220}, "GOOD"),
                            Labelled("grade1", {0, 220, 600, 220}, "GREAT", Look::Highlight),
                            Labelled("grade2", {0, 440, 787, 330}, "EXCELLENT", Look::Checked)}));
    // The toon ramp: shadow, middle and light bands from left to right.
    list.push_back(Picture("shadow.bmp", 64, 8, Format::Bmp24,
                           [](Image& i)
                           {
                               // The three bands, 22 + 22 + 20, cover the full width of 64, so no
                               // column is left unpainted.
                               FillRect(i, {0, 0, 22, 8}, Colour{110, 96, 90});
                               FillRect(i, {22, 0, 22, 8}, Colour{190, 176, 160});
                               FillRect(i, {44, 0, 20, 8}, Colour{250, 246, 236});
                           }));
    return list;
}

std::vector<ContentFile> KawarawariFiles()
{
    std::vector<ContentFile> files;
    files.push_back({In("JumpMan.ssa"), Kind::Animation, JumpAnimation()});
    // Encodes a model and appends it at once, so the files keep the order of the calls.
    const auto model = [&](const char* name, const lwowriter::Model& m) {
        files.push_back({In(name), Kind::DataFile, lwowriter::Write(m)});
    };
    const lwowriter::Vec3 tile{0.55f, 0.6f, 0.68f};
    model("kawaraAll.lwo", Slabs("kawara", tile, 0, 10, 0, 6));
    // The four pieces share one shape, half as wide and deep as the whole stack but equally high,
    // and differ only in colour. Each is centred on its own origin, not on its place in the stack.
    model("kawaraWareLD.lwo", Slabs("ware", {0.6f, 0.5f, 0.45f}, 0, 5, 0, 3));
    model("kawaraWareLF.lwo", Slabs("ware", {0.5f, 0.6f, 0.5f}, 0, 5, 0, 3));
    model("kawaraWareRD.lwo", Slabs("ware", {0.5f, 0.5f, 0.65f}, 0, 5, 0, 3));
    model("kawaraWareRF.lwo", Slabs("ware", {0.65f, 0.6f, 0.4f}, 0, 5, 0, 3));
    for (int n = 1; n <= 4; ++n)
        model(("kawaraKona" + std::to_string(n) + ".lwo").c_str(), Puff(n));
    const std::string se = "se\\mini\\kawara\\";
    // Looped sounds come first, with levels adding up to 0.8 and 1.0; the one-shots follow.
    files.push_back({se + "se3134050.wav", Kind::Wave, EncodeWAVE(Loop(0.5, {{220, 0.5}, {330, 0.3}}))});
    files.push_back(
        {se + "se2942551.wav", Kind::Wave, EncodeWAVE(Loop(1.0, {{90, 0.5}, {180, 0.3}, {271, 0.2}}))});
    // A pure rising tone, as crackle 0 removes the hiss; the next two fall in pitch, the last
    // being 70 percent noise.
    files.push_back({se + "se0138800.wav", Kind::Wave, EncodeWAVE(Shot(0.35, 300, 900, 0.0))});
    files.push_back({se + "se0126350.wav", Kind::Wave, EncodeWAVE(Shot(0.6, 400, 120, 0.2))});
    files.push_back({se + "se2912200.wav", Kind::Wave, EncodeWAVE(Shot(0.3, 180, 60, 0.7))});
    return files;
}

} // namespace content
