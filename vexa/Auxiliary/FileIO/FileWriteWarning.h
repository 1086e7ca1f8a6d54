#pragma once
// The warning lines of file writing, shared by CFileWrite and the whole-file write.

#include "vexa/Auxiliary/mstring.h"

namespace Vexa
{

// "ファイルのオープンに失敗" and the name.
void WarnOpenForWriteFailed(const mstring& name);
// "書き込んだ項目数が違います 戻り値 " and the number of blocks written.
void WarnWriteIncomplete(int blocksWritten);

} // namespace Vexa
