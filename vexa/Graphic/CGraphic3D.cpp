// The camera and the 3D rectangles of the graphics front end.

#include "vexa/Graphic/CCamera.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CTexture.h"
#include "vexa/Graphic/MatrixMath.h"
#include "vexa/Graphic/PostDraw.h"

#include <cstring>

namespace Vexa
{

namespace
{

struct VERTEX_XYZCOLOR
{
    float x, y, z;
    COLOR_A8R8G8B8 diffuse;
};

struct VERTEX_XYZTEX
{
    float x, y, z;
    COLOR_A8R8G8B8 diffuse;
    float u, v;
};

// Three floats take 12 bytes and the colour 4, which makes 16; u and v add 8 more for 24. Padding
// or a wider colour type would shift the later fields, and this check stops the build if that
// happens.
static_assert(sizeof(VERTEX_XYZCOLOR) == 16 && sizeof(VERTEX_XYZTEX) == 24);

// Corners of a w x h rectangle around its centre point, y up: left, right, top, bottom.
struct Quad
{
    float left, right, top, bottom, z;
};

// The centre is measured from the rectangle's top left corner, with its y counted downwards, and
// ends up at the local origin. For w 100, h 50 and centre (50, 10, 0), left is -50, right 50, top
// 10 and bottom -40. A centre of zero puts the top left corner on the origin.
Quad QuadAround(float w, float h, const VECTOR3DF& c)
{
    return Quad{-c.x, w - c.x, c.y, c.y - h, -c.z};
}

// Only the low eight bits of alpha survive the cast, so 256 becomes 0 and -1 becomes 255; callers
// have to stay within 0 to 255.
COLOR_A8R8G8B8 White(int alpha)
{
    return COLOR_A8R8G8B8{255, 255, 255, static_cast<std::uint8_t>(alpha)};
}

} // namespace

void CGraphic::SetCamera(CCamera& camera)
{
    // The look-at matrix is rebuilt only while the flag is false, so code that changes the eye,
    // target or up vector must clear it, or the old view stays in use.
    if (!camera.m_IsViewValid)
    {
        camera.m_View = MakeLookAtMatrix(camera.m_Eye, camera.m_Target, camera.m_Up);
        camera.m_IsViewValid = true;
    }
    m_View = camera.m_View;
    m_Projection = camera.m_Projection;
    // Matrices here act on row vectors, so the view comes before the projection. Later 3D draws
    // read this stored product, so a camera change reaches them only after another SetCamera.
    m_ViewProjection = MultiplyMatrix(m_View, m_Projection);
}

void CGraphic::FillRect3D(const MATRIX4DF& world, const SIZE2DF& size, const VECTOR3DF& centre,
                          COLOR_A8R8G8B8 c0, COLOR_A8R8G8B8 c1, COLOR_A8R8G8B8 c2, COLOR_A8R8G8B8 c3)
{
    // Before Initialize there is no frame to draw into, nor the shaders a draw sets.
    if (!m_Frame)
        return;
    const Quad q = QuadAround(size.w, size.h, centre);
    // The order is top left, top right, bottom left, bottom right, which c0 to c3 follow. As a
    // strip, the four vertices give two triangles, 0-1-2 and 1-2-3, that share the diagonal.
    const VERTEX_XYZCOLOR v[4] = {{q.left, q.top, q.z, c0},
                                  {q.right, q.top, q.z, c1},
                                  {q.left, q.bottom, q.z, c2},
                                  {q.right, q.bottom, q.z, c3}};
    SetZWrite(m_ZBuffer3D);
    SetZTest(m_ZBuffer3D);
    // Model drawing leaves the cull mode at another value, so it is set again for each rectangle.
    PostRenderState(*this, RENDERSTATE_CULLMODE, 0);
    CVertexShader& shader = m_VertexShader3D.at(0);
    // World is applied first, then view and projection. The transpose puts one column of the
    // product into each constant register. The textured draw writes the same registers of the same
    // shader, so neither can rely on what an earlier draw left there.
    shader.SetConstMatrix(0, TransposeMatrix(MultiplyMatrix(world, m_ViewProjection)));
    // A fill reads no picture, and one left bound while it is still loading could hold this draw
    // back.
    for (int stage = 0; stage < 8; ++stage)
        UnsetTexture(stage);
    SetVertexShader(shader);
    SetPixelShader(m_PixelShaderFill.at(m_BlendState));
    PostDrawUP(*this, PRIMITIVE_TRIANGLESTRIP, v, 4, 2);
}

void CGraphic::DrawTexture3DMatrix(CTexture& texture, const MATRIX4DF& world, const RECT2DI& source,
                                   const VECTOR3DF& centre, COLOR_A8R8G8B8 c0, COLOR_A8R8G8B8 c1,
                                   COLOR_A8R8G8B8 c2, COLOR_A8R8G8B8 c3)
{
    // Before Initialize there is no frame to draw into, nor the shaders a draw sets.
    if (!m_Frame)
        return;
    // Texture coordinates are fractions of the device texture, whose size can differ from the
    // picture's. With a device width of 256, a source x of 64 and width of 32 give left 0.25 and
    // right 0.375.
    const SIZE2DI device = texture.GetTextureSize();
    const float tw = static_cast<float>(device.w), th = static_cast<float>(device.h);
    const float left = static_cast<float>(source.x) / tw,
                right = static_cast<float>(source.x + source.w) / tw;
    const float top = static_cast<float>(source.y) / th,
                bottom = static_cast<float>(source.y + source.h) / th;
    // The quad takes its size from the source rectangle, one unit per texel, so any enlargement
    // has to come from the world matrix.
    const Quad q = QuadAround(static_cast<float>(source.w), static_cast<float>(source.h), centre);
    const VERTEX_XYZTEX v[4] = {{q.left, q.top, q.z, c0, left, top},
                                {q.right, q.top, q.z, c1, right, top},
                                {q.left, q.bottom, q.z, c2, left, bottom},
                                {q.right, q.bottom, q.z, c3, right, bottom}};
    SetZWrite(m_ZBuffer3D);
    SetZTest(m_ZBuffer3D);
    PostRenderState(*this, RENDERSTATE_CULLMODE, 0);
    SetMagFilter(0, m_TextureFilter);
    SetMinFilter(0, m_TextureFilter);
    CVertexShader& shader = m_VertexShader3D.at(0);
    shader.SetConstMatrix(0, TransposeMatrix(MultiplyMatrix(world, m_ViewProjection)));
    SetTexture(texture, 0);
    SetVertexShader(shader);
    SetPixelShader(m_PixelShaderSprite.at(m_BlendState));
    PostDrawUP(*this, PRIMITIVE_TRIANGLESTRIP, v, 4, 2);
}

void CGraphic::DrawTexture3D(CTexture& texture, const VECTOR3DF& position, const RECT2DI& source,
                             const VECTOR3DF& centre, int alpha)
{
    // Vertices pass through m_World first and are then moved, so m_World does not affect the
    // position itself. The half unit left and up lines texels up with pixel centres where one unit
    // covers one pixel: (10, 20) becomes (9.5, 20.5).
    const MATRIX4DF world =
        MultiplyMatrix(m_World, MakeTranslateMatrix(position.x - 0.5f, position.y + 0.5f, position.z));
    DrawTexture3DMatrix(texture, world, source, centre, White(alpha), White(alpha), White(alpha),
                        White(alpha));
}

void CGraphic::DrawTexture3DScaled(CTexture& texture, const VECTOR3DF& position, const RECT2DI& source,
                                   const VECTOR3DF& centre, int alpha, const SIZE2DF& scale)
{
    // The zero z scale flattens the quad, so centre.z, which shifts the depth in DrawTexture3D,
    // has no effect here and the depth comes from position.z. The translation follows the scale,
    // which keeps the half-unit shift unscaled.
    MATRIX4DF world = MultiplyMatrix(m_World, MakeScaleMatrix(scale.w, scale.h, 0));
    world = MultiplyMatrix(world, MakeTranslateMatrix(position.x - 0.5f, position.y + 0.5f, position.z));
    DrawTexture3DMatrix(texture, world, source, centre, White(alpha), White(alpha), White(alpha),
                        White(alpha));
}

void CGraphic::DrawTexture3DScaledRotated(CTexture& texture, const VECTOR3DF& position, const RECT2DI& source,
                                          const VECTOR3DF& centre, int alpha, const SIZE2DF& scale,
                                          float angle, const VECTOR3DF& axis)
{
    MATRIX4DF world = MultiplyMatrix(m_World, MakeScaleMatrix(scale.w, scale.h, 0));
    // Rotation comes after the scale, so the picture is stretched along its own edges and not
    // skewed, and before the translation, so it turns about the centre point and not about the
    // world origin.
    world = MultiplyMatrix(world, MakeRotationAxisMatrix(axis, angle));
    world = MultiplyMatrix(world, MakeTranslateMatrix(position.x - 0.5f, position.y + 0.5f, position.z));
    DrawTexture3DMatrix(texture, world, source, centre, White(alpha), White(alpha), White(alpha),
                        White(alpha));
}

} // namespace Vexa
