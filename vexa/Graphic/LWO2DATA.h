#pragma once
// An LWO2 model file as read, before the drawable arrays are derived from it.

#include "vexa/Auxiliary/mstring.h"

#include <cstdint>
#include <map>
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

    struct POLYGONS
    {
        int kind = POLYGON_FACE;
        std::vector<std::vector<std::uint32_t>> polygons;
    };

    struct POLYGONTAGS
    {
        int kind = TAG_SURF;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> tags; // polygon, tag number
    };

    struct VMAP
    {
        int kind = MAP_OTHER;
        int dimension = 0;
        mstring name;
        std::map<std::uint32_t, std::vector<float>> values; // by point index
    };

    struct VMAD
    {
        struct ENTRY
        {
            std::uint32_t point = 0;
            std::uint32_t polygon = 0;
            std::vector<float> values;
        };
        int kind = MAP_OTHER;
        int dimension = 0;
        mstring name;
        std::vector<ENTRY> entries;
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
