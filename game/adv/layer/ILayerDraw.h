#pragma once
// What passes between a script layer and the drawable that shows its picture: the kinds of drawable
// (saved with every layer), the snapshot of the layer's properties handed over at each draw, and the
// drawable interface itself.

#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace Vexa
{
class CGraphic;
class CXMLReader;
class CXMLWriter;
} // namespace Vexa

class CLayerErase;

// Saved as "layertype".
enum LAYERTYPE : int
{
    LAYERTYPE_NONE = 0,
    LAYERTYPE_BG = 1,
    LAYERTYPE_COLOR = 2,
    LAYERTYPE_SNAPSHOT = 3,
    LAYERTYPE_EFFECT = 4,
    LAYERTYPE_SPRITE = 5,
    LAYERTYPE_ANIMATION = 6,
    LAYERTYPE_BG2 = 7,
    LAYERTYPE_MODEL = 8,
};

// The current values of a layer's properties, built each time it draws or takes an after-image.
struct LAYERDRAWINFO
{
    float x = 0, y = 0, z = 0;
    float scaleW = 1, scaleH = 1, scaleD = 1;
    float rotateX = 0, rotateY = 0, rotateZ = 1;
    float rotateAngle = 0;
    float defaultRotateX = 0, defaultRotateY = 0, defaultRotateZ = 1;
    float defaultRotateAngle = 0;
    // Alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
    std::uint32_t color = 0xFFFFFFFFu;
    int offsetX = 0, offsetY = 0;
    float lightX = 0, lightY = 0;
    int blendState = 0;
};

// The colour word of four channel values, each held to 0-255 first (a counter moved past 255 or below 0
// would otherwise wrap into a wrong colour).
std::uint32_t PackLayerColor(int alpha, int red, int green, int blue);

class ILayerDraw
{
public:
    ILayerDraw() = default;
    virtual ~ILayerDraw() = default;
    ILayerDraw(const ILayerDraw&) = delete;
    ILayerDraw& operator=(const ILayerDraw&) = delete;

    // One frame step.
    virtual void Update() = 0;
    // Draws with the layer's erase state and draw info; the layer does not use the result.
    virtual bool Draw(CLayerErase& erase, const LAYERDRAWINFO& info, Vexa::CGraphic& graphic, int flag) = 0;
    // The drawable's own keys inside the layer's "option" element.
    virtual void Load(Vexa::CXMLReader& reader) = 0;
    virtual void Save(Vexa::CXMLWriter& writer) = 0;
    // True while its pictures are still loading.
    virtual bool IsLoading() = 0;
};

// The plain constructors of the drawable kinds, by which a restored layer makes its drawable before it
// reads the drawable's keys. Each kind's drawable registers its own; a kind without one makes none.
using LayerDrawMaker = boost::shared_ptr<ILayerDraw> (*)();
void RegisterLayerDraw(LAYERTYPE type, LayerDrawMaker maker);
// Null for LAYERTYPE_NONE, numbers outside the kinds and kinds without a registered constructor.
boost::shared_ptr<ILayerDraw> MakeLayerDraw(int type);
