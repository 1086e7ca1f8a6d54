#include "platform/text/ShiftJis.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace platform::text
{

namespace
{
// "CP932", not "SHIFT_JIS": 0x8160 must map to U+FF5E and the NEC special row must convert.
struct Converter
{
    iconv_t handle;
    Converter(const char* to, const char* from) : handle(iconv_open(to, from))
    {
        if (handle == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv_open failed for CP932");
    }
    ~Converter() { iconv_close(handle); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
};

// iconv descriptors keep state, so each thread has its own pair.
Converter& ToUtf8()
{
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

Converter& FromUtf8()
{
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

// Converts in, calling onBad(remaining) at every unconvertible spot; onBad returns how many input bytes
// to skip and may append a replacement. Returns false if any spot was bad.
template <typename OnBad> bool Convert(Converter& c, std::string_view in, std::string& out, OnBad onBad)
{
    out.clear();
    iconv(c.handle, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buffer[4096];
    bool clean = true;
    while (srcLeft > 0)
    {
        char* dst = buffer;
        std::size_t dstLeft = sizeof(buffer);
        const std::size_t r = iconv(c.handle, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (r != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (truncated sequence at the end): skip the offending bytes.
        clean = false;
        std::size_t skip = onBad(std::string_view(src, srcLeft), out);
        if (skip == 0 || skip > srcLeft)
            skip = srcLeft < 1 ? srcLeft : 1;
        src += skip;
        srcLeft -= skip;
        iconv(c.handle, nullptr, nullptr, nullptr, nullptr);
    }
    return clean;
}
} // namespace

std::size_t Utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

std::string SjisToUtf8(std::string_view sjis)
{
    std::string out;
    Convert(ToUtf8(), sjis, out,
            [](std::string_view rest, std::string& o) -> std::size_t
            {
                o += "\xEF\xBF\xBD";
                const auto b = static_cast<unsigned char>(rest[0]);
                const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
                return lead && rest.size() >= 2 ? 2 : 1;
            });
    return out;
}

bool TryUtf8ToSjis(std::string_view utf8, std::string& out)
{
    return Convert(FromUtf8(), utf8, out,
                   [](std::string_view rest, std::string&) -> std::size_t
                   { return Utf8SequenceLength(static_cast<unsigned char>(rest[0])); });
}

std::string Utf8ToSjis(std::string_view utf8)
{
    std::string out;
    TryUtf8ToSjis(utf8, out);
    return out;
}

} // namespace platform::text
