// The software Direct3D 9 device on an 800 x 600 X8R8G8B8 target, one thread: full-screen textured
// quads 1:1 and rotated with linear filtering against pixman and SDL2's software renderer on the same
// pictures, a solid blended fill, 200 glyph quads, a 2,000-triangle depth-tested model, and a typical
// and a heavy adventure frame (the heavy one adds four full-screen filter passes).

#include "platform/d3d9/PixelFormat.h"
#include "platform/d3dx9/Math.h"
#include "platform/d3dx9/ShaderAssembler.h"

#include "bench/BenchReporter.h"
#include "tests/fixtures/SoftwareDevice.h"
#include <SDL.h>

#include <benchmark/benchmark.h>
#if defined(VEXA_HAVE_PIXMAN)
#include <pixman.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace platform::d3d9;
using namespace platform::d3dx9;

// The target size shared by the device, pixman and SDL cases. Pictures of this size sit in 1024 x
// 1024 textures on the device.
constexpr int kW = 800, kH = 600;
// Radians, about 9.7 degrees. The three rotated cases share both values, so they cover the same
// area.
constexpr float kAngle = 0.17f, kScale = 1.3f;

// The field order is fixed by the vertex format passed in Quad: a transformed position, a colour,
// then one texture coordinate pair, 28 bytes in all.
struct SpriteVertex
{
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

// An 800 x 600 picture with soft alpha edges, straight (not premultiplied) alpha.
const std::vector<std::uint32_t>& Picture()
{
    static const std::vector<std::uint32_t> p = []
    {
        std::vector<std::uint32_t> v(std::size_t(kW) * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
            {
                // The distance in pixels to the nearest border. Alpha rises by 4 per pixel: 10
                // pixels in gives 40, 63 gives 252, and from 64 on it is 255.
                const int edge = std::min(std::min(x, kW - 1 - x), std::min(y, kH - 1 - y));
                const std::uint32_t a = edge > 63 ? 255 : std::uint32_t(edge * 4);
                v[std::size_t(y) * kW + x] = a << 24 | std::uint32_t(x & 255) << 16 |
                                             std::uint32_t(y & 255) << 8 | std::uint32_t((x ^ y) & 255);
            }
        return v;
    }();
    return p;
}

// The device with the engine's usual 2D state.
struct Scene : vexatest::SoftwareDevice
{
    // Sets source-over blending and the sprite stages, then clears to the same grey that
    // PixmanScene starts from.
    Scene() : SoftwareDevice({kW, kH, D3DFMT_X8R8G8B8, D3DCREATE_SOFTWARE_VERTEXPROCESSING, false})
    {
        Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
        Sprite();
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF404040, 1.0f, 0);
    }
    // tw and th are the texture's size, w and h the picture's. The pitch is the picture's row
    // length in pixels, which may be larger than w when only part of a picture is taken.
    Texture* MakeTexture(UINT tw, UINT th, UINT w, UINT h, const std::vector<std::uint32_t>& argb, UINT pitch)
    {
        return SoftwareDevice::MakeTexture(tw, th, D3DFMT_A8R8G8B8, w, h, argb, pitch);
    }
    Texture* RenderTexture()
    {
        Texture* t = nullptr;
        dev->CreateTexture(1024, 1024, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &t);
        // Goes into the same list as the other textures, so callers hold a plain pointer and do
        // not release it.
        textures.push_back(t);
        return t;
    }
    void Blend(DWORD s, DWORD d, DWORD op)
    {
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        dev->SetRenderState(D3DRS_SRCBLEND, s);
        dev->SetRenderState(D3DRS_DESTBLEND, d);
        dev->SetRenderState(D3DRS_BLENDOP, op);
    }
    // Colour and alpha share the first argument, and the vertex colour is the second. Disabling
    // stage 1 ends the cascade there, which also undoes the second stage that Model::Draw turns
    // on.
    void Stage(DWORD cop, DWORD carg1, DWORD aop)
    {
        dev->SetTextureStageState(0, D3DTSS_COLOROP, cop);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, carg1);
        dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, aop);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, carg1);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        dev->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }
    void Sprite() { Stage(D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTOP_MODULATE); }
    // Selects the vertex colour for both colour and alpha, so no texture takes part.
    void VertexColour() { Stage(D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTOP_SELECTARG1); }
    void Filter(DWORD f)
    {
        dev->SetSamplerState(0, D3DSAMP_MAGFILTER, f);
        dev->SetSamplerState(0, D3DSAMP_MINFILTER, f);
    }
    // The engine's quad: the source rectangle of a texture of device size (tw, th) at (x, y), moved by
    // -0.5, scaled and rotated about its centre when asked.
    void Quad(float x, float y, float w, float h, float sx, float sy, UINT tw, UINT th,
              D3DCOLOR c = 0xFFFFFFFF, float scale = 1.0f, float angle = 0.0f)
    {
        // Corners are measured from the centre, so scaling and rotating leave the centre where it
        // is.
        const float cx = w * 0.5f, cy = h * 0.5f, co = std::cos(angle), si = std::sin(angle);
        // Top left, top right, bottom left, bottom right: the order in which a strip of two
        // triangles forms the rectangle.
        const float lx[4] = {-cx, cx, -cx, cx}, ly[4] = {-cy, -cy, cy, cy};
        // Coordinates are fractions of the texture, not of the picture: the right edge of an 800
        // pixel picture in a 1024 texture is 0.78125.
        const float u[4] = {sx / tw, (sx + w) / tw, sx / tw, (sx + w) / tw};
        const float v[4] = {sy / th, sy / th, (sy + h) / th, (sy + h) / th};
        SpriteVertex q[4];
        for (int i = 0; i < 4; ++i)
        {
            const float px = lx[i] * scale, py = ly[i] * scale;
            // Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift lines
            // texels up with pixels. An unscaled quad at 0 with width 800 runs from -0.5 to 799.5.
            q[i] = {
                x + cx + co * px - si * py - 0.5f, y + cy + si * px + co * py - 0.5f, 0, 1, c, u[i], v[i]};
        }
        dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(SpriteVertex));
    }
    // Leaves the sprite stages set but texture 0 unbound, so a caller that draws a textured quad
    // next has to bind its texture again.
    void Fill(float x, float y, float w, float h, D3DCOLOR c)
    {
        dev->SetTexture(0, nullptr);
        VertexColour();
        Quad(x, y, w, h, 0, 0, 1, 1, c);
        Sprite();
    }
};

