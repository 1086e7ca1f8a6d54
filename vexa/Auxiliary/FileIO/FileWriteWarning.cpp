/*
 * Sends the two warnings of file writing, each with a fixed source name and line number.
 */
#include "vexa/Auxiliary/FileIO/FileWriteWarning.h"

#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Literal.h"

namespace Vexa
{

namespace
{
const char* const SOURCE = ".\\Auxiliary\\FileIO\\CFileWrite";
const int LINE_OPEN = 58;
const int LINE_WRITE = 108;
} // namespace

void WarnOpenForWriteFailed(const mstring& name)
{
    CWarning(SOURCE, LINE_OPEN) << Mstr("ファイルのオープンに失敗") << name;
}

// WriteFileAll passes a count of 0 whichever of its steps failed.
void WarnWriteIncomplete(const mstring& name, int blocksWritten)
{
    CWarning(SOURCE, LINE_WRITE) << Mstr("書き込んだ項目数が違います 戻り値 ") << blocksWritten << ' '
                                 << name;
}

} // namespace Vexa
