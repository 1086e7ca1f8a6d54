// The draw calls: vertex layouts and strides, buffer checks, indexed draws, transformed vertices with
// depth, clipping and perspective, and vertex programs with declarations.

#include "DeviceFixture.h"

#include "platform/d3d9/Diagnostics.h"
#include "platform/d3dx9/Math.h"
#include "platform/d3dx9/ShaderAssembler.h"

#include <cmath>
#include <string>

namespace d3d9test
{
namespace
{
using namespace platform::d3dx9;

class DrawTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        Fill(0xFF000000);
        UseVertexColour();
        m_OldHandler = SetWarningHandler([this](const std::string& line) { m_Warnings.push_back(line); });
    }
    void TearDown() override { SetWarningHandler(m_OldHandler); }

    // Sets world x view x projection as the fixed-function transform.
    void Camera(float fovy = 1.0f)
    {
        const D3DXVECTOR3 eye{0, 0, -10}, at{0, 0, 0}, up{0, 1, 0};
        D3DXMATRIX view, proj;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&proj, fovy, 2.0f, 1.0f, 100.0f);
        m_Dev->SetTransform(D3DTS_VIEW, &view);
        m_Dev->SetTransform(D3DTS_PROJECTION, &proj);
    }
    void DrawXyz(const std::vector<XyzVertex>& v, D3DPRIMITIVETYPE type, UINT count)
    {
        m_Dev->SetFVF(kXyzFvf);
        ASSERT_EQ(D3D_OK, m_Dev->DrawPrimitiveUP(type, count, v.data(), sizeof(XyzVertex)));
    }
    int Count(std::uint32_t colour)
    {
        int n = 0;
        for (const std::uint32_t p : Pixels())
            n += (p & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
        return n;
    }

    WarningHandler m_OldHandler;
    std::vector<std::string> m_Warnings;
};

TEST_F(DrawTest, UpDrawsTakeTheStrideFromTheCallAndOffsetsFromTheLayout)
{
    // 32-byte records whose last 4 bytes the layout does not describe.
    struct Padded
    {
        float x, y, z, rhw;
        D3DCOLOR colour;
        float u, v;
        std::uint32_t junk;
    } q[4] = {{9.5f, 9.5f, 0, 1, 0xFF00FF00, 0, 0, 0xFFFFFFFF},
              {19.5f, 9.5f, 0, 1, 0xFF00FF00, 0, 0, 0xFFFFFFFF},
              {9.5f, 19.5f, 0, 1, 0xFF00FF00, 0, 0, 0xFFFFFFFF},
              {19.5f, 19.5f, 0, 1, 0xFF00FF00, 0, 0, 0xFFFFFFFF}};
    m_Dev->SetFVF(kRhwFvf);
    ASSERT_EQ(D3D_OK, m_Dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(Padded)));
    EXPECT_EQ(100, Count(0xFF00FF00));
    EXPECT_TRUE(m_Warnings.empty());
}