void BM_D3D9_Quad1to1(benchmark::State& state)
{
    Scene s;
    Texture* t = s.MakeTexture(1024, 1024, kW, kH, Picture(), kW);
    s.dev->SetTexture(0, t);
    // At 1:1 with the half-pixel shift, samples fall on texel centres, yet the linear filter is
    // still requested.
    s.Filter(D3DTEXF_LINEAR);
    for (auto _ : state)
        s.Quad(0, 0, kW, kH, 0, 0, 1024, 1024);
}

void BM_D3D9_QuadRotatedLinear(benchmark::State& state)
{
    Scene s;
    s.dev->SetTexture(0, s.MakeTexture(1024, 1024, kW, kH, Picture(), kW));
    s.Filter(D3DTEXF_LINEAR);
    for (auto _ : state)
        s.Quad(0, 0, kW, kH, 0, 0, 1024, 1024, 0xFFFFFFFF, kScale, kAngle);
}

// Alpha 0x80 is about one half, so the destination has to be read and blended; an opaque colour
// would not need that.
void BM_D3D9_SolidFill(benchmark::State& state)
{
    Scene s;
    for (auto _ : state)
        s.Fill(0, 0, kW, kH, 0x80336699);
}

void BM_D3D9_Glyphs200(benchmark::State& state)
{
    Scene s;
    std::vector<std::uint32_t> glyph(24 * 24);
    // Black texels with varying alpha: texel 7 gets 259 & 255 = 3. Only the alpha channel carries
    // the glyph's shape.
    for (int i = 0; i < 24 * 24; ++i)
        glyph[std::size_t(i)] = std::uint32_t((i * 37) & 255) << 24;
    s.dev->SetTexture(0, s.MakeTexture(32, 32, 24, 24, glyph, 24));
    // Adding the texture's black to the vertex colour leaves the vertex colour, while alpha is the
    // product of both. That is how a glyph takes on the text colour.
    s.Stage(D3DTOP_ADD, D3DTA_TEXTURE, D3DTOP_MODULATE);
    // Eight rows of 25: glyph 30 is in row 1, column 5, so it is drawn at x = 180, y = 440.
    for (auto _ : state)
        for (int i = 0; i < 200; ++i)
            s.Quad(float(40 + (i % 25) * 28), float(420 + (i / 25) * 20), 24, 24, 0, 0, 32, 32, 0xFFFFFFFF);
}

// A sphere of 2,000 triangles drawn with the tone program, as the model drawing does.
struct Model
{
    std::vector<float> pos, nrm, uv;
    std::vector<std::uint16_t> idx;
    // Positions, normals and texture coordinates each have their own buffer, bound to streams 0, 1
    // and 2.
    VertexBuffer* vb[3] = {};
    IndexBuffer* ib = nullptr;
    VertexDeclaration* decl = nullptr;
    VertexShader* vs = nullptr;
    Texture* ramp = nullptr;
    Texture* skin = nullptr;

