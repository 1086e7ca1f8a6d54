/*
 * Builds demo content for the script commands, partly as fixed tables and partly as files made in
 * memory. The tables hold picture numbers with offsets, named rectangles and script texts, and
 * three accessors hand them out by reference. LayerCommandDemoFiles draws the small pictures,
 * builds a model from an outline, encodes them, and then adds one file for each script. The
 * backdrops, masks, sprite animation and ball that the scripts show come from LayerDrawDemoFiles
 * instead, so the demos need both sets of files.
 */
#include "tools/vexa-content/LayerCommandContent.h"

#include "tools/lwowriter/LwoWriter.h"
#include "tools/vexa-content/Codec.h"
#include "tools/vexa-content/LayerDrawContent.h"

#include <algorithm>
#include <cmath>

namespace content
{
namespace
{
using namespace LayerDemoPicture;

// Each path is used for the file that LayerCommandDemoFiles writes, and three of them also for the
// rectangles in REGIONS, so a rename here reaches both. Being plain constant pointers, they are
// set before the tables below are constructed.
const char* const PARTICLE = "adv\\effect\\001\\parts01.png";
const char* const STREAK = "adv\\effect\\002\\Parts01.png";
const char* const STRIP = "adv\\effect\\004\\Parts01.png";
const char* const KOMA = "adv\\effect\\005\\koma_hu.lwo";
// The extension has to agree with the encoder chosen in LayerCommandDemoFiles: this one goes
// through EncodeBMP, the other pictures through EncodePNG.
const char* const SHADOW = "adv\\effect\\005\\shadow.bmp";
const char* const ICONS = "adv\\effect\\006\\Parts01.png";

// The offset is the pixel of the picture that lands on the layer's position. For SCREEN, (0, 600)
// is the left end of the row just below the last one, so the layer's position is the bottom left
// corner; for WIDE, (450, 350) is half of 900 x 700. The BMP also has a row in LayerDrawImageRows,
// with its offset at the centre, so one file can be placed in two ways through two rows.
const std::vector<ImageRow> ROWS = {
    {SCREEN, "adv\\bg\\layerdemo_bmp.bmp", 0, 600},
    {WIDE, "adv\\bg\\layerdemo_wide.png", 450, 350},
    {CENTRED, "adv\\bg\\layerdemo_jpg.jpg", 400, 300},
    {RADIAL_MASK, "adv\\mask\\radial256.png", 0, 0},
    {LINEAR_MASK, "adv\\mask\\linear1024.png", 0, 0},
    {SPRITE_ANIMATION, LAYERDEMO_SPRITE_SSA, 0, 0},
    {MODEL, LAYERDEMO_MODEL_LWO, 0, 0},
};

// Rectangles are left, top, width and height in pixels, and they must follow what Streak, Strip
// and Icons paint. The strip is 124 wide in a picture of 128, so its last four columns stay
// outside. The label starts at x = 40, where the icon ends, and reaches x = 200 of 256.
const std::vector<EffectRegion> REGIONS = {
    {STREAK, "streak", {0, 0, 128, 8}},
    {STRIP, "strip", {0, 0, 124, 6}},
    {ICONS, "icon", {0, 0, 40, 40}},
    {ICONS, "label", {40, 0, 160, 40}},
};

// Every demo shows its commands over the whole screen: the 800 x 600 backdrop "bg" first (picture
// SCREEN at (0, 0), under every other layer: the smallest priority is drawn on top, and of equal ones
// the earliest) and a wait while the scene fades in, then the commands with waits between them, and
// Exit at the end. Layer positions are in world units, y up from the bottom edge.
const std::vector<ScriptDemo> DEMOS = {
    {9100, "DrawPriority LoadBG LoadBG2 Create Offset LayerReset LayerResetAll",
     "; backgrounds and colour rectangles in their drawing order\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<Create red,200,150,255,0,0>\r\n"
     "<Scroll red,300,300>\r\n"
     "<Create blue,200,150,0,0,511>\r\n"
     "<Offset blue,0,150>\r\n"
     "<Scroll blue,400,250>\r\n"
     "<DrawPriority red,10>\r\n"
     "<Wait 500>\r\n"
     "<DrawPriority blue,20>\r\n"
     "<LoadBG2 wide,9100002>\r\n"
     "<Scroll wide,600,450>\r\n"
     "<Scale wide,300,300>\r\n"
     "<DrawPriority wide,30>\r\n"
     "<Wait 500>\r\n"
     "<LayerReset red>\r\n"
     "<LoadBG event,9000100>\r\n"
     "<Scroll event,200,450>\r\n"
     "<Scale event,250,250>\r\n"
     "<LoadBG stand,20100001>\r\n"
     "<Scroll stand,560,0>\r\n"
     "<DrawPriority stand,40>\r\n"
     "<Wait 500>\r\n"
     "<LayerResetAll>\r\n"
     "<Wait 300>\r\n"
     "<Exit>\r\n"},
    {9101, "Scroll ScrollX ScrollY ScrollZ ScrollEx",
     "; a rectangle moved at once and over time, in each direction and by steps\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<Create box,100,100,255,255,0>\r\n"
     "<Scroll box,100,100>\r\n"
     "<Scroll box,700,500,1000>\r\n"
     "<Wait 1000>\r\n"
     "<ScrollX box,100,500>\r\n"
     "<ScrollY box,100,500>\r\n"
     "<Wait 500>\r\n"
     "<ScrollZ box,300,500>\r\n"
     "<Wait 500>\r\n"
     "<ScrollZ box,0>\r\n"
     "<ScrollEx box,300,200,500>\r\n"
     "<Wait 600>\r\n"
     "<Scroll box,100,100,3000>\r\n"
     "<Wait 3000>\r\n"
     "<Exit>\r\n"},
    {9102, "Scale ScaleW ScaleH ScaleD Rotate DefaultRotate",
     "; a picture grown, squeezed and turned about its centre\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<LoadBG pic,9100003>\r\n"
     "<Scroll pic,400,300>\r\n"
     "<Scale pic,500,500>\r\n"
     "<Scale pic,800,600,500>\r\n"
     "<Wait 500>\r\n"
     "<ScaleW pic,400,500>\r\n"
     "<ScaleH pic,300,500>\r\n"
     "<ScaleD pic,2000>\r\n"
     "<Wait 500>\r\n"
     "<Rotate pic,0,0,3,90,1000>\r\n"
     "<Wait 1000>\r\n"
     "<DefaultRotate pic,0,2,0,30>\r\n"
     "<Wait 500>\r\n"
     "<Exit>\r\n"},
    {9103, "ColorR ColorG ColorB Alpha BltMode LoadModel LightX LightY",
     "; a picture tinted and faded, blended by each mode, and a tone-shaded model under a moving light\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<Create glass,400,300,128,128,128>\r\n"
     "<Scroll glass,400,300>\r\n"
     "<ColorR glass,50,500>\r\n"
     "<ColorG glass,0,500>\r\n"
     "<ColorB glass,100>\r\n"
     "<Wait 500>\r\n"
     "<Alpha glass,50,500>\r\n"
     "<Wait 500>\r\n"
     "<BltMode glass,1>\r\n"
     "<Wait 200>\r\n"
     "<BltMode glass,2>\r\n"
     "<Wait 200>\r\n"
     "<BltMode glass,9>\r\n"
     "<Wait 200>\r\n"
     "<LayerReset glass>\r\n"
     "<LoadModel ball,9100008,90031>\r\n"
     "<Scroll ball,400,300,0>\r\n"
     "<Scale ball,1000,1000>\r\n"
     "<Rotate ball,1,0,0,-60>\r\n"
     "<LightX ball,45,500>\r\n"
     "<LightY ball,-30,500>\r\n"
     "<Wait 800>\r\n"
     "<Exit>\r\n"},
    {9104, "EraseAlpha EraseMask EraseDivision SetBGMask",
     "; pictures leaving by fading, through two masks and in pieces\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<LoadBG a,9100003>\r\n"
     "<Scroll a,400,300>\r\n"
     "<Scale a,500,500>\r\n"
     "<EraseAlpha a,500>\r\n"
     "<Wait 600>\r\n"
     "<LoadBG b,9100003>\r\n"
     "<Scroll b,400,300>\r\n"
     "<EraseMask b,9100004,500>\r\n"
     "<Wait 600>\r\n"
     "<LoadBG c,9100003>\r\n"
     "<Scroll c,400,300>\r\n"
     "<SetBGMask c,9100005>\r\n"
     "<Wait 300>\r\n"
     "<SetBGMask c,-1>\r\n"
     "<EraseDivision c,4,3,10,60>\r\n"
     "<Wait 1100>\r\n"
     "<LoadBG d,9100003>\r\n"
     "<Scroll d,400,300>\r\n"
     "<EraseDivision d,8,6,20,60,400,300>\r\n"
     "<Wait 1100>\r\n"
     "<Exit>\r\n"},
    {9105, "ZanzoBegin ZanzoEnd LayerSkip LayerState LoadAnimation Sprite",
     "; after-images of a moving rectangle, a frame animation held and skipped ahead, and a sprite\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<Create box,80,80,255,128,0>\r\n"
     "<Scroll box,100,450>\r\n"
     "<ZanzoBegin box,4,6>\r\n"
     "<Scroll box,700,450,1000>\r\n"
     "<Wait 1000>\r\n"
     "<ZanzoEnd box>\r\n"
     "<LoadAnimation anim,0,2,1000>\r\n"
     "<Scroll anim,200,150>\r\n"
     "<Wait 500>\r\n"
     "<LayerState anim,stop,Play>\r\n"
     "<Wait 500>\r\n"
     "<LayerState anim,PLAY,play>\r\n"
     "<LayerSkip anim,30>\r\n"
     "<LayerSkip nothing,30>\r\n"
     "<Sprite spin,90021,9100007,1>\r\n"
     "<Scroll spin,600,150>\r\n"
     "<Wait 1000>\r\n"
     "<Exit>\r\n"},
    {9106, "SnapShot LoadScene SetSceneTime SceneFade",
     "; the screen taken into a layer and turned, then a cross-fade to a new background\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<Create box,200,200,0,255,0>\r\n"
     "<Scroll box,250,300>\r\n"
     "<LoadScene scene,1,0>\r\n"
     "<SetSceneTime scene,0,0,0,0>\r\n"
     "<SnapShot shot>\r\n"
     "<LayerReset box>\r\n"
     "<DrawPriority shot,10>\r\n"
     "<Scale shot,500,500,500>\r\n"
     "<Rotate shot,0,0,1,20,500>\r\n"
     "<Wait 600>\r\n"
     "<SceneFade 0,0>\r\n"
     "<SceneFade 0,1000>\r\n"
     "<LayerResetAll>\r\n"
     "<LoadBG bg,9100003>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Scroll bg,400,300>\r\n"
     "<Wait 1200>\r\n"
     "<Exit>\r\n"},
    {9107, "CameraScroll CameraRotate CameraEffect",
     "; the camera moved, rolled and shaken over a picture larger than the screen\r\n"
     "<LoadBG bg,9100002>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Scroll bg,400,300>\r\n"
     "<Wait 600>\r\n"
     "<CameraScroll 100,50,0,1000>\r\n"
     "<Wait 1000>\r\n"
     "<CameraScroll 0,0,200,500>\r\n"
     "<Wait 500>\r\n"
     "<CameraRotate 15,500>\r\n"
     "<Wait 500>\r\n"
     "<CameraRotate 0,0>\r\n"
     "<CameraScroll 0,0,0,0>\r\n"
     "<CameraEffect 0,20,10,0>\r\n"
     "<CameraEffect 0,20,10,0,4>\r\n"
     "<Wait 500>\r\n"
     "<CameraEffect -1>\r\n"
     "<Wait 300>\r\n"
     "<Exit>\r\n"},
    {9108, "SnapShot Effect: kept over a quick save and load",
     "; a small snapshot in the corner and the travelling model, long enough to be saved and loaded\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<Create box,200,200,0,255,0>\r\n"
     "<Scroll box,250,300>\r\n"
     "<SnapShot shot>\r\n"
     "<LayerReset box>\r\n"
     "<DrawPriority shot,10>\r\n"
     "<Scale shot,250,250>\r\n"
     "<Scroll shot,690,525>\r\n"
     "<Effect koma,5,100,300,0,0,400,450,200,60,700,300,0,120,400,150,-200,180>\r\n"
     "<Wait 5000>\r\n"
     "<Exit>\r\n"},
    {9110, "FilterBegin FilterState FilterEnd: blur",
     "; the feedback blur: a trail, a zoom about a point, a shaking zoom, each blend, and its alpha\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<Create box,100,100,255,255,255>\r\n"
     "<Scroll box,100,300>\r\n"
     "<FilterBegin 0>\r\n"
     "<Scroll box,700,300,1000>\r\n"
     "<Wait 1000>\r\n"
     "<FilterState 1,1,1500,1500,100,50>\r\n"
     "<Wait 500>\r\n"
     "<FilterState 1,2,1100,1100>\r\n"
     "<Wait 500>\r\n"
     "<FilterState 1,0>\r\n"
     "<FilterState 0,1>\r\n"
     "<Wait 300>\r\n"
     "<FilterState 0,0>\r\n"
     "<FilterState 2,200,500>\r\n"
     "<Wait 500>\r\n"
     "<FilterEnd>\r\n"
     "<Wait 200>\r\n"
     "<Exit>\r\n"},
    {9111, "FilterBegin FilterState FilterEnd: raster",
     "; raster lines at 30 degrees, then sliding and growing\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<FilterBegin 1>\r\n"
     "<FilterBegin 1,30>\r\n"
     "<FilterState 1,20000>\r\n"
     "<Wait 500>\r\n"
     "<FilterState 0,2000,500>\r\n"
     "<FilterState 1,40000,500>\r\n"
     "<Wait 1000>\r\n"
     "<FilterEnd>\r\n"
     "<Wait 200>\r\n"
     "<Exit>\r\n"},
    {9112, "FilterBegin FilterState FilterEnd: wave",
     "; ripples from two impulses fading in, then out\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<FilterBegin 2>\r\n"
     "<FilterState 4,255,30>\r\n"
     "<FilterState 1,1000>\r\n"
     "<FilterState 2,1000>\r\n"
     "<FilterState 3,990>\r\n"
     "<FilterState 0,400,300,5000>\r\n"
     "<Wait 500>\r\n"
     "<FilterState 0,200,200,-3000>\r\n"
     "<Wait 700>\r\n"
     "<FilterState 4,0,30>\r\n"
     "<Wait 600>\r\n"
     "<FilterEnd>\r\n"
     "<Exit>\r\n"},
    {9113, "FilterBegin FilterState FilterEnd: TV noise",
     "; rows shaken sideways, harder and then calm\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<FilterBegin 3>\r\n"
     "<FilterState 0,4,0>\r\n"
     "<Wait 500>\r\n"
     "<FilterState 0,16,500>\r\n"
     "<Wait 600>\r\n"
     "<FilterState 0,0,500>\r\n"
     "<Wait 600>\r\n"
     "<FilterEnd>\r\n"
     "<Exit>\r\n"},
    {9114, "FilterBegin FilterState FilterEnd: mosaic",
     "; blocks of 8 pixels, growing to 20 and back\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<FilterBegin 4>\r\n"
     "<FilterState 0,8,0>\r\n"
     "<Wait 500>\r\n"
     "<FilterState 0,20,500>\r\n"
     "<Wait 600>\r\n"
     "<FilterState 0,1,500>\r\n"
     "<Wait 600>\r\n"
     "<FilterEnd>\r\n"
     "<Exit>\r\n"},
    {9115, "FilterBegin FilterState FilterEnd: fish-eye",
     "; the picture bulging out and pressed in\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<FilterBegin 5>\r\n"
     "<FilterState 0,100,500>\r\n"
     "<Wait 600>\r\n"
     "<FilterState 0,-100,1000>\r\n"
     "<Wait 1100>\r\n"
     "<FilterEnd>\r\n"
     "<Exit>\r\n"},
    {9116, "FilterBegin FilterState FilterEnd: glow",
     "; the default glow, brighter, with a smaller divisor, and gone\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<FilterBegin 6>\r\n"
     "<Wait 500>\r\n"
     "<FilterState 1,50,500>\r\n"
     "<Wait 600>\r\n"
     "<FilterState 0,2>\r\n"
     "<Wait 500>\r\n"
     "<FilterState 1,0>\r\n"
     "<Wait 300>\r\n"
     "<FilterEnd>\r\n"
     "<FilterBegin 9>\r\n"
     "<Exit>\r\n"},
    {9120, "Effect 1",
     "; falling particles along the top edge, then larger ones, three a frame, at 80 percent\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<Effect fall,1,0>\r\n"
     "<Wait 1500>\r\n"
     "<Effect fall,1,0,600,0,800,0,0,1500,-90,600,3,0,0,80>\r\n"
     "<Wait 1000>\r\n"
     "<Exit>\r\n"},
    {9121, "Effect 2",
     "; streaks flying down, then more of them\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<Effect rain,2,0>\r\n"
     "<Wait 1000>\r\n"
     "<Effect rain,2,1>\r\n"
     "<Wait 1000>\r\n"
     "<Exit>\r\n"},
    {9122, "Effect 3",
     "; the roster sheet inside a layer\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<Effect roster,3>\r\n"
     "<Wait 1500>\r\n"
     "<Exit>\r\n"},
    {9123, "Effect 4",
     "; strips rushing toward the viewer\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<Effect lines,4>\r\n"
     "<Wait 2000>\r\n"
     "<Exit>\r\n"},
    {9124, "Effect 5",
     "; the model along a timed path, turned toward its way and growing\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<Effect koma,5,100,300,0,0,400,450,200,60,700,300,0,120,400,150,-200,180>\r\n"
     "<Wait 3000>\r\n"
     "<Exit>\r\n"},
    {9125, "Effect 6",
     "; a row of three icons sliding in; the leftmost bursts\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<Calc 220,3>\r\n"
     "<Effect icons,6>\r\n"
     "<Wait 5500>\r\n"
     "<Exit>\r\n"},
    {9126, "Effect 7",
     "; the held cards rising into the middle while turning\r\n"
     "<LoadBG bg,9100001>\r\n"
     "<DrawPriority bg,1000>\r\n"
     "<Wait 600>\r\n"
     "<CardAdd 1>\r\n"
     "<CardAdd 3>\r\n"
     "<CardAdd 5>\r\n"
     "<Effect cards,7>\r\n"
     "<Wait 1500>\r\n"
     "<Exit>\r\n"},
    {9199, "VoiceSet Voice",
     "; two commands of older scripts, read and passed over\r\n"
     "<VoiceSet 1,2>\r\n"
     "<Voice 7000001>\r\n"
     "<Wait 100>\r\n"
     "<Exit>\r\n"},
};

// A soft round particle: white, opaque in the middle and fading to nothing at the edge.
Image Particle()
{
    // The pixels are stored row by row with four bytes each, red, green, blue and alpha, which is
    // why the index below is (y * 32 + x) * 4.
    Image image = MakeImage(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            // The middle of 32 pixels lies between pixels 15 and 16, so measuring from 15.5 keeps
            // the spot symmetric. Dividing by 16 makes d about 0.04 at the four middle pixels,
            // 0.97 halfway along a side and 1.37 in the corners.
            const float d = std::hypot(static_cast<float>(x) - 15.5f, static_cast<float>(y) - 15.5f) / 16.0f;
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * 32 + x) * 4];
            p[0] = 255;
            // Green falls from 253 in the middle to 230 where d reaches 1, which gives the rim a
            // faint tint. The max stops it from falling further in the corners, where 1 - d is
            // negative.
            p[1] = static_cast<std::uint8_t>(230 + static_cast<int>(25 * std::max(0.0f, 1 - d)));
            p[2] = 240;
            // The square keeps the middle broad and drops quickly near the rim: alpha is 254 at
            // the middle pixels and 15 halfway along a side. In the corners 1 - d * d is about
            // -0.88, and the clamp is needed because converting a negative float to an unsigned
            // byte is undefined.
            p[3] = static_cast<std::uint8_t>(255 * std::clamp(1 - d * d, 0.0f, 1.0f));
        }
    return image;
}

