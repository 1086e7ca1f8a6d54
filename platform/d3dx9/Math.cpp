/*
 * Builds, combines and applies 4x4 matrices and does small vector arithmetic. Functions with an
 * out parameter write to the caller's storage and return that same pointer, so calls can be
 * nested; only the inverse can return null instead. The matrix builders start from an all-zero or
 * identity matrix and then set the elements that differ, while the products and transforms work in
 * a local and copy it out last. No state is kept between calls, and pointers are used unchecked,
 * apart from the optional determinant.
 */
#include "platform/d3dx9/Math.h"

#include <cmath>

namespace platform::d3dx9
{
namespace
{
// The scaling and projection builders start here, so elements they do not mention are zero,
// including m[3][3], which the perspective matrix relies on.
D3DXMATRIX Zero()
{
    D3DXMATRIX m;
    for (auto& row : m.m)
        for (float& v : row)
            v = 0.0f;
    return m;
}
} // namespace

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = Zero();
    for (int i = 0; i < 4; ++i)
        out->m[i][i] = 1.0f;
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    // Each element needs the original rows of a and columns of b, so writing straight into out
    // would corrupt later elements when out is one of the inputs.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                        a->m[i][3] * b->m[3][j];
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m->m[j][i];
    *out = r;
    return out;
}

// Row operations that reduce the left half of the 4x8 array to the identity turn the right half,
// which starts as the identity, into the inverse. The determinant is the product of the pivots,
// negated for each row swap: a scaling by 2, 4 and 5 has pivots 2, 4, 5 and 1, giving 40. Since m
// is read completely before out is written, the two may be the same matrix.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m)
{
    // Gauss-Jordan elimination with partial pivoting, in double precision.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            a[i][j] = m->m[i][j];
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    double det = 1.0;
    for (int c = 0; c < 4; ++c)
    {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        // The comparison is negated so that a NaN pivot is rejected along with a tiny one.
        if (!(std::fabs(a[pivot][c]) > 1e-30))
            return nullptr;
        if (pivot != c)
        {
            for (int j = 0; j < 8; ++j)
                std::swap(a[c][j], a[pivot][j]);
            det = -det;
        }
        det *= a[c][c];
        const double inv = 1.0 / a[c][c];
        for (int j = 0; j < 8; ++j)
            a[c][j] *= inv;
        for (int r = 0; r < 4; ++r)
        {
            // The pivot row must be skipped, or it would subtract itself down to zero.
            if (r == c || a[r][c] == 0.0)
                continue;
            // The factor is saved first because the loop overwrites a[r][c] when j reaches c.
            const double f = a[r][c];
            for (int j = 0; j < 8; ++j)
                a[r][j] -= f * a[c][j];
        }
    }
    // Pivots that each pass the test can still multiply to a value that is zero as a float, and
    // this counts as singular too.
    if (!std::isfinite(det) || float(det) == 0.0f)
        return nullptr;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out->m[i][j] = float(a[i][j + 4]);
    if (determinant)
        *determinant = float(det);
    return out;
}

// The offset sits in row 3, which a transform adds in proportion to w: fully for a point, not at
// all for a direction.
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    D3DXMatrixIdentity(out);
    out->m[3][0] = x;
    out->m[3][1] = y;
    out->m[3][2] = z;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z)
{
    *out = Zero();
    out->m[0][0] = x;
    out->m[1][1] = y;
    out->m[2][2] = z;
    out->m[3][3] = 1.0f;
    return out;
}

// Angles are in radians. A positive one turns +Y towards +Z: at 90 degrees (0, 1, 0) becomes (0,
// 0, 1).
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->m[1][1] = c;
    out->m[1][2] = s;
    out->m[2][1] = -s;
    out->m[2][2] = c;
    return out;
}

// A positive angle turns +Z towards +X, which is why the minus sign sits in row 0 here and in the
// lower row for X and Z.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->m[0][0] = c;
    out->m[0][2] = -s;
    out->m[2][0] = s;
    out->m[2][2] = c;
    return out;
}

// A positive angle turns +X towards +Y.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->m[0][0] = c;
    out->m[0][1] = s;
    out->m[1][0] = -s;
    out->m[1][1] = c;
    return out;
}

// Expands the axis-angle formula, with t = 1 - cos. For the axis (0, 0, 1) it reduces to the
// matrix of D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    D3DXMatrixIdentity(out);
    out->m[0][0] = t * n.x * n.x + c;
    out->m[0][1] = t * n.x * n.y + s * n.z;
    out->m[0][2] = t * n.x * n.z - s * n.y;
    out->m[1][0] = t * n.x * n.y - s * n.z;
    out->m[1][1] = t * n.y * n.y + c;
    out->m[1][2] = t * n.y * n.z + s * n.x;
    out->m[2][0] = t * n.x * n.z + s * n.y;
    out->m[2][1] = t * n.y * n.z - s * n.x;
    out->m[2][2] = t * n.z * n.z + c;
    return out;
}