TEST_F(DrawTest, DrawsReadingOutsideTheirBuffersAreSkippedWithOneWarning)
{
    VertexBuffer* vb = nullptr;
    ASSERT_EQ(D3D_OK, m_Dev->CreateVertexBuffer(3 * sizeof(RhwVertex), 0, kRhwFvf, D3DPOOL_MANAGED, &vb));
    void* p = nullptr;
    ASSERT_EQ(D3D_OK, vb->Lock(0, 0, &p, 0));
    const RhwVertex tri[3] = {
        {10, 10, 0, 1, 0xFFFFFFFF, 0, 0}, {50, 10, 0, 1, 0xFFFFFFFF, 0, 0}, {10, 50, 0, 1, 0xFFFFFFFF, 0, 0}};
    std::memcpy(p, tri, sizeof(tri));
    vb->Unlock();
    m_Dev->SetFVF(kRhwFvf);
    m_Dev->SetStreamSource(0, vb, 0, sizeof(RhwVertex));
    EXPECT_EQ(D3D_OK, m_Dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
    const int drawn = Count(0xFFFFFFFF);
    EXPECT_GT(drawn, 700);
    EXPECT_TRUE(m_Warnings.empty());
    // One vertex too many, and an index past the vertices.
    EXPECT_EQ(D3D_OK, m_Dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
    ASSERT_EQ(1u, m_Warnings.size());
    EXPECT_NE(std::string::npos, m_Warnings[0].find("DrawPrimitive"));
    IndexBuffer* ib = nullptr;
    ASSERT_EQ(D3D_OK, m_Dev->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib));
    ASSERT_EQ(D3D_OK, ib->Lock(0, 0, &p, 0));
    const std::uint16_t indices[3] = {0, 1, 7};
    std::memcpy(p, indices, sizeof(indices));
    ib->Unlock();
    m_Dev->SetIndices(ib);
    EXPECT_EQ(D3D_OK, m_Dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1));
    EXPECT_EQ(2u, m_Warnings.size());
    // More indices than the buffer holds, and a base vertex that moves them out.
    EXPECT_EQ(D3D_OK, m_Dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 1, 1));
    EXPECT_EQ(D3D_OK, m_Dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, -1, 0, 3, 0, 1));
    EXPECT_EQ(4u, m_Warnings.size());
    EXPECT_EQ(drawn, Count(0xFFFFFFFF));
    // No buffer at all.
    m_Dev->SetStreamSource(0, nullptr, 0, 0);
    EXPECT_EQ(D3D_OK, m_Dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
    EXPECT_EQ(5u, m_Warnings.size());
    ib->Release();
    vb->Release();
}

TEST_F(DrawTest, IndexedUpDrawsReadSixteenAndThirtyTwoBitIndices)
{
    const RhwVertex quad[5] = {{0, 0, 0, 1, 0, 0, 0},
                               {9.5f, 9.5f, 0, 1, 0xFFFF0000, 0, 0},
                               {29.5f, 9.5f, 0, 1, 0xFFFF0000, 0, 0},
                               {9.5f, 29.5f, 0, 1, 0xFFFF0000, 0, 0},
                               {29.5f, 29.5f, 0, 1, 0xFFFF0000, 0, 0}};
    const std::uint16_t i16[6] = {1, 2, 3, 2, 4, 3};
    const std::uint32_t i32[6] = {1, 2, 3, 2, 4, 3};
    m_Dev->SetFVF(kRhwFvf);
    ASSERT_EQ(D3D_OK, m_Dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 1, 4, 2, i16, D3DFMT_INDEX16, quad,
                                                    sizeof(RhwVertex)));
    EXPECT_EQ(400, Count(0xFFFF0000));
    Fill(0xFF000000);
    ASSERT_EQ(D3D_OK, m_Dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 1, 4, 2, i32, D3DFMT_INDEX32, quad,
                                                    sizeof(RhwVertex)));
    EXPECT_EQ(400, Count(0xFFFF0000));
    // An index beyond minVertex + numVertices is refused.
    const std::uint16_t bad[3] = {1, 2, 5};
    Fill(0xFF000000);
    EXPECT_EQ(D3D_OK, m_Dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 1, 4, 1, bad, D3DFMT_INDEX16, quad,
                                                    sizeof(RhwVertex)));
    EXPECT_EQ(0, Count(0xFFFF0000));
    EXPECT_EQ(1u, m_Warnings.size());
}