    explicit Model(Scene& s)
    {
        const int rings = 20, segments = 50; // 2 * 20 * 50 = 2,000 triangles
        // Both loops include their last value, so the seam and the poles have repeated vertices
        // with their own texture coordinates: 21 * 51 = 1,071 in all.
        for (int r = 0; r <= rings; ++r)
            for (int g = 0; g <= segments; ++g)
            {
                const float th = 3.14159265f * r / rings, ph = 6.2831853f * g / segments;
                const float x = std::sin(th) * std::cos(ph), y = std::cos(th),
                            z = std::sin(th) * std::sin(ph);
                // The unit normal times 200 gives the position on the sphere.
                pos.insert(pos.end(), {x * 200, y * 200, z * 200});
                nrm.insert(nrm.end(), {x, y, z});
                uv.insert(uv.end(), {float(g) / segments, float(r) / rings});
            }
        for (int r = 0; r < rings; ++r)
            for (int g = 0; g < segments; ++g)
            {
                // a is a vertex and b the one below it on the next ring: ring 1, segment 2 gives
                // 53 and 104. The largest index is 1,070, well within 16 bits.
                const std::uint16_t a = std::uint16_t(r * (segments + 1) + g),
                                    b = std::uint16_t(a + segments + 1);
                idx.insert(idx.end(),
                           {a, std::uint16_t(a + 1), b, std::uint16_t(a + 1), std::uint16_t(b + 1), b});
            }
        const std::vector<float>* data[3] = {&pos, &nrm, &uv};
        for (int i = 0; i < 3; ++i)
        {
            const UINT size = UINT(data[i]->size() * 4);
            // The size is rounded up to a multiple of 32, so 12,852 bytes of positions get a
            // buffer of 12,864. The copy below still uses the true size.
            s.dev->CreateVertexBuffer((size + 31) & ~31u, 0, 0, D3DPOOL_MANAGED, &vb[i]);
            void* p;
            vb[i]->Lock(0, 0, &p, 0);
            std::memcpy(p, data[i]->data(), size);
            vb[i]->Unlock();
        }
        // 2,000 triangles need 6,000 indices of 2 bytes, 12,000 bytes.
        s.dev->CreateIndexBuffer(UINT(idx.size() * 2), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib);
        void* p;
        ib->Lock(0, 0, &p, 0);
        std::memcpy(p, idx.data(), idx.size() * 2);
        ib->Unlock();
        // Each element is at offset 0 of its own stream, so the stream numbers have to agree with
        // the SetStreamSource calls in Draw.
        const D3DVERTEXELEMENT9 e[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                       {1, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                       {2, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                       D3DDECL_END()};
        s.dev->CreateVertexDeclaration(e, &decl);
        // Expects the matrix in c0 to c3, the light in c4 and the colour in c5; c6 is defined by
        // the program itself. The dot product of the normal and the reversed light, from -1 to 1,
        // becomes (d + 1) * 0.5 and is used as the x coordinate into the ramp, so a surface
        // side-on to the light reads it at 0.5.
        const char* tone =
            "vs.1.1\ndcl_position\tv0\ndcl_normal\t\tv1\ndcl_texcoord\tv7\ndef c6, 1.0f, 0.5f, 0.0f, 0 "
            "\nm4x4\toPos\t\t,v0\t\t,c0\t\t\ndp3\tr0.x\t,v1\t\t,-c4\t\nmov\toD0.rgb\t,c6.xxx\t\t\t\nmov\toD0."
            "a\t,c5.a\t\t\t\nmov\toT0.x\t,v7.x\t\t\t\nsub\toT0.y\t,c6.x\t,v7.y\t\nadd\tr0.x\t,r0.x\t,c6.x\t\n"
            "mul\tr0.x\t,r0.x\t,c6.y\t\nmov\toT1.x\t,r0.x\t\t\t\nmov\toT1.y\t,c6.z\t\t\t\n";
        ID3DXBuffer* code = nullptr;
        D3DXAssembleShader(tone, UINT(std::strlen(tone)), nullptr, nullptr, 0, &code, nullptr);
        s.dev->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), &vs);
        // The bytecode is needed only to create the shader.
        code->Release();
        std::vector<std::uint32_t> r(16 * 16), k(64 * 64);
        // Sixteen grey columns, the same in each row: texel 35 is in column 3, value 48, colour
        // 0x303030.
        for (int i = 0; i < 256; ++i)
            r[std::size_t(i)] = 0xFF000000u | std::uint32_t((i % 16) * 16) * 0x010101u;
        // The product wraps in 32 bits, and its top 24 bits become the colour, a repeatable noise.
        // The shift binds tighter than the or, so alpha stays 255.
        for (int i = 0; i < 64 * 64; ++i)
            k[std::size_t(i)] = 0xFF000000u | std::uint32_t(i * 2654435761u) >> 8;
        // These two go through the scene's MakeTexture, unlike the buffers and shader objects
        // created directly on the device, which the destructor releases.
        ramp = s.MakeTexture(16, 16, 16, 16, r, 16);
        skin = s.MakeTexture(64, 64, 64, 64, k, 64);
    }
    // Runs while the device still exists, because the benchmark declares the model after the
    // scene.
    ~Model()
    {
        for (VertexBuffer* b : vb)
            b->Release();
        ib->Release();
        decl->Release();
        vs->Release();
    }
    void Draw(Scene& s)
    {
        D3DXMATRIX view, proj, vp, t;
        // The eye is 600 units from the centre of a sphere of radius 200, so depths run from about
        // 400 to 800, inside the planes at 1 and 1,000. The field of view is 60 degrees.
        const D3DXVECTOR3 eye{0, 0, -600}, at{0, 0, 0}, up{0, 1, 0};
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&proj, 1.0471976f, 4.0f / 3.0f, 1.0f, 1000.0f);
        D3DXMatrixMultiply(&vp, &view, &proj);
        // The shader's m4x4 takes a dot product with each constant register, so each register has
        // to hold a column of the row-vector matrix; hence the transpose.
        D3DXMatrixTranspose(&t, &vp);
        s.dev->SetVertexShaderConstantF(0, &t.m[0][0], 4);
        // The direction in which the light travels; the shader negates it before comparing it with
        // the normal.
        const float light[4] = {0.577f, -0.577f, 0.577f, 1}, colour[4] = {1, 1, 1, 1};
        s.dev->SetVertexShaderConstantF(4, light, 1);
        s.dev->SetVertexShaderConstantF(5, colour, 1);
        s.dev->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        s.dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        s.dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
        s.dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        s.dev->SetTexture(0, skin);
        s.dev->SetTexture(1, ramp);
        // Stage 1 multiplies the result of stage 0 by the ramp, which puts the shading over the
        // skin.
        s.dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        s.dev->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        s.dev->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        s.dev->SetVertexShader(vs);
        s.dev->SetVertexDeclaration(decl);
        // Strides are 12 bytes for positions and normals, 8 for texture coordinates.
        for (int i = 0; i < 3; ++i)
            s.dev->SetStreamSource(UINT(i), vb[i], 0, i == 2 ? 8 : 12);
        s.dev->SetIndices(ib);
        // Needed on each draw: with a strict less-than test, the same sphere would fail against
        // its own depths from the previous pass.
        s.dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        s.dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, UINT(pos.size() / 3), 0, UINT(idx.size() / 3));
        // From here on the 2D state is put back, since quads rely on the fixed pipeline with no
        // depth test and no culling. Sprite also turns stage 1 off again.
        s.dev->SetVertexShader(nullptr);
        s.dev->SetVertexDeclaration(nullptr);
        s.dev->SetTexture(1, nullptr);
        s.dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        s.dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        s.Sprite();
    }
};

