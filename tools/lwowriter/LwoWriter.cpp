/*
 * Serialises a Model to LWO2 bytes in memory. Each chunk's body is built completely in its own
 * string and then wrapped with tag and size, so sizes are taken from finished data and nested
 * chunks are made from the inside out. Write joins the results in file order and puts the FORM
 * header in front last, when the total length is known. The shape builders only fill in a Model
 * and write no bytes themselves.
 */
#include "tools/lwowriter/LwoWriter.h"

#include <algorithm>
#include <cstring>

namespace lwowriter
{

// High byte first: 0x1234 becomes 12 34.
void AppendU2(std::string& out, std::uint16_t value)
{
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value & 0xFF));
}

void AppendU4(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void AppendF4(std::string& out, float value)
{
    // Copies the bit pattern instead of converting the number, so 1.0 becomes 3F 80 00 00. This
    // relies on float being 32-bit IEEE.
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    AppendU4(out, bits);
}

// The first byte tells a reader which form follows: 0xFEFF is written as FE FF, while 0xFF00
// becomes FF 00 FF 00. The long form has room for 24 bits, so an index must stay below 0x1000000.
void AppendVX(std::string& out, std::uint32_t index)
{
    if (index < 0xFF00)
        AppendU2(out, static_cast<std::uint16_t>(index));
    else
        AppendU4(out, 0xFF000000u | (index & 0xFFFFFF));
}

void AppendS0(std::string& out, const std::string& text)
{
    out += text;
    out.push_back('\0');
    // The terminator counts towards the length: "cube" takes 5 bytes and gets a second zero to
    // make 6, while "UV1" already fills 4.
    if ((text.size() + 1) % 2 != 0)
        out.push_back('\0');
}

// The size covers the data only, not the 8 bytes of tag and size. No pad byte is added here, so
// the caller has to pass data of even length.
void AppendChunk(std::string& out, const char tag[4], const std::string& data)
{
    out.append(tag, 4);
    AppendU4(out, static_cast<std::uint32_t>(data.size()));
    out += data;
}

// Same as AppendChunk but with a 16-bit size, so the data must stay below 65536 bytes.
void AppendSubChunk(std::string& out, const char tag[4], const std::string& data)
{
    out.append(tag, 4);
    AppendU2(out, static_cast<std::uint16_t>(data.size()));
    out += data;
}

// formLength counts everything after the length field, including the four bytes of "LWO2".
std::string Header(std::uint32_t formLength)
{
    std::string out = "FORM";
    AppendU4(out, formLength);
    out += "LWO2";
    return out;
}

namespace
{

void AppendVec(std::string& out, const Vec3& v)
{
    AppendF4(out, v.x);
    AppendF4(out, v.y);
    AppendF4(out, v.z);
}

// Type, dimension and name of a two-value texture map.
std::string UVMapHead(const std::string& name)
{
    std::string head = "TXUV";
    AppendU2(head, 2);
    AppendS0(head, name);
    return head;
}

} // namespace

std::string LayerChunks(const Layer& layer)
{
    std::string out;
    std::string layr;
    AppendU2(layr, layer.number);
    // The flags are zero, and the pivot after them is the origin.
    AppendU2(layr, 0);
    AppendVec(layr, Vec3{});
    AppendS0(layr, layer.name);
    AppendChunk(out, "LAYR", layr);

    std::string pnts;
    for (const Vec3& p : layer.points)
        AppendVec(pnts, p);
    AppendChunk(out, "PNTS", pnts);

    // The box starts from the first point, not from zero, so that it does not take in the origin
    // by accident. A layer without points therefore has no box to write.
    if (!layer.points.empty())
    {
        Vec3 lo = layer.points[0], hi = layer.points[0];
        for (const Vec3& p : layer.points)
        {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        std::string bbox;
        AppendVec(bbox, lo);
        AppendVec(bbox, hi);
        AppendChunk(out, "BBOX", bbox);
    }

    for (const UVMap& map : layer.uvMaps)
    {
        std::string vmap = UVMapHead(map.name);
        // The map iterates in ascending point order, so the same model gives the same bytes
        // whatever order the values were inserted in.
        for (const auto& [point, uv] : map.values)
        {
            AppendVX(vmap, point);
            AppendF4(vmap, uv.first);
            AppendF4(vmap, uv.second);
        }
        AppendChunk(out, "VMAP", vmap);
    }

    std::string pols = "FACE";
    for (const auto& polygon : layer.polygons)
    {
        // The low 10 bits hold the point count and the upper six are flags in LWO2, left at zero
        // here. A polygon can therefore have at most 1023 points. A triangle with small indices
        // takes 2 + 3 x 2 = 8 bytes.
        AppendU2(pols, static_cast<std::uint16_t>(polygon.size() & 0x3FF));
        for (const std::uint32_t i : polygon)
            AppendVX(pols, i);
    }
    AppendChunk(out, "POLS", pols);

    if (!layer.surfaceTags.empty())
    {
        std::string ptag = "SURF";
        // The polygon is its position in the POLS chunk above, and the tag is a position in the
        // TAGS strings, which ties the polygon to a surface by name.
        for (const auto& [polygon, tag] : layer.surfaceTags)
        {
            AppendVX(ptag, polygon);
            AppendU2(ptag, tag);
        }
        AppendChunk(out, "PTAG", ptag);
    }

    for (const UVSeam& seam : layer.seams)
    {
        std::string vmad = UVMapHead(seam.name);
        for (const SeamEntry& e : seam.entries)
        {
            // Unlike a VMAP entry, this one names a polygon as well, so the value applies to the
            // point in that polygon alone.
            AppendVX(vmad, e.point);
            AppendVX(vmad, e.polygon);
            AppendF4(vmad, e.u);
            AppendF4(vmad, e.v);
        }
        AppendChunk(out, "VMAD", vmad);
    }
    return out;
}

std::string SurfaceChunk(const Surface& surface)
{
    std::string surf;
    AppendS0(surf, surface.name);
    AppendS0(surf, "");
    std::string colr;
    AppendVec(colr, surface.color);
    // Envelope index 0 means that the colour is not animated; the same holds for the transparency
    // below.
    AppendVX(colr, 0);
    AppendSubChunk(surf, "COLR", colr);
    std::string tran;
    AppendF4(tran, surface.transparency);
    AppendVX(tran, 0);
    AppendSubChunk(surf, "TRAN", tran);
    if (surface.clip >= 0)
    {
        // The texture block nests three deep, CHAN in IMAP in BLOK, and each level's size covers
        // its contents, so the innermost is finished first. The CHAN value makes the image drive
        // the surface colour.
        std::string imap;
        AppendS0(imap, "\x80");
        std::string chan = "COLR";
        AppendSubChunk(imap, "CHAN", chan);
        std::string blok;
        AppendSubChunk(blok, "IMAP", imap);
        std::string imag;
        // The test for a negative clip above is what makes this cast to unsigned valid.
        AppendVX(imag, static_cast<std::uint32_t>(surface.clip));
        AppendSubChunk(blok, "IMAG", imag);
        std::string vmap;
        AppendS0(vmap, surface.uvMap);
        AppendSubChunk(blok, "VMAP", vmap);
        AppendSubChunk(surf, "BLOK", blok);
    }
    std::string out;
    AppendChunk(out, "SURF", surf);
    return out;
}

std::string Write(const Model& model)
{
    std::string body;
    for (const auto& tags : model.tagChunks)
    {
        std::string data;
        for (const std::string& t : tags)
            AppendS0(data, t);
        AppendChunk(body, "TAGS", data);
    }
    for (const Clip& clip : model.clips)
    {
        std::string data;
        AppendU4(data, clip.index);
        std::string stil;
        AppendS0(stil, clip.file);
        AppendSubChunk(data, "STIL", stil);
        AppendChunk(body, "CLIP", data);
    }
    for (const Surface& s : model.surfaces)
        body += SurfaceChunk(s);
    for (const Layer& layer : model.layers)
        body += LayerChunks(layer);
    // The extra 4 is the "LWO2" type, which counts towards the FORM length but is not part of
    // body.
    return Header(static_cast<std::uint32_t>(body.size() + 4)) + body;
}

Model MakeCube(float size)
{
    const float h = size / 2;
    Model m;
    m.tagChunks = {{"cube"}};
    m.surfaces = {Surface{"cube", {0.8f, 0.6f, 0.4f}, 0, -1, ""}};
    Layer layer;
    // Bits 0, 1 and 2 of i choose the sign of x, y and z: point 5 (binary 101) is (h, -h, h).
    for (int i = 0; i < 8; ++i)
        layer.points.push_back({i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h});
    // Each face as two triangles, wound clockwise seen from outside (LightWave's front faces).
    const std::uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces)
    {
        // Both triangles share the diagonal from the first corner to the third and keep the face's
        // winding: {0, 2, 3, 1} gives 0, 2, 3 and 0, 3, 1.
        layer.polygons.push_back({f[0], f[1], f[2]});
        layer.polygons.push_back({f[0], f[2], f[3]});
    }
    // Runs after all faces are in, so that each of the 12 triangles gets tag 0, the "cube" string.
    for (std::uint32_t p = 0; p < layer.polygons.size(); ++p)
        layer.surfaceTags.push_back({p, 0});
    m.layers.push_back(layer);
    return m;
}

Model MakeTexturedQuad(float w, float h, const std::string& image)
{
    Model m;
    m.tagChunks = {{"quad"}};
    m.clips = {Clip{1, image}};
    m.surfaces = {Surface{"quad", {1, 1, 1}, 0, 1, "UV"}};
    Layer layer;
    layer.points = {{0, 0, 0}, {0, h, 0}, {w, h, 0}, {w, 0, 0}};
    layer.polygons = {{0, 1, 2}, {0, 2, 3}};
    // Both triangles use tag 0, "quad", whose surface finds the image through clip index 1.
    layer.surfaceTags = {{0, 0}, {1, 0}};
    UVMap uv{"UV", {{0, {0, 1}}, {1, {0, 0}}, {2, {1, 0}}, {3, {1, 1}}}};
    layer.uvMaps.push_back(uv);
    m.layers.push_back(layer);
    return m;
}

} // namespace lwowriter
