#pragma once
// The built-in maker of the numbered layer effects (the one the effect holder uses when no other maker is
// set), and what the particle and streak effects share: their 24-byte vertices, the quads they build and
// the one triangle-list draw through vertex shader 4 and pixel shader 7.

#include "game/adv/layer/CLayerDrawEffect.h"
#include "vexa/Graphic/CPixelShaderDefault.h"
#include "vexa/Graphic/CVertexShaderDefault.h"
#include "vexa/Graphic/Matrix.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

namespace Vexa
{
class CGraphic;
class CTexture;
} // namespace Vexa

// The effect of a routed set-up by its number; null (with a warning for values the effect cannot take)
// when there is none.
boost::shared_ptr<CLayerDrawEffectBase> MakeLayerEffect(const EFFECTSETUP& setup);

namespace layereffect
{

// The most particles or streaks an effect keeps alive; what an emission would add beyond is dropped.
constexpr std::size_t MAX_LIVE = 20000;

// Position, ARGB colour, texture coordinates.
struct EFFECTVERTEX
{
    float x, y, z;
    std::uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(EFFECTVERTEX) == 24);

// The quads of one draw: each six vertices TL, TR, BL, TR, BL, BR of one colour, with the picture's part
// of its device texture as texture coordinates.
class CEffectQuads
{
public:
    // umax = picture width / device texture width, vmax likewise.
    void Begin(Vexa::CTexture& picture, std::size_t quads);
    void Add(const Vexa::VECTOR3DF& tl, const Vexa::VECTOR3DF& tr, const Vexa::VECTOR3DF& bl,
             const Vexa::VECTOR3DF& br, std::uint32_t diffuse);
    std::size_t Size() const { return m_Vertices.size() / 6; }
    const std::vector<EFFECTVERTEX>& Vertices() const { return m_Vertices; }

    // M = world x the camera's view-projection into constants 0 to 3 (transposed), the picture on stage
    // 0, the shaders, no culling, then one triangle list of two triangles a quad.
    void Draw(Vexa::CGraphic& graphic, Vexa::CTexture& picture, const Vexa::MATRIX4DF& world,
              Vexa::CVertexShaderDefault& vertexShader, Vexa::CPixelShaderDefault& pixelShader) const;

private:
    float m_UMax = 0, m_VMax = 0;
    std::vector<EFFECTVERTEX> m_Vertices;
};

// |rate| without overflow.
inline std::int64_t Magnitude(int rate)
{
    return rate < 0 ? -static_cast<std::int64_t>(rate) : rate;
}

// How many emissions a frame makes: below 0 one every |rate| frames (from frame 0), above 0 rate of them.
inline std::int64_t EmitsAt(int rate, int frame)
{
    if (rate < 0)
        return frame % Magnitude(rate) == 0 ? 1 : 0;
    return rate;
}

} // namespace layereffect
