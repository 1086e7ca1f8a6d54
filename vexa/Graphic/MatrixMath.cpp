#include "vexa/Graphic/MatrixMath.h"

#include <cmath>
#include <utility>

namespace Vexa
{

MATRIX4DF MultiplyMatrix(const MATRIX4DF& a, const MATRIX4DF& b)
{
    MATRIX4DF r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

MATRIX4DF TransposeMatrix(const MATRIX4DF& m)
{
    MATRIX4DF r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m.m[j][i];
    return r;
}

MATRIX4DF MakeScaleMatrix(float x, float y, float z)
{
    return MakeMatrix(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
}

MATRIX4DF MakeTranslateMatrix(float x, float y, float z)
{
    return MakeMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

MATRIX4DF MakeRotationAxisMatrix(const VECTOR3DF& axis, float angle)
{
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    const float x = length > 0 ? axis.x / length : 0, y = length > 0 ? axis.y / length : 0,
                z = length > 0 ? axis.z / length : 0;
    const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    return MakeMatrix(t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0, //
                      t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0, //
                      t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0, //
                      0, 0, 0, 1);
}

MATRIX4DF MakeOrthoFrustumMatrix(float left, float right, float bottom, float top, float zNear, float zFar)
{
    return MakeMatrix(2 / (right - left), 0, 0, 0, //
                      0, 2 / (top - bottom), 0, 0, //
                      0, 0, 1 / (zFar - zNear), 0, //
                      (left + right) / (left - right), (top + bottom) / (bottom - top),
                      zNear / (zNear - zFar), 1);
}

MATRIX4DF MakeMatrix(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                     float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
{
    return MATRIX4DF{
        {{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}};
}

namespace
{
VECTOR3DF Normalised(const VECTOR3DF& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? VECTOR3DF{v.x / length, v.y / length, v.z / length} : VECTOR3DF{};
}

VECTOR3DF Cross(const VECTOR3DF& a, const VECTOR3DF& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const VECTOR3DF& a, const VECTOR3DF& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
} // namespace

MATRIX4DF MakeLookAtMatrix(const VECTOR3DF& eye, const VECTOR3DF& at, const VECTOR3DF& up)
{
    const VECTOR3DF z = Normalised({at.x - eye.x, at.y - eye.y, at.z - eye.z});
    const VECTOR3DF x = Normalised(Cross(up, z));
    const VECTOR3DF y = Cross(z, x);
    return MakeMatrix(x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -Dot(x, eye), -Dot(y, eye),
                      -Dot(z, eye), 1);
}

bool InvertMatrix(const MATRIX4DF& m, MATRIX4DF& out)
{
    // Gauss-Jordan elimination with partial pivoting, in double precision.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            a[i][j] = m.m[i][j];
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c)
    {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        if (!(std::fabs(a[pivot][c]) > 1e-12) || !std::isfinite(a[pivot][c]))
            return false;
        if (pivot != c)
            for (int j = 0; j < 8; ++j)
                std::swap(a[c][j], a[pivot][j]);
        const double p = a[c][c];
        for (int j = 0; j < 8; ++j)
            a[c][j] /= p;
        for (int r = 0; r < 4; ++r)
            if (r != c)
            {
                const double f = a[r][c];
                for (int j = 0; j < 8; ++j)
                    a[r][j] -= f * a[c][j];
            }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.m[i][j] = static_cast<float>(a[i][j + 4]);
    return true;
}

void TransformVector(const float in[4], const MATRIX4DF& m, float out[4])
{
    for (int j = 0; j < 4; ++j)
        out[j] = in[0] * m.m[0][j] + in[1] * m.m[1][j] + in[2] * m.m[2][j] + in[3] * m.m[3][j];
}

} // namespace Vexa
