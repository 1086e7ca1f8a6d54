#pragma once
// Effect 5: a model travelling along a timed path through the keys, looping when it reaches the last key's
// time, turned toward its horizontal direction of travel and growing from 0.1 to 0.3 of its size over
// 400 frames. The shadow picture loads with it but is not drawn.

#include "game/adv/layer/CLayerDrawEffect.h"
#include "game/adv/layer/CatmullRom.h"
#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Graphic/CModelFile.h"
#include "vexa/Graphic/CTextureFile.h"

#include <vector>

class CLayerDrawEffect005 : public CLayerDrawEffectBase
{
public:
    // The path needs three keys or more in strictly ascending time and a last time above 0: fewer keys
    // read past the path, equal times divide by zero and a last time of 0 leaves no frame to loop over.
    static bool IsUsablePath(const std::vector<PATHKEY>& keys);

    // The keys must be usable (IsUsablePath).
    void Setup(const std::vector<PATHKEY>& keys);
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;
    bool IsLoading() override;

    int GetFrame() const { return m_Frame; }
    float GetScale() const { return m_Scale.GetValue(); }
    // The heading a (radians) at the frame, from the path at the frame and one frame before.
    float Heading(int frame) const;
    // Scale(s) x RotationY(pi / 2 - a) x Translation(the path at the frame).
    Vexa::MATRIX4DF World(int frame) const;

private:
    Vexa::VECTOR3DF PathPoint(float t) const;

    Vexa::CModelFile m_Model;
    Vexa::CTextureFile m_Shadow;
    int m_Frame = 0;
    std::vector<PATHKEY> m_Keys;
    Vexa::CLinearCounter<float> m_Scale;
};
