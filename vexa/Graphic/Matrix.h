#pragma once
// The 3D records: a vector and the 4 x 4 matrix in row-vector layout (a point is transformed as v x M,
// so A x B applies A first).

namespace Vexa
{

struct VECTOR3DF
{
    float x;
    float y;
    float z;
};

struct MATRIX4DF
{
    float m[4][4];
};

MATRIX4DF IdentityMatrix();
// a x b.
MATRIX4DF MultiplyMatrix(const MATRIX4DF& a, const MATRIX4DF& b);

} // namespace Vexa
