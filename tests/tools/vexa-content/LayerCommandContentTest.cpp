// The numbered effects' demo files: each picture where its effect loads it, with the rectangles the
// effects cut from it holding the picture and nothing outside them, and the travelling model facing +z
// with its faces wound as the engine's own cube.

#include "tools/vexa-content/LayerCommandContent.h"

#include "tools/imagewriter/ImageWriter.h"
#include "tools/lwowriter/LwoWriter.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Graphic/LoadLWO.h"
#include "vexa/Graphic/LoadLWO2Model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace
{

std::map<std::string, std::string> FilesByPath()
{
    std::map<std::string, std::string> files;
    for (content::ContentFile& f : content::LayerCommandDemoFiles())
        files[f.path] = std::move(f.bytes);
    return files;
}

int AlphaAt(const imagewriter::Image& image, int x, int y)
{
    return image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3];
}

boost::shared_ptr<Vexa::LoadLWOReturn> LoadModel(const std::string& bytes)
{
    Vexa::LWO2DATA doc;
    Vexa::LoadLWO2ModelFromMemory(doc, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                  Vexa::Mstr("koma_hu.lwo"));
    return Vexa::BuildLWOModel(doc, Vexa::Mstr("koma_hu.lwo"));
}

struct Point
{
    float x, y, z;
};

std::vector<Point> Points(const Vexa::LoadLWOReturn::LAYER& layer)
{
    std::vector<Point> points(layer.points->size() / sizeof(Point));
    std::memcpy(points.data(), layer.points->data(), points.size() * sizeof(Point));
    return points;
}

std::vector<std::uint32_t> Indices(const Vexa::LoadLWOReturn::LAYER& layer,
                                   const Vexa::LoadLWOReturn::PRIM& group)
{
    std::vector<std::uint32_t> out;
    const auto& bytes = *group.index;
    for (std::size_t i = 0; i + layer.indexSize <= bytes.size();
         i += static_cast<std::size_t>(layer.indexSize))
    {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + i, static_cast<std::size_t>(layer.indexSize));
        out.push_back(v);
    }
    return out;
}

// +1 when the triangle's (b - a) x (c - a) points away from the origin, -1 when toward it.
int Winding(const Point& a, const Point& b, const Point& c)
{
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    return nx * (a.x + b.x + c.x) + ny * (a.y + b.y + c.y) + nz * (a.z + b.z + c.z) > 0 ? 1 : -1;
}

TEST(LayerCommandContent, EachEffectPictureHoldsItsRegionsAndNothingBeside)
{
    const auto files = FilesByPath();
    const std::map<std::string, std::pair<int, int>> sizes = {{"adv\\effect\\001\\parts01.png", {32, 32}},
                                                              {"adv\\effect\\002\\Parts01.png", {128, 8}},
                                                              {"adv\\effect\\004\\Parts01.png", {128, 8}},
                                                              {"adv\\effect\\006\\Parts01.png", {256, 64}}};
    std::map<std::string, imagewriter::Image> pictures;
    for (const auto& [path, size] : sizes)
    {
        ASSERT_EQ(files.count(path), 1u) << path;
        auto image = imagewriter::DecodePNG(files.at(path));
        ASSERT_TRUE(image) << path;
        EXPECT_EQ(image->width, size.first) << path;
        EXPECT_EQ(image->height, size.second) << path;
        pictures[path] = std::move(*image);
    }
    // The particle is opaque in the middle and clear at its corners.
    const imagewriter::Image& particle = pictures.at("adv\\effect\\001\\parts01.png");
    EXPECT_GT(AlphaAt(particle, 16, 16), 240);
    EXPECT_EQ(AlphaAt(particle, 0, 0), 0);
    // The streak's head (right) is brighter than its tail.
    const imagewriter::Image& streak = pictures.at("adv\\effect\\002\\Parts01.png");
    EXPECT_GT(AlphaAt(streak, 127, 4), AlphaAt(streak, 10, 4));

    // Each region is filled in its middle; the strip and icon pictures show nothing outside their regions.
    std::map<std::string, std::vector<content::Rect>> regionsOf;
    for (const content::EffectRegion& region : content::EffectPictureRegions())
    {
        ASSERT_EQ(pictures.count(region.picture), 1u) << region.picture;
        const imagewriter::Image& image = pictures.at(region.picture);
        const content::Rect& r = region.rect;
        ASSERT_LE(r.Right(), image.width) << region.name;
        ASSERT_LE(r.Bottom(), image.height) << region.name;
        EXPECT_GT(AlphaAt(image, r.x + r.w / 2, r.y + r.h / 2), 64) << region.name;
        regionsOf[region.picture].push_back(r);
    }
    EXPECT_EQ(regionsOf.at("adv\\effect\\004\\Parts01.png").front(), (content::Rect{0, 0, 124, 6}));
    EXPECT_EQ(regionsOf.at("adv\\effect\\006\\Parts01.png").size(), 2u);
    for (const char* path : {"adv\\effect\\004\\Parts01.png", "adv\\effect\\006\\Parts01.png"})
    {
        const imagewriter::Image& image = pictures.at(path);
        int outside = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                bool inside = false;
                for (const content::Rect& r : regionsOf.at(path))
                    inside = inside || (x >= r.x && x < r.Right() && y >= r.y && y < r.Bottom());
                if (!inside && AlphaAt(image, x, y) != 0)
                    ++outside;
            }
        EXPECT_EQ(outside, 0) << path;
    }
    // The strip's whole rectangle is opaque: the effect draws all of it.
    const imagewriter::Image& strip = pictures.at("adv\\effect\\004\\Parts01.png");
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{123, 0}, std::pair{0, 5}, std::pair{123, 5}})
        EXPECT_EQ(AlphaAt(strip, x, y), 255) << x << "," << y;
    EXPECT_EQ(files.at("adv\\effect\\005\\shadow.bmp").substr(0, 2), "BM");
}