void BM_D3D9_Model2000(benchmark::State& state)
{
    Scene s;
    Model m(s);
    for (auto _ : state)
        m.Draw(s);
}

struct Frame
{
    Scene s;
    // These textures are in the scene's list, so the destructor leaves them alone and releases
    // only the depth surface.
    Texture *background, *standing, *glyphs, *capture[2], *half;
    Surface* depth = nullptr;
    // Counts heavy frames; its parity decides which capture is written and which is read.
    int frame = 0;
    std::vector<SpriteVertex> mesh;
    std::vector<std::vector<std::uint16_t>> strips;

    Frame()
    {
        background = s.MakeTexture(1024, 1024, kW, kH, Picture(), kW);
        // Takes the left 400 columns of the picture; the pitch stays at the full picture's width
        // so that rows are stepped correctly.
        standing = s.MakeTexture(512, 1024, 400, kH, Picture(), kW);
        std::vector<std::uint32_t> g(256 * 256);
        for (std::size_t i = 0; i < g.size(); ++i)
            g[i] = std::uint32_t((i * 37) & 255) << 24;
        glyphs = s.MakeTexture(256, 256, 256, 256, g, 256);
        capture[0] = s.RenderTexture();
        capture[1] = s.RenderTexture();
        Texture* h = nullptr;
        s.dev->CreateTexture(512, 512, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &h);
        half = h;
        s.textures.push_back(h);
        // As large as the capture textures, which are drawn with this surface bound.
        s.dev->CreateDepthStencilSurface(1024, 1024, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, FALSE, &depth);
        // The fish-eye grid: 41 x 31 vertices, 30 strips, pre-transformed here.
        for (int r = 0; r <= 30; ++r)
            for (int c = 0; c <= 40; ++c)
            {
                // The sines are zero along the border, so the outline stays put and only the
                // inside moves. At column 30, row 15, bulge is about 4.24, which shifts the vertex
                // by 4.24 * 10 * 0.05 = 2.1 pixels to the right.
                const float bulge = 6.0f * std::sin(3.14159f * c / 40) * std::sin(3.14159f * r / 30);
                mesh.push_back({20.0f * c - 0.5f + bulge * (c - 20) * 0.05f,
                                20.0f * r - 0.5f + bulge * (r - 15) * 0.05f, 0, 1, 0xFFFFFFFF,
                                20.0f * c / 1024, 20.0f * r / 1024});
            }
        // Each strip alternates between a row and the one below it: 82 indices, so 80 triangles,
        // the count FishEye passes.
        for (int i = 0; i < 30; ++i)
        {
            std::vector<std::uint16_t> st;
            for (int j = 0; j <= 40; ++j)
                st.insert(st.end(), {std::uint16_t(i * 41 + j), std::uint16_t((i + 1) * 41 + j)});
            strips.push_back(st);
        }
    }
    // The body runs before the members are destroyed, so the scene's device is still there when
    // the surface is released.
    ~Frame() { depth->Release(); }

