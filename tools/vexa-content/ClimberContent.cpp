#include "tools/vexa-content/ClimberContent.h"

#include "tools/ssawriter/SsaWriter.h"
#include "tools/vexa-content/Canvas.h"
#include "tools/vexa-content/Codec.h"

#include <cmath>
#include <cstdint>

namespace content
{
namespace
{
using namespace palette;

// A labelled region of the sheet: a rounded box in its colour with its name.
void Region(Image& image, const Rect& r, const std::string& name, Colour fill)
{
    FillRounded(image, {r.x + 1, r.y + 1, r.w - 2, r.h - 2}, 5, fill);
    DrawTextIn(image, {r.x + 3, r.y + 3, r.w - 6, r.h - 6}, name, Style(std::min(16, r.h - 6), WHITE, EDGE));
}

} // namespace

// The building's front: brick courses whose top and bottom rows join, so the picture tiles vertically.
Image ClimberBackground()
{
    Image image = MakeImage(800, 600, Colour{150, 96, 78});
    for (int y = 0; y < 600; y += 25)
    {
        FillRect(image, {0, y, 800, 2}, Colour{110, 70, 60});
        const int offset = (y / 25) % 2 == 0 ? 0 : 30;
        for (int x = offset; x < 800; x += 60)
            FillRect(image, {x, y, 2, 25}, Colour{110, 70, 60});
    }
    FillRect(image, {0, 0, 160, 600}, Colour{120, 120, 130}); // the sky beside the building
    FillRect(image, {640, 0, 160, 600}, Colour{120, 120, 130});
    return image;
}

namespace
{

Image Explanation()
{
    Image image = MakeImage(800, 600, Colour{120, 120, 130});
    FillRounded(image, {60, 60, 680, 480}, 24, WithAlpha(CREAM, 235));
    DrawTextIn(image, {80, 90, 640, 90}, "ビルを登れ", Style(56, INK, CLEAR));
    DrawTextIn(image, {100, 220, 600, 260}, "左ボタンを押している間\n上なら登る　横なら隣の列へ",
               Style(28, INK, CLEAR));
    return image;
}

// Every rectangle the game takes from "Parts.png".
Image Parts()
{
    Image image = MakeImage(800, 750, CLEAR);
    const Colour figure{60, 90, 200}, hazard{200, 70, 60}, window{70, 110, 90};
    // The falling figure of each cause and the lightning looks.
    for (int k = 0; k < 5; ++k)
        Region(image, {128 * k, 301, 128, 148},
               k == 3   ? "zap"
               : k == 4 ? "zap2"
                        : "fall " + std::to_string(k),
               figure);
    Region(image, {647, 0, 130, 140}, "impact", hazard);
    // The wall patch, whole and cracked, and the rock.
    Region(image, {0, 468, 71, 64}, "wall", Colour{130, 110, 100});
    Region(image, {71, 468, 71, 64}, "crack", Colour{90, 70, 60});
    Region(image, {0, 537, 71, 112}, "rock", Colour{100, 100, 100});
    // The falling objects.
    Region(image, {147, 468, 60, 43}, "pot", hazard);
    Region(image, {147, 525, 60, 85}, "vase", hazard);
    // Water: bucket and stream.
    Region(image, {212, 467, 60, 60}, "bucket", Colour{120, 90, 50});
    GradientRect(image, {212, 527, 60, 128}, Colour{120, 170, 255}, Colour{40, 90, 220});
    // The three cloud looks.
    Region(image, {277, 468, 144, 94}, "cloud", Colour{200, 200, 210});
    Region(image, {421, 468, 144, 94}, "flash", Colour{250, 250, 170});
    Region(image, {565, 468, 144, 94}, "bolt!", Colour{255, 240, 80});
    // The bolt, the window frame and pane.
    Region(image, {314, 565, 60, 90}, "bolt", Colour{255, 230, 0});
    Region(image, {378, 566, 90, 160}, "frame", window);
    SetRect(image, {386, 574, 74, 126}, CLEAR); // the frame's opening shows the panes and the dark room
    Region(image, {468, 582, 88, 88}, "pane", Colour{150, 200, 230});
    // The life icon and the arrow; the climber's own parts.
    Region(image, {0, 690, 60, 60}, "life", Colour{230, 80, 120});
    FillPolygon(image, {{90, 695}, {115, 735}, {65, 735}}, Colour{255, 220, 40});
    Region(image, {0, 0, 100, 150}, "climber L", figure);
    Region(image, {110, 0, 100, 150}, "climber R", Colour{40, 140, 200});
    return image;
}

ssawriter::ValueKey Key(int frame, float value, int curve)
{
    ssawriter::ValueKey k;
    k.frame = frame;
    k.value = value;
    k.curve.kind = curve;
    return k;
}

// The climber's figure from the sheet, its feet at the animation's origin, reaching up (a climb) or
// swaying (a traverse) over the animation's ticks.
std::string Move(bool left, bool climb)
{
    ssawriter::Animation a;
    a.frameRate = 60;
    a.endFrame = CLIMBER_ANIMATION_TICKS - 1;
    ssawriter::Part p;
    p.name = "climber";
    p.left = left ? 0 : 110;
    p.top = 0;
    p.right = p.left + 100;
    p.bottom = 150;
    p.originX = 50;
    p.originY = 150;
    const float sway = left ? -8.0f : 8.0f;
    const int mid = CLIMBER_ANIMATION_TICKS / 2, end = CLIMBER_ANIMATION_TICKS - 1;
    p.posx = {Key(0, 0, ssawriter::CURVE_LINEAR), Key(mid, climb ? 0 : sway, ssawriter::CURVE_LINEAR),
              Key(end, 0, ssawriter::CURVE_LINEAR)};
    p.posy = {Key(0, 0, ssawriter::CURVE_LINEAR), Key(mid, climb ? -6.0f : 0, ssawriter::CURVE_LINEAR),
              Key(end, 0, ssawriter::CURVE_LINEAR)};
    p.prio = {Key(0, 1, ssawriter::CURVE_STEP)};
    p.angle = {Key(0, 0, ssawriter::CURVE_STEP)};
    a.parts = {p};
    return ssawriter::Write(a);
}

// A falling sweep from freq for the given time, with a noise share (crashes, splashes, thunder).
Sound Sweep(double freq, int milliseconds, double noise)
{
    constexpr int RATE = 44100;
    Sound s;
    s.channels = 1;
    s.rate = RATE;
    const int n = RATE * milliseconds / 1000;
    s.samples.resize(static_cast<std::size_t>(n));
    double phase = 0;
    std::uint32_t seed = static_cast<std::uint32_t>(freq * 7919);
    for (int i = 0; i < n; ++i)
    {
        const double t = static_cast<double>(i) / n;
        phase += 6.283185307 * freq * (1.0 - 0.6 * t) / RATE;
        seed = seed * 1664525u + 1013904223u;
        const double white = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
        const double env = std::min(1.0, t * 50) * (1.0 - t);
        const double v = (1.0 - noise) * std::sin(phase) + noise * white;
        s.samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(0.5 * 32767 * env * v));
    }
    return s;
}

ClimberFile Picture(const std::string& path, const Image& image, bool bmp)
{
    return {{path, Kind::Picture, image.width, image.height},
            bmp ? EncodeBMP(image, 24) : EncodePNG(image, true)};
}

ClimberFile Of(const std::string& path, Kind kind, std::string bytes)
{
    ClimberFile f;
    f.entry.path = path;
    f.entry.kind = kind;
    f.bytes = std::move(bytes);
    return f;
}
} // namespace

