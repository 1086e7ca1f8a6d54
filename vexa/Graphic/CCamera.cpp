/*
 * Builds an orthographic projection matching a perspective view at one depth.
 */
#include "vexa/Graphic/CCamera.h"

#include "vexa/Graphic/MatrixMath.h"

#include <cmath>

namespace Vexa
{

void CCamera::SetOrthoProjection(float fovy, float aspect, float zNear, float zFar, float depth)
{
    const float h = std::tan(fovy * 0.5f) * depth;
    const float w = h * aspect;
    const MATRIX4DF o = MakeOrthoFrustumMatrix(-w, w, -h, h, depth, zFar);
    // With zNear 1, zFar 101 and depth 51 the shift is 0.5.
    const MATRIX4DF t = MakeTranslateMatrix(0, 0, (depth - zNear) / (zFar - zNear));
    m_Projection = MultiplyMatrix(o, t);
}

} // namespace Vexa
