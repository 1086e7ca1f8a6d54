#pragma once
// Writes LightWave LWO2 models (an IFF "FORM" of type "LWO2", big-endian) in the shape the engine's
// reader relies on: every chunk of even length with no pad bytes, vertex and polygon indices in their
// long form from 0xFF00 on, surface names equal to tag strings. The shape builders make triangles only;
// Write itself stores whatever polygons it is given.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lwowriter
{

struct Vec3
{
    float x = 0, y = 0, z = 0;
};

struct UVMap // "VMAP" of type "TXUV", two values a point
{
    std::string name;
    std::map<std::uint32_t, std::pair<float, float>> values;
};

struct SeamEntry
{
    std::uint32_t point = 0;
    std::uint32_t polygon = 0;
    float u = 0, v = 0;
};

struct UVSeam // "VMAD" of type "TXUV": per-polygon coordinates of points on a texture seam
{
    std::string name;
    std::vector<SeamEntry> entries;
};

struct Layer
{
    std::uint16_t number = 0;
    std::string name;
    std::vector<Vec3> points;
    std::vector<std::vector<std::uint32_t>> polygons; // "POLS" of type "FACE"
    // "PTAG" of type "SURF": (polygon, tag number) pairs; empty writes no PTAG chunk.
    std::vector<std::pair<std::uint32_t, std::uint16_t>> surfaceTags;
    std::vector<UVMap> uvMaps;
    std::vector<UVSeam> seams;
};

struct Surface
{
    std::string name; // must equal a tag string to be found by its polygons
    Vec3 color{1, 1, 1};
    float transparency = 0;
    int clip = -1;     // the colour image's clip index; -1 writes no texture block
    std::string uvMap; // the colour image's UV map
};

struct Clip
{
    std::uint32_t index = 0;
    std::string file;
};

struct Model
{
    std::vector<std::vector<std::string>> tagChunks; // each list one "TAGS" chunk
    std::vector<Clip> clips;
    std::vector<Surface> surfaces;
    std::vector<Layer> layers;
};

// The bytes of the whole file: header, TAGS, CLIPs, SURFs, then each layer's chunks.
std::string Write(const Model& model);

// Pieces for hand-made (also deliberately damaged) files.
void AppendU2(std::string& out, std::uint16_t value);
void AppendU4(std::string& out, std::uint32_t value);
void AppendF4(std::string& out, float value);
void AppendVX(std::string& out, std::uint32_t index);
void AppendS0(std::string& out, const std::string& text);
void AppendChunk(std::string& out, const char tag[4], const std::string& data);
void AppendSubChunk(std::string& out, const char tag[4], const std::string& data);
std::string Header(std::uint32_t formLength);
// The chunks of one layer, in the order Write gives them.
std::string LayerChunks(const Layer& layer);
std::string SurfaceChunk(const Surface& surface);

// Shapes. A cube of edge size centred on the origin, 12 triangles on one untextured surface "cube".
Model MakeCube(float size);
// A w x h quad in the x-y plane, two triangles on surface "quad" textured with image through clip 1.
Model MakeTexturedQuad(float w, float h, const std::string& image);

} // namespace lwowriter
