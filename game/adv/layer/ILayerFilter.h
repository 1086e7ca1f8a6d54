#pragma once
// The full-screen filter interface of the adventure engine and the numbering of its kinds. At most one
// filter is active: the engine lets it capture the layers into a render target of its own and draw the
// result back to the screen through its effect.

#include <cstdint>

namespace Vexa
{
class CGraphic;
class CXMLReader;
class CXMLWriter;
} // namespace Vexa

// The kinds; the script's FilterBegin numbers them from 0 (the value minus 1).
enum FILTERTYPE : std::int32_t
{
    FILTERTYPE_NONE = 0,
    FILTERTYPE_BLUR = 1,
    FILTERTYPE_LASTER = 2,
    FILTERTYPE_WAVE = 3,
    FILTERTYPE_TVNOISE = 4,
    FILTERTYPE_MOSAIC = 5,
    FILTERTYPE_FISHEYE = 6,
    FILTERTYPE_GLOW = 7,
};

class ILayerFilter
{
public:
    // Releases the filter's render targets, shaders and meshes.
    virtual ~ILayerFilter() = default;
    // One frame step of the filter's counters (and the wave's simulation).
    virtual void Update() = 0;
    // Makes the capture target the render target and clears it; the layers are drawn into it next.
    virtual void BeginCapture(Vexa::CGraphic& graphic) = 0;
    // Returns drawing to the screen and draws the captured picture through the effect.
    virtual void Apply(Vexa::CGraphic& graphic) = 0;
    // The filter's own keys; the reader stands on the first child of "option".
    virtual void Load(Vexa::CXMLReader& reader) = 0;
    // The filter's own keys, written as children of "option".
    virtual void Save(Vexa::CXMLWriter& writer) const = 0;
};
