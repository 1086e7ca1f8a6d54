/*
 * Does the engine's matrix and vector arithmetic by copying operands into D3DX types, calling one
 * D3DX function and copying the result back. MakeMatrix alone builds its result without the
 * library. No state is kept between calls, and inputs are copied before any output is written, so
 * an output may be the same object as an input.
 */
#include "vexa/Graphic/MatrixMath.h"

#include "platform/d3dx9/Math.h"

#include <bit>
#include <cstddef>
#include <type_traits>

namespace Vexa
{

namespace
{
namespace dx = platform::d3dx9;

// The engine's matrix and the D3DX matrix are the same 16 floats, row by row, so every matrix the
// engine makes is made by the one D3DX library the device uses, and a picture never depends on the
// path that built its matrices.
static_assert(std::is_same_v<decltype(MATRIX4DF::m), decltype(dx::D3DXMATRIX::m)>);
static_assert(sizeof(MATRIX4DF) == sizeof(dx::D3DXMATRIX) && alignof(MATRIX4DF) == alignof(dx::D3DXMATRIX));
// Sizes alone would not show that the entries start at the first byte; this does, so entry m[i][j]
// lands on the same entry after the cast.
static_assert(std::is_standard_layout_v<dx::D3DXMATRIX> && offsetof(dx::D3DXMATRIX, m) == 0);
static_assert(std::is_trivially_copyable_v<MATRIX4DF> && std::is_trivially_copyable_v<dx::D3DXMATRIX>);

dx::D3DXMATRIX ToD3DX(const MATRIX4DF& m)
{
    return std::bit_cast<dx::D3DXMATRIX>(m);
}

MATRIX4DF FromD3DX(const dx::D3DXMATRIX& m)
{
    return std::bit_cast<MATRIX4DF>(m);
}

// Copied member by member, so the vectors need no layout check.
dx::D3DXVECTOR3 ToD3DX(const VECTOR3DF& v)
{
    return dx::D3DXVECTOR3{v.x, v.y, v.z};
}
} // namespace

// Order matters: with a scale by 2 as a and a move by 5 as b, x = 1 becomes 7; swapped, it becomes
// 12.
MATRIX4DF MultiplyMatrix(const MATRIX4DF& a, const MATRIX4DF& b)
{
    const dx::D3DXMATRIX da = ToD3DX(a), db = ToD3DX(b);
    dx::D3DXMATRIX r;
    dx::D3DXMatrixMultiply(&r, &da, &db);
    return FromD3DX(r);
}

MATRIX4DF TransposeMatrix(const MATRIX4DF& m)
{
    const dx::D3DXMATRIX dm = ToD3DX(m);
    dx::D3DXMATRIX r;
    dx::D3DXMatrixTranspose(&r, &dm);
    return FromD3DX(r);
}

MATRIX4DF MakeScaleMatrix(float x, float y, float z)
{
    dx::D3DXMATRIX r;
    dx::D3DXMatrixScaling(&r, x, y, z);
    return FromD3DX(r);
}

// The offsets land in the fourth row, as row vectors require.
MATRIX4DF MakeTranslateMatrix(float x, float y, float z)
{
    dx::D3DXMATRIX r;
    dx::D3DXMatrixTranslation(&r, x, y, z);
    return FromD3DX(r);
}

MATRIX4DF MakeRotationAxisMatrix(const VECTOR3DF& axis, float angle)
{
    const dx::D3DXVECTOR3 a = ToD3DX(axis);
    dx::D3DXMATRIX r;
    dx::D3DXMatrixRotationAxis(&r, &a, angle);
    return FromD3DX(r);
}

// Depth maps to 0 at zNear and 1 at zFar. With left 0 and right 800, x = 200 maps to -0.5.
// Opposite edges must differ, since their distance is a divisor.
MATRIX4DF MakeOrthoFrustumMatrix(float left, float right, float bottom, float top, float zNear, float zFar)
{
    dx::D3DXMATRIX r;
    dx::D3DXMatrixOrthoOffCenterLH(&r, left, right, bottom, top, zNear, zFar);
    return FromD3DX(r);
}

MATRIX4DF MakePerspectiveFovMatrix(float fovy, float aspect, float zNear, float zFar)
{
    dx::D3DXMATRIX r;
    dx::D3DXMatrixPerspectiveFovLH(&r, fovy, aspect, zNear, zFar);
    return FromD3DX(r);
}

// The eye must differ from the target, and up must not run parallel to the line between them, or
// no view axes can be formed.
MATRIX4DF MakeLookAtMatrix(const VECTOR3DF& eye, const VECTOR3DF& at, const VECTOR3DF& up)
{
    const dx::D3DXVECTOR3 e = ToD3DX(eye), a = ToD3DX(at), u = ToD3DX(up);
    dx::D3DXMATRIX r;
    dx::D3DXMatrixLookAtLH(&r, &e, &a, &u);
    return FromD3DX(r);
}

bool InvertMatrix(const MATRIX4DF& m, MATRIX4DF& out)
{
    const dx::D3DXMATRIX dm = ToD3DX(m);
    dx::D3DXMATRIX r;
    // D3DX returns null when there is no inverse. The result goes to a local first, which is what
    // leaves out untouched; the null argument declines the determinant.
    if (!dx::D3DXMatrixInverse(&r, nullptr, &dm))
        return false;
    out = FromD3DX(r);
    return true;
}

VECTOR3DF NormalizeVector(const VECTOR3DF& v)
{
    const dx::D3DXVECTOR3 in = ToD3DX(v);
    dx::D3DXVECTOR3 r;
    dx::D3DXVec3Normalize(&r, &in);
    return VECTOR3DF{r.x, r.y, r.z};
}

// There is no division by w. An input w of 1 picks up the translation row, a w of 0 ignores it.
void TransformVector(const float in[4], const MATRIX4DF& m, float out[4])
{
    const dx::D3DXVECTOR4 v{in[0], in[1], in[2], in[3]};
    const dx::D3DXMATRIX dm = ToD3DX(m);
    dx::D3DXVECTOR4 r;
    dx::D3DXVec4Transform(&r, &v, &dm);
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.z;
    out[3] = r.w;
}

MATRIX4DF MakeMatrix(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                     float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
{
    return MATRIX4DF{
        {{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}};
}

} // namespace Vexa