    void Layers()
    {
        // Leaves point filtering on, so a caller that scales afterwards has to choose linear
        // again.
        s.Filter(D3DTEXF_POINT);
        s.dev->SetTexture(0, background);
        s.Quad(0, 0, kW, kH, 0, 0, 1024, 1024);
        for (int i = 0; i < 3; ++i)
        {
            s.dev->SetTexture(0, standing);
            // The figures start at -50, 200 and 450, so the first is cut at the left edge and the
            // last, ending at 850, at the right.
            s.Quad(float(-50 + i * 250), 0, 400, kH, 0, 0, 512, 1024);
        }
    }
    void Text()
    {
        // The panel comes first because Fill unbinds the texture and resets the stages that the
        // glyphs need.
        s.Fill(20, 420, 760, 160, 0x99000020);
        s.dev->SetTexture(0, glyphs);
        s.Stage(D3DTOP_ADD, D3DTA_TEXTURE, D3DTOP_MODULATE);
        // Source cells are 24 pixels, ten to a row: glyph 25 is taken from x = 120, y = 48 of the
        // sheet and drawn in column 0 of the second line.
        for (int i = 0; i < 200; ++i)
            s.Quad(float(40 + (i % 25) * 28), float(430 + (i / 25) * 18), 24, 24, float((i * 24) % 240),
                   float((i / 10) * 24 % 240), 256, 256, 0xFFFFFFFF);
        s.Sprite();
    }
    // The fish-eye mesh of a capture, drawn with the current filter and blend.
    void FishEye(Texture* from)
    {
        s.dev->SetTexture(0, from);
        s.dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        // Vertices are passed again for each strip; the indices pick the two rows it uses.
        for (const auto& st : strips)
            s.dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, UINT(mesh.size()), 80, st.data(),
                                          D3DFMT_INDEX16, mesh.data(), sizeof(SpriteVertex));
    }
    void Typical()
    {
        Layers();
        Text();
    }
    void Heavy()
    {
        Surface *back = nullptr, *target = nullptr;
        // Adds a reference, released near the end, and gives the way back after the two off-screen
        // targets.
        s.dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
        // The two captures swap roles each frame, because the picture being read must not be the
        // target being drawn to.
        Texture* current = capture[frame % 2];
        Texture* previous = capture[(frame + 1) % 2];
        // Capture the layers, then feed the previous frame back zoomed (the blur).
        current->GetSurfaceLevel(0, &target);
        s.dev->SetRenderTarget(0, target);
        s.dev->SetDepthStencilSurface(depth);
        s.dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        Layers();
        s.Filter(D3DTEXF_LINEAR);
        s.dev->SetTexture(0, previous);
        // About half opaque and 2 percent larger, so earlier frames fade and spread outwards as
        // they are fed back again.
        s.Quad(0, 0, kW, kH, 0, 0, 1024, 1024, 0x7FFFFFFF, 1.02f, 0.0f);
        // Gives back the reference from GetSurfaceLevel before the pointer is reused for the
        // half-size target.
        target->Release();
        // Glow: shrink into the half-size target, then lay it back over with max.
        half->GetSurfaceLevel(0, &target);
        s.dev->SetRenderTarget(0, target);
        s.dev->SetTexture(0, current);
        // Scaling happens about the quad's centre, here (200, 150), so at half size it covers
        // exactly 400 x 300 from the origin.
        s.Quad(-200, -150, kW, kH, 0, 0, 1024, 1024, 0xFFFFFFFF, 0.5f, 0.0f);
        target->Release();
        // The capture and the half-size picture are complete now and can be read as textures while
        // the back buffer is drawn.
        s.dev->SetRenderTarget(0, back);
        s.dev->SetDepthStencilSurface(nullptr);
        // The fish-eye mesh of the capture, then the glow over it.
        s.Filter(D3DTEXF_LINEAR);
        FishEye(current);
        // Max keeps the brighter value per channel, so the glow can lighten the picture but not
        // darken it.
        s.Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_MAX);
        s.dev->SetTexture(0, half);
        // Centred on (400, 300) and doubled, the 400 x 300 picture fills the whole 800 x 600
        // target.
        s.Quad(200, 150, 400, 300, 0, 0, 512, 512, 0x60FFFFFF, 2.0f, 0.0f);
        // Back to additive blending, which the text and the next frame's layers expect.
        s.Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
        back->Release();
        Text();
        // Swaps the captures for the next call.
        ++frame;
    }
};

void BM_D3D9_TypicalFrame(benchmark::State& state)
{
    // Textures, mesh and targets are built here, before the loop, so only drawing and presenting
    // are timed.
    Frame f;
    for (auto _ : state)
    {
        f.s.dev->BeginScene();
        f.Typical();
        f.s.dev->EndScene();
        f.s.dev->Present(nullptr, nullptr, nullptr, nullptr);
    }
}

void BM_D3D9_HeavyFrame(benchmark::State& state)
{
    Frame f;
    for (auto _ : state)
    {
        f.s.dev->BeginScene();
        f.Heavy();
        f.s.dev->EndScene();
        f.s.dev->Present(nullptr, nullptr, nullptr, nullptr);
    }
}

#if defined(VEXA_HAVE_PIXMAN)
struct PixmanScene
{
    // The images wrap the memory of these two vectors, so neither may be resized while the images
    // exist.
    std::vector<std::uint32_t> dst = std::vector<std::uint32_t>(std::size_t(kW) * kH, 0xFF404040);
    std::vector<std::uint32_t> src;
    pixman_image_t* srcImage;
    pixman_image_t* dstImage;
    PixmanScene() : src(Picture())
    {
        // pixman blends premultiplied colours.
        for (std::uint32_t& p : src)
        {
            const std::uint32_t a = p >> 24;
            // Multiplies one channel by alpha with rounding and puts it back in place: 200 at
            // alpha 128 gives (25,600 + 127) / 255 = 100. The division is done before the shift.
            auto m = [&](int sh) { return (((p >> sh) & 255) * a + 127) / 255 << sh; };
            p = (a << 24) | m(16) | m(8) | m(0);
        }
        // The stride is given in bytes, hence the width times 4.
        srcImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, src.data(), kW * 4);
        dstImage = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, dst.data(), kW * 4);
    }
    // The images are released in the body, before the vectors whose pixels they point to are
    // freed.
    ~PixmanScene()
    {
        pixman_image_unref(srcImage);
        pixman_image_unref(dstImage);
    }
};

void BM_Pixman_Quad1to1(benchmark::State& state)
{
    PixmanScene p;
    // Each pass blends over the result of the one before, as the device case does.
    for (auto _ : state)
        pixman_image_composite32(PIXMAN_OP_OVER, p.srcImage, nullptr, p.dstImage, 0, 0, 0, 0, 0, 0, kW, kH);
}

