#pragma once
// A small software device (see fixtures/SoftwareDevice.h) and helpers to upload textures, draw quads and
// read pixels back.

#include "fixtures/SoftwareDevice.h"
#include "platform/d3d9/Blender.h"
#include "platform/d3d9/PipelineTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace d3d9test
{
using namespace platform::d3d9;

struct RhwVertex
{
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

struct XyzVertex
{
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};

// The blends the engine sets (normal, add, the two subtract forms, multiply, reverse, MAX, MIN), one
// no fixed path covers, and blending off.
inline const BlendSetup kBlendTable[] = {
    {true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
    {true, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD},
    {true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_REVSUBTRACT},
    {true, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT},
    {true, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD},
    {true, D3DBLEND_INVSRCCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD},
    {true, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_MAX},
    {true, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_MIN},
    {true, D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTALPHA, D3DBLENDOP_SUBTRACT},
    {false, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD},
};

// A vertex as the rasteriser takes it: at (x, y), depth 0.5, w 1, the diffuse colour's channels
// (0 to 255) and texture coordinates (u, v) of stage 0.
inline ScreenVertex MakeScreenVertex(float x, float y, std::uint32_t diffuse, float u, float v)
{
    ScreenVertex s{};
    s.x = x;
    s.y = y;
    s.z = 0.5f;
    s.invW = 1.0f;
    s.a[kAttrDiffuse + 0] = float((diffuse >> 16) & 255);
    s.a[kAttrDiffuse + 1] = float((diffuse >> 8) & 255);
    s.a[kAttrDiffuse + 2] = float(diffuse & 255);
    s.a[kAttrDiffuse + 3] = float(diffuse >> 24);
    s.a[kAttrTex0] = u;
    s.a[kAttrTex0 + 1] = v;
    return s;
}

inline constexpr DWORD kRhwFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
inline constexpr DWORD kXyzFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class DeviceTest : public ::testing::Test
{
protected:
    explicit DeviceTest(UINT width = 256, UINT height = 128, D3DFORMAT format = D3DFMT_X8R8G8B8)
        : m_Device({width, height, format}), m_D3D(m_Device.d3d), m_Dev(m_Device.dev)
    {
        EXPECT_EQ(D3D_OK, m_Device.created);
    }

    // A texture whose top-left w x h texels are the given ARGB pixels (the rest stays zero).
    Texture* MakeTexture(UINT tw, UINT th, D3DFORMAT format, UINT w, UINT h,
                         const std::vector<std::uint32_t>& argb);

    // The vertex-colour stage setup (stage 0 selects diffuse) or the sprite one (texture x diffuse).
    void UseVertexColour();
    void UseSprite();
    void SetBlend(DWORD src, DWORD dest, DWORD op);

    // A pre-transformed quad from (x0, y0) to (x1, y1) as a strip TL, TR, BL, BR.
    void DrawQuad(float x0, float y0, float x1, float y1, D3DCOLOR color, float u0 = 0, float v0 = 0,
                  float u1 = 1, float v1 = 1);

    // Stretches a 4 x 3 render target of distinct colours, linearly filtered, over dest of target.
    void StretchSmallInto(Surface* target, const RECT& dest);

    std::uint32_t Pixel(UINT x, UINT y, Surface* surface = nullptr);
    std::vector<std::uint32_t> Pixels(Surface* surface = nullptr);
    Surface* BackBuffer();
    void Fill(D3DCOLOR color)
    {
        ASSERT_EQ(D3D_OK, m_Dev->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0));
    }

    vexatest::SoftwareDevice m_Device;
    Direct3D9* m_D3D = nullptr;
    Device* m_Dev = nullptr;
};

} // namespace d3d9test