TEST(LayerCommandContent, TheTravellingModelFacesAlongPlusZWoundAsTheEnginesCube)
{
    const auto files = FilesByPath();
    ASSERT_EQ(files.count("adv\\effect\\005\\koma_hu.lwo"), 1u);
    const auto model = LoadModel(files.at("adv\\effect\\005\\koma_hu.lwo"));
    ASSERT_EQ(model->layers.size(), 1u);
    const auto& layer = model->layers[0];
    const std::vector<Point> points = Points(layer);
    ASSERT_FALSE(points.empty());

    // Its point is the one vertex furthest along any horizontal direction, on the +z axis.
    float minZ = 0, maxZ = 0, maxX = 0;
    for (const Point& p : points)
    {
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
        maxX = std::max(maxX, std::abs(p.x));
    }
    EXPECT_FLOAT_EQ(maxZ, 150.0f);
    EXPECT_FLOAT_EQ(minZ, -150.0f);
    EXPECT_LT(maxX, maxZ);

    // The engine's cube sets the winding every face of a closed model keeps.
    const auto cube = LoadModel(lwowriter::Write(lwowriter::MakeCube(2)));
    const auto& cubeLayer = cube->layers[0];
    const std::vector<Point> cubePoints = Points(cubeLayer);
    const std::vector<std::uint32_t> cubeIndices = Indices(cubeLayer, cubeLayer.groups[0]);
    const int winding =
        Winding(cubePoints[cubeIndices[0]], cubePoints[cubeIndices[1]], cubePoints[cubeIndices[2]]);

    int triangles = 0, frontTriangles = 0;
    for (const auto& group : layer.groups)
    {
        const std::vector<std::uint32_t> indices = Indices(layer, group);
        ASSERT_EQ(indices.size() % 3, 0u);
        // The red surface against the wood.
        const bool front = model->surfaces[static_cast<std::size_t>(group.surface)].green < 0.5f;
        for (std::size_t i = 0; i < indices.size(); i += 3)
        {
            const Point &a = points[indices[i]], &b = points[indices[i + 1]], &c = points[indices[i + 2]];
            EXPECT_EQ(Winding(a, b, c), winding) << "triangle " << triangles;
            ++triangles;
            if (front)
            {
                // The red faces are on the top, ahead of the middle.
                ++frontTriangles;
                EXPECT_GT(a.z + b.z + c.z, 0.0f);
                EXPECT_GT(a.y + b.y + c.y, 0.0f);
            }
        }
    }
    EXPECT_EQ(triangles, 20);
    EXPECT_EQ(frontTriangles, 2);
}

} // namespace
