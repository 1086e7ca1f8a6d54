#include "game/adv/layer/LayerPlacement.h"

#include "vexa/Graphic/MatrixMath.h"

Vexa::MATRIX4DF MakeLayerWorldMatrix(const LAYERDRAWINFO& info, float depth)
{
    using namespace Vexa;
    const MATRIX4DF r0 = MakeRotationAxisMatrix(
        VECTOR3DF{info.defaultRotateX, info.defaultRotateY, info.defaultRotateZ}, info.defaultRotateAngle);
    const MATRIX4DF s = MakeScaleMatrix(info.scaleW, info.scaleH, 0);
    const MATRIX4DF r1 =
        MakeRotationAxisMatrix(VECTOR3DF{info.rotateX, info.rotateY, info.rotateZ}, info.rotateAngle);
    const MATRIX4DF t = MakeTranslateMatrix(info.x - 0.5f, info.y + 0.5f, depth);
    return MultiplyMatrix(MultiplyMatrix(MultiplyMatrix(r0, s), r1), t);
}
