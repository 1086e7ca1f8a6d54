#include "game/adv/layer/LayerEffects.h"

#include "game/adv/layer/CLayerDrawEffect001.h"
#include "game/adv/layer/CLayerDrawEffect002.h"
#include "game/adv/layer/LayerEffects3To7.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CTexture.h"
#include "vexa/Graphic/MatrixMath.h"

#include <boost/make_shared.hpp>
#include <cstring>

boost::shared_ptr<CLayerDrawEffectBase> MakeLayerEffect(const EFFECTSETUP& setup)
{
    switch (setup.number)
    {
    case 1:
        return CLayerDrawEffect001::Make(setup);
    case 2:
        return CLayerDrawEffect002::Make(setup);
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        return MakeLayerEffect3To7(setup);
    default:
        return {};
    }
}

namespace layereffect
{

void CEffectQuads::Begin(Vexa::CTexture& picture, std::size_t quads)
{
    const Vexa::SIZE2DI size = picture.GetSize(), device = picture.GetTextureSize();
    m_UMax = device.w > 0 ? static_cast<float>(size.w) / static_cast<float>(device.w) : 0.0f;
    m_VMax = device.h > 0 ? static_cast<float>(size.h) / static_cast<float>(device.h) : 0.0f;
    m_Message = boost::make_shared<Vexa::RenderMessage::DrawPrimitiveUP>();
    m_Message->vertices.resize(quads * 6 * sizeof(EFFECTVERTEX));
    m_Count = 0;
}

void CEffectQuads::Add(const Vexa::VECTOR3DF& tl, const Vexa::VECTOR3DF& tr, const Vexa::VECTOR3DF& bl,
                       const Vexa::VECTOR3DF& br, std::uint32_t diffuse)
{
    const std::size_t at = m_Count * 6 * sizeof(EFFECTVERTEX);
    if (at + 6 * sizeof(EFFECTVERTEX) > m_Message->vertices.size())
        m_Message->vertices.resize(at + 6 * sizeof(EFFECTVERTEX));
    const EFFECTVERTEX quad[6] = {
        {tl.x, tl.y, tl.z, diffuse, 0.0f, 0.0f},   {tr.x, tr.y, tr.z, diffuse, m_UMax, 0.0f},
        {bl.x, bl.y, bl.z, diffuse, 0.0f, m_VMax}, {tr.x, tr.y, tr.z, diffuse, m_UMax, 0.0f},
        {bl.x, bl.y, bl.z, diffuse, 0.0f, m_VMax}, {br.x, br.y, br.z, diffuse, m_UMax, m_VMax},
    };
    std::memcpy(m_Message->vertices.data() + at, quad, sizeof(quad));
    ++m_Count;
}

void CEffectQuads::Draw(Vexa::CGraphic& graphic, Vexa::CTexture& picture, const Vexa::MATRIX4DF& world,
                        Vexa::CVertexShaderDefault& vertexShader, Vexa::CPixelShaderDefault& pixelShader)
{
    const Vexa::MATRIX4DF m = Vexa::MultiplyMatrix(world, graphic.GetViewProjection());
    vertexShader.SetConstMatrix(0, Vexa::TransposeMatrix(m));
    graphic.SetTexture(picture, 0);
    graphic.SetVertexShader(vertexShader);
    graphic.SetPixelShader(pixelShader);
    auto cull = boost::make_shared<Vexa::RenderMessage::SetRenderState>();
    cull->state = Vexa::RENDERSTATE_CULLMODE;
    cull->value = 0;
    graphic.Post(cull);
    m_Message->primitive = Vexa::PRIMITIVE_TRIANGLELIST;
    m_Message->vertices.resize(m_Count * 6 * sizeof(EFFECTVERTEX));
    m_Message->stride = static_cast<int>(sizeof(EFFECTVERTEX));
    m_Message->primitiveCount = static_cast<int>(m_Count * 2);
    graphic.Post(m_Message);
    m_Message.reset();
    m_Count = 0;
}

} // namespace layereffect
