#pragma once
// File names between the disk (UTF-8) and the engine (Shift-JIS), without loss. A name on disk may hold
// characters that Shift-JIS lacks (a user's home folder, say); each byte of such a character travels as
// one double-byte character of the user-defined row 0xF0, and turns back into that byte on the way out.
// Characters that really are in that row are carried the same way, so the mapping is one to one.

#include <string>
#include <string_view>

namespace platform::text
{

// A disk name (UTF-8 bytes, or any bytes) as Shift-JIS.
std::string FileNameToSjis(std::string_view diskName);

// A Shift-JIS name as the disk name it stands for.
std::string SjisToFileName(std::string_view sjis);

} // namespace platform::text
