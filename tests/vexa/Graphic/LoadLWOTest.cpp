/*
 * Builds LWO2 files in memory, loads them and checks the vertex, index, surface and clip data that
 * come out. A file comes either from an lwowriter model, which Load writes out, or from chunks put
 * together by hand; both end in LoadBytes, which parses the bytes into a document and builds the
 * model from it. Floats and Indices turn the raw byte buffers of the result into numbers that can
 * be compared. The last test runs through a table of damaged files and expects the same exception
 * type for each.
 */
#include "vexa/Graphic/LoadLWO.h"
#include "vexa/Graphic/LoadLWO2Model.h"

#include "tools/lwowriter/LwoWriter.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace
{

using lwowriter::AppendChunk;
using lwowriter::AppendF4;
using lwowriter::AppendS0;
using lwowriter::AppendSubChunk;
using lwowriter::AppendU2;
using lwowriter::AppendU4;
using lwowriter::AppendVX;

// An exception from parsing or from building passes straight through to the caller, so
// DamagedFilesThrow need not know which of the two steps refuses a file.
boost::shared_ptr<Vexa::LoadLWOReturn> LoadBytes(const std::string& bytes)
{

    Vexa::LWO2DATA doc;
    Vexa::LoadLWO2ModelFromMemory(doc, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                  Vexa::Mstr("test.lwo"));
    return Vexa::BuildLWOModel(doc, Vexa::Mstr("test.lwo"));
}

boost::shared_ptr<Vexa::LoadLWOReturn> Load(const lwowriter::Model& model)
{
    return LoadBytes(lwowriter::Write(model));
}

// A null buffer gives an empty list, just as an empty buffer does, so a test that must tell them
// apart checks the pointer itself. The count rounds down: 10 bytes give two floats and the last
// two bytes are left out.
std::vector<float> Floats(const boost::shared_ptr<Vexa::LoadLWOReturn::ByteArray>& bytes)
{
    if (!bytes)
        return {};
    std::vector<float> out(bytes->size() / 4);
    std::memcpy(out.data(), bytes->data(), out.size() * 4);
    return out;
}

// The size must be 2 or 4: anything but 2 is read as four bytes, while the loop still advances by
// size. A tail shorter than one index is ignored, and a null buffer gives an empty list.
std::vector<std::uint32_t> Indices(const boost::shared_ptr<Vexa::LoadLWOReturn::ByteArray>& bytes, int size)
{
    std::vector<std::uint32_t> out;
    if (!bytes)
        return out;
    for (std::size_t i = 0; i + size <= bytes->size(); i += static_cast<std::size_t>(size))
    {
        if (size == 2)
        {
            std::uint16_t v;
            std::memcpy(&v, bytes->data() + i, 2);
            out.push_back(v);
        }
        else
        {
            std::uint32_t v;
            std::memcpy(&v, bytes->data() + i, 4);
            out.push_back(v);
        }
    }
    return out;
}

TEST(LoadLWO, UntexturedCube)
{
    const auto r = Load(lwowriter::MakeCube(2));
    ASSERT_EQ(r->layers.size(), 1u);
    const Vexa::LoadLWOReturn::LAYER& l = r->layers[0];
    EXPECT_EQ(l.vertexCount, 8);
    EXPECT_EQ(l.indexSize, 2);
    const std::vector<float> points = Floats(l.points);
    ASSERT_EQ(points.size(), 24u);
    for (int i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 of the corner number choose the sign of x, y and z, so corner 5 (binary
        // 101) is (1, -1, 1).
        EXPECT_EQ(points[3 * i + 0], i & 1 ? 1.0f : -1.0f);
        EXPECT_EQ(points[3 * i + 1], i & 2 ? 1.0f : -1.0f);
        EXPECT_EQ(points[3 * i + 2], i & 4 ? 1.0f : -1.0f);
    }
    // Every corner's normal is of unit length and points away from the cube.
    const std::vector<float> normals = Floats(l.normals);
    ASSERT_EQ(normals.size(), 24u);
    for (int i = 0; i < 8; ++i)
    {
        const float x = normals[3 * i], y = normals[3 * i + 1], z = normals[3 * i + 2];
        EXPECT_NEAR(x * x + y * y + z * z, 1.0f, 1e-5);
        // The cube is centred on the origin, so a normal component points outwards exactly when it
        // has the sign of the coordinate, which makes their product positive.
        EXPECT_GT(x * points[3 * i], 0);
        EXPECT_GT(y * points[3 * i + 1], 0);
        EXPECT_GT(z * points[3 * i + 2], 0);
    }
    ASSERT_EQ(l.groups.size(), 1u);
    EXPECT_EQ(l.groups[0].surface, 0);
    EXPECT_FALSE(l.groups[0].uv);
    // Twelve triangles, two for each face, over the eight shared corners. The first pair, 0 2 3
    // and 0 3 1, covers corners 0 to 3, where bit 2 is clear and z is -1.
    EXPECT_EQ(Indices(l.groups[0].index, 2),
              (std::vector<std::uint32_t>{0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                          2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5}));
    ASSERT_EQ(r->surfaces.size(), 1u);
    // A clip of -1 marks a surface without an image; such a surface's group also has no uv buffer.
    EXPECT_EQ(r->surfaces[0].clip, -1);
    EXPECT_FLOAT_EQ(r->surfaces[0].red, 0.8f);
    EXPECT_FLOAT_EQ(r->surfaces[0].green, 0.6f);
    EXPECT_FLOAT_EQ(r->surfaces[0].blue, 0.4f);
    EXPECT_TRUE(r->clips.empty());
}

TEST(LoadLWO, TriangleNormalIsTheNegatedFaceNormal)
{
    lwowriter::Model m = lwowriter::MakeCube(1);
    lwowriter::Layer& l = m.layers[0];
    // The fourth point belongs to no polygon, so it keeps its place in the buffers with a normal
    // of 0, 0, 0.
    l.points = {{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, {5, 5, 5}};
    l.polygons = {{0, 1, 2}};
    l.surfaceTags = {{0, 0}};
    const auto r = Load(m);
    // a = P1 - P0 = (0, 2, 0), b = P0 - P2 = (-2, 0, 0): a x b = (0, 0, 4), normalised and negated.
    EXPECT_EQ(Floats(r->layers[0].normals), (std::vector<float>{0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, 0}));
}

// A seam entry holds point, polygon, u and v, and applies to that point in that polygon only.
// Polygon 0 still uses the ordinary map value of point 2.
lwowriter::Model SeamQuad()
{
    lwowriter::Model m = lwowriter::MakeTexturedQuad(4, 2, "C:\\work\\tex\\quad.png");
    // Point 2 lies on a seam: polygon 1 takes another coordinate for it.
    m.layers[0].seams.push_back({"UV", {{2, 1, 0.5f, 0.25f}}});
    return m;
}

TEST(LoadLWO, TexturedQuadWithAPerPolygonSeam)
{
    const auto r = Load(SeamQuad());
    const Vexa::LoadLWOReturn::LAYER& l = r->layers[0];
    // Four points and one split make five vertices. The copy of point 2 is appended as vertex 4,
    // so the original indices stay valid, and only polygon 1 is redirected to it: 0 2 3 becomes 0
    // 4 3.
    EXPECT_EQ(l.vertexCount, 5);
    EXPECT_EQ(Floats(l.points), (std::vector<float>{0, 0, 0, 0, 2, 0, 4, 2, 0, 4, 0, 0, 4, 2, 0}));
    const std::vector<float> n = Floats(l.normals);
    ASSERT_EQ(n.size(), 15u);
    // Floats 12 to 14 are the normal of vertex 4 and floats 6 to 8 that of point 2. They must be
    // equal, or the shading would break along the seam.
    EXPECT_EQ(std::vector<float>(n.begin() + 12, n.end()), std::vector<float>(n.begin() + 6, n.begin() + 9));
    ASSERT_EQ(l.groups.size(), 1u);
    EXPECT_EQ(Indices(l.groups[0].index, 2), (std::vector<std::uint32_t>{0, 1, 2, 0, 4, 3}));
    // Vertices 0 to 3 keep the map's coordinates, and the seam's 0.5, 0.25 stands only at vertex
    // 4.
    EXPECT_EQ(Floats(l.groups[0].uv), (std::vector<float>{0, 1, 0, 0, 1, 0, 1, 1, 0.5f, 0.25f}));
    ASSERT_EQ(r->surfaces.size(), 1u);
    // This is the clip's own number, not its position in the list: clip 1 is found in clips[0]
    // through its index field.
    EXPECT_EQ(r->surfaces[0].clip, 1);
    ASSERT_EQ(r->clips.size(), 1u);
    EXPECT_EQ(r->clips[0].index, 1);
    EXPECT_EQ(r->clips[0].fileName, Vexa::Mstr("C:\\work\\tex\\quad.png"));
}

TEST(LoadLWO, PointOnTwoSeamsIsSplitTwice)
{
    lwowriter::Model m = SeamQuad();
    // This entry is added second but concerns polygon 0. Splits are numbered as the polygons are
    // walked, so it becomes vertex 4 and the earlier entry for polygon 1 becomes vertex 5.
    m.layers[0].seams[0].entries.push_back({2, 0, 0.75f, 0.125f});
    const auto r = Load(m);
    const Vexa::LoadLWOReturn::LAYER& l = r->layers[0];
    EXPECT_EQ(l.vertexCount, 6);
    EXPECT_EQ(Indices(l.groups[0].index, 2), (std::vector<std::uint32_t>{0, 1, 4, 0, 5, 3}));
    const std::vector<float> uv = Floats(l.groups[0].uv);
    ASSERT_EQ(uv.size(), 12u);
    EXPECT_EQ(uv[8], 0.75f);
    EXPECT_EQ(uv[9], 0.125f);
    EXPECT_EQ(uv[10], 0.5f);
    EXPECT_EQ(uv[11], 0.25f);
    // Point 2 itself is used by no polygon any more: its entry stays as first set, never drawn.
}

// A point without a map value takes the coordinate last used in the walk over the polygons, and a
// later visit overwrites an earlier one. Point 0 is first given 0, 0 and ends with 1, 0, because
// polygon 1 comes to it after point 2.
TEST(LoadLWO, PointWithoutMapValuesKeepsTheLastCoordinate)
{
    lwowriter::Model m = lwowriter::MakeTexturedQuad(1, 1, "q.png");
    m.layers[0].uvMaps[0].values.erase(0);
    m.layers[0].uvMaps[0].values.erase(3);
    const auto r = Load(m);
    // Walk: 0 (none yet: 0, 0), 1 (0, 0), 2 (1, 0), 0 (keeps 1, 0), 2, 3 (keeps 1, 0).
    EXPECT_EQ(Floats(r->layers[0].groups[0].uv), (std::vector<float>{1, 0, 0, 0, 1, 0, 1, 0}));
}

TEST(LoadLWO, TwoSurfacesTwoTagChunks)
{
    lwowriter::Model m = lwowriter::MakeTexturedQuad(1, 1, "q.png");
    // Tags are numbered through all tag chunks: "a" is 0, "b" is 1 and "c" is 2.
    m.tagChunks = {{"a"}, {"b", "c"}};
    m.surfaces = {lwowriter::Surface{"c", {0.5f, 0.25f, 1}, 0.75f, -1, ""},
                  lwowriter::Surface{"b", {1, 1, 1}, 0, 1, "UV"}};
    lwowriter::Layer& l = m.layers[0];
    l.polygons = {{0, 1, 2}, {0, 2, 3}, {3, 2, 1}};
    // Each pair is polygon, then tag. Polygon 0 carries tag 2, "c", which is surface 0; polygon 1
    // carries tag 1, "b", which is surface 1.
    l.surfaceTags = {{0, 2}, {1, 1}, {2, 0}};
    const auto r = Load(m);
    // There is one group for each tag, in tag order. Groups 0 and 2 both end at surface 0 and
    // still stay separate.
    ASSERT_EQ(r->layers[0].groups.size(), 3u);
    const auto& g = r->layers[0].groups;
    // Tag 0 "a" names no surface: the first one. Tag 1 "b" and tag 2 "c" by name.
    EXPECT_EQ(g[0].surface, 0);
    EXPECT_EQ(Indices(g[0].index, 2), (std::vector<std::uint32_t>{3, 2, 1}));
    EXPECT_FALSE(g[0].uv);
    EXPECT_EQ(g[1].surface, 1);
    EXPECT_EQ(Indices(g[1].index, 2), (std::vector<std::uint32_t>{0, 2, 3}));
    // Eight floats are four vertices of two: the uv buffer covers the whole layer, although this
    // group draws only three of them.
    EXPECT_EQ(Floats(g[1].uv).size(), 8u);
    EXPECT_EQ(g[2].surface, 0);
    EXPECT_EQ(Indices(g[2].index, 2), (std::vector<std::uint32_t>{0, 1, 2}));
    ASSERT_EQ(r->surfaces.size(), 2u);
    EXPECT_EQ(r->surfaces[0].clip, -1);
    EXPECT_FLOAT_EQ(r->surfaces[0].transparency, 0.75f);
    EXPECT_FLOAT_EQ(r->surfaces[0].green, 0.25f);
    EXPECT_EQ(r->surfaces[1].clip, 1);
}

// A strip of triangles (i, i + 1, i + 2) over count points; seams splits of the last triangle's first
// point add vertices beyond count.
lwowriter::Model ManyPoints(std::uint32_t count, int seams)
{
    lwowriter::Model m = lwowriter::MakeTexturedQuad(1, 1, "q.png");
    // Only the geometry is emptied; the quad's tags, surface and clip stay, so the new polygons
    // can use tag 0.
    lwowriter::Layer& l = m.layers[0];
    l.points.clear();
    l.polygons.clear();
    l.surfaceTags.clear();
    l.uvMaps[0].values.clear();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // The position encodes the point's number, with y * 256 + x giving it back: point 300 lies
        // at (44, 1, 6). A wrong index therefore shows up as a wrong position.
        l.points.push_back(
            {static_cast<float>(i % 256), static_cast<float>(i / 256), static_cast<float>(i % 7)});
        l.uvMaps[0].values[i] = {0.5f, 0.5f};
    }
    // The step of 3 means that no two triangles share a point. Up to two points at the end stay
    // unused: 65536 points give 21845 triangles, and point 65535 is in none.
    for (std::uint32_t i = 0; i + 2 < count; i += 3)
    {
        // The size is read before the polygon is added, so it is the number of the polygon pushed
        // next. In the opposite order each tag would point one polygon too far.
        l.surfaceTags.push_back({static_cast<std::uint32_t>(l.polygons.size()), 0});
        l.polygons.push_back({i, i + 1, i + 2});
    }
    for (int s = 0; s < seams; ++s)
        l.seams.push_back({"UV", {}});
    // Any positive number of seams ends as one seam map with two entries, for the first two points
    // of the last triangle, and so adds two vertices. At least one triangle is needed, hence a
    // count of 3 or more.
    if (seams > 0)
    {
        const std::uint32_t last = static_cast<std::uint32_t>(l.polygons.size() - 1);
        l.seams[0].entries.push_back({l.polygons.back()[0], last, 1, 1});
        l.seams[0].entries.push_back({l.polygons.back()[1], last, 1, 1});
        l.seams.resize(1);
    }
    return m;
}

// The index size follows from the final vertex count, splits included. 65535 vertices still fit
// two bytes, with 65534 as the highest index, and 65536 need four. The point count alone does not
// decide: 65534 points and two splits make 65536 vertices.
TEST(LoadLWO, IndexSizeByVertexCount)
{
    struct Case
    {
        std::uint32_t points;
        int seams;
        int vertices;
        int indexSize;
    };
    for (const Case c : {Case{65535, 0, 65535, 2}, Case{65536, 0, 65536, 4}, Case{65533, 1, 65535, 2},
                         Case{65534, 1, 65536, 4}})
    {
        SCOPED_TRACE(c.points);
        const auto r = Load(ManyPoints(c.points, c.seams));
        const Vexa::LoadLWOReturn::LAYER& l = r->layers[0];
        EXPECT_EQ(l.vertexCount, c.vertices);
        EXPECT_EQ(l.indexSize, c.indexSize);
        const std::vector<std::uint32_t> idx = Indices(l.groups[0].index, c.indexSize);
        ASSERT_FALSE(idx.empty());
        const std::uint32_t triangles = c.points / 3;
        ASSERT_EQ(idx.size(), 3u * triangles);
        // The last triangle reads its points through their long indices.
        const std::uint32_t first = 3 * (triangles - 1);
        // Split vertices are numbered after all the points. With 65534 points the last triangle
        // starts at 65529 and reads 65534, 65535, 65531; its third point has no seam entry and
        // keeps its own number.
        if (c.seams == 0)
            EXPECT_EQ(std::vector<std::uint32_t>(idx.end() - 3, idx.end()),
                      (std::vector<std::uint32_t>{first, first + 1, first + 2}));
        else
            EXPECT_EQ(std::vector<std::uint32_t>(idx.end() - 3, idx.end()),
                      (std::vector<std::uint32_t>{c.points, c.points + 1, first + 2}));
        const std::vector<float> p = Floats(l.points);
        EXPECT_EQ(p[3 * (first + 2)], static_cast<float>((first + 2) % 256));
        EXPECT_EQ(p[3 * (first + 2) + 1], static_cast<float>((first + 2) / 256));
    }
}

TEST(LoadLWO, PolygonsAreFanSplitAndShortOnesSkipped)
{
    lwowriter::Model m = lwowriter::MakeCube(1);
    lwowriter::Layer& l = m.layers[0];
    l.points = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0.5f, -1, 0}, {9, 9, 9}};
    // A polygon of n points gives n - 2 triangles around its first point, so the five-point one
    // gives three. Those with two, one and no points draw nothing, but they keep their polygon
    // numbers, which is why the tags below run from 0 to 3.
    l.polygons = {{0, 1}, {0, 1, 2, 3, 4}, {5}, {}};
    l.surfaceTags = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const auto r = Load(m);
    EXPECT_EQ(Indices(r->layers[0].groups[0].index, 2),
              (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
    // Point 5 is in no drawn polygon: normal 0 rather than a division by zero.
    const std::vector<float> n = Floats(r->layers[0].normals);
    // Floats 15 to 17 are the normal of vertex 5, the last of the six points.
    EXPECT_EQ(std::vector<float>(n.begin() + 15, n.end()), (std::vector<float>{0, 0, 0}));
    for (float v : n)
        EXPECT_FALSE(std::isnan(v));
}

TEST(LoadLWO, HeaderOnlyAndEmptyLayers)
{
    const auto r = LoadBytes(lwowriter::Header(4));
    EXPECT_TRUE(r->layers.empty());
    EXPECT_TRUE(r->surfaces.empty());
    EXPECT_TRUE(r->clips.empty());

    lwowriter::Model m;
    m.layers.push_back({});
    const auto e = Load(m);
    ASSERT_EQ(e->layers.size(), 1u);
    // An empty layer has null buffers, not empty ones. Floats would hide the difference, so the
    // pointers are tested directly.
    EXPECT_FALSE(e->layers[0].points);
    EXPECT_FALSE(e->layers[0].normals);
    EXPECT_EQ(e->layers[0].vertexCount, 0);
    EXPECT_TRUE(e->layers[0].groups.empty());
}

TEST(LoadLWO, SurfaceWithoutSubChunksIsDroppedAndClipsKeepTheirNames)
{
    std::string body;
    std::string surf;
    AppendS0(surf, "empty");
    // A surface chunk starts with its name and its source name. Nothing follows them here, so this
    // surface is left out of the result and "kept" becomes surface 0.
    AppendS0(surf, "");
    AppendChunk(body, "SURF", surf);
    body += lwowriter::SurfaceChunk(lwowriter::Surface{"kept", {0.1f, 0.2f, 0.3f}, 0.5f, 7, "UV"});
    std::string clip;
    // The clip holds its number and no image sub-chunk, so it is still listed, with an empty file
    // name. The unknown chunk after it is skipped without an error.
    AppendU4(clip, 7);
    AppendChunk(body, "CLIP", clip);
    AppendChunk(body, "ZZZZ", "ab");
    const auto r = LoadBytes(lwowriter::Header(0) + body);
    ASSERT_EQ(r->surfaces.size(), 1u);
    EXPECT_EQ(r->surfaces[0].clip, 7);
    EXPECT_FLOAT_EQ(r->surfaces[0].blue, 0.3f);
    EXPECT_FLOAT_EQ(r->surfaces[0].transparency, 0.5f);
    ASSERT_EQ(r->clips.size(), 1u);
    EXPECT_EQ(r->clips[0].index, 7);
    EXPECT_TRUE(r->clips[0].fileName.empty());
}

TEST(LoadLWO, ImageBlockOnAnotherChannelLeavesTheSurfaceUntextured)
{
    // Nested chunks are built from the inside out, because each length is written from the
    // finished contents. The block refers to image 3, but on the DIFF channel, so the surface's
    // clip stays -1 and does not become 3.
    std::string imap;
    AppendS0(imap, "\x80");
    AppendSubChunk(imap, "CHAN", "DIFF");
    std::string blok;
    AppendSubChunk(blok, "IMAP", imap);
    std::string imag;
    AppendVX(imag, 3);
    AppendSubChunk(blok, "IMAG", imag);
    std::string surf;
    AppendS0(surf, "s");
    AppendS0(surf, "");
    AppendSubChunk(surf, "BLOK", blok);
    std::string body;
    AppendChunk(body, "SURF", surf);
    const auto r = LoadBytes(lwowriter::Header(0) + body);
    ASSERT_EQ(r->surfaces.size(), 1u);
    EXPECT_EQ(r->surfaces[0].clip, -1);
}

TEST(LoadLWO, ChunkLengthsAreCutAtTheirContainer)
{
    // A PNTS chunk claiming more than the file holds reads the whole points that are there.
    std::string bytes = lwowriter::Write(lwowriter::MakeCube(1));
    std::string pnts = "PNTS";
    // The length is written by hand, since AppendChunk would write the true one.
    AppendU4(pnts, 0x7FFFFFF0);
    std::string layr;
    // A second layer takes the overlong chunk, which must stand last because it claims the whole
    // rest of the file. The layer's data are number, flags, three pivot floats and a name.
    AppendU2(layr, 1);
    AppendU2(layr, 0);
    for (int i = 0; i < 3; ++i)
        AppendF4(layr, 0);
    AppendS0(layr, "");
    AppendChunk(bytes, "LAYR", layr);
    bytes += pnts;
    // Seven floats are two whole points and one float left over, which is dropped.
    for (int i = 0; i < 7; ++i)
        AppendF4(bytes, static_cast<float>(i));
    const auto r = LoadBytes(bytes);
    ASSERT_EQ(r->layers.size(), 2u);
    EXPECT_EQ(Floats(r->layers[1].points), (std::vector<float>{0, 1, 2, 3, 4, 5}));

    // A colour sub-chunk claiming more than its surface holds is cut at the surface's end.
    std::string surf;
    AppendS0(surf, "s");
    AppendS0(surf, "");
    // The sub-chunk claims 65535 bytes, but the surface ends after twelve. That is enough for
    // three floats, so the colour is read; with only four bytes, as in the table below, the loader
    // throws.
    surf += "COLR";
    AppendU2(surf, 0xFFFF);
    for (float v : {0.25f, 0.5f, 0.75f})
        AppendF4(surf, v);
    std::string body;
    AppendChunk(body, "SURF", surf);
    const auto s = LoadBytes(lwowriter::Header(0) + body);
    ASSERT_EQ(s->surfaces.size(), 1u);
    EXPECT_FLOAT_EQ(s->surfaces[0].blue, 0.75f);
}

// One damaged file: the name appears in a failure's trace, and the function builds the bytes only
// when the test asks for them.
struct Damage
{
    const char* name;
    std::function<std::string()> bytes;
};

std::string Raw(const std::string& chunks)
{
    return lwowriter::Header(0) + chunks;
}

std::string Chunk(const char* tag, const std::string& data)
{
    std::string out;
    AppendChunk(out, tag, data);
    return out;
}

// Keeps the first 26 bytes of an empty layer: 8 for tag and length, then 2 + 2 + 12 for number,
// flags and pivot and 2 for the padded empty name. Whatever the writer puts after the layer chunk
// is cut off.
std::string Layr()
{
    return lwowriter::LayerChunks(lwowriter::Layer{}).substr(0, 8 + 18);
}

// The change is made before writing, so the chunks themselves are well formed and only the numbers
// that refer to other data are wrong.
std::string CubeWith(const std::function<void(lwowriter::Model&)>& change)
{
    lwowriter::Model m = lwowriter::MakeCube(1);
    change(m);
    return lwowriter::Write(m);
}

// The entries either break the chunk structure or keep it whole and break a reference. Strings
// with zero bytes inside are given an explicit length, as they would otherwise end at the first
// zero.
const Damage DAMAGES[] = {
    {"empty file", [] { return std::string(); }},
    {"header cut short", [] { return lwowriter::Header(0).substr(0, 11); }},
    {"points before the first layer", [] { return Raw(Chunk("PNTS", std::string(12, '\0'))); }},
    {"bounding box before the first layer", [] { return Raw(Chunk("BBOX", std::string(24, '\0'))); }},
    {"polygons before the first layer", [] { return Raw(Chunk("POLS", "FACE")); }},
    {"tags before the first layer", [] { return Raw(Chunk("PTAG", "SURF")); }},
    {"vertex map before the first layer", [] { return Raw(Chunk("VMAP", std::string("TXUV\0\2\0\0", 8))); }},
    {"seam map before the first layer", [] { return Raw(Chunk("VMAD", std::string("TXUV\0\2\0\0", 8))); }},
    {"layer chunk cut short", [] { return Raw(Chunk("LAYR", "ab")); }},
    {"bounding box cut short", [] { return Raw(Layr() + Chunk("BBOX", std::string(20, '\0'))); }},
    {"polygon runs past its chunk",
     []
     {
         std::string pols = "FACE";
         // The polygon announces three points, and only two follow before the chunk ends.
         AppendU2(pols, 3);
         AppendVX(pols, 0);
         AppendVX(pols, 1);
         return Raw(Layr() + Chunk("POLS", pols));
     }},
    {"tag pair cut short", [] { return Raw(Layr() + Chunk("PTAG", std::string("SURF\0\0", 6))); }},
    {"map entry cut short",
     []
     {
         std::string vmap = "TXUV";
         // Dimension 2 asks for two floats after the point number, and only one is there.
         AppendU2(vmap, 2);
         AppendS0(vmap, "UV");
         AppendVX(vmap, 0);
         AppendF4(vmap, 1);
         return Raw(Layr() + Chunk("VMAP", vmap));
     }},
    {"clip without its index", [] { return Raw(Chunk("CLIP", "ab")); }},
    {"colour sub-chunk cut short",
     []
     {
         std::string surf;
         AppendS0(surf, "s");
         AppendS0(surf, "");
         AppendSubChunk(surf, "COLR", std::string(4, '\0'));
         return Raw(Chunk("SURF", surf));
     }},
    {"polygon point beyond the points",
     [] { return CubeWith([](lwowriter::Model& m) { m.layers[0].polygons[3][1] = 8; }); }},
    {"tagged polygon beyond the polygons",
     [] {
         return CubeWith([](lwowriter::Model& m) { m.layers[0].surfaceTags.push_back({12, 0}); });
     }},
    {"tag number beyond the tags",
     [] { return CubeWith([](lwowriter::Model& m) { m.layers[0].surfaceTags[5].second = 1; }); }},
    {"surface tags without polygons",
     [] { return CubeWith([](lwowriter::Model& m) { m.layers[0].polygons.clear(); }); }},
    {"polygon tagged twice",
     [] {
         // The cube already tags polygon 3, so this is a second pair for it, with the same tag.
         return CubeWith([](lwowriter::Model& m) { m.layers[0].surfaceTags.push_back({3, 0}); });
     }},
    {"tagged model without surfaces",
     [] { return CubeWith([](lwowriter::Model& m) { m.surfaces.clear(); }); }},
    {"texture map of dimension 1",
     []
     {
         lwowriter::Model m = lwowriter::MakeTexturedQuad(1, 1, "q.png");
         // The quad's own map is removed and one of the same name is appended. Its single entry is
         // complete for dimension 1, so what is refused is the dimension and not a short entry.
         m.layers[0].uvMaps.clear();
         std::string bytes = lwowriter::Write(m);
         std::string vmap = "TXUV";
         AppendU2(vmap, 1);
         AppendS0(vmap, "UV");
         AppendVX(vmap, 0);
         AppendF4(vmap, 1);
         return bytes + Chunk("VMAP", vmap);
     }},
};

TEST(LoadLWO, DamagedFilesThrow)
{
    for (const Damage& d : DAMAGES)
    {
        SCOPED_TRACE(d.name);
        // The bytes are built outside EXPECT_THROW, so an exception from the writer cannot pass
        // for one from the loader, but after the trace, so that a failure there still names its
        // entry.
        const std::string bytes = d.bytes();
        EXPECT_THROW(LoadBytes(bytes), Vexa::CException);
    }
}

} // namespace
