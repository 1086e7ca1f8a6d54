#pragma once
// Shift-JIS (code page 932) to and from UTF-8, for the edges where text meets Linux: window captions,
// message boxes, file names on disk, font lookup, typed text and the source literals.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::text
{

// Shift-JIS bytes to UTF-8. A byte sequence CP932 cannot map becomes U+FFFD.
std::string SjisToUtf8(std::string_view sjis);

// UTF-8 to Shift-JIS bytes. A character CP932 lacks, or a malformed UTF-8 sequence, is dropped.
std::string Utf8ToSjis(std::string_view utf8);

// The byte count of the UTF-8 sequence that starts with lead (1 for a byte that starts none).
std::size_t Utf8SequenceLength(unsigned char lead);

// As Utf8ToSjis, but reports whether every character converted.
bool TryUtf8ToSjis(std::string_view utf8, std::string& out);

} // namespace platform::text
