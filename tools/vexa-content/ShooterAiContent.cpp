/*
 * Generates the pictures, animations and sounds of two mini-games and returns them as one list.
 * Painters fill images, Tone synthesises waves, and OnePart is the base that Spinning, Flashing
 * and Walking extend with their own keys before writing the animation. PictureFile and Other then
 * wrap the results with path and kind. The animations hold no pixels, only rectangles of the
 * sheets painted here, so a part moved in ShooterParts01 or AiParts1 must also be moved in the
 * matching call in ShooterAndAiFiles.
 */
#include "tools/vexa-content/ShooterAiContent.h"

#include "game/app/ContentNames.h"
#include "tools/ssawriter/SsaWriter.h"
#include "tools/vexa-content/Canvas.h"
#include "tools/vexa-content/Regions.h"

#include <cmath>
#include <cstdint>

namespace content
{
namespace
{
using namespace palette;

constexpr int RATE = 44100; // the rate of every sound of the set

// Records the image's size in the entry along with the encoded bytes. The BMP choice is 24-bit and
// has no room for alpha, so it suits only pictures that are opaque throughout; the layers and part
// sheets go out as PNG.
GeneratedFile PictureFile(const std::string& path, const Image& image, bool bmp)
{
    GeneratedFile f;
    f.entry = {path, Kind::Picture, image.width, image.height};
    f.bytes = bmp ? EncodeBMP(image, 24) : EncodePNG(image, true);
    return f;
}

// For files without a picture size: the entry's width and height keep their defaults.
GeneratedFile Other(const std::string& path, Kind kind, std::string bytes)
{
    GeneratedFile f;
    f.entry.path = path;
    f.entry.kind = kind;
    f.bytes = std::move(bytes);
    return f;
}

// A tone of exactly the given length: a falling pitch (throws, shots) or a wobbling one (voices).
std::string Tone(int milliseconds, double freq, bool voice)
{
    Sound s;
    s.channels = 1;
    s.rate = RATE;
    // Multiplying before dividing keeps the count exact: 300 ms gives 13230 samples. The product
    // stays within a 32-bit int up to 48695 ms.
    const int n = RATE * milliseconds / 1000;
    s.samples.resize(static_cast<std::size_t>(n));
    // The phase is summed step by step because the frequency changes with each sample. Computing
    // sin(f * t) from the current f instead would bend the pitch away from the intended curve.
    double phase = 0;
    for (int i = 0; i < n; ++i)
    {
        const double t = static_cast<double>(i) / RATE, length = milliseconds / 1000.0;
        // A voice swings 8% either way five times a second, so 520 Hz moves between about 478 and
        // 562. The other kind slides from 1.5 to 0.5 times the given frequency, so 900 Hz runs
        // from 1350 down to 450.
        const double f = voice ? freq * (1 + 0.08 * std::sin(6.283185 * 5 * t)) : freq * (1.5 - t / length);
        phase += 6.283185307 * f / RATE;
        // A 5 ms rise and a 20 ms fall bring both ends close to zero, which avoids clicks. The
        // falling kind also fades to 40% over its length. No factor exceeds 1, so samples stay
        // within half of full scale.
        const double env = std::min(1.0, t / 0.005) * std::min(1.0, (length - t) / 0.02) *
                           (voice ? 1 : 1 - 0.6 * t / length);
        s.samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(0.5 * 32767 * env * std::sin(phase)));
    }
    return EncodeWAVE(s);
}

// The letter size follows the box: a 20-pixel band gets size 14, and boxes of 26 pixels or more
// get the cap of 20. The height must stay above 6, or the size drops to zero or below.
void Label(Image& image, const Rect& r, const std::string& text, Colour fill, Colour ink = WHITE)
{
    FillRounded(image, r, 6, fill);
    DrawTextIn(image, {r.x + 2, r.y + 2, r.w - 4, r.h - 4}, text, Style(std::min(20, r.h - 6), ink, EDGE));
}

// The panel is slightly transparent, so the ground colour shows through it a little as well as
// around it; the normal and hard versions pass different grounds.
Image Explanation(const std::string& title, const std::string& body, Colour ground)
{
    Image image = MakeImage(800, 600, ground);
    FillRounded(image, {60, 60, 680, 480}, 24, WithAlpha(CREAM, 235));
    DrawTextIn(image, {80, 90, 640, 90}, title, Style(56, INK, CLEAR));
    DrawTextIn(image, {100, 220, 600, 260}, body, Style(28, INK, CLEAR));
    return image;
}

// ---- the shooting gallery

// The farthest layer: a night street, a warehouse front with its windows.
Image ShooterLayer0()
{
    // The gradient covers the whole picture, so this layer has no holes and can lie behind the
    // three clear-backed ones.
    Image image = MakeImage(800, 600);
    GradientRect(image, {0, 0, 800, 600}, NIGHT_DEEP, NIGHT_LIGHT);
    FillRect(image, {250, 180, 330, 240}, Colour{70, 62, 70});
    for (int i = 0; i < 5; ++i)
        FillRect(image, {270 + 62 * i, 210, 40, 50}, Colour{240, 210, 120});
    DrawText(image, 6, 6, "bg00", Style(18));
    return image;
}

// A nearer layer: opaque only where it hides the starts of the farther positions; open elsewhere.
Image ShooterLayer(int n)
{
    // Starting from CLEAR leaves every pixel not painted below open to the layers behind. The wall
    // colour gets lighter from layer 1 to layer 3. Any n other than 1 or 2 is painted as the
    // nearest layer.
    Image image = MakeImage(800, 600, CLEAR);
    const Colour wall = n == 1 ? Colour{96, 80, 72} : n == 2 ? Colour{120, 96, 76} : Colour{150, 118, 84};
    if (n == 1)
    {
        FillRect(image, {370, 300, 90, 120}, wall); // the pillar the far gunmen step out from
        FillRect(image, {0, 420, 800, 20}, wall);   // the far kerb
    }
    else if (n == 2)
    {
        FillRect(image, {60, 380, 120, 220}, wall);  // the crates of the left middle gunman
        FillRect(image, {690, 300, 110, 220}, wall); // the van of the right middle one
        FillRect(image, {330, 520, 180, 80}, wall);  // the hatch the middle gunman rises from
    }
    else
    {
        FillRect(image, {0, 545, 800, 55}, wall); // the counter in front of the player
        FillRect(image, {0, 180, 70, 365}, wall); // the door frame of the near left gunman
        FillRect(image, {760, 180, 40, 365}, wall);
    }
    // The tags sit at y 24, 48 and 72, below the 6 of "bg00", so all four can be read when the
    // layers are stacked.
    DrawText(image, 6, 24 * n, "bg0" + std::to_string(n), Style(18));
    return image;
}

// The crosshair, the digits, the life icon, the hit spot and the parts of the three animations.
Image ShooterParts01()
{
    // The crosshair's ring and both bars share the centre (70, 70). The digits fill two rows of
    // five 64-pixel cells from (0, 360), so 7 is painted at (130, 426), and the second row ends at
    // the sheet's lower edge, 360 + 128 = 488.
    Image image = MakeImage(970, 488, CLEAR);
    StrokeCircle(image, 70, 70, 24, 3, Colour{255, 60, 60});
    FillRect(image, {69, 42, 2, 56}, Colour{255, 60, 60});
    FillRect(image, {42, 69, 56, 2}, Colour{255, 60, 60});
    for (int d = 0; d < 10; ++d)
        Label(image, {64 * (d % 5) + 2, 360 + 64 * (d / 5) + 2, 60, 60}, std::to_string(d), NIGHT_LIGHT);
    FillCircle(image, 380, 380, 18, Colour{230, 60, 80});
    DrawTextIn(image, {360, 360, 40, 40}, "1UP", Style(12));
    FillCircle(image, 860, 270, 100, WithAlpha(Colour{255, 230, 140}, 200));
    DrawTextIn(image, {760, 250, 200, 40}, "HIT", Style(32, INK, CLEAR));
    // The shot, flash and spark are each centred in their cell, because OnePart puts the origin at
    // the cell's centre. An off-centre disc would wobble when spun, and the word on it is what
    // makes the turning visible.
    FillCircle(image, 532, 32, 30, Colour{250, 200, 90}); // the shot (500, 0, 64, 64)
    DrawTextIn(image, {500, 20, 64, 24}, "shot", Style(14, INK, CLEAR));
    FillStar4(image, 648, 48, 46, 12, Colour{255, 240, 160}); // the muzzle flash (600, 0, 96, 96)
    FillStar4(image, 758, 48, 44, 18, Colour{255, 120, 90});  // the hit spark (710, 0, 96, 96)
    return image;
}

// Four kinds in two rows: tall (200 x 400 from y 0) and short (200 x 340 from y 500); look 1 in other
// colours.
Image ShooterBodies(int look)
{
    Image image = MakeImage(800, 840, CLEAR);
    for (int kind = 0; kind < 4; ++kind)
    {
        // The seeds never repeat across the two sheets: look 0 uses 0 to 3 and 10 to 13, look 1
        // uses 4 to 7 and 14 to 17. The positions do not depend on the look, so both sheets share
        // the same cells.
        DrawFigure(image, 200.0f * kind + 100, 370, 340, kind + 4 * look);
        DrawFigure(image, 200.0f * kind + 100, 810, 290, kind + 4 * look + 10);
        const Colour band = look == 0 ? Colour{60, 90, 160} : Colour{160, 70, 70};
        Label(image, {200 * kind + 40, 380, 120, 20}, "kind " + std::to_string(kind), band);
        Label(image, {200 * kind + 40, 814, 120, 20}, "kind " + std::to_string(kind), band);
    }
    return image;
}

// Linear is the default for values that move between keys; OnePart asks for a step curve for
// values that hold.
ssawriter::ValueKey Key(int frame, float value, int curve = ssawriter::CURVE_LINEAR)
{
    ssawriter::ValueKey k;
    k.frame = frame;
    k.value = value;
    k.curve.kind = curve;
    return k;
}

// One part taken from the sheet's area, its origin at the area's centre, placed at the animation's origin.
ssawriter::Animation OnePart(const Rect& area, int ticks)
{
    ssawriter::Animation a;
    a.frameRate = 60;
    // Frames count from 0 and the end frame is included, so 30 ticks end at frame 29 and last half
    // a second at 60 frames a second.
    a.endFrame = ticks - 1;
    ssawriter::Part p;
    p.name = "part";
    p.left = area.x;
    p.top = area.y;
    p.right = area.Right();
    p.bottom = area.Bottom();
    // Integer halves: an odd width or height would put the origin half a pixel off the centre. The
    // areas passed in this program part are all even.
    p.originX = area.w / 2;
    p.originY = area.h / 2;
    // These single keys hold the part still; the callers replace just the tracks they animate.
    p.posx = {Key(0, 0, ssawriter::CURVE_STEP)};
    p.posy = {Key(0, 0, ssawriter::CURVE_STEP)};
    p.prio = {Key(0, 1, ssawriter::CURVE_STEP)};
    p.angle = {Key(0, 0, ssawriter::CURVE_STEP)};
    a.parts = {p};
    return a;
}

std::string Spinning(const Rect& area, int ticks)
{
    ssawriter::Animation a = OnePart(area, ticks);
    // The last key stops one step short of a full turn, so a repeat from frame 0 continues evenly
    // instead of showing the same angle twice. With 16 ticks each frame turns 22.5 degrees and
    // frame 15 stands at 15/16 of a turn. Needs at least 2 ticks, or both keys fall on frame 0.
    a.parts[0].angle = {Key(0, 0), Key(ticks - 1, 6.2831853f * (ticks - 1) / ticks)};
    return ssawriter::Write(a);
}

std::string Flashing(const Rect& area, int ticks)
{
    ssawriter::Animation a = OnePart(area, ticks);
    // The part swells for the first third and then shrinks, with the peak at frame 6 of 20 or
    // frame 10 of 30. At least 3 ticks are needed to keep the three keys on separate frames. The y
    // scale copies the x scale to keep the proportions.
    a.parts[0].scalex = {Key(0, 0.4f), Key(ticks / 3, 1.2f), Key(ticks - 1, 0.2f)};
    a.parts[0].scaley = a.parts[0].scalex;
    a.parts[0].tran = {Key(0, 1), Key(ticks - 1, 0)};
    return ssawriter::Write(a);
}

// ---- the road game

Image AiRoad()
{
    // The dashes repeat every 100 pixels, which divides the height of 600, so their rhythm carries
    // on from the bottom edge to the top. They are centred on x 400, the middle of the road.
    Image image = MakeImage(800, 600, Colour{70, 74, 84});
    FillRect(image, {150, 0, 500, 600}, Colour{92, 96, 104});
    for (int y = 0; y < 600; y += 100)
        FillRect(image, {396, y + 10, 8, 60}, CREAM);
    DrawText(image, 160, 10, "bg", Style(18));
    return image;
}

// Bullets of nine kinds, the roadside strip, digits, life icon, shadow, hit picture and the figures' parts.
Image AiParts1()
{
    Image image = MakeImage(772, 660, CLEAR);
    // Kinds 0 to 3 are stacked without gaps, each top being the previous top plus height (265 + 23
    // = 288). The painted shapes are inset by 2 pixels so that neighbours do not touch.
    const Rect small[4] = {{150, 265, 25, 23}, {150, 288, 25, 31}, {150, 319, 25, 43}, {150, 362, 25, 28}};
    const Colour smallColours[4] = {{240, 90, 90}, {90, 200, 240}, {240, 220, 90}, {160, 240, 120}};
    for (int k = 0; k < 4; ++k)
    {
        FillRounded(image, {small[k].x + 2, small[k].y + 2, small[k].w - 4, small[k].h - 4}, 5,
                    smallColours[k]);
        DrawTextIn(image, small[k], std::to_string(k), Style(12, INK, CLEAR));
    }
    // Kinds 4 to 8 in two columns. The right column reaches x 621, one pixel into the roadside
    // strip painted later from 620, but the 4-pixel inset ends its labels at 617, so nothing of
    // them is covered.
    const Rect big[5] = {
        {417, 0, 105, 105}, {417, 105, 105, 98}, {522, 0, 99, 122}, {522, 122, 99, 68}, {522, 190, 99, 82}};
    for (int k = 0; k < 5; ++k)
        Label(image, {big[k].x + 4, big[k].y + 4, big[k].w - 8, big[k].h - 8},
              "kind " + std::to_string(k + 4), Colour{static_cast<std::uint8_t>(120 + 25 * k), 80, 160});
    // The roadside: a pavement with trees.
    FillRect(image, {620, 0, 152, 660}, Colour{120, 150, 100});
    // Six trees 110 pixels apart fill the height of 660 exactly, so their spacing also stays even
    // from the last one round to the first.
    for (int y = 20; y < 660; y += 110)
        FillCircle(image, 696, static_cast<float>(y + 40), 34, Colour{60, 120, 60});
    // Digit 7 is painted at x = 265 + 2 * 64 + 2 = 395, y = 417 + 2 = 419.
    for (int d = 0; d < 10; ++d)
        Label(image, {265 + 64 * (d % 5) + 2, (d < 5 ? 353 : 417) + 2, 60, 60}, std::to_string(d),
              NIGHT_LIGHT);
    FillCircle(image, 195, 285, 17, Colour{240, 90, 140});
    FillRounded(image, {0, 475, 32, 14}, 7, WithAlpha(EDGE, 140));
    Label(image, {0, 176, 95, 88}, "hit", Colour{200, 60, 60});
    // The figures' parts: hero (0, 0, 48, 80), his fall (0, 90, 96, 60), heroine (100, 0, 56, 90), her
    // second walk (212, 0, 56, 90) and her fall (270, 0, 96, 60).
    Label(image, {0, 0, 48, 80}, "hero", Colour{60, 90, 200});
    Label(image, {0, 90, 96, 60}, "down", Colour{60, 90, 200});
    Label(image, {100, 0, 56, 90}, "Ai", Colour{220, 100, 160});
    Label(image, {212, 0, 56, 90}, "Ai2", Colour{220, 120, 180});
    Label(image, {270, 0, 96, 60}, "Ai down", Colour{220, 100, 160});
    return image;
}

std::string Walking(const Rect& area, int ticks, float sway)
{
    ssawriter::Animation a = OnePart(area, ticks);
    // Half the height is subtracted because the part's origin is its centre; this places an edge
    // of the part, not its middle, on the animation's origin. A height of 80 with sway 4 goes from
    // -40 to -44 and back. Equal first and last keys let the walk repeat without a jump, and a
    // sway of 0 keeps a fallen figure still. Use at least 3 ticks for three separate keys.
    a.parts[0].posy = {Key(0, -static_cast<float>(area.h) / 2),
                       Key(ticks / 2, -static_cast<float>(area.h) / 2 - sway),
                       Key(ticks - 1, -static_cast<float>(area.h) / 2)};
    return ssawriter::Write(a);
}
} // namespace

