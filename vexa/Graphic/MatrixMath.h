#pragma once
// Matrix products and the small transforms of the row-vector layout (a point transforms as v x M, so
// A x B applies A first).

#include "vexa/Graphic/Matrix.h"

namespace Vexa
{

// a x b.
MATRIX4DF MultiplyMatrix(const MATRIX4DF& a, const MATRIX4DF& b);
// Rows become columns.
MATRIX4DF TransposeMatrix(const MATRIX4DF& m);
// The diagonal (x, y, z, 1).
MATRIX4DF MakeScaleMatrix(float x, float y, float z);
MATRIX4DF MakeTranslateMatrix(float x, float y, float z);
// The rotation by angle (radians, clockwise looking along the axis towards the origin, as D3DX) about
// an axis through the origin; the axis is normalised first.
MATRIX4DF MakeRotationAxisMatrix(const VECTOR3DF& axis, float angle);
// The left-handed orthographic box from left to right, bottom to top and near to far.
MATRIX4DF MakeOrthoFrustumMatrix(float left, float right, float bottom, float top, float zNear, float zFar);
// The left-handed perspective of vertical field of view fovy (radians), aspect width / height, from
// zNear to zFar.
MATRIX4DF MakePerspectiveFovMatrix(float fovy, float aspect, float zNear, float zFar);
// The left-handed view from eye towards at with the given up direction.
MATRIX4DF MakeLookAtMatrix(const VECTOR3DF& eye, const VECTOR3DF& at, const VECTOR3DF& up);
// The inverse of m into out (D3DXMatrixInverse); false (out untouched) when m is singular or not
// finite.
bool InvertMatrix(const MATRIX4DF& m, MATRIX4DF& out);
// The unit vector of v; a zero vector stays zero.
VECTOR3DF NormalizeVector(const VECTOR3DF& v);
// (x, y, z, w) x m.
void TransformVector(const float in[4], const MATRIX4DF& m, float out[4]);
// A matrix from its 16 entries, row by row.
MATRIX4DF MakeMatrix(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                     float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33);

} // namespace Vexa
