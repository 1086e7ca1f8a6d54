#pragma once
// The Shift-JIS texts the system stores (messages, captions, file names) are written in the sources as
// UTF-8 literals; these turn them into Shift-JIS once and keep the result for later calls.

#include "vexa/Auxiliary/mstring.h"

#include <string>
#include <string_view>

namespace Vexa
{

// Shift-JIS bytes of a UTF-8 source text.
const std::string& Sjis(std::string_view utf8);

// The engine string of a UTF-8 source text.
const mstring& Mstr(std::string_view utf8);

} // namespace Vexa