// A streak: a light line, brightest at its head (the right end), fading toward its tail and its edges.
Image Streak()
{
    // The size equals the "streak" rectangle in REGIONS, which takes the whole picture. The colour
    // is the same everywhere and only alpha shapes the line.
    Image image = MakeImage(128, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 128; ++x)
        {
            // Dividing by 127 rather than 128 lets the last column reach exactly 1, while the
            // first column is 0 and so fully clear.
            const float along = static_cast<float>(x) / 127.0f;
            // The middle of eight rows is 3.5, so rows 3 and 4 get 0.875 and the outer rows 0 and
            // 7 get 0.125. The value stays above zero in each row, so the product below needs no
            // clamp.
            const float across = 1 - std::fabs(static_cast<float>(y) - 3.5f) / 4.0f;
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * 128 + x) * 4];
            p[0] = 200;
            p[1] = 230;
            p[2] = 255;
            // The two factors multiply, so the brightest pixels are at x = 127 in rows 3 and 4
            // with 255 * 0.875 = 223, while the corners of the head get 31.
            p[3] = static_cast<std::uint8_t>(255 * along * across);
        }
    return image;
}

// The strip: a bright bar of 124 x 6 with a darker core line, the rest of the picture clear.
Image Strip()
{
    Image image = MakeImage(128, 8);
    // The bar must be filled before the core, since the core covers rows 2 and 3 of it and leaves
    // two bright rows above and two below.
    FillRect(image, {0, 0, 124, 6}, Colour{255, 240, 160, 255});
    FillRect(image, {0, 2, 124, 2}, Colour{255, 170, 40, 255});
    return image;
}