// The camera's axes x, y and z become the columns, and row 3 moves eye to the origin. The
// direction up need not be perpendicular to the view, since y is recomputed from z and x, but it
// must not be parallel to it: the cross product would be zero and leave two empty columns.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up)
{
    D3DXVECTOR3 z{at->x - eye->x, at->y - eye->y, at->z - eye->z};
    D3DXVec3Normalize(&z, &z);
    D3DXVECTOR3 x;
    D3DXVec3Cross(&x, up, &z);
    D3DXVec3Normalize(&x, &x);
    D3DXVECTOR3 y;
    D3DXVec3Cross(&y, &z, &x);
    D3DXMatrixIdentity(out);
    out->m[0][0] = x.x, out->m[1][0] = x.y, out->m[2][0] = x.z;
    out->m[0][1] = y.x, out->m[1][1] = y.y, out->m[2][1] = y.z;
    out->m[0][2] = z.x, out->m[1][2] = z.y, out->m[2][2] = z.z;
    out->m[3][0] = -D3DXVec3Dot(&x, eye);
    out->m[3][1] = -D3DXVec3Dot(&y, eye);
    out->m[3][2] = -D3DXVec3Dot(&z, eye);
    return out;
}

// Copies view-space z into w, so the later divide shrinks distant points, and maps depth zn..zf to
// 0..1. With zn = 1 and zf = 101, z = 101 gives 101 * 1.01 - 1.01 = 101, and dividing by w = 101
// gives 1. zn and zf must differ, and aspect must not be zero.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf)
{
    const float yScale = 1.0f / std::tan(fovy * 0.5f);
    *out = Zero();
    out->m[0][0] = yScale / aspect;
    out->m[1][1] = yScale;
    out->m[2][2] = zf / (zf - zn);
    out->m[2][3] = 1.0f;
    out->m[3][2] = -zn * zf / (zf - zn);
    return out;
}

// Maps a centred w by h box to -1..1 and depth zn..zf to 0..1, leaving w at 1, so there is no
// foreshortening.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf)
{
    *out = Zero();
    out->m[0][0] = 2.0f / w;
    out->m[1][1] = 2.0f / h;
    out->m[2][2] = 1.0f / (zf - zn);
    out->m[3][2] = zn / (zn - zf);
    out->m[3][3] = 1.0f;
    return out;
}

// With l = 0 and r = 800, x = 0 maps to -1 and x = 800 to 1. Passing b larger than t flips the
// vertical axis, as a y-down pixel layout needs.
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn,
                                       float zf)
{
    *out = Zero();
    out->m[0][0] = 2.0f / (r - l);
    out->m[1][1] = 2.0f / (t - b);
    out->m[2][2] = 1.0f / (zf - zn);
    out->m[3][0] = (l + r) / (l - r);
    out->m[3][1] = (t + b) / (b - t);
    out->m[3][2] = zn / (zn - zf);
    out->m[3][3] = 1.0f;
    return out;
}

D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v)
{
    const float len = std::sqrt(v->x * v->x + v->y * v->y);
    if (len == 0.0f)
        *out = D3DXVECTOR2{0.0f, 0.0f};
    else
        *out = D3DXVECTOR2{v->x / len, v->y / len};
    return out;
}

// The result is a complete temporary before it is assigned, so out may be v, as D3DXMatrixLookAtLH
// relies on.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    const float len = D3DXVec3Length(v);
    if (len == 0.0f)
        *out = D3DXVECTOR3{0.0f, 0.0f, 0.0f};
    else
        *out = D3DXVECTOR3{v->x / len, v->y / len, v->z / len};
    return out;
}

float D3DXVec3Length(const D3DXVECTOR3* v)
{
    return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
}

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    return out;
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 r;
    r.x = v->x * m->m[0][0] + v->y * m->m[1][0] + v->z * m->m[2][0] + v->w * m->m[3][0];
    r.y = v->x * m->m[0][1] + v->y * m->m[1][1] + v->z * m->m[2][1] + v->w * m->m[3][1];
    r.z = v->x * m->m[0][2] + v->y * m->m[1][2] + v->z * m->m[2][2] + v->w * m->m[3][2];
    r.w = v->x * m->m[0][3] + v->y * m->m[1][3] + v->z * m->m[2][3] + v->w * m->m[3][3];
    *out = r;
    return out;
}

D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 r;
    r.x = v->x * m->m[0][0] + v->y * m->m[1][0] + v->z * m->m[2][0] + m->m[3][0];
    r.y = v->x * m->m[0][1] + v->y * m->m[1][1] + v->z * m->m[2][1] + m->m[3][1];
    r.z = v->x * m->m[0][2] + v->y * m->m[1][2] + v->z * m->m[2][2] + m->m[3][2];
    r.w = v->x * m->m[0][3] + v->y * m->m[1][3] + v->z * m->m[2][3] + m->m[3][3];
    *out = r;
    return out;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, v, m);
    // A zero w is replaced by 1, so such a point comes back undivided rather than infinite.
    const float w = r.w != 0.0f ? r.w : 1.0f;
    *out = D3DXVECTOR3{r.x / w, r.y / w, r.z / w};
    return out;
}

// Row 3 is left out, so translation has no effect. The result is not renormalised, so a scaling
// matrix changes its length.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    D3DXVECTOR3 r;
    r.x = v->x * m->m[0][0] + v->y * m->m[1][0] + v->z * m->m[2][0];
    r.y = v->x * m->m[0][1] + v->y * m->m[1][1] + v->z * m->m[2][1];
    r.z = v->x * m->m[0][2] + v->y * m->m[1][2] + v->z * m->m[2][2];
    *out = r;
    return out;
}

} // namespace platform::d3dx9