void BM_Pixman_QuadRotatedLinear(benchmark::State& state)
{
    PixmanScene p;
    // Destination to source: about the centre, undo the scale and the rotation.
    const double c = std::cos(kAngle), s = std::sin(kAngle), k = 1.0 / kScale, cx = kW / 2.0, cy = kH / 2.0;
    pixman_transform t;
    // The last column is chosen so that the centre maps to itself: (400, 300) in the target reads
    // (400, 300) in the source. Without it the turn would be about the top left corner.
    const double m[3][3] = {{c * k, s * k, cx - (c * k * cx + s * k * cy)},
                            {-s * k, c * k, cy - (-s * k * cx + c * k * cy)},
                            {0, 0, 1}};
    // pixman keeps its matrices in 16.16 fixed point.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t.matrix[i][j] = pixman_double_to_fixed(m[i][j]);
    pixman_image_set_transform(p.srcImage, &t);
    // Matches the linear filter that the device case uses.
    pixman_image_set_filter(p.srcImage, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    for (auto _ : state)
        pixman_image_composite32(PIXMAN_OP_OVER, p.srcImage, nullptr, p.dstImage, 0, 0, 0, 0, 0, 0, kW, kH);
}

void BM_Pixman_SolidFill(benchmark::State& state)
{
    PixmanScene p;
    const pixman_color_t colour{0x1B1B, 0x3333, 0x4D4D, 0x8080}; // premultiplied 0x80336699
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    for (auto _ : state)
        pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, p.dstImage, 0, 0, 0, 0, 0, 0, kW, kH);
    pixman_image_unref(solid);
}
#endif

// The renderer draws into a surface in memory, so no window or graphics driver is involved. The
// destructor frees in reverse order, because the renderer uses the surface and owns the texture.
struct SdlScene
{
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    SdlScene()
    {
        // 32 bits per pixel without alpha, like the device's X8R8G8B8 target.
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kW, kH);
        SDL_UpdateTexture(texture, nullptr, Picture().data(), kW * 4);
        // Source-over with straight alpha, so the shared picture can be used without
        // premultiplying.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    ~SdlScene()
    {
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // The same corner arithmetic as Scene::Quad about the target's centre, but without the
    // half-pixel shift that belongs to Direct3D 9.
    void Draw(float scale, float angle)
    {
        const float co = std::cos(angle), si = std::sin(angle), cx = kW / 2.0f, cy = kH / 2.0f;
        const float lx[4] = {-cx, cx, -cx, cx}, ly[4] = {-cy, -cy, cy, cy}, u[4] = {0, 1, 0, 1},
                    v[4] = {0, 0, 1, 1};
        SDL_Vertex q[4];
        for (int i = 0; i < 4; ++i)
        {
            const float px = lx[i] * scale, py = ly[i] * scale;
            q[i] = SDL_Vertex{
                {cx + co * px - si * py, cy + si * px + co * py}, {255, 255, 255, 255}, {u[i], v[i]}};
        }
        // Two triangles that share the diagonal between corners 1 and 2, the same split as the
        // device's strip.
        const int indices[6] = {0, 1, 2, 1, 3, 2};
        SDL_RenderGeometry(renderer, texture, q, 4, indices, 6);
    }
};

void BM_SDL_Quad1to1(benchmark::State& state)
{
    SdlScene s;
    for (auto _ : state)
        s.Draw(1.0f, 0.0f);
}

void BM_SDL_QuadRotatedLinear(benchmark::State& state)
{
    SdlScene s;
    // Set explicitly so that SDL filters as the device and pixman do.
    SDL_SetTextureScaleMode(s.texture, SDL_ScaleModeLinear);
    for (auto _ : state)
        s.Draw(kScale, kAngle);
}
} // namespace

// The heavy frame shaded on the calling thread alone.
void BM_D3D9_HeavyFrameOneWorker(benchmark::State& state)
{
    Frame f;
    // Set before the first frame, so all passes are shaded with one worker. Everything else is as
    // in BM_D3D9_HeavyFrame, so the two times can be divided.
    f.s.dev->SetShadingWorkers(1);
    for (auto _ : state)
    {
        f.s.dev->BeginScene();
        f.Heavy();
        f.s.dev->EndScene();
        f.s.dev->Present(nullptr, nullptr, nullptr, nullptr);
    }
}

// An all-translucent 800 x 600 picture: alpha changes every few pixels, as a real picture's soft
// edges do, so that no group of pixels is all opaque or all clear.
std::vector<std::uint32_t> TranslucentPicture()
{
    std::vector<std::uint32_t> v = Picture();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
        {
            // Alpha runs from 16 to 239, so it never reaches clear or opaque. At x = 30, y = 10 it
            // is 16 + 360 % 224 = 152.
            const std::uint32_t a = 16 + std::uint32_t((x / 3 * 29 + y * 7) % 224);
            std::uint32_t& p = v[std::size_t(y) * kW + x];
            // Keeps the picture's colour and replaces only its alpha; the shift is done before the
            // or.
            p = (p & 0xFFFFFFu) | a << 24;
        }
    return v;
}

void BM_D3D9_Quad1to1Translucent(benchmark::State& state)
{
    Scene s;
    s.dev->SetTexture(0, s.MakeTexture(1024, 1024, kW, kH, TranslucentPicture(), kW));
    s.Filter(D3DTEXF_LINEAR);
    for (auto _ : state)
        s.Quad(0, 0, kW, kH, 0, 0, 1024, 1024);
}

#if defined(VEXA_HAVE_PIXMAN)
void BM_Pixman_Quad1to1Translucent(benchmark::State& state)
{
    PixmanScene p;
    // The same picture, premultiplied as pixman blends it, in the buffer its image already wraps.
    const std::vector<std::uint32_t> picture = TranslucentPicture();
    // Pixels are overwritten one by one, because assigning a new vector could move the storage the
    // image points to.
    for (std::size_t i = 0; i < picture.size(); ++i)
    {
        const std::uint32_t c = picture[i], a = c >> 24;
        auto m = [&](int sh) { return (((c >> sh) & 255) * a + 127) / 255 << sh; };
        p.src[i] = (a << 24) | m(16) | m(8) | m(0);
    }
    for (auto _ : state)
        pixman_image_composite32(PIXMAN_OP_OVER, p.srcImage, nullptr, p.dstImage, 0, 0, 0, 0, 0, 0, kW, kH);
}
#endif

