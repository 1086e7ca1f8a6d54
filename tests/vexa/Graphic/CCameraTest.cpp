#include "vexa/Graphic/CCamera.h"
#include "vexa/Graphic/MatrixMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// (x, y, z, 1) x m, divided by w.
Vexa::VECTOR3DF Transform(const Vexa::VECTOR3DF& v, const Vexa::MATRIX4DF& m)
{
    float r[4];
    for (int j = 0; j < 4; ++j)
        r[j] = v.x * m.m[0][j] + v.y * m.m[1][j] + v.z * m.m[2][j] + m.m[3][j];
    return {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
}

TEST(CCamera, OrthoProjectionMatchesThePerspectiveViewAtItsDepth)
{
    Vexa::CCamera camera;
    EXPECT_FALSE(camera.m_IsViewValid);
    const float depth = 519.6f;
    camera.SetOrthoProjection(1.0471976f, 4.0f / 3, 1, 1000, depth);
    // A box about 800 units wide and 600 high.
    EXPECT_NEAR(2 / camera.m_Projection.m[0][0], 800, 0.1);
    EXPECT_NEAR(2 / camera.m_Projection.m[1][1], 600, 0.1);
    const Vexa::VECTOR3DF corner = Transform({400, 300, depth}, camera.m_Projection);
    EXPECT_NEAR(corner.x, 1, 1e-3);
    EXPECT_NEAR(corner.y, 1, 1e-3);
    // At the camera's depth the box gives the depth value (depth - near) / (far - near).
    EXPECT_NEAR(corner.z, (depth - 1) / 999, 1e-5);
    // One unit of depth is 1 / (far - depth) of the box.
    EXPECT_NEAR(Transform({0, 0, depth + 10}, camera.m_Projection).z - corner.z, 10 / (1000 - depth), 1e-5);
}

TEST(MatrixMath, SmallTransforms)
{
    const Vexa::MATRIX4DF r = Vexa::MakeRotationAxisMatrix({0, 0, 2}, 0.5f);
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    const float expected[4][4] = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(r.m[i][j], expected[i][j], 1e-6) << i << j;
    // About x by 90 degrees: y goes to z.
    const Vexa::VECTOR3DF y = Transform({0, 1, 0}, Vexa::MakeRotationAxisMatrix({1, 0, 0}, 1.5707964f));
    EXPECT_NEAR(y.y, 0, 1e-6);
    EXPECT_NEAR(y.z, 1, 1e-6);

    const Vexa::MATRIX4DF st =
        Vexa::MultiplyMatrix(Vexa::MakeScaleMatrix(2, 3, 4), Vexa::MakeTranslateMatrix(5, 6, 7));
    const Vexa::VECTOR3DF p = Transform({1, 1, 1}, st);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 9);
    EXPECT_EQ(p.z, 11);
    const Vexa::MATRIX4DF t = Vexa::TransposeMatrix(st);
    EXPECT_EQ(t.m[0][3], 5);
    EXPECT_EQ(t.m[3][0], 0);
}

} // namespace

namespace
{

TEST(MatrixMath, PerspectiveMapsTheFrustumEdgesToTheClipBox)
{
    const float fovy = 1.0471976f, aspect = 4.0f / 3;
    const Vexa::MATRIX4DF p = Vexa::MakePerspectiveFovMatrix(fovy, aspect, 1, 1000);
    const float h = std::tan(fovy / 2);
    // The top-right edge of the frustum at depth 10, and the near and far planes.
    const Vexa::VECTOR3DF corner = Transform({10 * h * aspect, 10 * h, 10}, p);
    EXPECT_NEAR(corner.x, 1, 1e-5);
    EXPECT_NEAR(corner.y, 1, 1e-5);
    EXPECT_NEAR(Transform({0, 0, 1}, p).z, 0, 1e-6);
    EXPECT_NEAR(Transform({0, 0, 1000}, p).z, 1, 1e-6);
    EXPECT_EQ(p.m[2][3], 1);
    EXPECT_EQ(p.m[3][3], 0);
}

TEST(MatrixMath, NormalizeKeepsTheZeroVector)
{
    const Vexa::VECTOR3DF unit = Vexa::NormalizeVector({0, 3, 4});
    EXPECT_FLOAT_EQ(unit.y, 0.6f);
    EXPECT_FLOAT_EQ(unit.z, 0.8f);
    const Vexa::VECTOR3DF zero = Vexa::NormalizeVector({0, 0, 0});
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.y, 0);
    EXPECT_EQ(zero.z, 0);
}

} // namespace
