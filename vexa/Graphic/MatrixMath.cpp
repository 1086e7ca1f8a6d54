#include "vexa/Graphic/MatrixMath.h"

namespace Vexa
{

MATRIX4DF MultiplyMatrix(const MATRIX4DF& a, const MATRIX4DF& b)
{
    MATRIX4DF r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

} // namespace Vexa