// SDL's normal copy path, SDL_RenderCopy with blending, on the same soft-edged picture.
void BM_SDL_Quad1to1Copy(benchmark::State& state)
{
    SdlScene s;
    // Null rectangles mean the whole texture onto the whole target, which is 1:1 here because both
    // are 800 x 600.
    for (auto _ : state)
        SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
}

// The lines of the speed goals: each case against its peer with the ratio and the goal.
void PrintGoals(vexabench::SpeedReporter& reporter)
{
#if defined(VEXA_HAVE_PIXMAN)
    // The last argument is the goal for the ratio. The pixman lines exist only when that library
    // was found.
    vexabench::PrintVersus(reporter, "rotated and scaled bilinear quad", "BM_D3D9_QuadRotatedLinear",
                           "BM_Pixman_QuadRotatedLinear", 2.5);
    vexabench::PrintVersus(reporter, "1:1 blend of an all-translucent picture", "BM_D3D9_Quad1to1Translucent",
                           "BM_Pixman_Quad1to1Translucent", 1.0);
#endif
    vexabench::PrintVersus(reporter, "1:1 blend against SDL's blended copy", "BM_D3D9_Quad1to1",
                           "BM_SDL_Quad1to1Copy", 1.0);
    const double heavy = reporter.realTime["BM_D3D9_HeavyFrame"];
    const double one = reporter.realTime["BM_D3D9_HeavyFrameOneWorker"];
    // A frame at 60 per second lasts 16.7 ms, so 4 ms is about 24 percent of it.
    std::printf("heavy frame on one worker (median of 5 runs): %.3f ms vs a 16.7 ms frame, %.0f%% of it "
                "(goal 4 ms)\n",
                one, one / 16.7 * 100.0);
    // One worker's time over the default's, so it is the speed-up: 4 ms against 2 ms gives 2.00.
    std::printf("heavy frame on the default workers (median of 5 runs): %.3f ms vs one worker %.3f ms, ratio "
                "%.2f, %.0f%% of a 16.7 "
                "ms frame (goal 2.5 ms)\n",
                heavy, one, heavy > 0 ? one / heavy : 0.0, heavy / 16.7 * 100.0);
}

// Registered next to its peers so that they stand together in the table.
BENCHMARK(BM_D3D9_Quad1to1)->Unit(benchmark::kMillisecond);
#if defined(VEXA_HAVE_PIXMAN)
BENCHMARK(BM_Pixman_Quad1to1)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_SDL_Quad1to1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D3D9_QuadRotatedLinear)->Unit(benchmark::kMillisecond);
#if defined(VEXA_HAVE_PIXMAN)
BENCHMARK(BM_Pixman_QuadRotatedLinear)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_SDL_QuadRotatedLinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D3D9_SolidFill)->Unit(benchmark::kMillisecond);
#if defined(VEXA_HAVE_PIXMAN)
BENCHMARK(BM_Pixman_SolidFill)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_D3D9_Glyphs200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D3D9_Model2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D3D9_TypicalFrame)->Unit(benchmark::kMillisecond);
// The frames with a goal in milliseconds: the median of several runs.
BENCHMARK(BM_D3D9_HeavyFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_D3D9_HeavyFrameOneWorker)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SDL_Quad1to1Copy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D3D9_Quad1to1Translucent)->Unit(benchmark::kMillisecond);
#if defined(VEXA_HAVE_PIXMAN)
BENCHMARK(BM_Pixman_Quad1to1Translucent)->Unit(benchmark::kMillisecond);
#endif

// After the table: each device case against its peers (a ratio above 1 means the device is faster),
// and the frames in milliseconds.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The peer's time over the device's: 2 ms against 5 ms prints 2.50. A case that was filtered
    // out, or a build without pixman, reads as 0 and its line is left out.
    auto ratio = [&](const char* device, const char* peer)
    {
        const double d = reporter.realTime[device], p = reporter.realTime[peer];
        if (d > 0 && p > 0)
            std::printf("%-28s %8.3f ms  vs %-28s %8.3f ms  speed ratio %.2f\n", device, d, peer, p, p / d);
    };
    ratio("BM_D3D9_Quad1to1", "BM_Pixman_Quad1to1");
    ratio("BM_D3D9_Quad1to1", "BM_SDL_Quad1to1");
    ratio("BM_D3D9_QuadRotatedLinear", "BM_Pixman_QuadRotatedLinear");
    ratio("BM_D3D9_QuadRotatedLinear", "BM_SDL_QuadRotatedLinear");
    ratio("BM_D3D9_SolidFill", "BM_Pixman_SolidFill");
    // These have no counterpart in pixman or SDL here, so only their times are printed.
    for (const char* name :
         {"BM_D3D9_Glyphs200", "BM_D3D9_Model2000", "BM_D3D9_TypicalFrame", "BM_D3D9_HeavyFrame"})
        std::printf("%-28s %8.3f ms\n", name, reporter.realTime[name]);
    std::printf("heavy frame uses %.0f%% of a 16.7 ms frame\n",
                reporter.realTime["BM_D3D9_HeavyFrame"] / 16.7 * 100.0);
    PrintGoals(reporter);
    benchmark::Shutdown();
    return 0;
}

