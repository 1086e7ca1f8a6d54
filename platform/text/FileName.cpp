/*
 * Converts names to Shift-JIS one character at a time, and back again in runs. A character that
 * survives a round trip through CP932 is written as Shift-JIS; otherwise its non-ASCII bytes
 * become escape pairs with lead 0xF0. The way back separates these pairs from ordinary text and
 * restores the bytes, so EscapeTrail and UnescapeTrail must stay exact inverses.
 */
#include "platform/text/FileName.h"

#include "platform/text/ShiftJis.h"

namespace platform::text
{

namespace
{
constexpr unsigned char ESCAPE_LEAD = 0xF0;

bool IsSjisLead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Byte 0x80-0xFF <-> trail byte of the escape row (0x40-0x7E, 0x80-0xC0; 0x7F is no trail byte).
unsigned char EscapeTrail(unsigned char b)
{
    // 0x80 gives 0x40 and 0xBE gives 0x7E; 0xBF, where t is 63, jumps over 0x7F to 0x80, and 0xFF
    // ends at 0xC0.
    const unsigned t = b - 0x80u;
    return static_cast<unsigned char>(t < 63 ? 0x40 + t : 0x80 + (t - 63));
}

bool UnescapeTrail(unsigned char trail, unsigned char& b)
{
    if (trail >= 0x40 && trail <= 0x7E)
        b = static_cast<unsigned char>(0x80 + (trail - 0x40));
    else if (trail >= 0x80 && trail <= 0xC0)
        b = static_cast<unsigned char>(0x80 + 63 + (trail - 0x80));
    else
        return false;
    return true;
}

void AppendEscaped(std::string& out, std::string_view bytes)
{
    for (const char c : bytes)
    {
        const auto b = static_cast<unsigned char>(c);
        // A malformed sequence can take in ASCII bytes, which stay as they are: C3 41 becomes F0
        // 84 41.
        if (b < 0x80)
        {
            out.push_back(c);
            continue;
        }
        out.push_back(static_cast<char>(ESCAPE_LEAD));
        out.push_back(static_cast<char>(EscapeTrail(b)));
    }
}
} // namespace

std::string FileNameToSjis(std::string_view diskName)
{
    std::string out;
    out.reserve(diskName.size());
    for (std::size_t i = 0; i < diskName.size();)
    {
        const auto lead = static_cast<unsigned char>(diskName[i]);
        if (lead < 0x80)
        {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        std::size_t n = Utf8SequenceLength(lead);
        if (i + n > diskName.size())
            n = diskName.size() - i;
        const std::string_view one = diskName.substr(i, n);
        std::string sjis;
        // The comparison catches characters that convert but come back as another one; the lead
        // test keeps real row 0xF0 characters from being read back as escapes.
        if (TryUtf8ToSjis(one, sjis) && !sjis.empty() && static_cast<unsigned char>(sjis[0]) != ESCAPE_LEAD &&
            SjisToUtf8(sjis) == one)
            out += sjis;
        else
            AppendEscaped(out, one);
        i += n;
    }
    return out;
}

std::string SjisToFileName(std::string_view sjis)
{
    std::string out;
    out.reserve(sjis.size());
    std::string run; // plain Shift-JIS waiting for conversion
    const auto flush = [&]
    {
        if (!run.empty())
            out += SjisToUtf8(run);
        run.clear();
    };
    for (std::size_t i = 0; i < sjis.size();)
    {
        const auto b = static_cast<unsigned char>(sjis[i]);
        unsigned char raw = 0;
        if (b == ESCAPE_LEAD && i + 1 < sjis.size() &&
            UnescapeTrail(static_cast<unsigned char>(sjis[i + 1]), raw))
        {
            // Text before the escape must reach out first, or the raw byte would land ahead of it.
            flush();
            out.push_back(static_cast<char>(raw));
            i += 2;
            continue;
        }
        // Both bytes are taken together, so a trail byte of 0xF0 is not mistaken for an escape
        // lead.
        const std::size_t n = IsSjisLead(b) && i + 1 < sjis.size() ? 2 : 1;
        run.append(sjis.substr(i, n));
        i += n;
    }
    flush();
    return out;
}

} // namespace platform::text
