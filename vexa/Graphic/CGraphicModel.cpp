// Model drawing of the graphics front end: tone-shaded with an outline, or plain.

#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/LIGHTINFO.h"
#include "vexa/Graphic/MatrixMath.h"
#include "vexa/Graphic/PostDraw.h"

#include <array>
#include <cmath>
#include <initializer_list>

namespace Vexa
{

namespace
{

constexpr int CULL_NONE_CCW = 1; // counter-clockwise faces are culled
constexpr int CULL_CW = 2;
constexpr int ZFUNC_LESS = 2;
constexpr int ZFUNC_LESSEQUAL = 4;

// Four constant registers from reg: the given rows, zeros after them.
void SetRows(CVertexShader& shader, int reg, std::initializer_list<std::array<float, 4>> rows)
{
    MATRIX4DF m{};
    int i = 0;
    for (const auto& row : rows)
    {
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = row[static_cast<std::size_t>(j)];
        ++i;
    }
    shader.SetConstMatrix(reg, m);
}

// The two depth passes over the layers: less-or-equal, then less; draw(part, vertex count, pass) decides
// and draws each part.
template <class Draw> void WalkPasses(CGraphic& g, CModelFile& model, Draw draw)
{
    const int layers = static_cast<int>(model.GetInfo().layers.size());
    for (int pass = 0; pass < 2; ++pass)
    {
        PostRenderState(g, RENDERSTATE_ZFUNC, pass == 0 ? ZFUNC_LESSEQUAL : ZFUNC_LESS);
        for (int i = 0; i < layers; ++i)
        {
            CModelFile::LAYERINFO layer;
            model.GetLayerInfo(i, layer);
            g.SetVertex(layer.point, 0);
            g.SetVertex(layer.normal, 1);
            for (CModelFile::PRIMINFO& part : layer.parts)
                draw(part, layer.vertexCount, pass);
        }
    }
}

bool IsTextured(CModelFile::PRIMINFO& part)
{
    return !part.texture.GetName().empty();
}

} // namespace

void CGraphic::DrawModelTone(const VECTOR3DF& position, const VECTOR3DF& scale, CModelFile& model,
                             CTexture& ramp, const LIGHTINFO& light)
{
    const MATRIX4DF world = MultiplyMatrix(MakeScaleMatrix(scale.x, scale.y, scale.z),
                                           MakeTranslateMatrix(position.x, position.y, position.z));
    DrawModelToneMatrix(model, ramp, light, 5, world, 255);
}

void CGraphic::DrawModelToneRotated(const VECTOR3DF& position, const VECTOR3DF& scale, CModelFile& model,
                                    CTexture& ramp, const LIGHTINFO& light, int width, float angle,
                                    const VECTOR3DF& axis, int alpha)
{
    MATRIX4DF world =
        MultiplyMatrix(MakeScaleMatrix(scale.x, scale.y, scale.z), MakeRotationAxisMatrix(axis, angle));
    world = MultiplyMatrix(world, MakeTranslateMatrix(position.x, position.y, position.z));
    DrawModelToneMatrix(model, ramp, light, width, world, alpha);
}

void CGraphic::DrawModelToneMatrix(CModelFile& model, CTexture& ramp, const LIGHTINFO& light, int width,
                                   const MATRIX4DF& world, int alpha)
{
    if (model.GetState() != CModelFile::STATE_READY)
        return;
    SetZWrite(true);
    SetZTest(true);
    PostRenderState(*this, RENDERSTATE_CULLMODE, CULL_NONE_CCW);
    for (int stage = 0; stage < 2; ++stage)
    {
        SetMagFilter(stage, m_TextureFilter);
        SetMinFilter(stage, m_TextureFilter);
    }
    const MATRIX4DF m = MultiplyMatrix(world, m_ViewProjection);
    for (int stage = 0; stage < 8; ++stage)
        UnsetTexture(stage);

    // Translucent parts (every part below full alpha) first, then the opaque ones.
    WalkPasses(*this, model,
               [&](CModelFile::PRIMINFO& part, int vertexCount, int pass)
               {
                   const bool first = part.opacity < 1.0f || alpha != 255;
                   if (pass == 0 ? first : (!first && alpha == 255))
                       DrawModelTonePart(part, ramp, light, width, m, world, vertexCount, alpha);
               });
}

void CGraphic::DrawModelTonePart(CModelFile::PRIMINFO& part, CTexture& ramp, const LIGHTINFO& light,
                                 int width, const MATRIX4DF& m, const MATRIX4DF& world, int vertexCount,
                                 int alpha)
{
    // Before Initialize there is no frame to draw into, nor the shaders a draw sets.
    if (!m_Frame)
        return;
    // The light in the model's own space: through the inverse of world x view without its translation.
    // A part whose matrix cannot be inverted (a zero scale while growing in) is not drawn.
    MATRIX4DF v = MultiplyMatrix(world, m_View);
    v.m[3][0] = v.m[3][1] = v.m[3][2] = 0;
    v.m[3][3] = 1;
    MATRIX4DF inverse;
    if (!InvertMatrix(v, inverse))
        return;
    const float in[4] = {light.direction.x, light.direction.y, light.direction.z, 1};
    float d[4];
    TransformVector(in, inverse, d);
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length > 0)
        for (int i = 0; i < 3; ++i)
            d[i] /= length;

