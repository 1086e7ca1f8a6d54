/*
 * Builds a textured sphere as a Model that Write can store. Points come first, pole, rings, pole,
 * each with its shared texture coordinate; triangles are then added column by column, since they
 * refer to points by index. A point has one coordinate in the UV map, so polygons that need
 * another one there get an entry in the seam instead. The map and the seam are filled in locals
 * and copied into the layer at the end.
 */
#include "tools/lwowriter/LwoSphere.h"

#include <cmath>

namespace lwowriter
{

namespace
{

Vec3 Sub(const Vec3& a, const Vec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

} // namespace

// Needs at least 2 stacks, so that there is a ring between the poles, and at least 3 slices to
// enclose a volume. With 8 slices and 4 stacks it makes 1 + 3 x 8 + 1 = 26 points and 48
// triangles.
Model MakeSphere(float radius, int slices, int stacks, const std::string& image)
{
    const double pi = 3.14159265358979323846;
    Model m;
    m.tagChunks = {{"ball"}};
    m.clips = {Clip{1, image}};
    // The 1 must equal the clip's index above, and "UV" the name of both the map and the seam
    // below.
    m.surfaces = {Surface{"ball", {1, 1, 1}, 0, 1, "UV"}};
    Layer layer;
    UVMap uv{"UV", {}};
    UVSeam seam{"UV", {}};

    const auto top = std::uint32_t{0};
    layer.points.push_back({0, radius, 0});
    uv.values[top] = {0, 1};
    for (int i = 1; i < stacks; ++i)
        for (int j = 0; j < slices; ++j)
        {
            const double theta = pi * i / stacks;
            const double phi = 2 * pi * j / slices;
            // The key is the index the next push_back will give this point, so the coordinate has
            // to be stored first.
            uv.values[static_cast<std::uint32_t>(layer.points.size())] = {
                static_cast<float>(j) / static_cast<float>(slices),
                1 - static_cast<float>(i) / static_cast<float>(stacks)};
            layer.points.push_back({static_cast<float>(radius * std::sin(theta) * std::cos(phi)),
                                    static_cast<float>(radius * std::cos(theta)),
                                    static_cast<float>(radius * std::sin(theta) * std::sin(phi))});
        }
    const auto bottom = static_cast<std::uint32_t>(layer.points.size());
    layer.points.push_back({0, -radius, 0});
    uv.values[bottom] = {0, 0};

    // Ring i (1 to stacks - 1), column j (wrapping); column slices is column 0 again at u = 1.
    const auto at = [slices](int i, int j)
    { return static_cast<std::uint32_t>(1 + (i - 1) * slices + j % slices); };
    // Wound clockwise seen from outside, LightWave's front faces.
    const auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        const Vec3& pa = layer.points[a];
        const Vec3 n = Cross(Sub(layer.points[b], pa), Sub(layer.points[c], pa));
        const Vec3 centre{(pa.x + layer.points[b].x + layer.points[c].x),
                          (pa.y + layer.points[b].y + layer.points[c].y),
                          (pa.z + layer.points[b].z + layer.points[c].z)};
        // The unscaled sum of the corners points outward because the sphere surrounds the origin,
        // and only the sign of the product matters. A negative one means the normal points inward,
        // so two corners are swapped.
        if (n.x * centre.x + n.y * centre.y + n.z * centre.z < 0)
            std::swap(b, c);
        const auto polygon = static_cast<std::uint32_t>(layer.polygons.size());
        layer.polygons.push_back({a, b, c});
        layer.surfaceTags.push_back({polygon, 0});
        return polygon;
    };
    for (int j = 0; j < slices; ++j)
    {
        const float um = (static_cast<float>(j) + 0.5f) / static_cast<float>(slices);
        // The last column meets column 0 again: its points there take u = 1 for these polygons.
        const auto wrap = [&](std::uint32_t polygon)
        {
            if (j + 1 != slices)
                return;
            // Column 0 holds the points 1, 1 + slices and so on. The bottom pole's index fits that
            // pattern too, so the poles are excluded by name.
            for (const std::uint32_t q : layer.polygons[polygon])
                if (q != top && q != bottom && (q - 1) % static_cast<std::uint32_t>(slices) == 0)
                    seam.entries.push_back({q, polygon, 1, uv.values[q].second});
        };
        // A pole is one point shared by all columns, so each of its triangles gets the middle of
        // its column as u: with 8 slices, 0.0625 for column 0 and 0.9375 for column 7.
        std::uint32_t p = add(top, at(1, j), at(1, j + 1));
        seam.entries.push_back({top, p, um, 1});
        wrap(p);
        // Each cell between two rings is split into two triangles along one diagonal; with 2
        // stacks there is a single ring and this loop does not run.
        for (int i = 1; i + 1 < stacks; ++i)
        {
            wrap(add(at(i, j), at(i + 1, j), at(i + 1, j + 1)));
            wrap(add(at(i, j), at(i + 1, j + 1), at(i, j + 1)));
        }
        p = add(bottom, at(stacks - 1, j + 1), at(stacks - 1, j));
        seam.entries.push_back({bottom, p, um, 0});
        wrap(p);
    }
    layer.uvMaps.push_back(uv);
    layer.seams.push_back(seam);
    m.layers.push_back(layer);
    return m;
}

} // namespace lwowriter
