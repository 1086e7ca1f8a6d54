/*
 * Converts an LWO2 document into the packed arrays the drawing uses. LoadLWO reads the file into
 * an LWO2DATA, and BuildLWOModel runs a CBuilder over it, which copies clips and surfaces and then
 * builds each layer. A layer's polygons are checked and grouped by surface tag first, and the
 * later steps index without further checks because of that. Points are then duplicated where
 * texture seams need it, polygons are cut into triangles, and the arrays are packed last, once the
 * vertex count is final. Broken references found on the way end the load with an exception.
 */
#include "vexa/Graphic/LoadLWO.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/LoadLWO2Model.h"

#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

namespace Vexa
{

namespace
{

const char* const SOURCE = ".\\Graphic\\LoadLWO";

using VECTOR = LWO2DATA::VECTOR;
// The point and normal arrays are copied out as raw bytes, so padding in VECTOR would corrupt
// them.
static_assert(sizeof(VECTOR) == 12, "points are packed 12 bytes each");

// Holds the document by reference, so the document must outlive the builder.
class CBuilder
{
public:
    CBuilder(const LWO2DATA& doc, const mstring& name)
        : m_Doc(doc), m_What(Mstr("LWOファイルが壊れています ") + name)
    {
    }

    // The line number reported is the one of this throw, whichever check failed, so the detail
    // text is what tells failures apart. It goes through FromASCII and should stay plain ASCII.
    [[noreturn]] void Fail(const char* detail) const
    {
        throw CException(
            SOURCE, m_What + String::FromASCII(" (") + String::FromASCII(detail) + String::FromASCII(")"),
            __LINE__);
    }

    boost::shared_ptr<LoadLWOReturn> Build()
    {
        auto result = boost::shared_ptr<LoadLWOReturn>(new LoadLWOReturn());
        for (const LWO2DATA::CLIP& c : m_Doc.clips)
            result->clips.push_back(MODELDATA::CLIP{static_cast<int>(c.index), c.fileName});
        // Surfaces keep their order and none is left out, because the groups refer to them by
        // position in this list.
        for (const LWO2DATA::SURFACE& s : m_Doc.surfaces)
        {
            MODELDATA::SURFACE out;
            out.red = s.color.x;
            out.green = s.color.y;
            out.blue = s.color.z;
            out.transparency = s.transparency;
            const LWO2DATA::BLOCK* block = ColourImage(s);
            // The clip is -1 both when there is no colour image and when the image block names no
            // clip.
            out.clip = block ? block->clip : -1;
            result->surfaces.push_back(out);
        }
        for (const LWO2DATA::LAYER& layer : m_Doc.layers)
            result->layers.push_back(BuildLayer(layer));
        return result;
    }

private:
    // The surface's first image map on the colour channel.
    static const LWO2DATA::BLOCK* ColourImage(const LWO2DATA::SURFACE& s)
    {
        for (const LWO2DATA::BLOCK& b : s.blocks)
            if (b.imageMap && b.channel == LWO2DATA::CHANNEL_COLR)
                return &b;
        return nullptr;
    }

