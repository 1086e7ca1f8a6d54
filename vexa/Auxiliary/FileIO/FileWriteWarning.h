#pragma once
// The warning lines of file writing, shared by CFileWrite and the whole-file write.

#include "vexa/Auxiliary/mstring.h"

namespace Vexa
{

// "ファイルのオープンに失敗" and the name.
void WarnOpenForWriteFailed(const mstring& name);
// "書き込んだ項目数が違います 戻り値 ", the number of blocks written and the file's name.
void WarnWriteIncomplete(const mstring& name, int blocksWritten);

} // namespace Vexa
