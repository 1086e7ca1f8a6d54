#pragma once
// 3D vector and 4 x 4 matrix records. Matrices are in row-vector layout: a point transforms as v x M.

namespace Vexa
{

struct VECTOR3DF
{
    float x;
    float y;
    float z;
};

struct alignas(16) MATRIX4DF
{
    float m[4][4];
};

inline MATRIX4DF IdentityMatrix()
{
    return MATRIX4DF{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

} // namespace Vexa
