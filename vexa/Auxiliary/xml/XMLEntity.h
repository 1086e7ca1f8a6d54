#pragma once
// The four character references of texts and attribute values: "&lt;", "&gt;", "&quot;" and "&amp;".
// The writer escapes '<', '>', '"' and '&'; the reader turns the four references back. A text without
// these characters is written unchanged.

#include "vexa/Auxiliary/mstring.h"

namespace Vexa::XMLEntity
{

void AppendEscaped(mstring& out, const mstring& text);
mstring Decode(const mstring& text);

} // namespace Vexa::XMLEntity