TEST_F(DrawTest, DepthLessRejectsCoplanarDrawsAndLessEqualAcceptsThem)
{
    m_Dev->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_Dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    Camera();
    const float z = 3.0f;
    auto quad = [&](D3DCOLOR c)
    {
        DrawXyz({{-2, 1, z, c, 0, 0}, {2, 1, z, c, 0, 0}, {-2, -1, z, c, 0, 0}, {2, -1, z, c, 0, 0}},
                D3DPT_TRIANGLESTRIP, 2);
    };
    for (const DWORD func : {D3DCMP_LESS, D3DCMP_LESSEQUAL})
    {
        Fill(0xFF000000);
        ASSERT_EQ(D3D_OK, m_Dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
        m_Dev->SetRenderState(D3DRS_ZFUNC, func);
        quad(0xFF0000FF);
        const int first = Count(0xFF0000FF);
        ASSERT_GT(first, 100);
        quad(0xFF00FF00);
        EXPECT_EQ(func == D3DCMP_LESS ? first : 0, Count(0xFF0000FF)) << func;
        EXPECT_EQ(func == D3DCMP_LESS ? 0 : first, Count(0xFF00FF00)) << func;
    }
    // Without depth writes a farther quad still passes.
    m_Dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    ASSERT_EQ(D3D_OK, m_Dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
    m_Dev->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    quad(0xFFFF0000);
    quad(0xFF00FFFF);
    EXPECT_GT(Count(0xFF00FFFF), 100);
}

TEST_F(DrawTest, NearTrianglesAreClippedAndFarOnesVanish)
{
    Camera(1.5f);
    // A floor reaching from behind the eye (z = -20) to the far plane region (z = 200).
    const D3DCOLOR c = 0xFFFFFF00;
    DrawXyz({{-5, -2, -20, c, 0, 0}, {5, -2, -20, c, 0, 0}, {-5, -2, 200, c, 0, 0}, {5, -2, 200, c, 0, 0}},
            D3DPT_TRIANGLESTRIP, 2);
    // The visible part starts at the near plane and ends at the far plane (z = 90 in the world):
    // bottom rows are filled across most of the width, rows above the horizon stay empty.
    EXPECT_EQ(0xFFFFFF00u, Pixel(128, 127));
    EXPECT_EQ(0xFF000000u, Pixel(128, 60));
    const int floor = Count(c);
    EXPECT_GT(floor, 1000);
    // A quad wholly beyond the far plane draws nothing; one behind the eye neither.
    Fill(0xFF000000);
    DrawXyz(
        {{-50, -50, 500, c, 0, 0}, {50, -50, 500, c, 0, 0}, {-50, 50, 500, c, 0, 0}, {50, 50, 500, c, 0, 0}},
        D3DPT_TRIANGLESTRIP, 2);
    DrawXyz({{-5, -5, -15, c, 0, 0}, {5, -5, -15, c, 0, 0}, {-5, 5, -15, c, 0, 0}, {5, 5, -15, c, 0, 0}},
            D3DPT_TRIANGLESTRIP, 2);
    EXPECT_EQ(0, Count(c));
    EXPECT_TRUE(m_Warnings.empty());
}

TEST_F(DrawTest, TransformedTexturesInterpolatePerspectiveCorrectly)
{
    // A floor textured with 8 stripes receding into the view: the stripe boundaries crowd together
    // towards the horizon as 1/z predicts, not evenly as affine interpolation would draw them.
    std::vector<std::uint32_t> stripes(16 * 16);
    for (UINT y = 0; y < 16; ++y)
        for (UINT x = 0; x < 16; ++x)
            stripes[y * 16 + x] = (y / 2) % 2 ? 0xFFFFFFFF : 0xFF000000;
    m_Dev->SetTexture(0, MakeTexture(16, 16, D3DFMT_X8R8G8B8, 16, 16, stripes));
    UseSprite();
    Camera(1.2f);
    // World z from 0 to 40 maps to v from 0 to 1; the eye sits at z = -10, height 3 above the floor.
    const D3DCOLOR w = 0xFFFFFFFF;
    DrawXyz({{-20, -3, 40, w, 0, 1}, {20, -3, 40, w, 1, 1}, {-20, -3, 0, w, 0, 0}, {20, -3, 0, w, 1, 0}},
            D3DPT_TRIANGLESTRIP, 2);
    // Scan the centre column from the bottom: the first boundary is at world z = 5 (v = 1/8).
    // Screen y of a floor point at depth d = z + 10: 64 + 3 / d * 64 * cot(0.6).
    const float k = 64.0f / std::tan(0.6f);
    int previous = -1, boundaries = 0;
    for (int y = 127; y >= 0; --y)
    {
        const int white = (Pixel(128, UINT(y)) & 0xFF) ? 1 : 0;
        if (previous >= 0 && white != previous)
        {
            // Boundary between v = n/8, world z = 5n.
            ++boundaries;
            const float d = 5.0f * float(boundaries) + 10.0f;
            EXPECT_NEAR(63.5f + 3.0f / d * k, float(y) + 0.5f, 1.0f) << "boundary " << boundaries;
        }
        previous = white;
        if (boundaries == 4)
            break;
    }
    EXPECT_EQ(4, boundaries);
}

TEST_F(DrawTest, WorldTransformAndVertexProgramsWithDeclarations)
{
    // The flat program over a position stream and an index buffer, as the model drawing does.
    const char* flat = "vs.1.1\ndcl_position\tv0\nm4x4\toPos,\tv0,\t\tc0\nmov\toD0,\t\t\tc4\n";
    ID3DXBuffer* code = nullptr;
    ASSERT_EQ(D3D_OK, D3DXAssembleShader(flat, UINT(std::strlen(flat)), nullptr, nullptr, 0, &code, nullptr));
    VertexShader* vs = nullptr;
    ASSERT_EQ(D3D_OK, m_Dev->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), &vs));
    code->Release();
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {1, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        D3DDECL_END()};
    VertexDeclaration* decl = nullptr;
    ASSERT_EQ(D3D_OK, m_Dev->CreateVertexDeclaration(elements, &decl));
    const float positions[] = {-1, 1, 0, 1, 1, 0, -1, -1, 0, 1, -1, 0};
    const float normals[] = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
    const std::uint16_t indices[] = {0, 1, 2, 1, 3, 2};
    auto buffer = [&](const void* data, UINT size)
    {
        VertexBuffer* vb = nullptr;
        EXPECT_EQ(D3D_OK, m_Dev->CreateVertexBuffer((size + 31) & ~31u, 0, 0, D3DPOOL_MANAGED, &vb));
        void* p;
        vb->Lock(0, 0, &p, 0);
        std::memcpy(p, data, size);
        vb->Unlock();
        return vb;
    };
    VertexBuffer* pos = buffer(positions, sizeof(positions));
    VertexBuffer* nrm = buffer(normals, sizeof(normals));
    IndexBuffer* ib = nullptr;
    ASSERT_EQ(D3D_OK, m_Dev->CreateIndexBuffer(sizeof(indices), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib));
    void* p;
    ib->Lock(0, 0, &p, 0);
    std::memcpy(p, indices, sizeof(indices));
    ib->Unlock();
    // Clip space = position scaled by (0.25, 0.5): a quad from x 96 to 160 and y 32 to 96.
    D3DXMATRIX m, t;
    D3DXMatrixScaling(&m, 0.25f, 0.5f, 1);
    D3DXMatrixTranspose(&t, &m);
    m_Dev->SetVertexShaderConstantF(0, &t.m[0][0], 4);
    const float colour[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    m_Dev->SetVertexShaderConstantF(4, colour, 1);
    m_Dev->SetVertexShader(vs);
    m_Dev->SetVertexDeclaration(decl);
    m_Dev->SetStreamSource(0, pos, 0, 12);
    m_Dev->SetStreamSource(1, nrm, 0, 12);
    m_Dev->SetIndices(ib);
    m_Dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    ASSERT_EQ(D3D_OK, m_Dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2));
    EXPECT_EQ(64 * 64, Count(0xFFFF8040));
    EXPECT_EQ(0xFFFF8040u, Pixel(96, 32));
    EXPECT_EQ(0xFF000000u, Pixel(160, 96));
    // Clockwise culling drops the same quad.
    Fill(0xFF000000);
    m_Dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    ASSERT_EQ(D3D_OK, m_Dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2));
    EXPECT_EQ(0, Count(0xFFFF8040));
    // The fixed-function path with the same matrix as its world transform.
    m_Dev->SetVertexShader(nullptr);
    m_Dev->SetVertexDeclaration(nullptr);
    m_Dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_Dev->SetTransform(D3DTS_WORLD, &m);
    DrawXyz({{-1, 1, 0, 0xFF123456, 0, 0},
             {1, 1, 0, 0xFF123456, 0, 0},
             {-1, -1, 0, 0xFF123456, 0, 0},
             {1, -1, 0, 0xFF123456, 0, 0}},
            D3DPT_TRIANGLESTRIP, 2);
    EXPECT_EQ(64 * 64, Count(0xFF123456));
    EXPECT_TRUE(m_Warnings.empty());
    ib->Release();
    pos->Release();
    nrm->Release();
    decl->Release();
    vs->Release();
}

