#pragma once
// Values of chunk files (the model reader's big-endian floats and even-padded names).

#include "vexa/Auxiliary/FileIO/IFileRead.h"
#include "vexa/Auxiliary/mstring.h"

namespace Vexa
{

// Four bytes, highest first; bytes missing at the end count as 0.
float ReadBigEndianFloat(IFileRead& file);
// Bytes up to a zero byte; a text that took an odd number of bytes, zero included, skips one pad byte.
mstring ReadEvenPaddedString(IFileRead& file);

} // namespace Vexa