std::vector<ClimberFile> ClimberFiles()
{
    std::vector<ClimberFile> files;
    files.push_back(Picture("mini\\crazy\\setumei.bmp", Explanation(), true));
    files.push_back(Picture("mini\\crazy\\bg.bmp", ClimberBackground(), true));
    files.push_back(Picture("mini\\crazy\\Parts.png", Parts(), false));
    files.push_back(Of("mini\\crazy\\ClimberClimbL.ssa", Kind::Animation, Move(true, true)));
    files.push_back(Of("mini\\crazy\\ClimberClimbR.ssa", Kind::Animation, Move(false, true)));
    files.push_back(Of("mini\\crazy\\ClimberTraverseL.ssa", Kind::Animation, Move(true, false)));
    files.push_back(Of("mini\\crazy\\ClimberTraverseR.ssa", Kind::Animation, Move(false, false)));
    // The fall sounds of the causes 0 to 4 (window, falling object, water, lightning, wall) and the thunder.
    struct SOUND
    {
        const char* stem;
        double freq;
        int milliseconds;
        double noise;
    };
    const SOUND sounds[] = {{"se0712800", 660, 400, 0.1}, {"se0616900", 220, 350, 0.5},
                            {"se3210650", 500, 450, 0.8}, {"se0708550", 880, 500, 0.6},
                            {"se0707850", 150, 400, 0.4}, {"se0707350", 90, 900, 0.9}};
    for (const SOUND& k : sounds)
        files.push_back(Of(std::string("se\\mini\\crazy\\") + k.stem + ".wav", Kind::Wave,
                           EncodeWAVE(Sweep(k.freq, k.milliseconds, k.noise))));
    return files;
}

} // namespace content