    SetIndex(part.index);
    const std::size_t kind = IsTextured(part) ? 1 : 0;
    CVertexShader& vs = m_VertexShaderTone.at(kind);
    if (kind == 1)
    {
        SetTexture(part.texture, 0);
        SetVertex(part.colorUV, 2);
    }
    SetTexture(ramp, 1);

    const float opacity = alpha == 255 ? part.opacity : part.opacity * static_cast<float>(alpha) / 255.0f;
    vs.SetConstMatrix(0, TransposeMatrix(m));
    if (kind == 1)
        SetRows(vs, 4, {{d[0], d[1], d[2], 1.0f}, {part.red, part.green, part.blue, opacity}});
    else
        SetRows(vs, 4, {{part.red, part.green, part.blue, opacity}});

    PostRenderState(*this, RENDERSTATE_CULLMODE, CULL_NONE_CCW);
    SetVertexShader(vs);
    SetPixelShader(m_PixelShaderTone.at(kind));
    SetVertexDeclaration(m_DeclarationTone.at(kind));
    DrawIndexedPrimitive(vertexCount, part.indexCount / 3);
    // The outline reads no picture. Letting both go keeps a tone picture that is not on the device (still
    // loading, or never loaded) from holding back the outline and every later draw, which bind stage 0
    // only and would otherwise wait on stage 1 for good.
    UnsetTexture(0);
    UnsetTexture(1);

    // The outline: the faces turned away, pushed outwards by the shader, opaque black.
    PostRenderState(*this, RENDERSTATE_CULLMODE, CULL_CW);
    CVertexShader& outline = m_VertexShaderOutline.at(0);
    const float screenWidth = m_ScreenMode.width > 0 ? static_cast<float>(m_ScreenMode.width) : 800.0f;
    SetRows(outline, 0,
            {{0, 0, 0, 0}, {2.0f * static_cast<float>(width) / screenWidth, 0, 0, 0}, {0, 0, 0, 1.0f}});
    outline.SetConstMatrix(4, TransposeMatrix(m));
    SetVertexShader(outline);
    SetPixelShader(m_PixelShaderFill.at(0));
    DrawIndexedPrimitive(vertexCount, part.indexCount / 3);
}

void CGraphic::DrawModel(CModelFile& model, const MATRIX4DF& world)
{
    if (model.GetState() != CModelFile::STATE_READY)
        return;
    SetZWrite(true);
    SetZTest(true);
    PostRenderState(*this, RENDERSTATE_CULLMODE, CULL_NONE_CCW);
    SetMagFilter(0, m_TextureFilter);
    SetMinFilter(0, m_TextureFilter);
    const MATRIX4DF m = MultiplyMatrix(world, m_ViewProjection);
    for (int stage = 0; stage < 8; ++stage)
        UnsetTexture(stage);
    WalkPasses(*this, model,
               [&](CModelFile::PRIMINFO& part, int vertexCount, int pass)
               {
                   if ((part.opacity < 1.0f) == (pass == 0))
                       DrawModelPart(part, m, vertexCount);
               });
}

void CGraphic::DrawModelPart(CModelFile::PRIMINFO& part, const MATRIX4DF& m, int vertexCount)
{
    // Before Initialize there is no frame to draw into, nor the shaders a draw sets.
    if (!m_Frame)
        return;
    SetIndex(part.index);
    const std::size_t kind = IsTextured(part) ? 1 : 0;
    if (kind == 1)
    {
        SetTexture(part.texture, 0);
        SetVertex(part.colorUV, 2);
    }
    CVertexShader& vs = m_VertexShaderModel.at(kind);
    vs.SetConstMatrix(0, TransposeMatrix(m));
    SetRows(vs, 4, {{part.red, part.green, part.blue, part.opacity}});
    SetVertexShader(vs);
    SetPixelShader(m_PixelShaderModel.at(kind));
    SetVertexDeclaration(m_DeclarationModel.at(kind));
    DrawIndexedPrimitive(vertexCount, part.indexCount / 3);
}

} // namespace Vexa
