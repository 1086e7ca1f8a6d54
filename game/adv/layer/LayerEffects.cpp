/*
 * Turns an effect number into an effect object, and batches textured quads for the effects that
 * draw many of them. Numbers 3 to 7 are passed on to their own maker. A batch is used in the order
 * Begin, Add for each quad, Draw: Begin fixes the texture extent that Add writes into the
 * vertices, and Draw posts them to the graphic as one message.
 */
#include "game/adv/layer/LayerEffects.h"

#include "game/adv/layer/CLayerDrawEffect001.h"
#include "game/adv/layer/CLayerDrawEffect002.h"
#include "game/adv/layer/LayerEffects3To7.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CTexture.h"
#include "vexa/Graphic/MatrixMath.h"
#include "vexa/Graphic/RenderMessage.h"

#include <boost/make_shared.hpp>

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
    // An unknown number gives a null pointer and no warning.
    default:
        return {};
    }
}

namespace layereffect
{

void CEffectQuads::Begin(Vexa::CTexture& picture, std::size_t quads)
{
    // The picture may fill only part of its device texture: 800 wide in a texture of 1024 gives
    // 800 / 1024 = 0.78125 as the right edge. A device size of 0 gives 0 instead of a division by
    // zero.
    const Vexa::SIZE2DI size = picture.GetSize(), device = picture.GetTextureSize();
    m_UMax = device.w > 0 ? static_cast<float>(size.w) / static_cast<float>(device.w) : 0.0f;
    m_VMax = device.h > 0 ? static_cast<float>(size.h) / static_cast<float>(device.h) : 0.0f;
    m_Vertices.clear();
    m_Vertices.reserve(quads * 6);
}

void CEffectQuads::Add(const Vexa::VECTOR3DF& tl, const Vexa::VECTOR3DF& tr, const Vexa::VECTOR3DF& bl,
                       const Vexa::VECTOR3DF& br, std::uint32_t diffuse)
{
    const auto vertex = [&](const Vexa::VECTOR3DF& p, float u, float v) {
        m_Vertices.push_back(EFFECTVERTEX{p.x, p.y, p.z, diffuse, u, v});
    };
    vertex(tl, 0.0f, 0.0f);
    vertex(tr, m_UMax, 0.0f);
    vertex(bl, 0.0f, m_VMax);
    vertex(tr, m_UMax, 0.0f);
    vertex(bl, 0.0f, m_VMax);
    vertex(br, m_UMax, m_VMax);
}

void CEffectQuads::Draw(Vexa::CGraphic& graphic, Vexa::CTexture& picture, const Vexa::MATRIX4DF& world,
                        Vexa::CVertexShaderDefault& vertexShader,
                        Vexa::CPixelShaderDefault& pixelShader) const
{
    const Vexa::MATRIX4DF m = Vexa::MultiplyMatrix(world, graphic.GetViewProjection());
    vertexShader.SetConstMatrix(0, Vexa::TransposeMatrix(m));
    graphic.SetTexture(picture, 0);
    graphic.SetVertexShader(vertexShader);
    graphic.SetPixelShader(pixelShader);
    // The two triangles of a quad wind in opposite directions (TL, TR, BL and TR, BL, BR), so with
    // culling on one of them would vanish.
    auto cull = boost::make_shared<Vexa::RenderMessage::SetRenderState>();
    cull->state = Vexa::RENDERSTATE_CULLMODE;
    cull->value = 0;
    graphic.Post(cull);
    auto draw = boost::make_shared<Vexa::RenderMessage::DrawPrimitiveUP>();
    draw->primitive = Vexa::PRIMITIVE_TRIANGLELIST;
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_Vertices.data());
    // The bytes are copied into the message, so the batch can be refilled as soon as this returns.
    draw->vertices.assign(bytes, bytes + m_Vertices.size() * sizeof(EFFECTVERTEX));
    draw->stride = static_cast<int>(sizeof(EFFECTVERTEX));
    draw->primitiveCount = static_cast<int>(Size() * 2);
    graphic.Post(draw);
}

} // namespace layereffect