// The icon (a round badge with a star) and the label (a dark plate with its caption).
Image Icons()
{
    // Both parts share one picture, and their places are fixed by the "icon" and "label"
    // rectangles in REGIONS. Moving a shape here means moving its rectangle too.
    Image image = MakeImage(256, 64);
    // With its centre at (20, 20) and a radius of 19, the badge spans 1 to 39 and stays inside the
    // 40 x 40 icon rectangle, so nothing spills into the label beside it. The ring and the star go
    // on top of the disc and have to come after it.
    FillCircle(image, 20, 20, 19, Colour{220, 60, 60, 255});
    StrokeCircle(image, 20, 20, 18, 2, palette::WHITE);
    FillStar4(image, 20, 20, 14, 4, Colour{255, 230, 120, 255});
    FillRounded(image, {40, 0, 160, 40}, 8, WithAlpha(palette::NIGHT, 220));
    // The caption is centred on x = 120, the middle of a plate that runs from 40 to 200, and is
    // drawn after the plate so that it stays visible.
    DrawText(image, 120, 8, "なかま", Style(22), Align::Centre);
    return image;
}

// The shadow and tone picture: a dark-to-light ramp from left to right.
Image Shadow()
{
    Image image = MakeImage(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * 64 + x) * 4];
            // The ramp starts at 64 and ends at 64 + 63 * 3 = 253, which just fits a byte. A wider
            // picture or a steeper step would pass 255 and wrap round to dark. The value depends
            // on x alone, so all rows are alike.
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(64 + x * 3);
            p[3] = 255;
        }
    return image;
}

