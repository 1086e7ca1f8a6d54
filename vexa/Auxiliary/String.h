#pragma once
// Conversions between engine strings and Shift-JIS bytes, and the small text utilities every
// subsystem uses (lookup keys, path parts, byte lengths, number text).

#include "vexa/Auxiliary/mstring.h"

#include <string>

namespace Vexa::String
{

// The first unit of the gaiji range: 0x80000000 + i is the i-th registered gaiji glyph.
inline constexpr mchar GAIJI_BASE = 0x80000000u;

mstring FromSJIS(const std::string& bytes);
std::string ToSJIS(const mstring& text);
std::string CodeToSJIS(mchar unit);
int GetSJISLength(const mstring& text);

mstring ToLower(const mstring& text);
mstring GetDirectory(const mstring& path);
mstring GetFileName(const mstring& path);
mstring GetExtension(const mstring& path);

mstring FromInt(int value);
mstring FromFloat(float value);
int ToInt(const mstring& text);

// An engine string of plain ASCII text (for literals that hold no Japanese).
mstring FromASCII(const char* text);

} // namespace Vexa::String
