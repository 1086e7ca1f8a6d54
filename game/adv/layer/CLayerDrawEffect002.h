#pragma once
// Layer effect 2: thin streaks emitted from a box, each flying off 1.1 times faster every frame for 50
// frames, the whole effect turned about one axis and moved to the middle of the screen.

#include "game/adv/layer/CLayerDrawEffect.h"
#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Graphic/CPixelShaderDefault.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Graphic/CVertexShaderDefault.h"

#include <boost/shared_ptr.hpp>
#include <vector>

struct EFFECTSTREAK
{
    Vexa::VECTOR3DF c0{0, 0, 0}, c1{0, 0, 0}, c2{0, 0, 0}, c3{0, 0, 0};
    Vexa::VECTOR3DF velocity{0, 0, 0};
    int life = 0;
};

class CLayerDrawEffect002 : public CLayerDrawEffectBase
{
public:
    // The effect of routed values (a preset number, or the thirteen values); null with a warning for an
    // unknown preset.
    static boost::shared_ptr<CLayerDrawEffect002> Make(const EFFECTSETUP& setup);

    CLayerDrawEffect002() = default;

    // Presets 0 (20 streaks a frame) and 1 (60); false (nothing done) for any other.
    bool SetPreset(int preset);
    // Starts loading the picture, stores the values (the axis normalised, a zero axis taken as (0, 0, 1);
    // the angle in degrees turned into radians), empties the streaks, makes the shaders and runs 20
    // updates at once. Speeds are thousandths of a unit a frame, directions degrees.
    void Setup(int x0, int y0, int z0, int w, int h, int d, int speedLow, int speedHigh,
               const Vexa::VECTOR3DF& axis, int angle, int directionLow, int directionHigh, int rate);

    // Every streak with life left moves and speeds up, one without is removed; then this frame's
    // emission.
    void Update() override;
    // One opaque quad a streak, rotated about the axis and moved by (400, 300, 0), through the camera.
    void Draw(Vexa::CGraphic& graphic) override;
    bool IsLoading() override;

    const std::vector<EFFECTSTREAK>& GetStreaks() const { return m_Streaks; }
    int GetFrame() const { return m_Frame; }
    const Vexa::VECTOR3DF& GetAxis() const { return m_Axis; }
    float GetAngle() const { return m_Angle; }

private:
    void Emit();

    Vexa::CTextureFile m_Picture;
    int m_Frame = 0;
    int m_Rate = 0;
    int m_X0 = 0, m_Y0 = 0, m_Z0 = 0, m_W = 0, m_H = 0, m_D = 0;
    int m_SpeedLow = 0, m_SpeedHigh = 0;
    Vexa::VECTOR3DF m_Axis{0, 0, 1};
    float m_Angle = 0;
    int m_DirectionLow = 0, m_DirectionHigh = 0;
    std::vector<EFFECTSTREAK> m_Streaks;
    Vexa::CVertexShaderDefault m_VertexShader;
    Vexa::CPixelShaderDefault m_PixelShader;
};
