#pragma once
// Services of the system shell: the per-user data folder (saves), the program's own path, creation of a
// folder chain and the system report for the support file. Paths are engine strings of Shift-JIS
// text; names on disk that Shift-JIS cannot spell travel escaped (platform/text/FileName.h).

#include "vexa/Auxiliary/mstring.h"

namespace Vexa
{

class CShell
{
public:
    // COM does not exist here; kept so that the start-up reads as the game was written.
    static void InitializeCOM() {}
    // $XDG_DATA_HOME, else ~/.local/share; empty when neither can be found.
    static mstring GetAppDataFolder();
    static mstring GetModulePath();
    // Creates every missing level of the path ("\" or "/" separated; a leading separator is the root).
    static void MakeDirectory(const mstring& path);
    // The system report; never throws; "Unkwon" when nothing could be read.
    static mstring GetWindowsCaps();
};

} // namespace Vexa