    static VECTOR Sub(const VECTOR& a, const VECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    static VECTOR Cross(const VECTOR& a, const VECTOR& b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }

    // Per point: the face normals of its tagged polygons averaged, normalised and negated (LightWave's
    // polygons face the other way from the device's). Points of no polygon get (0, 0, 0).
    std::vector<VECTOR> Normals(const LWO2DATA::LAYER& layer, const LWO2DATA::POLYGONS* faces,
                                const std::vector<std::uint32_t>& tagged)
    {
        // Each tagged polygon must have at least 3 points, all within the point list; BuildLayer
        // checks this before the call. faces may be null only when tagged is empty.
        std::vector<VECTOR> sum(layer.points.size());
        std::vector<int> count(layer.points.size(), 0);
        for (const std::uint32_t polygon : tagged)
        {
            const std::uint32_t* p = faces->Points(polygon);
            const std::size_t n = faces->Size(polygon);
            const VECTOR& p0 = layer.points[p[0]];
            // Uses the two edges at the first point, so the other corners do not count. For p0 (0,
            // 0, 0), p1 (1, 0, 0) and a last point (0, 1, 0) the result is (0, 0, -1), which the
            // negation below turns into (0, 0, 1). The length is kept, so larger faces weigh more
            // in the average.
            const VECTOR face = Cross(Sub(layer.points[p[1]], p0), Sub(p0, layer.points[p[n - 1]]));
            for (std::size_t k = 0; k < n; ++k)
            {
                const std::uint32_t i = p[k];
                sum[i] = {sum[i].x + face.x, sum[i].y + face.y, sum[i].z + face.z};
                ++count[i];
            }
        }
        for (std::size_t i = 0; i < sum.size(); ++i)
        {
            if (count[i] == 0)
            {
                sum[i] = VECTOR{};
                continue;
            }
            const float n = static_cast<float>(count[i]);
            VECTOR v{sum[i].x / n, sum[i].y / n, sum[i].z / n};
            const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            // Faces that cancel out, or that have no area, leave a zero length; such a point gets
            // a zero normal instead of a division by zero.
            sum[i] = length > 0 ? VECTOR{-v.x / length, -v.y / length, -v.z / length} : VECTOR{};
        }
        return sum;
    }

    // Serves both the point maps and the seam maps. The first texture map of that name wins, and
    // null means the surface named none or the layer has none.
    template <typename Map> const Map* FindMap(const std::vector<Map>& maps, const mstring& name) const
    {
        if (name.empty())
            return nullptr;
        for (const Map& m : maps)
            if (m.kind == LWO2DATA::MAP_TXUV && m.name == name)
            {
                // BuildLayer reads two floats from every entry it looks up, so a narrower map
                // would make it read into the next entry or past the end.
                if (m.dimension < 2)
                    Fail("texture map with fewer than two values a point");
                return &m;
            }
        return nullptr;
    }

    // With no bytes, out is left untouched, so an empty array reaches the caller as a null
    // pointer, as for the coordinates of an untextured group.
    static void Pack(boost::shared_ptr<LoadLWOReturn::ByteArray>& out, const void* data, std::size_t bytes)
    {
        if (bytes == 0)
            return;
        out.reset(new LoadLWOReturn::ByteArray(bytes));
        std::memcpy(out->data(), data, bytes);
    }

    LoadLWOReturn::LAYER BuildLayer(const LWO2DATA::LAYER& layer)
    {
        // Only the first face list is used, and the polygon numbers in the tags count within it.
        const LWO2DATA::POLYGONS* faces = nullptr;
        for (const LWO2DATA::POLYGONS& list : layer.polygons)
            if (list.kind == LWO2DATA::POLYGON_FACE)
            {
                faces = &list;
                break;
            }

        // Groups by tag number, polygons in the order met; polygons of fewer than 3 points are left out.
        std::map<std::uint32_t, std::vector<std::uint32_t>> groups;
        std::vector<std::uint32_t> tagged;
        // A polygon has one surface: one tagged twice is refused, which also keeps a small file from
        // repeating a large polygon into a huge index list.
        std::vector<char> hasTag(faces ? faces->Count() : 0, 0);
        for (const LWO2DATA::POLYGONTAGS& list : layer.polygonTags)
        {
            if (list.kind != LWO2DATA::TAG_SURF)
                continue;
            if (!faces)
                Fail("surface tags without polygons");
            for (const auto& [polygon, tag] : list.tags)
            {
                // This check must come before Points and Size, which index the list unchecked.
                if (polygon >= faces->Count())
                    Fail("tagged polygon beyond the polygon list");
                if (tag >= m_Doc.tags.size())
                    Fail("tag number beyond the tag list");
                if (hasTag[polygon])
                    Fail("polygon tagged with two surfaces");
                hasTag[polygon] = 1;
                const std::uint32_t* p = faces->Points(polygon);
                const std::size_t n = faces->Size(polygon);
                // Points are checked even for polygons that are skipped next, so a bad index in a
                // two-point polygon still fails the load.
                for (std::size_t k = 0; k < n; ++k)
                    if (p[k] >= layer.points.size())
                        Fail("polygon point beyond the point list");
                if (n < 3)
                    continue;
                // tagged keeps all drawn polygons in the order met for the normals, while groups
                // splits the same polygons by surface tag.
                tagged.push_back(polygon);
                groups[tag].push_back(polygon);
            }
        }
        // A tag whose name matches no surface falls back to surface 0 below, so at least one
        // surface must exist.
        if (!groups.empty() && m_Doc.surfaces.empty())
            Fail("tagged polygons without surfaces");

        // Both arrays start with one entry per file point and grow together at seams, so one index
        // serves both.
        std::vector<VECTOR> points = layer.points;
        std::vector<VECTOR> normals = Normals(layer, faces, tagged);
        LoadLWOReturn::LAYER out;
        std::vector<std::vector<std::uint32_t>> indices;
        std::vector<std::vector<float>> uvs;
        std::vector<std::uint32_t> mapped;
        // The map yields the groups in rising tag number, which fixes their order in the result.
        for (const auto& [tag, polygons] : groups)
        {
            LoadLWOReturn::PRIM prim;
            prim.surface = 0;
            for (std::size_t s = 0; s < m_Doc.surfaces.size(); ++s)
                if (m_Doc.surfaces[s].name == m_Doc.tags[tag])
                {
                    prim.surface = static_cast<int>(s);
                    break;
                }
            const LWO2DATA::SURFACE& surface = m_Doc.surfaces[static_cast<std::size_t>(prim.surface)];
            const LWO2DATA::BLOCK* image = ColourImage(surface);
            const bool textured = image && image->clip >= 0;
            const LWO2DATA::VMAP* uvMap = textured ? FindMap(layer.vmaps, image->uvMap) : nullptr;
            const LWO2DATA::VMAD* seamMap = textured ? FindMap(layer.vmads, image->uvMap) : nullptr;
            // (point, polygon) to the first seam entry of the pair.
            std::unordered_map<std::uint64_t, const float*> seams;
            if (seamMap)
            {
                seams.reserve(seamMap->entries.size());
                for (std::size_t e = 0; e < seamMap->entries.size(); ++e)
                {
                    const LWO2DATA::VMAD::ENTRY& entry = seamMap->entries[e];
                    // The point goes in the upper 32 bits and the polygon in the lower: point 5 of
                    // polygon 3 has the key 0x0000000500000003. emplace ignores a repeated key,
                    // and the stored pointers stay valid because the document is not changed.
                    seams.emplace((std::uint64_t(entry.point) << 32) | entry.polygon,
                                  seamMap->values.data() + e * std::size_t(seamMap->dimension));
                }
            }

            // The UV map's values by point index, for a lookup per walked point.
            std::vector<const float*> uvOf;
            if (uvMap)
            {
                uvOf.assign(layer.points.size(), nullptr);
                // A later entry overwrites an earlier one for the same point. Entries for points
                // outside the layer are skipped, not refused.
                for (std::size_t e = 0; e < uvMap->points.size(); ++e)
                    if (uvMap->points[e] < uvOf.size())
                        uvOf[uvMap->points[e]] = uvMap->values.data() + e * std::size_t(uvMap->dimension);
            }

            std::vector<std::uint32_t> index;
            std::vector<float> uv;
            float u = 0, v = 0; // a point without map values keeps the coordinate taken last
            for (const std::uint32_t polygon : polygons)
            {
                mapped.clear();
                const std::uint32_t* p = faces->Points(polygon);
                for (std::size_t k = 0; k < faces->Size(polygon); ++k)
                {
                    std::uint32_t m = p[k];
                    if (textured)
                    {
                        // uvOf is empty when no map was found, so the range test also covers that
                        // case. A seam entry counts only for a point that has a value in the plain
                        // map too.
                        const float* values = m < uvOf.size() ? uvOf[m] : nullptr;
                        if (values)
                        {
                            const auto seam = seams.find((std::uint64_t(m) << 32) | polygon);
                            if (seam != seams.end())
                            {
                                u = seam->second[0];
                                v = seam->second[1];
                                // The corner gets a vertex of its own, so other polygons at this
                                // point keep their coordinate. In a layer of 100 points the first
                                // seam corner becomes vertex 100, and its normal is copied so the
                                // seam does not show in the shading.
                                points.push_back(points[m]);
                                normals.push_back(normals[m]);
                                m = static_cast<std::uint32_t>(points.size() - 1);
                            }
                            else
                            {
                                u = values[0];
                                v = values[1];
                            }
                        }
                        // Coordinates are stored by vertex number, so vertex 7 needs 16 floats and
                        // uses the last two. The array ends at the highest vertex this group uses
                        // and may be shorter than the layer's vertex list; vertices of other
                        // groups in between hold 0.
                        if (uv.size() < 2 * (std::size_t(m) + 1))
                            uv.resize(2 * (std::size_t(m) + 1), 0.0f);
                        uv[2 * std::size_t(m)] = u;
                        uv[2 * std::size_t(m) + 1] = v;
                    }
                    mapped.push_back(m);
                }
                // A fan of triangles from the first point; a triangle stays as it is.
                for (std::size_t i = 1; i + 1 < mapped.size(); ++i)
                {
                    // For corners 4, 7, 9, 2 this writes 4, 7, 9 and then 4, 9, 2. The winding of
                    // the polygon is kept.
                    index.push_back(mapped[0]);
                    index.push_back(mapped[i]);
                    index.push_back(mapped[i + 1]);
                }
            }
            // indices, uvs and out.groups grow by one entry each per group, so the same g finds
            // all three below.
            indices.push_back(std::move(index));
            uvs.push_back(textured ? std::move(uv) : std::vector<float>());
            out.groups.push_back(prim);
        }

        out.vertexCount = static_cast<int>(points.size());
        // The width can be chosen only now, because any group may have added vertices. With 65535
        // vertices the highest index is 65534 and still fits two bytes; one more vertex moves
        // every group of the layer to four.
        out.indexSize = points.size() <= 0xFFFF ? 2 : 4;
        Pack(out.points, points.data(), points.size() * sizeof(VECTOR));
        Pack(out.normals, normals.data(), normals.size() * sizeof(VECTOR));
        for (std::size_t g = 0; g < out.groups.size(); ++g)
        {
            if (out.indexSize == 2)
            {
                // Nothing is cut off here, as each index is below the vertex count tested above.
                std::vector<std::uint16_t> narrow(indices[g].begin(), indices[g].end());
                Pack(out.groups[g].index, narrow.data(), narrow.size() * 2);
            }
            else
                Pack(out.groups[g].index, indices[g].data(), indices[g].size() * 4);
            Pack(out.groups[g].uv, uvs[g].data(), uvs[g].size() * sizeof(float));
        }
        return out;
    }

    const LWO2DATA& m_Doc;
    mstring m_What;
};

} // namespace

// name is used only in the text of an exception.
boost::shared_ptr<LoadLWOReturn> BuildLWOModel(const LWO2DATA& document, const mstring& name)
{
    return CBuilder(document, name).Build();
}

// The second parameter is unused. An exception from reading or building passes through to the
// caller, so no half-built model is returned.
boost::shared_ptr<StorageFunction::IReturnParam>
LoadLWO(const mstring& fileName, const boost::shared_ptr<StorageFunction::IFunctionParam>&)
{
    LWO2DATA document;
    LoadLWO2Model(document, fileName);
    return BuildLWOModel(document, fileName);
}

} // namespace Vexa
