// The fixed-function vertex fetch: every element type of the colour and the coordinates, present or
// missing, gives the attributes that FetchElement's four floats stand for, bit for bit.

#include "platform/d3d9/VertexProcessor.h"
#include "platform/d3d9/VertexLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace platform::d3d9;

// Runs random vertices through VertexProcessor and compares the outcome with values built here by
// calling FetchElement on the same bytes. Every pairing of colour and coordinate type is tried
// with transformed and untransformed positions. A setup is filled in first, then Prepare,
// CheckRange and Begin run in that order before Get hands out vertices. Bits exposes a float's
// representation, so that zeros of different sign count as different and identical NaNs as equal.
std::uint32_t Bits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

TEST(VertexProcessorTest, FixedFunctionAttributesAreTheFetchedElements)
{
    // No element (-1) or each type the layouts give, for the colour and for the coordinates of stage 0.
    const int types[] = {-1,
                         D3DDECLTYPE_D3DCOLOR,
                         D3DDECLTYPE_UBYTE4,
                         D3DDECLTYPE_FLOAT1,
                         D3DDECLTYPE_FLOAT2,
                         D3DDECLTYPE_FLOAT3,
                         D3DDECLTYPE_FLOAT4};
    std::mt19937 rng(73);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    for (const bool transformed : {true, false})
        for (const int colour : types)
            for (const int coords : types)
            {
                SCOPED_TRACE(std::to_string(transformed) + " " + std::to_string(colour) + " " +
                             std::to_string(coords));
                // 48-byte vertices: position (16 bytes), colour at 16, coordinates at 20 (the float
                // types' values, the byte types' bytes, all random).
                constexpr UINT kStride = 48;
                // Nine vertices, so that index 8, the end of the range used below, is the last
                // one. A four-float colour at 16 overlaps the coordinates at 20, which is harmless
                // because both are only read.
                std::vector<std::uint8_t> data(kStride * 9);
                for (std::size_t i = 0; i < data.size(); i += 4)
                {
                    const float f = value(rng);
                    std::memcpy(&data[i], &f, 4);
                }
                // Overwrites the four colour bytes so that the byte types see the full 0 to 255.
                // Read as a float, they can form any bit pattern, even a NaN.
                for (std::size_t v = 0; v < 9; ++v)
                    for (int k = 0; k < 4; ++k)
                        data[v * kStride + 16 + std::size_t(k)] = std::uint8_t(rng());
                // A new processor for each combination, so no vertex or setup carries over from
                // the one before.
                VertexProcessor vp;
                VertexProcessorSetup& setup = vp.NewSetup();
                setup.elements.push_back(
                    {0, 0, std::uint8_t(transformed ? D3DDECLTYPE_FLOAT4 : D3DDECLTYPE_FLOAT3),
                     std::uint8_t(transformed ? D3DDECLUSAGE_POSITIONT : D3DDECLUSAGE_POSITION), 0});
                if (colour >= 0)
                    setup.elements.push_back({0, 16, std::uint8_t(colour), D3DDECLUSAGE_COLOR, 0});
                if (coords >= 0)
                    setup.elements.push_back({0, 20, std::uint8_t(coords), D3DDECLUSAGE_TEXCOORD, 0});
                setup.streams[0] = StreamView{data.data(), data.size(), kStride};
                setup.texCoordSet[0] = 0;
                // Ones on the diagonal give an identity transform, so an untransformed position
                // should come out with its own x, y and z.
                for (int r = 0; r < 4; ++r)
                    setup.worldViewProjection.m[r][r] = 1.0f;
                std::string error;
                ASSERT_TRUE(vp.Prepare(error)) << error;
                ASSERT_TRUE(vp.CheckRange(2, 8, error)) << error;
                vp.Begin(2, 8);
                // Out of order on purpose, and including both ends of the range given to Begin.
                for (std::int64_t index : {5, 2, 8, 3})
                {
                    const ClipVertex& c = vp.Get(index);
                    const std::uint8_t* p = data.data() + std::size_t(index) * kStride;
                    // What a vertex without these elements gets: white, and coordinates of zero.
                    float expected[kAttrCount] = {1, 1, 1, 1, 0, 0, 0, 0};
                    float f[4];
                    if (colour >= 0)
                    {
                        FetchElement(std::uint8_t(colour), p + 16, f);
                        std::memcpy(expected, f, sizeof(f));
                    }
                    // Colours are carried on a 0 to 255 scale. This applies to the default too, so
                    // a missing colour is expected as 255 in all four channels.
                    for (int k = 0; k < 4; ++k)
                        expected[kAttrDiffuse + k] *= 255.0f;
                    if (coords >= 0)
                    {
                        FetchElement(std::uint8_t(coords), p + 20, f);
                        // Only the first two of the four fetched floats become coordinates, even
                        // for the wider types.
                        expected[kAttrTex0] = f[0];
                        expected[kAttrTex0 + 1] = f[1];
                    }
                    for (int k = 0; k < kAttrCount; ++k)
                        EXPECT_EQ(Bits(expected[k]), Bits(c.a[k]))
                            << "vertex " << index << " attribute " << k;
                    float position[4];
                    std::memcpy(position, p, 16);
                    // A three-float position has no w of its own. The copy above picked up the
                    // unused four bytes before the colour, and the transform takes w as 1.
                    if (!transformed)
                        position[3] = 1.0f;
                    // Compares 16 bytes starting at x, which relies on the four position floats
                    // lying next to each other in ClipVertex.
                    EXPECT_EQ(0, std::memcmp(position, &c.x, 16)) << "vertex " << index;
                }
            }
}

} // namespace
