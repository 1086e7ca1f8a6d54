// The D3DX matrix and vector helpers: row vectors, left-handed.

#include "platform/d3dx9/Math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace platform::d3dx9;

// Checks the matrix and vector helpers against results worked out by hand. Most tests build a
// matrix, send a point through it with Apply, which uses the point transform and so takes w as 1,
// and compare the four components with ExpectVec. The rest look at matrix elements, return values
// or vectors directly, including zero vectors and a matrix that has no inverse.
D3DXVECTOR4 Apply(const D3DXMATRIX& m, float x, float y, float z)
{
    const D3DXVECTOR3 v{x, y, z};
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, &v, &m);
    return r;
}

void ExpectVec(const D3DXVECTOR4& v, float x, float y, float z, float w)
{
    EXPECT_NEAR(x, v.x, 1e-4f);
    EXPECT_NEAR(y, v.y, 1e-4f);
    EXPECT_NEAR(z, v.z, 1e-4f);
    EXPECT_NEAR(w, v.w, 1e-4f);
}

TEST(MathTest, RowVectorsApplyTheLeftMatrixFirst)
{
    D3DXMATRIX s, t, st, ts;
    D3DXMatrixScaling(&s, 2, 3, 4);
    D3DXMatrixTranslation(&t, 10, 20, 30);
    D3DXMatrixMultiply(&st, &s, &t);
    D3DXMatrixMultiply(&ts, &t, &s);
    // Scale, then move: 1 * 2 + 10 = 12. The other order below moves first: (1 + 10) * 2 = 22.
    ExpectVec(Apply(st, 1, 1, 1), 12, 23, 34, 1);
    ExpectVec(Apply(ts, 1, 1, 1), 22, 63, 124, 1);
    D3DXMATRIX tt;
    D3DXMatrixTranspose(&tt, &t);
    // The translation sits in the fourth row, so transposing moves it to the fourth column.
    EXPECT_EQ(10.0f, tt.m[0][3]);
    EXPECT_EQ(0.0f, tt.m[3][0]);
    EXPECT_EQ(16u, alignof(D3DXMATRIX));
}

TEST(MathTest, RotationsTurnTheAxesLeftHanded)
{
    D3DXMATRIX r;
    const float half = 1.5707964f;
    D3DXMatrixRotationZ(&r, half);
    ExpectVec(Apply(r, 1, 0, 0), 0, 1, 0, 1);
    D3DXMatrixRotationX(&r, half);
    ExpectVec(Apply(r, 0, 1, 0), 0, 0, 1, 1);
    D3DXMatrixRotationY(&r, half);
    ExpectVec(Apply(r, 0, 0, 1), 1, 0, 0, 1);
    // The axis is normalised: a long axis turns like the unit one.
    const D3DXVECTOR3 longZ{0, 0, 5}, diagonal{1, 1, 1};
    D3DXMatrixRotationAxis(&r, &longZ, half);
    ExpectVec(Apply(r, 1, 0, 0), 0, 1, 0, 1);
    // A third of a turn about the diagonal cycles the axes, x to y to z, so the x axis lands
    // exactly on y.
    D3DXMatrixRotationAxis(&r, &diagonal, 2.0943952f); // a third of a turn about (1, 1, 1)
    ExpectVec(Apply(r, 1, 0, 0), 0, 1, 0, 1);
}

TEST(MathTest, LookAtAndPerspectiveMapTheViewIntoClipSpace)
{
    const D3DXVECTOR3 eye{0, 0, -10}, at{0, 0, 0}, up{0, 1, 0};
    D3DXMATRIX view, proj, vp;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The eye is 10 behind the origin and looks along +z, so view depth is z + 10 while x and y
    // stay as they are.
    ExpectVec(Apply(view, 1, 2, 0), 1, 2, 10, 1);
    D3DXMatrixPerspectiveFovLH(&proj, 1.0471976f, 4.0f / 3.0f, 1.0f, 1000.0f);
    D3DXMatrixMultiply(&vp, &view, &proj);
    // The near plane lands on depth 0, the far plane on depth 1.
    const D3DXVECTOR4 nearPoint = Apply(vp, 0, 0, -9), farPoint = Apply(vp, 0, 0, 990);
    EXPECT_NEAR(0.0f, nearPoint.z / nearPoint.w, 1e-5f);
    EXPECT_NEAR(1.0f, farPoint.z / farPoint.w, 1e-5f);
    // tan(30 degrees) * 10 up from the axis is the top of the view.
    const D3DXVECTOR4 top = Apply(vp, 0, 5.7735027f, 0);
    EXPECT_NEAR(1.0f, top.y / top.w, 1e-5f);
}

