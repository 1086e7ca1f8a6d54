#pragma once
// An LWO2 model file as read, before the drawable arrays are derived from it.

#include "vexa/Auxiliary/mstring.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vexa
{

struct LWO2DATA
{
    enum
    {
        POLYGON_FACE = 0,
        POLYGON_BONE = 4,
        TAG_SURF = 0,
        TAG_BONE = 3,
        TAG_BNWT = 4,
        MAP_OTHER = 0,
        MAP_WGHT = 2,
        MAP_TXUV = 4,
        MAP_RGB = 5,
        MAP_RGBA = 6,
        CHANNEL_NONE = -1,
        CHANNEL_COLR = 0,
    };

    struct VECTOR
    {
        float x = 0, y = 0, z = 0;
    };

    // Polygons one after another: polygon i is points[starts[i]] up to points[starts[i + 1]].
    struct POLYGONS
    {
        int kind = POLYGON_FACE;
        std::vector<std::uint32_t> points;
        std::vector<std::uint32_t> starts{0};

        std::size_t Count() const { return starts.size() - 1; }
        std::size_t Size(std::size_t i) const { return starts[i + 1] - starts[i]; }
        const std::uint32_t* Points(std::size_t i) const { return points.data() + starts[i]; }
    };

    struct POLYGONTAGS
    {
        int kind = TAG_SURF;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> tags; // polygon, tag number
    };

    // Entries in file order, dimension values each; a later entry for a point replaces an earlier one.
    struct VMAP
    {
        int kind = MAP_OTHER;
        int dimension = 0;
        mstring name;
        std::vector<std::uint32_t> points;
        std::vector<float> values;
    };

    // Entries in file order, dimension values each.
    struct VMAD
    {
        struct ENTRY
        {
            std::uint32_t point = 0;
            std::uint32_t polygon = 0;
        };
        int kind = MAP_OTHER;
        int dimension = 0;
        mstring name;
        std::vector<ENTRY> entries;
        std::vector<float> values;
    };

    struct LAYER
    {
        int number = 0;
        int flags = 0;
        VECTOR pivot;
        mstring name;
        std::vector<VECTOR> points;
        VECTOR boxMinimum, boxExtent;
        std::vector<POLYGONS> polygons;
        std::vector<POLYGONTAGS> polygonTags;
        std::vector<VMAP> vmaps;
        std::vector<VMAD> vmads;
    };

    struct BLOCK
    {
        bool imageMap = false;
        int channel = CHANNEL_NONE;
        int clip = -1; // -1: no "IMAG"
        mstring uvMap;
    };

    struct SURFACE
    {
        mstring name;
        mstring source;
        VECTOR color;
        float transparency = 0;
        std::vector<BLOCK> blocks;
    };

    struct CLIP
    {
        std::uint32_t index = 0;
        mstring fileName;
    };

    std::vector<mstring> tags;
    std::vector<LAYER> layers;
    std::vector<SURFACE> surfaces;
    std::vector<CLIP> clips;
};

} // namespace Vexa