std::vector<GeneratedFile> ShooterAndAiFiles()
{
    std::vector<GeneratedFile> files;
    // The shooting gallery.
    files.push_back(PictureFile(
        "mini\\shooting\\setumei.bmp",
        Explanation("ガンマンを撃て", "マウスで狙って左クリック\n60秒生き残ればクリア", NIGHT), true));
    files.push_back(PictureFile(
        "mini\\shooting\\setumei_h.bmp",
        Explanation("ガンマンを撃て（強）", "敵が多い！\n60秒生き残ればクリア", NIGHT_DEEP), true));
    files.push_back(PictureFile("mini\\shooting\\bg00.png", ShooterLayer0(), false));
    for (int n = 1; n <= 3; ++n)
        files.push_back(
            PictureFile("mini\\shooting\\bg0" + std::to_string(n) + ".png", ShooterLayer(n), false));
    files.push_back(PictureFile("mini\\shooting\\Parts01.png", ShooterParts01(), false));
    files.push_back(PictureFile("mini\\shooting\\Parts02.png", ShooterBodies(0), false));
    files.push_back(PictureFile("mini\\shooting\\Parts03.png", ShooterBodies(1), false));
    // The three rectangles below are the spark, flash and shot cells of ShooterParts01.
    files.push_back(
        Other("mini\\shooting\\HitmanDamage.ssa", Kind::Animation, Flashing({710, 0, 96, 96}, 20)));
    files.push_back(Other("mini\\shooting\\HitmanFire.ssa", Kind::Animation, Flashing({600, 0, 96, 96}, 30)));
    files.push_back(
        Other("mini\\shooting\\BulletRotate.ssa", Kind::Animation, Spinning({500, 0, 64, 64}, 16)));
    files.push_back(Other("se\\mini\\shooting\\se0406900.wav", Kind::Wave, Tone(200, 900, false)));
    files.push_back(Other("se\\mini\\shooting\\se3208300.WAV", Kind::Wave, Tone(300, 500, false)));

    // The road game.
    files.push_back(PictureFile(
        "mini\\aiget\\setumei.bmp",
        Explanation("アイをつかまえろ", "左ボタンで左へ、右ボタンで右へ\n投げられる物をよけて60秒", NIGHT),
        true));
    files.push_back(PictureFile(
        "mini\\aiget\\setumei_h.bmp",
        Explanation("アイをつかまえろ（強）", "渦巻きに注意！\n投げられる物をよけて60秒", NIGHT_DEEP), true));
    files.push_back(PictureFile("mini\\aiget\\bg.bmp", AiRoad(), true));
    files.push_back(PictureFile("mini\\aiget\\Parts1.png", AiParts1(), false));
    // The rectangles from here to the heroine's fall are the figure cells of AiParts1. Her second
    // walk is quicker and higher than the first: 20 ticks with sway 6 against 30 with sway 4.
    files.push_back(Other("mini\\aiget\\HeroWalk.ssa", Kind::Animation, Walking({0, 0, 48, 80}, 30, 4)));
    files.push_back(Other("mini\\aiget\\HeroDead.ssa", Kind::Animation, Walking({0, 90, 96, 60}, 40, 0)));
    files.push_back(
        Other(ContentNames::AIGET_HEROINE_WALK, Kind::Animation, Walking({100, 0, 56, 90}, 30, 4)));
    files.push_back(
        Other(ContentNames::AIGET_HEROINE_WALK2, Kind::Animation, Walking({212, 0, 56, 90}, 20, 6)));
    files.push_back(
        Other(ContentNames::AIGET_HEROINE_DOWN, Kind::Animation, Walking({270, 0, 96, 60}, 40, 0)));
    files.push_back(Other("se\\mini\\ai\\se0122000.wav", Kind::Wave, Tone(300, 300, false)));
    // The voices share one length and differ only in pitch. The lengths come from the header's
    // constants, so a change there reaches both these files and any code that times itself by
    // them.
    files.push_back(Other("se\\声\\v002010043.wav", Kind::Wave, Tone(AI_VOICE_MS, 520, true)));
    files.push_back(Other("se\\声\\v002010042.wav", Kind::Wave, Tone(AI_VOICE_MS, 600, true)));
    files.push_back(Other("se\\声\\v002010048.wav", Kind::Wave, Tone(AI_VOICE_MS, 680, true)));
    files.push_back(Other("se\\投げ振り\\se0130500.wav", Kind::Wave, Tone(AI_THROW_SOUND_MS, 700, false)));
    files.push_back(Other("se\\投げ振り\\se0712500.wav", Kind::Wave, Tone(AI_THROW_SOUND_MS, 800, false)));
    files.push_back(Other("se\\投げ振り\\se0710400.wav", Kind::Wave, Tone(AI_SPIRAL_SOUND_MS, 900, false)));
    return files;
}

} // namespace content
