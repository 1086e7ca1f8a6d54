#pragma once
// The layer, camera, filter, scene-fade and effect commands' demo content: the numbered effects'
// pictures ("adv\effect\00N\..."), the travelling model "adv\effect\005\koma_hu.lwo" with its shadow
// picture, the picture numbers the demo scripts load through the image list, and the demo scripts
// "script\script9100.txt" on, each with its commands shown over a few seconds and ending in Exit.

#include "tools/vexa-content/AdvEngineContent.h"
#include "tools/vexa-content/Canvas.h"

#include <string>
#include <vector>

namespace content
{

inline constexpr int FIRST_LAYER_COMMAND_DEMO = 9100;
inline constexpr int LAST_LAYER_COMMAND_DEMO = 9199;

// Picture numbers of the demos' image-list rows.
namespace LayerDemoPicture
{
inline constexpr int SCREEN = 9100001;  // 800 x 600, offset (0, 600): covers the screen at (0, 0)
inline constexpr int WIDE = 9100002;    // 900 x 700, offset at its centre
inline constexpr int CENTRED = 9100003; // 800 x 600, offset at its centre
inline constexpr int RADIAL_MASK = 9100004;
inline constexpr int LINEAR_MASK = 9100005;
// The layer drawables' sprite animation and model (their pictures have rows of their own).
inline constexpr int SPRITE_ANIMATION = 9100007;
inline constexpr int MODEL = 9100008;
} // namespace LayerDemoPicture

struct ImageRow
{
    int number;
    std::string file; // UTF-8 game path
    int offsetX;
    int offsetY;
};
// The image-list rows the demo scripts need.
const std::vector<ImageRow>& LayerCommandImageRows();

const std::vector<ScriptDemo>& LayerCommandScriptDemos();

// The named rectangles of the effects' pictures: effect 2's streak, effect 4's strip, effect 6's icon
// and label.
struct EffectRegion
{
    std::string picture;
    std::string name;
    Rect rect;
};
const std::vector<EffectRegion>& EffectPictureRegions();

// The effects' pictures, model and shadow picture, then the demo scripts.
std::vector<ContentFile> LayerCommandDemoFiles();

} // namespace content