TEST(MathTest, OrthographicProjections)
{
    D3DXMATRIX o;
    D3DXMatrixOrthoLH(&o, 800, 600, 1, 1001);
    // Half the width and half the height map to 1: 400 / 400 and -300 / 300, with depth (1001 - 1)
    // / 1000 = 1.
    ExpectVec(Apply(o, 400, -300, 1001), 1, -1, 1, 1);
    ExpectVec(Apply(o, 0, 0, 1), 0, 0, 0, 1);
    // Bottom is 600 and top is 0, so y grows downwards and the origin lands in the upper left
    // corner, (-1, 1).
    D3DXMatrixOrthoOffCenterLH(&o, 0, 800, 600, 0, 0, 1);
    ExpectVec(Apply(o, 0, 0, 0), -1, 1, 0, 1);
    ExpectVec(Apply(o, 800, 600, 1), 1, -1, 1, 1);
}

TEST(MathTest, InverseUndoesAndReportsSingularMatrices)
{
    D3DXMATRIX a, b, m, inv, product;
    const D3DXVECTOR3 axis{0.3f, -1, 0.5f};
    D3DXMatrixRotationAxis(&a, &axis, 0.7f);
    D3DXMatrixTranslation(&b, 3, -4, 5);
    D3DXMatrixMultiply(&m, &a, &b);
    float det = 0;
    ASSERT_EQ(&inv, D3DXMatrixInverse(&inv, &det, &m));
    // A rotation has determinant 1 and a translation does not change it.
    EXPECT_NEAR(1.0f, det, 1e-5f);
    D3DXMatrixMultiply(&product, &m, &inv);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(i == j ? 1.0f : 0.0f, product.m[i][j], 1e-5f);
    D3DXMATRIX flat;
    D3DXMatrixScaling(&flat, 2, 2, 0);
    // Preloaded with known values, so that a write by the failing call below would show.
    inv = m;
    EXPECT_EQ(nullptr, D3DXMatrixInverse(&inv, &det, &flat));
    EXPECT_EQ(m.m[3][0], inv.m[3][0]); // left alone
}

TEST(MathTest, NormalisingKeepsZeroVectorsZero)
{
    D3DXVECTOR3 v{3, 0, 4};
    // Source and destination are the same vector, so the length must be taken before any component
    // is overwritten.
    D3DXVec3Normalize(&v, &v);
    EXPECT_FLOAT_EQ(0.6f, v.x);
    EXPECT_FLOAT_EQ(0.8f, v.z);
    const D3DXVECTOR3 zero{0, 0, 0};
    D3DXVec3Normalize(&v, &zero);
    EXPECT_EQ(0.0f, v.x + v.y + v.z);
    D3DXVECTOR2 w{0, -2};
    D3DXVec2Normalize(&w, &w);
    EXPECT_EQ(-1.0f, w.y);
    const D3DXVECTOR2 zero2{0, 0};
    D3DXVec2Normalize(&w, &zero2);
    EXPECT_EQ(0.0f, w.x + w.y);
}

TEST(MathTest, TransformCoordDividesByW)
{
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, 1, 1, 1);
    // Makes w = 2 for every point, so the result is halved: 2 becomes 1 and 6 becomes 3.
    m.m[3][3] = 2.0f;
    const D3DXVECTOR3 v{2, 4, 6};
    D3DXVECTOR3 r, n;
    D3DXVec3TransformCoord(&r, &v, &m);
    EXPECT_EQ(1.0f, r.x);
    EXPECT_EQ(3.0f, r.z);
    D3DXMatrixTranslation(&m, 5, 5, 5);
    D3DXVec3TransformNormal(&n, &v, &m);
    EXPECT_EQ(2.0f, n.x); // directions ignore the translation
}

TEST(MathTest, Vec4TransformWeighsTheLastRowByW)
{
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, 2, 3, 4);
    m.m[3][0] = 10, m.m[3][1] = 20, m.m[3][2] = 30;
    m.m[0][3] = 0.5f; // w takes half of x
    const D3DXVECTOR4 v{1, 2, 3, 0.25f};
    D3DXVECTOR4 r;
    D3DXVec4Transform(&r, &v, &m);
    // The translation counts for a quarter: x = 1 * 2 + 0.25 * 10 = 4.5, and w = 1 * 0.5 + 0.25 *
    // 1 = 0.75.
    ExpectVec(r, 2 + 2.5f, 6 + 5, 12 + 7.5f, 0.25f + 0.5f);
    // With w = 1 it is the point transform.
    const D3DXVECTOR4 p{1, 2, 3, 1};
    D3DXVec4Transform(&r, &p, &m);
    const D3DXVECTOR4 q = Apply(m, 1, 2, 3);
    EXPECT_EQ(r.x, q.x);
    EXPECT_EQ(r.y, q.y);
    EXPECT_EQ(r.z, q.z);
    EXPECT_EQ(r.w, q.w);
}

} // namespace
