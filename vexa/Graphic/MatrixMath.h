#pragma once
// Matrix products of the row-vector layout.

#include "vexa/Graphic/Matrix.h"

namespace Vexa
{

// a x b: a point transformed by the result is transformed by a, then by b.
MATRIX4DF MultiplyMatrix(const MATRIX4DF& a, const MATRIX4DF& b);

} // namespace Vexa
