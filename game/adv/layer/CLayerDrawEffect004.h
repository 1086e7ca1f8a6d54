#pragma once
// Effect 4: flat strips rushing toward the viewer. A strip starts 300 to 600 units deep somewhere over the
// screen, lies level with its 124-pixel length along the depth axis and comes closer at 10 to 20 units a
// frame; a new one comes every 6 to 20 frames, the first on the first frame after the picture has loaded.

#include "game/adv/layer/CLayerDrawEffect.h"
#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Graphic/CTextureFile.h"

#include <vector>

struct EFFECTLINE
{
    float x = 0, y = 0, z = 0;
    float length = 0; // scale of the picture's length
    float width = 0;  // scale of its width
    float speed = 0;  // z units a frame (negative: toward the viewer)
};

class CLayerDrawEffect004 : public CLayerDrawEffectBase
{
public:
    static constexpr float REMOVE_DEPTH = -1000;

    void Setup();
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;
    bool IsLoading() override;

    const std::vector<EFFECTLINE>& GetLines() const { return m_Lines; }
    int GetTimer() const { return m_Timer; }
    // Scale(length, width, 0) x RotationZ(pi / 2) x RotationX(pi / 2) x Translation(x - 0.5, y + 0.5, z).
    static Vexa::MATRIX4DF LineWorld(const EFFECTLINE& line);

private:
    Vexa::CTextureFile m_Picture;
    int m_Timer = 0;
    std::vector<EFFECTLINE> m_Lines; // oldest first
};
