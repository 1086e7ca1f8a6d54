#pragma once
// The graphics object the application makes: the front end plus the shaders of the sprite-animation
// colour modes and of the masked 3D sprites.

#include "vexa/Graphic/CGraphic.h"

#include <vector>

namespace Vexa
{

class CGraphicEx : public CGraphic
{
public:
    CGraphicEx() = default;
    ~CGraphicEx() override;

    // The front end's own programs the sprite drawing uses.
    CPixelShader& GetSpritePixelShader(BLENDSTATE blend) { return m_PixelShaderSprite.at(blend); }
    CVertexShader& GetSpriteVertexShader() { return m_VertexShaderSprite.at(0); }
    CVertexShader& Get3DVertexShader() { return m_VertexShader3D.at(0); }

    std::vector<CPixelShaderDefault> m_PixelShaderSSA;    // 13 add, 14 subtract (colour modes 3 and 4)
    std::vector<CVertexShaderDefault> m_VertexShaderMask; // 5
    std::vector<CPixelShaderDefault> m_PixelShaderMask;   // 21 add, 22 subtract

protected:
    void OnInitialize() override;
    void OnFinalize() override;
};

} // namespace Vexa