TEST_F(DrawTest, MaskedSpritesReadOnlyTheCoordinateSetsTheirStagesUse)
{
    // Three coordinate sets declared (40 bytes) but 32-byte records: sets 0 and 1 are inside them.
    struct MaskVertex
    {
        float x, y, z;
        D3DCOLOR colour;
        float mu, mv, su, sv;
    };
    m_Dev->SetTexture(0, MakeTexture(16, 16, D3DFMT_A8R8G8B8, 1, 1, {0x80000000}));
    m_Dev->SetTexture(1, MakeTexture(16, 16, D3DFMT_X8R8G8B8, 1, 1, {0xFF00C000}));
    m_Dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_Dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_ADD);
    m_Dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_Dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    m_Dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_Dev->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_Dev->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_Dev->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_Dev->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_Dev->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
    const float t = 1.0f / 16;
    const MaskVertex q[4] = {{-1, 1, 0, 0x00FFFFFF, 0, 0, 0, 0},
                             {1, 1, 0, 0x00FFFFFF, t, 0, t, 0},
                             {-1, -1, 0, 0x00FFFFFF, 0, t, 0, t},
                             {1, -1, 0, 0x00FFFFFF, t, t, t, t}};
    m_Dev->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX3);
    ASSERT_EQ(D3D_OK, m_Dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(MaskVertex)));
    EXPECT_TRUE(m_Warnings.empty());
    // Alpha 128 (mask 128 plus vertex alpha 0) of green 192 over black.
    EXPECT_EQ(0xFF006000u, Pixel(128, 64));
}

