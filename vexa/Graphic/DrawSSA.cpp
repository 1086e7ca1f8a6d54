/*
 * Turns evaluated sprite parts, a masked sprite or a polygon into textured vertices and posts them
 * with the render state each draw needs. The DrawSSA wrappers only build a matrix. They pass it to
 * one of three part renderers, all of which end in RenderParts, where a part becomes a four-vertex
 * strip. In 2D the corners are transformed here on the CPU, while in 3D the untransformed corners
 * go out with a matrix for the vertex shader. State set by one draw stays on the graphics object
 * for the next, so the order of the calls matters.
 */
#include "vexa/Graphic/DrawSSA.h"

#include "vexa/Graphic/MatrixMath.h"
#include "vexa/Graphic/PostDraw.h"
#include "vexa/Graphic/RenderMessage.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cmath>
#include <cstring>

namespace Vexa
{

namespace
{

struct VERTEX_SPRITE2D // 28 bytes: pre-transformed
{
    float x, y, z, rhw;
    std::uint32_t diffuse;
    float u, v;
};

struct VERTEX_MASKSPRITE // 32 bytes
{
    float x, y, z;
    std::uint32_t diffuse;
    float maskU, maskV;
    float u, v;
};

// The vertices are posted as plain arrays, so padding or an added field would change the stride
// from one vertex to the next.
static_assert(sizeof(VERTEX_SPRITE2D) == 28 && sizeof(VERTEX_XYZSPRITE) == 24 &&
              sizeof(VERTEX_MASKSPRITE) == 32);

// Nothing is masked: each argument must be 0 to 255, or its high bits spill into the channel
// above.
std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The texture coordinates of a texel rectangle against the device size of the texture.
struct UV
{
    float left, right, top, bottom;
};

// Divides by the size the texture reports. For example x = 16 and w = 32 on a texture 128 wide
// give left 0.125 and right 0.375.
UV TexelRect(CTexture& texture, int x, int y, int w, int h)
{
    const SIZE2DI size = texture.GetTextureSize();
    const float tw = static_cast<float>(size.w), th = static_cast<float>(size.h);
    // In float: the sums of any int rectangle stay finite.
    const float left = static_cast<float>(x), top = static_cast<float>(y);
    return UV{left / tw, (left + static_cast<float>(w)) / tw, top / th, (top + static_cast<float>(h)) / th};
}

// When on is set, mode and color replace those of every part and the parts' own alpha is ignored.
// When it is clear, the other two fields are not used.
struct Blend
{
    bool on;
    int mode;
    std::uint32_t color;
};

// Draws the parts in list order. Depth testing is off, so a later part covers an earlier one where
// they overlap.
void RenderParts(CGraphicEx& g, const MATRIX4DF& m, CTexture& texture, const SSAPARTSTATELIST& list,
                 int alpha, bool in3D, const Blend& blend)
{
    for (const SSAPARTSTATE& state : list)
    {
        // Vectors are rows here, with the translation in row 3, so the part's own matrix acts
        // first and m second.
        const MATRIX4DF w = MultiplyMatrix(state.matrix, m);
        // A curve that overshoots can leave 0..1; the part stays within opaque and invisible.
        int a = 255;
        // Adding 0.5 rounds to nearest: a part alpha of 0.5 with alpha 255 gives 128. The clamp
        // also keeps the value within the eight bits Argb allows.
        if (!blend.on)
            a = static_cast<int>(std::clamp(state.alpha * static_cast<float>(alpha) + 0.5f, 0.0f, 255.0f));
        if (state.hidden)
            continue;

        // In float, so that no origin or size a state can hold overflows on the way.
        const float originX = static_cast<float>(state.originX), originY = static_cast<float>(state.originY);
        const float width = static_cast<float>(state.width), height = static_cast<float>(state.height);
        const float left = -originX;
        const float right = width - originX;
        // The 3D space has y up, so the vertical edges change sign. With originY 10 and height 30,
        // 2D runs from -10 to 20 and 3D from 10 down to -20.
        const float top = in3D ? originY : -originY;
        const float bottom = in3D ? originY - height : height - originY;
        UV uv = TexelRect(texture, state.x, state.y, state.width, state.height);
        // A flip swaps texture coordinates and leaves the corners alone, so the picture mirrors
        // within the same quad and the origin does not move. Bit 0 mirrors left to right, bit 1
        // top to bottom.
        if (state.flip & 1)
            std::swap(uv.left, uv.right);
        if (state.flip & 2)
            std::swap(uv.top, uv.bottom);

        // Colour modes 2 to 4 tint each corner; 0, and 1 (a key without a tint of its own), draw plain.
        const int mode = blend.on ? blend.mode : state.colorMode;
        std::uint32_t colors[4];
        CPixelShader* shader = &g.GetSpritePixelShader(CGraphic::BLENDSTATE_NORMAL);
        if (mode >= 2 && mode <= 4)
        {
            for (int i = 0; i < 4; ++i)
            {
                // The colour's alpha scales its red, green and blue and is then dropped, since the
                // vertex alpha comes from a. For example 0x80FF0000 with a = 255 becomes
                // 0xFF800000.
                const std::uint32_t c = blend.on ? blend.color : state.colors[i];
                const std::uint32_t ca = c >> 24;
                colors[i] = Argb(static_cast<std::uint32_t>(a), ca * ((c >> 16) & 0xFF) / 255,
                                 ca * ((c >> 8) & 0xFF) / 255, ca * (c & 0xFF) / 255);
            }
            // Mode 2 keeps the normal sprite shader chosen above; only modes 3 and 4 need one of
            // their own.
            if (mode == 3)
                shader = &g.m_PixelShaderSSA.at(0);
            else if (mode == 4)
                shader = &g.m_PixelShaderSSA.at(1);
        }
        else
            std::fill(std::begin(colors), std::end(colors),
                      Argb(static_cast<std::uint32_t>(a), 255, 255, 255));

        g.SetPixelShader(*shader);
        g.SetZWrite(false);
        g.SetZTest(false);
        PostRenderState(g, RENDERSTATE_CULLMODE, 0);
        g.SetMagFilter(0, TEXTUREFILTER_LINEAR);
        g.SetMinFilter(0, TEXTUREFILTER_LINEAR);
        // Clears whatever earlier draws left on the other stages before stage 0 gets this texture.
        for (int stage = 0; stage < 8; ++stage)
            g.UnsetTexture(stage);
        g.SetTexture(texture, 0);

        // Top-left, bottom-left, top-right, bottom-right.
        const float cx[4] = {left, left, right, right};
        const float cy[4] = {top, bottom, top, bottom};
        const float cu[4] = {uv.left, uv.left, uv.right, uv.right};
        const float cv[4] = {uv.top, uv.bottom, uv.top, uv.bottom};
        if (in3D)
        {
            VERTEX_XYZSPRITE v[4];
            for (int i = 0; i < 4; ++i)
                v[i] = VERTEX_XYZSPRITE{cx[i], cy[i], 0, colors[i], cu[i], cv[i]};
            CVertexShader& vs = g.Get3DVertexShader();
            // The shader constants take the transposed layout. The view and projection are already
            // in w, because the 3D wrappers multiply them into m.
            vs.SetConstMatrix(0, TransposeMatrix(w));
            g.SetVertexShader(vs);
            PostDrawUP(g, PRIMITIVE_TRIANGLESTRIP, v, 4, 2);
        }
        else
        {
            VERTEX_SPRITE2D v[4];
            for (int i = 0; i < 4; ++i)
            {
                // The corners have z = 0, so row 2 of the matrix plays no part, and the resulting
                // z and w are dropped. A turn about the x or y axis therefore only flattens the
                // part, without perspective: 60 degrees about x halves its height.
                const float x = cx[i] * w.m[0][0] + cy[i] * w.m[1][0] + w.m[3][0];
                const float y = cx[i] * w.m[0][1] + cy[i] * w.m[1][1] + w.m[3][1];
                v[i] = VERTEX_SPRITE2D{x, y, 0, 1, colors[i], cu[i], cv[i]};
            }
            g.SetVertexShader(g.GetSpriteVertexShader());
            PostDrawUP(g, PRIMITIVE_TRIANGLESTRIP, v, 4, 2);
        }
    }
}

// Takes half a pixel off, so (100, 50) becomes (99.5, 49.5). Direct3D 9 puts pixel centres at
// whole coordinates, and the shift lines the texels up with them.
MATRIX4DF Translate2D(const POINT2DF& p)
{
    return MakeTranslateMatrix(p.x - 0.5f, p.y - 0.5f, 0);
}

} // namespace

void DrawSSAParts(CGraphicEx& graphics, const MATRIX4DF& m, CTexture& texture, const SSAPARTSTATELIST& list,
                  int alpha)
{
    RenderParts(graphics, m, texture, list, alpha, false, Blend{false, 0, 0});
}

// The 255 passed as alpha has no effect, as RenderParts keeps parts opaque while blending is on. A
// colorMode outside 2 to 4 draws plain and ignores color.
void DrawSSAPartsBlend(CGraphicEx& graphics, const MATRIX4DF& m, CTexture& texture,
                       const SSAPARTSTATELIST& list, int colorMode, std::uint32_t color)
{
    RenderParts(graphics, m, texture, list, 255, false, Blend{true, colorMode, color});
}

void DrawSSAParts3D(CGraphicEx& graphics, const MATRIX4DF& m, CTexture& texture, const SSAPARTSTATELIST& list,
                    int alpha)
{
    RenderParts(graphics, m, texture, list, alpha, true, Blend{false, 0, 0});
}

void DrawSSA(const POINT2DF& p, CGraphicEx& graphics, CTexture& texture, const SSAPARTSTATELIST& list,
             int alpha)
{
    DrawSSAParts(graphics, Translate2D(p), texture, list, alpha);
}

// The scale comes before the position here, but after it in DrawSSAScaleRotate. Both are POINT2DF,
// so swapped arguments still compile.
void DrawSSAScale(const POINT2DF& s, const POINT2DF& p, CTexture& texture, CGraphicEx& graphics,
                  const SSAPARTSTATELIST& list, int alpha)
{
    const MATRIX4DF m = MakeMatrix(s.x, 0, 0, 0, 0, s.y, 0, 0, 0, 0, 0, 0, p.x - 0.5f, p.y - 0.5f, 0, 1);
    DrawSSAParts(graphics, m, texture, list, alpha);
}

// The turn comes before the translation, so the animation rotates about its own origin, which then
// lands on p.
void DrawSSARotate(const POINT2DF& p, CGraphicEx& graphics, CTexture& texture, const SSAPARTSTATELIST& list,
                   float angle, const VECTOR3DF& axis)
{
    DrawSSAParts(graphics, MultiplyMatrix(MakeRotationAxisMatrix(axis, angle), Translate2D(p)), texture, list,
                 255);
}

// Rotates first and scales afterwards, so s stretches along the screen axes whatever the angle.
// With unequal factors a turned part is skewed.
void DrawSSAScaleRotate(const POINT2DF& p, const POINT2DF& s, CGraphicEx& graphics, CTexture& texture,
                        const SSAPARTSTATELIST& list, float angle, const VECTOR3DF& axis)
{
    const MATRIX4DF m = MultiplyMatrix(
        MultiplyMatrix(MakeRotationAxisMatrix(axis, angle), MakeScaleMatrix(s.x, s.y, 0)), Translate2D(p));
    DrawSSAParts(graphics, m, texture, list, 255);
}

void DrawSSAScaleRotateBlend(const POINT2DF& p, const POINT2DF& s, CGraphicEx& graphics, CTexture& texture,
                             const SSAPARTSTATELIST& list, float angle, const VECTOR3DF& axis, int colorMode,
                             std::uint32_t color)
{
    const MATRIX4DF m = MultiplyMatrix(
        MultiplyMatrix(MakeRotationAxisMatrix(axis, angle), MakeScaleMatrix(s.x, s.y, 0)), Translate2D(p));
    DrawSSAPartsBlend(graphics, m, texture, list, colorMode, color);
}

void DrawSSA3D(const VECTOR3DF& q, const POINT2DF& s, CGraphicEx& graphics, CTexture& texture,
               const SSAPARTSTATELIST& list)
{
    const MATRIX4DF m = MakeMatrix(s.x, 0, 0, 0, 0, s.y, 0, 0, 0, 0, 0, 0, q.x - 0.5f, q.y - 0.5f, q.z, 1);
    DrawSSAParts3D(graphics, MultiplyMatrix(m, graphics.GetViewProjection()), texture, list, 255);
}

// Scales before rotating, the reverse of the 2D wrappers, so s acts along the animation's own axes
// and the shape turns without skew.
void DrawSSA3DScaleRotate(const VECTOR3DF& q, const POINT2DF& s, CGraphicEx& graphics, CTexture& texture,
                          const SSAPARTSTATELIST& list, float angle, const VECTOR3DF& axis, int alpha)
{
    MATRIX4DF m = MultiplyMatrix(MakeScaleMatrix(s.x, s.y, 0), MakeRotationAxisMatrix(axis, angle));
    m = MultiplyMatrix(m, MakeTranslateMatrix(q.x - 0.5f, q.y - 0.5f, q.z));
    DrawSSAParts3D(graphics, MultiplyMatrix(m, graphics.GetViewProjection()), texture, list, alpha);
}

// centre is the point of the source rectangle that lands on the origin of world; for a 32 by 32
// source, (16, 16, 0) gives edges at -16 and 16. The mask coordinates run from 0 to 1, so the
// whole mask covers the quad whichever part of the sprite is shown.
void DrawMaskedSprite3D(const RECT2DI& source, CGraphicEx& graphics, const MATRIX4DF& world, CTexture& sprite,
                        CTexture& mask, const VECTOR3DF& centre, std::uint32_t color, bool add)
{
    const float left = -centre.x, right = static_cast<float>(source.w) - centre.x;
    const float top = centre.y, bottom = centre.y - static_cast<float>(source.h);
    const UV uv = TexelRect(sprite, source.x, source.y, source.w, source.h);
    // Top-left, top-right, bottom-left, bottom-right.
    const VERTEX_MASKSPRITE v[4] = {
        {left, top, -centre.z, color, 0, 0, uv.left, uv.top},
        {right, top, -centre.z, color, 1, 0, uv.right, uv.top},
        {left, bottom, -centre.z, color, 0, 1, uv.left, uv.bottom},
        {right, bottom, -centre.z, color, 1, 1, uv.right, uv.bottom},
    };
    // Depth use follows m_ZBuffer3D, unlike the parts, which switch it off.
    graphics.SetZWrite(graphics.m_ZBuffer3D);
    graphics.SetZTest(graphics.m_ZBuffer3D);
    PostRenderState(graphics, RENDERSTATE_CULLMODE, 0);
    for (int stage = 0; stage < 2; ++stage)
    {
        graphics.SetMagFilter(stage, TEXTUREFILTER_LINEAR);
        graphics.SetMinFilter(stage, TEXTUREFILTER_LINEAR);
    }
    CVertexShader& vs = graphics.m_VertexShaderMask.at(0);
    vs.SetConstMatrix(0, TransposeMatrix(MultiplyMatrix(world, graphics.GetViewProjection())));
    graphics.SetVertexShader(vs);
    // The stages follow the vertex layout: the mask with the first coordinate pair on stage 0, the
    // sprite with the second on stage 1.
    graphics.SetTexture(mask, 0);
    graphics.SetTexture(sprite, 1);
    graphics.SetPixelShader(graphics.m_PixelShaderMask.at(add ? 0 : 1));
    PostDrawUP(graphics, PRIMITIVE_TRIANGLESTRIP, v, 4, 2);
    // Later draws bind stage 0 only: a sprite picture left on stage 1 (one still loading holds back every
    // draw) must not outlive this one.
    graphics.UnsetTexture(1);
}

// Depth writing and testing are not set here, so they stay as an earlier call left them.
void DrawPolygon3D(const MATRIX4DF& world, CGraphicEx& graphics, CTexture& texture,
                   const std::vector<VERTEX_XYZSPRITE>& vertices)
{
    // Also keeps the triangle count below positive: a fan of 5 vertices makes 3 triangles.
    if (vertices.size() < 3)
        return;
    CVertexShader& vs = graphics.Get3DVertexShader();
    vs.SetConstMatrix(0, TransposeMatrix(MultiplyMatrix(world, graphics.GetViewProjection())));
    PostRenderState(graphics, RENDERSTATE_CULLMODE, 0);
    graphics.SetMagFilter(0, TEXTUREFILTER_LINEAR);
    graphics.SetMinFilter(0, TEXTUREFILTER_LINEAR);
    graphics.SetTexture(texture, 0);
    graphics.SetVertexShader(vs);
    // Follows the current blend state, whereas RenderParts asks for the normal shader.
    graphics.SetPixelShader(graphics.GetSpritePixelShader(graphics.m_BlendState));
    PostDrawUP(graphics, PRIMITIVE_TRIANGLEFAN, vertices.data(), vertices.size(),
               static_cast<int>(vertices.size()) - 2);
}

} // namespace Vexa
