// Shift-JIS and file-name conversions: engine strings from and to Shift-JIS, UTF-8 from and to
// Shift-JIS, disk names from and to Shift-JIS, and game paths to disk paths. Conversions that must
// give back what they were given are checked.
#include "FuzzSupport.h"

#include "platform/fs/FileSystem.h"
#include "platform/text/FileName.h"
#include "platform/text/ShiftJis.h"
#include "vexa/Auxiliary/String.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const Vexa::mstring text = Vexa::String::FromSJIS(bytes);
    const std::string back = Vexa::String::ToSJIS(text);
    // Engine text read from Shift-JIS converts to the same units again.
    if (Vexa::String::FromSJIS(back) != text)
        std::abort();
    platform::text::SjisToUtf8(bytes);
    platform::text::Utf8ToSjis(bytes);
    std::string out;
    platform::text::TryUtf8ToSjis(bytes, out);
    const std::string sjis = platform::text::FileNameToSjis(bytes);
    platform::text::SjisToFileName(sjis);
    platform::text::SjisToFileName(bytes);
    const std::vector<std::uint32_t> units(text.begin(), text.end());
    platform::fs::ToDiskPath(units);
    return 0;
}
