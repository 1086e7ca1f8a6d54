#pragma once
// The shared data of one loaded model file: per layer the names of its device buffers and its parts,
// the surfaces and the image clips.

#include "vexa/Auxiliary/mstring.h"

#include <vector>

namespace Vexa
{

struct MODELDATA
{
    struct PRIM
    {
        mstring indexName;
        int indexCount = 0;  // three per triangle
        mstring colorUVName; // empty when the part has no texture coordinates
        int surface = 0;     // position in surfaces
    };

    struct LAYER
    {
        mstring pointName;
        mstring normalName;
        int vertexCount = 0; // including the copies made for texture seams
        std::vector<PRIM> parts;
    };

    struct SURFACE
    {
        int clip = -1; // -1: no colour image
        float red = 0, green = 0, blue = 0;
        float transparency = 0; // drawn opacity = 1 - transparency
    };

    struct CLIP
    {
        int index = 0;
        mstring fileName; // as stored in the model file
    };

    std::vector<LAYER> layers;
    std::vector<SURFACE> surfaces;
    std::vector<CLIP> clips;
};

} // namespace Vexa
