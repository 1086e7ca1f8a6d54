/*
 * Converts between Shift-JIS bytes and engine strings, and builds path and number helpers on that
 * form. A unit holds the Shift-JIS code itself, one byte or lead * 256 + trail, so text work can
 * go unit by unit without splitting a character.
 */
#include "vexa/Auxiliary/String.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace Vexa
{

std::ostream& operator<<(std::ostream& os, const mstring& s)
{
    const std::string bytes = String::ToSJIS(s);
    // write passes zero bytes through, where a C string would end.
    os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return os;
}

namespace String
{

namespace
{
// Bytes A1 to DF between the two ranges are half-width katakana and stand alone.
bool IsLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool IsSeparator(mchar c)
{
    return c == '\\' || c == '/';
}

// The one or two bytes of a unit; gaiji units have no Shift-JIS form and become "■" (81 A1).
inline void AppendSJIS(std::string& out, mchar unit)
{
    if (unit <= 0xFF)
    {
        out.push_back(static_cast<char>(unit));
    }
    else if (unit & GAIJI_BASE)
    {
        // Tested before the split below, which would otherwise write the low 16 bits of the glyph
        // number as a character.
        out.push_back(static_cast<char>(0x81));
        out.push_back(static_cast<char>(0xA1));
    }
    else
    {
        out.push_back(static_cast<char>((unit >> 8) & 0xFF));
        out.push_back(static_cast<char>(unit & 0xFF));
    }
}
} // namespace

mstring FromSJIS(const std::string& bytes)
{
    mstring out;
    out.reserve(bytes.size());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;)
    {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (IsLeadByte(b))
        {
            // A lone lead byte at the end takes the trail 0.
            const unsigned trail = i + 1 < n ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
            // Joining the pair keeps a trail byte of 5C from passing for a backslash: 95 5C
            // becomes the single unit 0x955C.
            out.push_back(static_cast<mchar>(b) * 256u + trail);
            i += 2;
        }
        else
        {
            out.push_back(b);
            i += 1;
        }
    }
    return out;
}

std::string CodeToSJIS(mchar unit)
{
    std::string out;
    AppendSJIS(out, unit);
    return out;
}

std::string ToSJIS(const mstring& text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (const mchar unit : text)
        AppendSJIS(out, unit);
    return out;
}

int GetSJISLength(const mstring& text)
{
    int length = 0;
    // Must agree with AppendSJIS; a gaiji unit counts 2 for its substitute.
    for (const mchar unit : text)
        length += unit <= 0xFF ? 1 : 2;
    return length;
}

mstring ToLower(const mstring& text)
{
    mstring out(text);
    for (mchar& unit : out)
    {
        // Only ASCII letters change; full-width ones are different units and stay.
        if (unit >= 'A' && unit <= 'Z')
            unit += 0x20;
    }
    return out;
}

mstring GetDirectory(const mstring& path)
{
    // "\adv\bg" gives "\adv"; "\adv" and "bg.png" both give an empty string, which ends the folder
    // walk in CPackFileManager::Find.
    for (std::size_t i = path.size(); i > 0; --i)
    {
        if (IsSeparator(path[i - 1]))
            return path.substr(0, i - 1);
    }
    return mstring();
}

mstring GetFileName(const mstring& path)
{
    for (std::size_t i = path.size(); i > 0; --i)
    {
        // A path ending in a separator gives an empty name.
        if (IsSeparator(path[i - 1]))
            return path.substr(i);
    }
    return path;
}

mstring GetExtension(const mstring& path)
{
    // The first dot counts, so "a.b.png" gives "b.png".
    const std::size_t dot = path.find('.');
    if (dot == mstring::npos)
        return mstring();
    return path.substr(dot + 1);
}

mstring FromInt(int value)
{
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), "%d", value);
    return FromSJIS(buffer);
}

mstring FromFloat(float value)
{
    char buffer[512];
    // Six decimals are written: 0.5 becomes "0.500000". The longest float fits the buffer easily.
    std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
    return FromSJIS(buffer);
}

int ToInt(const mstring& text)
{
    // Reading stops at the first character that is not part of the number, and text without a
    // leading number gives 0.
    return std::atoi(ToSJIS(text).c_str());
}

mstring FromASCII(const char* text)
{
    return FromSJIS(text);
}

} // namespace String
} // namespace Vexa
