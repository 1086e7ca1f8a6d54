#include "game/adv/layer/LayerPlacement.h"

#include "vexa/Graphic/MatrixMath.h"

Vexa::MATRIX4DF MakeLayerWorldMatrix(const LAYERDRAWINFO& info, float depth)
{
    using namespace Vexa;
    // A turn by 0 is the identity, whose products change nothing: most layers turn by neither angle, and
    // every layer and after-image builds its matrix each frame.
    MATRIX4DF m = MakeScaleMatrix(info.scaleW, info.scaleH, 0);
    if (info.defaultRotateAngle != 0)
        m = MultiplyMatrix(
            MakeRotationAxisMatrix(VECTOR3DF{info.defaultRotateX, info.defaultRotateY, info.defaultRotateZ},
                                   info.defaultRotateAngle),
            m);
    if (info.rotateAngle != 0)
        m = MultiplyMatrix(
            m, MakeRotationAxisMatrix(VECTOR3DF{info.rotateX, info.rotateY, info.rotateZ}, info.rotateAngle));
    return MultiplyMatrix(m, MakeTranslateMatrix(info.x - 0.5f, info.y + 0.5f, depth));
}
