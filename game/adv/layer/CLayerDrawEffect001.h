#pragma once
// Layer effect 1: particles of one picture emitted from a box, drifting in one direction, fading in over
// 60 frames and out over 60 once they have left.

#include "game/adv/layer/CLayerDrawEffect.h"
#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Graphic/CPixelShaderDefault.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Graphic/CVertexShaderDefault.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

struct EFFECTPARTICLE
{
    enum STATE
    {
        STATE_FADEIN = 0,
        STATE_SHOWN = 1,
        STATE_FADEOUT = 2,
    };
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    Vexa::CLinearCounter<unsigned char> fade;
    int state = STATE_FADEIN;
};

class CLayerDrawEffect001 : public CLayerDrawEffectBase
{
public:
    // The most particles the prewarm tries, whatever its length.
    static constexpr int MAX_PREWARM = 100000;

    // The effect of routed values (a preset number, or the twelve values with an optional alpha); null
    // with a warning for an unknown preset or a mode other than 0 and 1.
    static boost::shared_ptr<CLayerDrawEffect001> Make(const EFFECTSETUP& setup);
    // True for the presets 0, 1, 2, 10, 11 and 12.
    static bool IsPreset(int preset);

    CLayerDrawEffect001() = default;

    // A preset's row through Setup, then its alpha; false (nothing done) for an unknown preset.
    bool SetPreset(int preset);
    // Starts loading the picture, stores the values with alpha 255, prewarms (only for a negative rate:
    // particles aged length, length - |rate|, ... while the tries times |rate| stay below the length; a
    // negative length is 600) and makes the shaders.
    void Setup(int x0, int y0, int z0, int w, int h, int d, float speed, float angle, float size, int rate,
               int mode, int prewarm);
    void SetAlpha(std::uint8_t alpha) { m_Alpha = alpha; }

    // Every particle moves and steps its state; then this frame's emission.
    void Update() override;
    // One quad a particle, centred on it, picture size x size, alpha fade x alpha / 255, in world units
    // through the camera.
    void Draw(Vexa::CGraphic& graphic) override;
    bool IsLoading() override;

    const std::vector<EFFECTPARTICLE>& GetParticles() const { return m_Particles; }
    int GetFrame() const { return m_Frame; }
    std::uint8_t GetAlpha() const { return m_Alpha; }

private:
    // One particle aged by age frames, appended when it lies where particles are kept.
    void Emit(int age);

    int m_X0 = 0, m_Y0 = 0, m_Z0 = 0, m_W = 0, m_H = 0, m_D = 0;
    float m_Speed = 0, m_Angle = 0;
    int m_Rate = 0;
    float m_Size = 0;
    std::uint8_t m_Alpha = 255;
    int m_Mode = 0;
    Vexa::CTextureFile m_Picture;
    std::vector<EFFECTPARTICLE> m_Particles;
    int m_Frame = 0;
    Vexa::CVertexShaderDefault m_VertexShader;
    Vexa::CPixelShaderDefault m_PixelShader;
};
