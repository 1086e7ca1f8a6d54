/*
 * Builds the field select's backdrops, parts sheets and cloud animation and three short sounds in
 * memory, and returns them as encoded bytes under their game paths. FieldSceneFiles drives the
 * work: the helpers paint, animate or synthesise one item from plain numbers, and the evening
 * pictures differ from the day ones only in colours and captions. The sheet takes most of its
 * rectangles from the scene class's own tables, and the cloud's rectangle is shared by the sheet
 * that draws it and the animation that cuts it out.
 */
#include "tools/vexa-content/FieldSceneContent.h"

#include "game/field/select/CSceneFieldSelect.h"
#include "tools/ssawriter/SsaWriter.h"
#include "tools/vexa-content/Codec.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content
{
namespace
{
using namespace palette;

Rect ToRect(const Vexa::RECT2DI& r)
{
    return Rect{r.x, r.y, r.w, r.h};
}

// A labelled box: filled, outlined, its name centred in it.
void LabelBox(Image& image, const Rect& r, Colour fill, const std::string& label)
{
    FillRect(image, r, fill);
    StrokeRounded(image, r, 0, 2, EDGE);
    // Boxes under 12 x 10 get no text, because the inset of 2 on each side would leave too little
    // room. The text size follows the height up to a cap: a box 10 high gets size 9, one 32 or
    // higher gets 20.
    if (r.w >= 12 && r.h >= 10)
        DrawTextIn(image, {r.x + 2, r.y + 2, r.w - 4, r.h - 4}, label, Style(std::min(20, r.h / 2 + 4)));
}

// The whole school from above: the ground, the buildings as blocks, the paths between them.
Image SchoolPicture(bool evening)
{
    const Colour sky = evening ? Colour{236, 150, 96} : Colour{132, 190, 236};
    const Colour ground = evening ? Colour{150, 120, 80} : Colour{120, 170, 96};
    const Colour building = evening ? Colour{170, 130, 120} : Colour{220, 214, 200};
    Image image = MakeImage(800, 600, ground);
    // The gradient ends in the ground colour, so the sky meets the ground at y 90 without a
    // visible edge.
    GradientRect(image, {0, 0, 800, 90}, sky, ground);
    // Six blocks 120 apart, alternately at y 120 and 180; the last starts at x 660 and ends at
    // 760, inside the 800 wide picture.
    for (int k = 0; k < 6; ++k)
        FillRounded(image, {60 + 120 * k, 120 + (k % 2) * 60, 100, 70}, 6, building);
    FillRect(image, {0, 400, 800, 24}, Colour{190, 170, 130});
    FillRect(image, {380, 90, 24, 510}, Colour{190, 170, 130});
    DrawTextIn(image, {20, 560, 300, 32}, evening ? "school (evening)" : "school", Style(22, WHITE, EDGE));
    return image;
}

// The clouds drift from left to right over ten seconds and wrap.
std::string CloudAnimation()
{
    ssawriter::Animation a;
    a.frameRate = 30;
    // Frames 0 to 299 at 30 a second make the ten seconds. The last position key below sits on
    // this same frame, so change both together.
    a.endFrame = 299;
    const auto key = [](int frame, float value)
    {
        ssawriter::ValueKey k;
        k.frame = frame;
        k.value = value;
        k.curve.kind = ssawriter::CURVE_LINEAR;
        return k;
    };
    for (int n = 0; n < 2; ++n)
    {
        ssawriter::Part p;
        p.name = "cloud" + std::to_string(n);
        p.id = n;
        const Rect c = FIELD_SELECT_CLOUD;
        p.left = c.x;
        p.top = c.y;
        p.right = c.x + c.w;
        p.bottom = c.y + c.h;
        // With the origin in the middle of the cloud, the position keys give its centre, not its
        // corner.
        p.originX = c.w / 2;
        p.originY = c.h / 2;
        p.prio = {key(0, static_cast<float>(n))};
        // Cloud 0 moves from x -120 to 480 at height 80, cloud 1 from 380 to 980 at height 220.
        // Half a cloud is 120 wide, so cloud 0 starts wholly left of x 0.
        const float start = -120.0f + 500.0f * static_cast<float>(n);
        p.posx = {key(0, start), key(299, start + 600.0f)};
        p.posy = {key(0, 80.0f + 140.0f * static_cast<float>(n))};
        p.tran = {key(0, 0.7f)};
        a.parts.push_back(p);
    }
    return ssawriter::Write(a);
}

// A short tone: a sine falling off quickly, at the given pitch and length.
std::string Tone(double hertz, double seconds)
{
    soundwriter::Sound sound;
    sound.channels = 1;
    sound.rate = 44100;
    const int frames = static_cast<int>(seconds * sound.rate);
    constexpr double TAU = 6.283185307179586;
    for (int i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / sound.rate;
        // The level drops by a factor of e every 1/18 second, so about 4 percent is left after
        // 0.18 s. The 0.5 below holds the peak at half of full scale, which keeps the cast to 16
        // bits in range.
        const double envelope = std::exp(-t * 18.0);
        sound.samples.push_back(
            static_cast<std::int16_t>(std::lround(std::sin(TAU * hertz * t) * envelope * 0.5 * 32767)));
    }
    return EncodeWAVE(sound);
}

} // namespace

Image FieldSelectParts(bool evening)
{
    using Impl = CSceneFieldSelectImpl;
    Image image = MakeImage(1024, 1024, CLEAR);
    const Colour plate = evening ? Colour{120, 60, 100} : Colour{40, 80, 160};
    const Colour picture = evening ? Colour{200, 110, 70} : Colour{70, 150, 90};
    FillRounded(image,
                ToRect(Vexa::RECT2DI{FIELD_SELECT_CLOUD.x, FIELD_SELECT_CLOUD.y, FIELD_SELECT_CLOUD.w,
                                     FIELD_SELECT_CLOUD.h}),
                50, WithAlpha(WHITE, 220));
    DrawTextIn(image, {20, 40, 200, 40}, "cloud", Style(20, GREY, CLEAR));
    // Plates and pictures are placed by the scene's tables, so a change of layout there moves the
    // boxes here on the next build.
    for (int slot = 0; slot < Impl::PLACE_SLOTS; ++slot)
        LabelBox(image, ToRect(Impl::SLOT_PLATES[slot]), plate, "place " + std::to_string(slot));
    LabelBox(image, ToRect(Impl::ALT_PLATE), ACCENT, "other");
    // The count starts at 1, so entry 0 of the table gets no box.
    for (int n = 1; n < Impl::PICTURES; ++n)
        LabelBox(image, ToRect(Impl::PICTURE_RECTS[n]), picture, "pic " + std::to_string(n));
    // These last three rectangles are written out here and do not follow the scene's tables; they
    // have to be kept in step by hand.
    LabelBox(image, {456, 88, 288, 176}, NIGHT, evening ? "map (evening)" : "map");
    LabelBox(image, {248, 160, 160, 40}, NIGHT_LIGHT, "countdown");
    LabelBox(image, {408, 160, 40, 40}, ACCENT_LIGHT, "*");
    return image;
}

std::vector<ContentFile> FieldSceneFiles()
{
    std::vector<ContentFile> files;
    files.push_back({"System\\FieldSelect\\bg.bmp", Kind::Picture, EncodeBMP(SchoolPicture(false), 24)});
    files.push_back({"System\\FieldSelect\\bg_y.bmp", Kind::Picture, EncodeBMP(SchoolPicture(true), 24)});
    files.push_back(
        {"System\\FieldSelect\\Parts01.png", Kind::Picture, EncodePNG(FieldSelectParts(false), true)});
    files.push_back(
        {"System\\FieldSelect\\Parts01_y.png", Kind::Picture, EncodePNG(FieldSelectParts(true), true)});
    // One animation serves both sheets: it names no picture, only the cloud's rectangle, and day
    // and evening sheets draw the cloud at the same spot.
    files.push_back({"System\\FieldSelect\\kumo.ssa", Kind::Animation, CloudAnimation()});
    // Footstep low and short, hover high, talk in between and longer.
    files.push_back({"se\\system\\se0101700.wav", Kind::Wave, Tone(220, 0.06)});
    files.push_back({"se\\system\\se0102200.wav", Kind::Wave, Tone(1320, 0.05)});
    files.push_back({"se\\system\\se0102300.wav", Kind::Wave, Tone(660, 0.18)});
    return files;
}

} // namespace content
