/*
 * Stores a matrix as four consecutive shader constants, replacing values already held there.
 */
#include "vexa/Graphic/CVertexShader.h"

namespace Vexa
{

void CVertexShader::SetConstMatrix(int reg, const MATRIX4DF& m)
{
    for (int i = 0; i < 4; ++i)
        m_Constants[reg + i] = CONSTANT{m.m[i][0], m.m[i][1], m.m[i][2], m.m[i][3]};
}

} // namespace Vexa