// A shogi piece lying flat: a pentagon in the x-z plane, 240 wide and 300 long, 60 thick, with its
// point at +z (the way it faces). The top faces beside the point are red, the rest wood.
lwowriter::Model Koma()
{
    // The corners are listed in order round the shape, so neighbours in the list share an edge and
    // the loop below can walk them. Index 0 has to be the point, because the red faces are chosen
    // by that index.
    const std::vector<std::pair<float, float>> outline = {
        {0, 150}, {110, 60}, {90, -150}, {-90, -150}, {-110, 60}};
    const float half = 30;
    lwowriter::Model model;
    // The position in this list is the tag number that add receives: 0 is "wood" and 1 is "front".
    // The surfaces use the same two names, so a rename has to be made in both places.
    model.tagChunks = {{"wood", "front"}};
    model.surfaces = {lwowriter::Surface{"wood", {0.85f, 0.68f, 0.38f}, 0, -1, ""},
                      lwowriter::Surface{"front", {0.85f, 0.15f, 0.15f}, 0, -1, ""}};
    lwowriter::Layer layer;
    const auto n = static_cast<std::uint32_t>(outline.size());
    // The upper ring is stored first and the lower ring second, so corner i is at index i on top
    // and at n + i straight below. With five corners these are points 0 to 4 and 5 to 9.
    for (const float y : {half, -half})
        for (const auto& [x, z] : outline)
            layer.points.push_back({x, y, z});
    // The two centres must follow the rings in this order, as the indices below count on 2 * n =
    // 10 for the top and 11 for the bottom. All points have to be in place before add is called,
    // because it reads their positions.
    layer.points.push_back({0, half, 0});
    layer.points.push_back({0, -half, 0});
    const std::uint32_t topCentre = 2 * n, bottomCentre = 2 * n + 1;

    // Each triangle wound clockwise seen from outside (the shape is convex about the origin).
    const auto add = [&layer](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint16_t tag)
    {
        // These references are taken before b and c may be swapped. The swap exchanges only the
        // indices, and add does not change the points, so the references stay valid.
        const lwowriter::Vec3 &pa = layer.points[a], &pb = layer.points[b], &pc = layer.points[c];
        const float ux = pb.x - pa.x, uy = pb.y - pa.y, uz = pb.z - pa.z;
        const float vx = pc.x - pa.x, vy = pc.y - pa.y, vz = pc.z - pa.z;
        // This is the cross product of the two edges, perpendicular to the triangle, and its sign
        // depends on the order of the corners.
        const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        // The sum of the corners is three times the triangle's centre, and with the origin inside
        // a convex shape that vector points outward. A negative dot product therefore means the
        // normal points inward. For the first top triangle ny is 16500 and the y sum is 90, so the
        // order is kept; the matching bottom triangle has the same ny but a sum of -90, so b and c
        // are swapped. A shape that is not convex about the origin could not rely on this test.
        const float outward =
            nx * (pa.x + pb.x + pc.x) + ny * (pa.y + pb.y + pc.y) + nz * (pa.z + pb.z + pc.z);
        if (outward < 0)
            std::swap(b, c);
        // The tag goes in before the polygon, so the current size is the index the polygon is
        // about to get. With the two lines exchanged, each tag would point one polygon too far.
        layer.surfaceTags.push_back({static_cast<std::uint32_t>(layer.polygons.size()), tag});
        layer.polygons.push_back({a, b, c});
    };
    // Each edge of the outline gives four triangles: one on top, one below and two for the side
    // wall, 20 in all for the five edges. Their corners can be passed in either winding, because
    // add corrects it.
    for (std::uint32_t i = 0; i < n; ++i)
    {
        // The remainder closes the ring: after corner 4 comes corner 0. The edges 0-1 and 4-0
        // touch the point, so the test below picks i = 0 and i = 4 for the red surface.
        const std::uint32_t j = (i + 1) % n;
        // The two top triangles that meet at the point are the red ones.
        add(topCentre, i, j, i == 0 || j == 0 ? 1 : 0);
        add(bottomCentre, n + i, n + j, 0);
        // The wall is a rectangle split along the diagonal from i to n + j, and both halves must
        // use that same diagonal to fill it without a gap or an overlap.
        add(i, j, n + j, 0);
        add(i, n + j, n + i, 0);
    }
    // The layer is copied into the model, so this has to come after the last triangle; later
    // changes to the local layer would not reach the model.
    model.layers.push_back(layer);
    return model;
}
} // namespace

