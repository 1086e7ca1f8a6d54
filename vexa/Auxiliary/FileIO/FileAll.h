#pragma once
// Whole-file reads and writes.

#include "vexa/Auxiliary/mstring.h"

#include <string>
#include <vector>

namespace Vexa
{

// The file's bytes (disk first, else a pack archive) replace the vector's content; throws CException
// as CFileRead::Open does.
void ReadFileAll(std::vector<unsigned char>& bytes, const mstring& name);
// The file's text up to its first zero byte.
void ReadFileAllToString(const mstring& name, std::string& text);
// Writes a whole file through a temporary file that replaces the old one only once it is complete on
// disk; a failure leaves the old file and a warning line. Returns the count, 0 on failure.
int WriteFileAll(const mstring& name, int size, const void* data);
// Replaces the file with an empty one (creating it when missing); false, with the old file kept and a
// warning line, on failure.
bool WriteFileEmpty(const mstring& name);

} // namespace Vexa
