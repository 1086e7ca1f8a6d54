/*
 * Draws the pictures, frame animations, sprite animation and textured ball for the layer demos,
 * and lists the rows that place the pictures. Each picture is painted in memory by a small helper,
 * encoded in the format its extension names, and returned with its path. LayerDrawImageRows and
 * LayerDrawOffsetRows give the matching offsets, and the standing figures share StandingPath and
 * StandingX so that files and rows agree. The other paths are written out in both places or come
 * from shared constants, so a literal path must be changed in both.
 */
#include "tools/vexa-content/LayerDrawContent.h"

#include "game/adv/layer/CLayerDrawAnimation.h"
#include "game/adv/resource/FolderTables.h"
#include "tools/lwowriter/LwoSphere.h"
#include "tools/ssawriter/SsaWriter.h"
#include "tools/vexa-content/Canvas.h"
#include "tools/vexa-content/Codec.h"

#include <cmath>
#include <cstdio>

namespace content
{
namespace
{
// A colour ramp with a checker of 50-pixel squares, so a picture's placement can be read off the screen.
Image Backdrop(int width, int height, Colour a, Colour b)
{
    Image image = MakeImage(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The mix factor grows along the diagonal from 0 at the top left to almost 1 at the
            // bottom right, 1398 / 1400 for an 800 x 600 picture. Two equal colours give a flat
            // ground with only the checker on it.
            const Colour c = Mix(a, b, static_cast<float>(x + y) / static_cast<float>(width + height));
            // Whole-number division gives the square's column and row, and an odd sum makes it
            // dark: at (120, 60) that is 2 + 1 = 3, so the pixel keeps three quarters of its
            // colour. The product is worked out as an int, so 255 * 3 does not overflow.
            const bool dark = (x / 50 + y / 50) % 2 != 0;
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(dark ? c.r * 3 / 4 : c.r);
            p[1] = static_cast<std::uint8_t>(dark ? c.g * 3 / 4 : c.g);
            p[2] = static_cast<std::uint8_t>(dark ? c.b * 3 / 4 : c.b);
            p[3] = 255;
        }
    return image;
}

// White with the alpha given at each pixel.
template <class F> Image Mask(int size, F alpha)
{
    // The function passed in is called once for each pixel with its x and y. Its result is cut to
    // a byte, so it has to stay within 0 to 255 or the alpha wraps.
    Image image = MakeImage(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(alpha(x, y));
        }
    return image;
}

// An event picture: a sky over a floor with its number written across it.
Image EventPicture(const char* label, Colour sky, Colour floor)
{
    Image image = MakeImage(800, 600);
    // The sky's 420 rows and the floor's 180 fill the 600 exactly, so the picture is opaque and
    // can be encoded without alpha. The disc and the label come last because they lie over the
    // sky.
    GradientRect(image, Rect{0, 0, 800, 420}, sky, Mix(sky, palette::WHITE, 0.5f));
    GradientRect(image, Rect{0, 420, 800, 180}, floor, Mix(floor, palette::EDGE, 0.5f));
    FillCircle(image, 620, 150, 70, Mix(sky, palette::WHITE, 0.8f));
    DrawText(image, 400, 260, label, Style(48), Align::Centre);
    return image;
}

// A standing figure on a clear ground: its feet at (160, 560), the pixel its offset row names.
Image StandingPicture(int variant, const std::string& label)
{
    // The variant is used as an index without a check, so it must be from 0 to LAYERDEMO_STANDS -
    // 1. Raising that count needs another colour here.
    const Colour clothes[LAYERDEMO_STANDS] = {{70, 90, 160}, {160, 70, 80}, {70, 140, 90}};
    Image image = MakeImage(320, 560);
    FillRounded(image, Rect{90, 170, 140, 300}, 40, clothes[variant]);
    // The legs span 110 to 150 and 170 to 210, so their middle is x = 160, and they end at the
    // lower edge, 560. These are the base values of the offsets in the rows.
    FillRect(image, Rect{110, 460, 40, 100}, palette::INK);
    FillRect(image, Rect{170, 460, 40, 100}, palette::INK);
    FillCircle(image, 160, 110, 60, Colour{246, 214, 186});
    FillRect(image, Rect{100, 40, 120, 30}, Colour{60, 40, 30});
    DrawText(image, 160, 280, label, Style(28), Align::Centre);
    return image;
}

// The offset x of a variant: the feet, a little further left for each (the figure stands further right).
int StandingX(int variant)
{
    // The three variants give 160, 140 and 120. Both row functions call this, which keeps the
    // image list and the offset list equal.
    return 160 - 20 * variant;
}

std::string StandingPath(int number)
{
    // The number is padded to nine digits, so 20100001 becomes "\s020100001.png", and its quotient
    // by 10000000, here 2, selects the folder.
    char file[32];
    std::snprintf(file, sizeof file, "\\s%09d.png", number);
    return "std\\" + std::string(AdvFolders::StandFolderUtf8(number / 10000000)) + file;
}

// A four-pointed star 64 pixels across, drawn about its middle.
Image SpritePicture()
{
    // With an even side the middle lies at 31.5, between two pixels, and a radius of 31 keeps the
    // tips inside the picture.
    Image image = MakeImage(64, 64);
    FillStar4(image, 31.5f, 31.5f, 31, 0.35f, palette::ACCENT_LIGHT);
    FillCircle(image, 31.5f, 31.5f, 8, palette::WHITE);
    return image;
}

ssawriter::ValueKey Linear(int frame, float value)
{
    // The linear curve makes the value run evenly from this key to the next.
    ssawriter::ValueKey k;
    k.frame = frame;
    k.value = value;
    k.curve.kind = ssawriter::CURVE_LINEAR;
    return k;
}

// Two seconds at 30 frames a second: the star turns once about its middle while it rises and falls.
std::string SpriteAnimation()
{
    ssawriter::Animation a;
    a.frameRate = 30;
    // Frames count from 0, so 59 is the last of 60.
    a.endFrame = 59;
    ssawriter::Part star;
    star.name = "star";
    // The part's size and origin follow SpritePicture: 64 a side, turning about (32, 32). A change
    // of the picture's size has to be repeated here.
    star.right = 64;
    star.bottom = 64;
    star.originX = 32;
    star.originY = 32;
    star.prio = {Linear(0, 1)};
    // A full turn is 2 pi radians, and the height below also returns to 0 at frame 59, so the last
    // pose matches the first and a repeat shows no jump. Negative y is upward, with the peak of 60
    // at frame 30.
    star.angle = {Linear(0, 0), Linear(59, 6.2831853f)};
    star.posy = {Linear(0, 0), Linear(30, -60), Linear(59, 0)};
    a.parts = {star};
    return ssawriter::Write(a);
}

// Three tones from dark to light, as the toon shading reads them across.
Image TonePicture()
{
    Image image = MakeImage(256, 16);
    // The bands are 96, 80 and 80 wide and fill the 256 columns, so the tone changes at x = 96 and
    // x = 176. The hard edges make the shading step instead of blend.
    FillRect(image, Rect{0, 0, 96, 16}, Colour{96, 96, 112});
    FillRect(image, Rect{96, 0, 80, 16}, Colour{176, 176, 184});
    FillRect(image, Rect{176, 0, 80, 16}, palette::WHITE);
    return image;
}

Image BallSkin()
{
    Image image = MakeImage(64, 64);
    // Eight stripes of 8 pixels alternate in colour. The even count leaves the first and last
    // different, so the pattern goes on unbroken where the skin's two sides meet.
    for (int x = 0; x < 64; x += 8)
        FillRect(image, Rect{x, 0, 8, 64}, (x / 8) % 2 ? Colour{240, 140, 60} : Colour{200, 224, 250});
    return image;
}
} // namespace

std::vector<LayerDemoRow> LayerDrawImageRows()
{
    // Most offsets are half the picture's size, such as (450, 350) for 900 x 700, so a layer's
    // position is the picture's centre. The tone picture has none.
    std::vector<LayerDemoRow> rows = {
        {LAYERDEMO_BG_WIDE, "adv\\bg\\layerdemo_wide.png", 450, 350},
        {LAYERDEMO_BG_BMP, "adv\\bg\\layerdemo_bmp.bmp", 400, 300},
        {LAYERDEMO_BG_JPG, "adv\\bg\\layerdemo_jpg.jpg", 400, 300},
        {LAYERDEMO_EVENT, "adv\\event\\90\\e90_001_00.png", 400, 300},
        {LAYERDEMO_EVENT_JPG, "adv\\event\\90\\e90_002_00.jpg", 400, 300},
        {LAYERDEMO_MASK_RADIAL, "adv\\mask\\radial256.png", 128, 128},
        {LAYERDEMO_MASK_LINEAR, "adv\\mask\\linear1024.png", 512, 512},
        {LAYERDEMO_SPRITE_PICTURE, LAYERDEMO_SPRITE_PNG, 32, 32},
        {LAYERDEMO_MODEL_TONE, LAYERDEMO_MODEL_TONE_PNG, 0, 0},
    };
    for (int i = 0; i < LAYERDEMO_STANDS; ++i)
        rows.push_back(
            {LAYERDEMO_STAND_FIRST + i, StandingPath(LAYERDEMO_STAND_FIRST + i), StandingX(i), 560});
    return rows;
}

std::vector<LayerDemoRow> LayerDrawOffsetRows()
{
    // s0201XXXX0, ...1 and ...2: one row a variant, the same offsets as the image list's rows.
    std::vector<LayerDemoRow> rows;
    for (int i = 0; i < LAYERDEMO_STANDS; ++i)
    {
        char key[16];
        // The key takes the place of the file path, and the number stays 0. The first digits come
        // from the number divided by 100000, padded to four, so 201 gives "s0201XXXX0" for the
        // first variant.
        std::snprintf(key, sizeof key, "s%04dXXXX%d", LAYERDEMO_STAND_FIRST / 100000, i);
        rows.push_back({0, key, StandingX(i), 560});
    }
    return rows;
}

std::vector<ContentFile> LayerDrawDemoFiles()
{
    std::vector<ContentFile> files;
    const Colour sky{90, 150, 220}, dusk{230, 140, 90};
    files.push_back(
        {"adv\\bg\\layerdemo_wide.png", Kind::Picture, EncodePNG(Backdrop(900, 700, sky, dusk), false)});
    files.push_back(
        {"adv\\bg\\layerdemo_bmp.bmp", Kind::Picture, EncodeBMP(Backdrop(800, 600, dusk, sky), 24)});
    files.push_back({"adv\\bg\\layerdemo_jpg.jpg", Kind::Picture, EncodeJPEG(Backdrop(800, 600, sky, sky))});
    // Masks of power-of-two sides: a radial one and a linear one.
    files.push_back({"adv\\mask\\radial256.png", Kind::Picture,
                     EncodePNG(Mask(256,
                                    [](int x, int y)
                                    {
                                        // The farthest pixel is about 180.3 from the middle, so
                                        // dividing by 181 spreads the distance over the byte: 0 in
                                        // the middle, 179 halfway along a side and 254 in the
                                        // corners. The min keeps the result in range.
                                        const float d = std::hypot(static_cast<float>(x) - 127.5f,
                                                                   static_cast<float>(y) - 127.5f);
                                        return std::min(255, static_cast<int>(d * 255 / 181));
                                    }),
                               true)});
    // Dividing x by 4 maps the 1024 columns to 0 to 255, four columns to each step.
    files.push_back({"adv\\mask\\linear1024.png", Kind::Picture,
                     EncodePNG(Mask(1024, [](int x, int) { return x / 4; }), true)});

    // The frame animations: small frames, each telling its sequence and number.
    for (int row = 0; row < CLayerDrawAnimation::ROW_COUNT; ++row)
    {
        // The frames come from the game's own animation table, so a new row there gets its
        // pictures here without further work.
        const ANIMATIONROW& r = *CLayerDrawAnimation::GetRow(row);
        for (int f = r.firstFrame; f < r.firstFrame + r.frameCount; ++f)
        {
            // The red part tells the rows apart by colour; it fits a byte up to row 14, which
            // gives 250.
            Image image = MakeImage(160, 120, Colour{static_cast<std::uint8_t>(40 + row * 15), 30, 60});
            // The bar shows how far the sequence has come and reaches the full 160 on the last
            // frame. Multiplying before dividing matters with whole numbers: frame 4 of ten,
            // counted from 0, gives 160 * 5 / 10 = 80.
            FillRect(image, Rect{0, 110, 160 * (f + 1) / (r.firstFrame + r.frameCount), 10}, palette::WHITE);
            char text[32];
            std::snprintf(text, sizeof text, "%d-%d", row, f);
            DrawText(image, 80, 40, text, Style(28), Align::Centre);
            char path[160];
            // The format has to take exactly one int, the frame number, and the finished path must
            // fit in 159 characters or it is cut off.
            std::snprintf(path, sizeof path, r.pathFormat, f);
            files.push_back({path, Kind::Picture, EncodeJPEG(image)});
        }
    }

    files.push_back({"adv\\event\\90\\e90_001_00.png", Kind::Picture,
                     EncodePNG(EventPicture("event 90-001", sky, Colour{120, 100, 70}), false)});
    files.push_back({"adv\\event\\90\\e90_002_00.jpg", Kind::Picture,
                     EncodeJPEG(EventPicture("event 90-002", dusk, Colour{70, 90, 60}))});
    for (int i = 0; i < LAYERDEMO_STANDS; ++i)
    {
        const int number = LAYERDEMO_STAND_FIRST + i;
        files.push_back({StandingPath(number), Kind::Picture,
                         EncodePNG(StandingPicture(i, std::to_string(number)), true)});
    }
    files.push_back({LAYERDEMO_SPRITE_PNG, Kind::Picture, EncodePNG(SpritePicture(), true)});
    files.push_back({LAYERDEMO_SPRITE_SSA, Kind::Animation, SpriteAnimation()});
    // The model names its skin without a folder, so that name has to match the end of the path
    // written next.
    files.push_back({LAYERDEMO_MODEL_LWO, Kind::DataFile,
                     lwowriter::Write(lwowriter::MakeSphere(100, 24, 16, "layerdemo_ball_skin.png"))});
    files.push_back({"adv\\model\\layerdemo_ball_skin.png", Kind::Picture, EncodePNG(BallSkin(), false)});
    files.push_back({LAYERDEMO_MODEL_TONE_PNG, Kind::Picture, EncodePNG(TonePicture(), false)});
    return files;
}

} // namespace content
