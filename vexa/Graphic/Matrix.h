#pragma once
// Matrix helpers of the graphics front end (the records live with the engine's shared geometry).

#include "vexa/Auxiliary/Geometry.h"

namespace Vexa
{

inline MATRIX4DF IdentityMatrix()
{
    return MATRIX4DF{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

} // namespace Vexa