namespace
{
// One draw of the heavy frame at a time on one worker, with the states and pictures the frame gives it,
// so that each draw's own cost shows (the parts of the frame do not depend on one another's cost here).
enum class HeavyPart
{
    // The parts that draw into the capture are clear, layers and blur; shrink draws into the
    // half-size target and the rest into the back buffer.
    kClear,
    kLayers,
    kBlur,
    kShrink,
    kFishEye,
    kGlowMax,
    kText,
    kPresentThenGlowMax,
};

void BM_D3D9_HeavyPart(benchmark::State& state, HeavyPart part)
{
    Frame f;
    f.s.dev->SetShadingWorkers(1);
    // Two frames give the captures and the half target their pictures.
    for (int i = 0; i < 2; ++i)
    {
        // Heavy alternates between the captures, so it takes two frames to fill both.
        f.s.dev->BeginScene();
        f.Heavy();
        f.s.dev->EndScene();
        f.s.dev->Present(nullptr, nullptr, nullptr, nullptr);
    }
    // Each of the three calls below adds a reference, given back at the end of the function.
    Surface *back = nullptr, *capture = nullptr, *half = nullptr;
    f.s.dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    f.capture[0]->GetSurfaceLevel(0, &capture);
    f.half->GetSurfaceLevel(0, &half);
    const bool toCapture =
        part == HeavyPart::kClear || part == HeavyPart::kLayers || part == HeavyPart::kBlur;
    // Target and depth surface are bound once, before the loop, so switching them is not part of a
    // draw's cost.
    f.s.dev->SetRenderTarget(0, toCapture ? capture : part == HeavyPart::kShrink ? half : back);
    f.s.dev->SetDepthStencilSurface(toCapture ? f.depth : nullptr);
    // The filter Heavy has set for its blur, shrink, mesh and glow draws. Layers chooses point
    // filtering itself.
    f.s.Filter(D3DTEXF_LINEAR);
    // Set outside the loop, so both glow parts blend as they do in the frame.
    if (part == HeavyPart::kGlowMax || part == HeavyPart::kPresentThenGlowMax)
        f.s.Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_MAX);
    // An empty clear shades what is queued and clears nothing.
    const D3DRECT none{0, 0, 0, 0};
    for (auto _ : state)
    {
        switch (part)
        {
        case HeavyPart::kClear:
            f.s.dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
            break;
        case HeavyPart::kLayers:
            f.Layers();
            break;
        case HeavyPart::kBlur:
            // Reads the second capture, because the first is the target here.
            f.s.dev->SetTexture(0, f.capture[1]);
            f.s.Quad(0, 0, kW, kH, 0, 0, 1024, 1024, 0x7FFFFFFF, 1.02f, 0.0f);
            break;
        case HeavyPart::kShrink:
            f.s.dev->SetTexture(0, f.capture[0]);
            f.s.Quad(-200, -150, kW, kH, 0, 0, 1024, 1024, 0xFFFFFFFF, 0.5f, 0.0f);
            break;
        case HeavyPart::kFishEye:
            f.FishEye(f.capture[0]);
            break;
        case HeavyPart::kPresentThenGlowMax:
            // The present is timed with the draw that follows, so this part is to be read against
            // the plain glow one.
            f.s.dev->Present(nullptr, nullptr, nullptr, nullptr);
            [[fallthrough]];
        case HeavyPart::kGlowMax:
            f.s.dev->SetTexture(0, f.half);
            f.s.Quad(200, 150, 400, 300, 0, 0, 512, 512, 0x60FFFFFF, 2.0f, 0.0f);
            break;
        case HeavyPart::kText:
            f.Text();
            break;
        }
        // Stays inside the loop so that the shading of this pass's draws is counted in this pass,
        // not in a later one.
        f.s.dev->Clear(1, &none, D3DCLEAR_TARGET, 0, 1.0f, 0);
    }
    // Puts the back buffer, no depth surface and additive blending back before the references are
    // given up.
    f.s.dev->SetRenderTarget(0, back);
    f.s.dev->SetDepthStencilSurface(nullptr);
    f.s.Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
    half->Release();
    capture->Release();
    back->Release();
}

} // namespace

// A fixed number of iterations, so that instruction counts (callgrind) compare build against build.
BENCHMARK_CAPTURE(BM_D3D9_HeavyPart, Clear, HeavyPart::kClear)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
// The capture name becomes part of the benchmark's name, so a single part can be picked with a
// filter.
BENCHMARK_CAPTURE(BM_D3D9_HeavyPart, Layers, HeavyPart::kLayers)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK_CAPTURE(BM_D3D9_HeavyPart, Blur, HeavyPart::kBlur)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(BM_D3D9_HeavyPart, Shrink, HeavyPart::kShrink)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK_CAPTURE(BM_D3D9_HeavyPart, FishEye, HeavyPart::kFishEye)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK_CAPTURE(BM_D3D9_HeavyPart, GlowMax, HeavyPart::kGlowMax)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK_CAPTURE(BM_D3D9_HeavyPart, Text, HeavyPart::kText)->Unit(benchmark::kMillisecond)->Iterations(200);
// The present leaves the back buffer owed its pixels: what the next draw into it pays.
BENCHMARK_CAPTURE(BM_D3D9_HeavyPart, PresentThenGlowMax, HeavyPart::kPresentThenGlowMax)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
// The heavy frame on one worker a fixed number of times, for instruction counts.
BENCHMARK(BM_D3D9_HeavyFrameOneWorker)
    ->Name("BM_D3D9_HeavyFrameOneWorkerCounted")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);
