// The screen-space drawing calls of CGraphic: fills, textured quads, textured polygons and numbers.
// Every call posts its complete state and its own copy of its vertices; positions are moved by -0.5 so
// that texels meet pixels.

#include "vexa/Graphic/CGraphic.h"

#include "vexa/Graphic/CTexture.h"
#include "vexa/Graphic/TriangleStrip.h"
#include "vexa/Graphic/Vertex2D.h"

#include <cmath>
#include <cstdint>

namespace Vexa
{

namespace
{
// Vertex colour of DrawTexturePolygon, which takes no alpha; the quad calls build their own white
// from the caller's alpha.
constexpr COLOR_A8R8G8B8 WHITE{255, 255, 255, 255};

// The four corners (top-left, top-right, bottom-left, bottom-right) of a w x h rectangle whose point
// centre is placed at position, scaled about that point and rotated about the (unnormalised) axis.
void QuadCorners(float w, float h, const POINT2DF& centre, const SIZE2DF& scale, float angle,
                 const VECTOR3DF& axis, const POINT2DF& position, POINT2DF (&out)[4])
{
    // The upper-left 2x2 part of the axis-angle rotation matrix, with the angle in radians. Depth
    // is dropped, so there is no perspective: about (0, 1, 0) only m00 changes, and the quad just
    // narrows by cos(angle). About (0, 0, 1) a quarter turn sends (10, 0) to (0, -10), which is
    // counter-clockwise on a screen whose y runs down. An axis that is not of unit length also
    // distorts the size.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float l = axis.x, m = axis.y, n = axis.z;
    const float m00 = c + (1 - c) * l * l;
    const float m01 = (1 - c) * l * m + n * s;
    const float m10 = (1 - c) * l * m - n * s;
    const float m11 = c + (1 - c) * m * m;
    // Scaling happens around centre before the rotation, so centre itself always lands on
    // position. With w 100, centre.x 50, scale.w 2 and no rotation, x runs from -100 to 100; at
    // position.x 300 the edges become 199.5 and 399.5. A negative scale mirrors the quad.
    const float x0 = -centre.x * scale.w;
    const float y0 = -centre.y * scale.h;
    const float x1 = x0 + w * scale.w;
    const float y1 = y0 + h * scale.h;
    const float local[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    for (int i = 0; i < 4; ++i)
    {
        const float x = local[i][0];
        const float y = local[i][1];
        out[i].x = m00 * x + m01 * y - 0.5f + position.x;
        out[i].y = m10 * x + m11 * y - 0.5f + position.y;
    }
}

// m_BlendState is public and can hold any value, so a value outside the six entries falls back to
// entry 0 instead of indexing past the shader set.
int ShaderIndex(CGraphic::BLENDSTATE blend)
{
    return blend >= CGraphic::BLENDSTATE_NORMAL && blend <= CGraphic::BLENDSTATE_MAX ? blend : 0;
}
} // namespace

// Must run before the caller's SetTexture, because it unbinds stage 0 along with the others. Fills
// bind nothing afterwards, so no texture of an earlier draw stays set for them.
void CGraphic::Set2DStates()
{
    SetZWrite(false);
    SetZTest(false);
    // Mirrored or turned quads reverse their winding, and with culling on they could vanish.
    auto cull = boost::make_shared<RenderMessage::SetRenderState>();
    cull->state = RENDERSTATE_CULLMODE;
    cull->value = 0;
    Post(cull);
    SetMagFilter(0, m_TextureFilter);
    SetMinFilter(0, m_TextureFilter);
    for (int stage = 0; stage < 8; ++stage)
        UnsetTexture(stage);
}

void CGraphic::FillRect(const RECT2DF& rect, const COLOR_A8R8G8B8& colour)
{
    // At angle 0 the rotation is the identity whatever the axis, and centre (0, 0) makes rect.x,
    // rect.y the top-left corner.
    FillTransformed(rect, POINT2DF{0, 0}, SIZE2DF{1, 1}, 0, VECTOR3DF{0, 1, 0}, colour, colour, colour,
                    colour);
}

void CGraphic::FillRectAt(const POINT2DF& position, const SIZE2DF& size, const COLOR_A8R8G8B8& colour)
{
    FillRect(RECT2DF{position.x, position.y, size.w, size.h}, colour);
}

void CGraphic::FillTransformed(const RECT2DF& rect, const POINT2DF& centre, const SIZE2DF& scale, float angle,
                               const VECTOR3DF& axis, const COLOR_A8R8G8B8& topLeft,
                               const COLOR_A8R8G8B8& topRight, const COLOR_A8R8G8B8& bottomLeft,
                               const COLOR_A8R8G8B8& bottomRight)
{
    // Before Initialize there is no frame to draw into, nor the shaders a draw sets.
    if (!m_Frame)
        return;
    // corners, colours and vertices share one order: top-left, top-right, bottom-left,
    // bottom-right. As a strip this gives two triangles that share the top-right to bottom-left
    // diagonal, so a change of order must be made in all of them.
    POINT2DF corners[4];
    QuadCorners(rect.w, rect.h, centre, scale, angle, axis, POINT2DF{rect.x, rect.y}, corners);
    const COLOR_A8R8G8B8 colours[4] = {topLeft, topRight, bottomLeft, bottomRight};
    VERTEX_RHWCOLOR vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = VERTEX_RHWCOLOR{corners[i].x, corners[i].y, 0.0f, 1.0f, colours[i]};

    // Messages run in the order they are posted, so states and shaders have to precede the strip
    // that uses them.
    Set2DStates();
    SetVertexShader(m_VertexShaderFill[0]);
    SetPixelShader(m_PixelShaderFill[static_cast<std::size_t>(ShaderIndex(m_BlendState))]);
    Post(MakeTriangleStrip(vertices, 4));
}

void CGraphic::DrawTexture(CTexture& texture, const POINT2DF& position, const RECT2DI& source,
                           const POINT2DF& centre, std::uint8_t alpha)
{
    DrawTextureScaledRotated(texture, position, source, centre, alpha, SIZE2DF{1, 1}, 0, VECTOR3DF{0, 1, 0});
}

void CGraphic::DrawTextureScaled(CTexture& texture, const POINT2DF& position, const RECT2DI& source,
                                 const POINT2DF& centre, std::uint8_t alpha, const SIZE2DF& scale)
{
    DrawTextureScaledRotated(texture, position, source, centre, alpha, scale, 0, VECTOR3DF{0, 1, 0});
}

void CGraphic::DrawTextureRotated(CTexture& texture, const POINT2DF& position, const RECT2DI& source,
                                  const POINT2DF& centre, std::uint8_t alpha, float angle,
                                  const VECTOR3DF& axis)
{
    DrawTextureScaledRotated(texture, position, source, centre, alpha, SIZE2DF{1, 1}, angle, axis);
}

// The other three textured quad calls end here with neutral scale or angle, as does each glyph of
// DrawNumber, so a change here reaches all of them.
void CGraphic::DrawTextureScaledRotated(CTexture& texture, const POINT2DF& position, const RECT2DI& source,
                                        const POINT2DF& centre, std::uint8_t alpha, const SIZE2DF& scale,
                                        float angle, const VECTOR3DF& axis)
{
    // Before Initialize there is no frame to draw into, nor the shaders a draw sets.
    if (!m_Frame)
        return;
    const SIZE2DI device = texture.GetTextureSize();
    if (device.w == 0 || device.h == 0)
        return; // no device texture can hold the picture
    // Texture coordinates are fractions of the size GetTextureSize reports: a source with x 64 and
    // w 32 in a texture 256 wide spans u 0.25 to 0.375. The zero check above also keeps these
    // divisions valid.
    const float tw = static_cast<float>(device.w);
    const float th = static_cast<float>(device.h);
    const float uLeft = static_cast<float>(source.x) / tw;
    const float vTop = static_cast<float>(source.y) / th;
    const float uRight = uLeft + static_cast<float>(source.w) / tw;
    const float vBottom = vTop + static_cast<float>(source.h) / th;
    const float uv[4][2] = {{uLeft, vTop}, {uRight, vTop}, {uLeft, vBottom}, {uRight, vBottom}};

    POINT2DF corners[4];
    QuadCorners(static_cast<float>(source.w), static_cast<float>(source.h), centre, scale, angle, axis,
                position, corners);
    const COLOR_A8R8G8B8 colour{255, 255, 255, alpha};
    VERTEX_SPRITE vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = VERTEX_SPRITE{corners[i].x, corners[i].y, 0.0f, 1.0f, colour, uv[i][0], uv[i][1]};

    // Binding the texture comes after Set2DStates, which would otherwise unbind it again.
    Set2DStates();
    SetTexture(texture, 0);
    SetVertexShader(m_VertexShaderSprite[0]);
    SetPixelShader(m_PixelShaderSprite[static_cast<std::size_t>(ShaderIndex(m_BlendState))]);
    Post(MakeTriangleStrip(vertices, 4));
}

void CGraphic::DrawTexturePolygon(CTexture& texture, const POINT2DF& position,
                                  const std::vector<POINT2DI>& points)
{
    // Before Initialize there is no frame to draw into, nor the shaders a draw sets.
    if (!m_Frame)
        return;
    const SIZE2DI device = texture.GetTextureSize();
    // A strip needs three points for its first triangle.
    if (points.size() < 3 || device.w == 0 || device.h == 0)
        return;
    const float tw = static_cast<float>(device.w);
    const float th = static_cast<float>(device.h);
    std::vector<VERTEX_SPRITE> vertices;
    vertices.reserve(points.size());
    // Each point serves twice: its offset from the first point gives the screen place, its
    // absolute value the texture coordinates. With first point (10, 20) and position (100, 50),
    // the point (42, 20) lands at (131.5, 49.5) and still samples texel column 42. The cut is
    // therefore drawn at one pixel per texel.
    const POINT2DI first = points.front();
    for (const POINT2DI& p : points)
    {
        vertices.push_back(VERTEX_SPRITE{static_cast<float>(p.x - first.x) + position.x - 0.5f,
                                         static_cast<float>(p.y - first.y) + position.y - 0.5f, 0.0f, 1.0f,
                                         WHITE, static_cast<float>(p.x) / tw, static_cast<float>(p.y) / th});
    }

    Set2DStates();
    SetTexture(texture, 0);
    SetVertexShader(m_VertexShaderSprite[0]);
    SetPixelShader(m_PixelShaderSprite[static_cast<std::size_t>(ShaderIndex(m_BlendState))]);
    // n points make n - 2 triangles, each formed by three successive points, so the caller has to
    // list them in strip order, zigzagging across the shape, not around its outline.
    Post(MakeTriangleStrip(vertices.data(), static_cast<int>(vertices.size())));
}

void CGraphic::DrawNumber(CTexture& texture, const POINT2DF& position, const RECT2DI* glyphs, int value,
                          int digits, int alignment)
{
    // Glyph indices, least significant first; the magnitude in 64 bits so that the smallest int has one.
    std::vector<int> list;
    std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
    if (digits == -1)
    {
        // The body runs before the test so that 0 still yields one digit.
        do
        {
            list.push_back(static_cast<int>(magnitude % 10));
            magnitude /= 10;
        } while (magnitude != 0);
    }
    else
    {
        // Pads with zeros or drops high digits: with digits 3, 7 becomes 007; with digits 2, 1234
        // becomes 34. A count of 0 or below -1 adds no digits.
        for (int i = 0; i < digits; ++i)
        {
            list.push_back(static_cast<int>(magnitude % 10));
            magnitude /= 10;
        }
    }
    // Index 10 is the minus glyph. Added last, it is drawn first, and it comes on top of the
    // requested digit count: -5 with digits 3 shows as -005.
    if (value < 0)
        list.push_back(10);

    POINT2DF point = position;
    if (alignment == NUMBERALIGN_RIGHT)
    {
        // The width has to be known before the first glyph is placed, as glyphs may differ in
        // width. With glyphs 10 wide, -42 measures 30, so position.x 200 starts the number at 170.
        int width = 0;
        for (const int g : list)
            width += glyphs[g].w;
        point.x -= static_cast<float>(width);
    }
    // Walks the list backwards, from the sign and highest digit to the lowest, moving right by
    // each glyph's own width.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
    {
        DrawTexture(texture, point, glyphs[*it], POINT2DF{0, 0}, 255);
        point.x += static_cast<float>(glyphs[*it].w);
    }
}

} // namespace Vexa