TEST_F(DrawTest, RenderTargetTexturesAreSampledWithWhatWasDrawnIntoThem)
{
    for (const D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
    {
        Texture* rt = nullptr;
        ASSERT_EQ(D3D_OK,
                  m_Dev->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &rt));
        m_Device.textures.push_back(rt);
        Surface* level = nullptr;
        rt->GetSurfaceLevel(0, &level);
        Surface* back = BackBuffer();
        m_Dev->SetTexture(0, rt);
        UseSprite();
        m_Dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        for (const D3DCOLOR colour : {0x00FF0000u, 0x0000FF00u})
        {
            // Cleared with alpha 0, which a format without alpha samples as 255.
            m_Dev->SetRenderTarget(0, level);
            m_Dev->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
            m_Dev->SetRenderTarget(0, back);
            Fill(0xFF000000);
            SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
            DrawQuad(-0.5f, -0.5f, 15.5f, 15.5f, 0xFFFFFFFF);
            EXPECT_EQ(0xFF000000u | colour, Pixel(3, 3)) << format;
        }
        level->Release();
    }
}

TEST_F(DrawTest, PointsAndLinesDrawOnePixelWide)
{
    const RhwVertex v[4] = {{5, 5, 0, 1, 0xFFFF0000, 0, 0},
                            {20, 40, 0, 1, 0xFF00FF00, 0, 0},
                            {60, 40, 0, 1, 0xFF00FF00, 0, 0},
                            {0, 0, 0, 1, 0, 0, 0}};
    m_Dev->SetFVF(kRhwFvf);
    ASSERT_EQ(D3D_OK, m_Dev->DrawPrimitiveUP(D3DPT_POINTLIST, 1, v, sizeof(RhwVertex)));
    EXPECT_EQ(1, Count(0xFFFF0000));
    EXPECT_EQ(0xFFFF0000u, Pixel(5, 5));
    ASSERT_EQ(D3D_OK, m_Dev->DrawPrimitiveUP(D3DPT_LINELIST, 1, v + 1, sizeof(RhwVertex)));
    EXPECT_EQ(40, Count(0xFF00FF00));
}

} // namespace
} // namespace d3d9test
