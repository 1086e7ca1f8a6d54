#pragma once
// The pictures the adventure layers' drawables show in the demo: backgrounds in PNG, BMP and JPEG (one
// larger than the screen), event and standing pictures, the RGBA masks of the mask erases, every frame of
// the thirteen JPEG frame animations with its number drawn, an SSA sprite with its picture and a model
// with its tone picture; and the picture-list and offset-list rows naming them.

#include "tools/vexa-content/AdvEngineContent.h"

#include <string>
#include <vector>

namespace content
{

std::vector<ContentFile> LayerDrawDemoFiles();

// The picture numbers of the demo's layer pictures in "system\imagelist.txt".
inline constexpr int LAYERDEMO_BG_WIDE = 90001;     // 900 x 700 PNG, offset (450, 350)
inline constexpr int LAYERDEMO_BG_BMP = 90002;      // 800 x 600 BMP, offset (400, 300)
inline constexpr int LAYERDEMO_BG_JPG = 90003;      // 800 x 600 JPEG, offset (400, 300)
inline constexpr int LAYERDEMO_EVENT = 9000100;     // adv\event\90\e90_001_00.png, 800 x 600
inline constexpr int LAYERDEMO_EVENT_JPG = 9000200; // adv\event\90\e90_002_00.jpg, 800 x 600
// Standing pictures of character folder 2 in the image list (they also have their offset-list rows).
inline constexpr int LAYERDEMO_STAND_FIRST = 20100000; // s020100000 to s020100002, 320 x 560
inline constexpr int LAYERDEMO_STANDS = 3;
inline constexpr int LAYERDEMO_MASK_RADIAL = 90011; // 256 x 256 RGBA
inline constexpr int LAYERDEMO_MASK_LINEAR = 90012; // 1024 x 1024 RGBA
inline constexpr int LAYERDEMO_SPRITE_PICTURE = 90021;
inline constexpr int LAYERDEMO_MODEL_TONE = 90031;

// The sprite's animation (its picture is the image list's LAYERDEMO_SPRITE_PICTURE) and the model (its tone
// picture LAYERDEMO_MODEL_TONE).
inline constexpr const char* LAYERDEMO_SPRITE_SSA = "adv\\sprite\\layerdemo_spin.ssa";
inline constexpr const char* LAYERDEMO_SPRITE_PNG = "adv\\sprite\\layerdemo_spin.png";
inline constexpr const char* LAYERDEMO_MODEL_LWO = "adv\\model\\layerdemo_ball.lwo";
inline constexpr const char* LAYERDEMO_MODEL_TONE_PNG = "adv\\model\\layerdemo_tone.png";

// A row of a resource list: a number (none for the offset list), a UTF-8 text and the offsets.
struct LayerDemoRow
{
    int number = 0;
    std::string text;
    int x = 0, y = 0;
};
// The image-list rows of every picture above.
std::vector<LayerDemoRow> LayerDrawImageRows();
// The offset-list rows of the standing pictures, one a variant of the last digit.
std::vector<LayerDemoRow> LayerDrawOffsetRows();

} // namespace content