// The reference is to a table that lives as long as the program, so callers may keep it. The table
// is built during start-up, so it must not be read from the initialiser of a global in another
// source file.
const std::vector<ImageRow>& LayerCommandImageRows()
{
    return ROWS;
}

// The script texts spell picture numbers as digits, such as 9100001 for SCREEN, so changing a
// constant in LayerDemoPicture means changing the texts as well. Demo numbers have to stay within
// FIRST_LAYER_COMMAND_DEMO and LAST_LAYER_COMMAND_DEMO. In 9199 the commands run without a
// backdrop.
const std::vector<ScriptDemo>& LayerCommandScriptDemos()
{
    return DEMOS;
}

// A picture may have several entries, as the icon sheet does with "icon" and "label", so a lookup
// needs the picture and the name together.
const std::vector<EffectRegion>& EffectPictureRegions()
{
    return REGIONS;
}

std::vector<ContentFile> LayerCommandDemoFiles()
{
    // Everything is drawn and encoded again on each call, and the caller owns the result. The PNG
    // flag is true here because these four pictures have clear pixels, which have to keep their
    // alpha. The ramp is opaque, so 24 bits a pixel are enough for it.
    std::vector<ContentFile> files = {
        {PARTICLE, Kind::Picture, EncodePNG(Particle(), true)},
        {STREAK, Kind::Picture, EncodePNG(Streak(), true)},
        {STRIP, Kind::Picture, EncodePNG(Strip(), true)},
        {ICONS, Kind::Picture, EncodePNG(Icons(), true)},
        {KOMA, Kind::DataFile, lwowriter::Write(Koma())},
        {SHADOW, Kind::Picture, EncodeBMP(Shadow(), 24)},
    };
    // The path comes from the demo's number, so the numbers in DEMOS must be distinct: two equal
    // ones would give two files with the same path. The scripts follow the six files above in
    // table order.
    for (const ScriptDemo& demo : DEMOS)
        files.push_back({ScriptPath(demo.number), Kind::Script, ScriptBytes(demo)});
    return files;
}

} // namespace content
