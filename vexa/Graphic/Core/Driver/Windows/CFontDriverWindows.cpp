#include "vexa/Graphic/Core/Driver/Windows/CFontDriverWindows.h"

#include "platform/gdi/FreeTypeGlyphSource.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/Core/Driver/Windows/CFontWindows.h"
#include "vexa/Graphic/Core/Driver/Windows/CSurfaceDIB.h"
#include "vexa/Graphic/PixelAccess.h"
#include "vexa/Graphic/ScopedSurfaceLock.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vexa
{

namespace
{
// Whether a code is a character of Shift-JIS: a printable single byte, a half-width katakana, or a
// lead byte followed by a valid trail byte. Control codes and gaiji codes are not: they get a blank cell.
bool IsShiftJisCharacter(unsigned int code)
{
    if (code < 0x100)
        return (code >= 0x20 && code <= 0x7E) || (code >= 0xA1 && code <= 0xDF);
    if (code > 0xFFFF)
        return false;
    const unsigned lead = code >> 8;
    const unsigned trail = code & 0xFF;
    const bool leadOk = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    const bool trailOk = (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC);
    return leadOk && trailOk;
}

std::uint32_t PixelValue(const COLOR_A8R8G8B8& c)
{
    return static_cast<std::uint32_t>(c.b) | (static_cast<std::uint32_t>(c.g) << 8) |
           (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.a) << 24);
}
} // namespace

CFontDriverWindows::CFontDriverWindows() : m_Source(boost::make_shared<platform::gdi::FreeTypeGlyphSource>())
{
}

CFontDriverWindows::CFontDriverWindows(boost::shared_ptr<platform::gdi::IGlyphSource> source)
    : m_Source(std::move(source))
{
}

boost::shared_ptr<IFont> CFontDriverWindows::CreateFont(const mstring& face, int width, int height,
                                                        bool antialias, bool bold, bool italic)
{
    return boost::make_shared<CFontWindows>(face, width, height, antialias, bold, italic);
}

boost::shared_ptr<IFont> CFontDriverWindows::CreateDefaultFont(int index, int width, int height,
                                                               bool antialias, bool bold, bool italic)
{
    return CreateFont(GetDefaultFontName(index), width, height, antialias, bold, italic);
}

mstring CFontDriverWindows::GetDefaultFontName(int index)
{
    switch (index)
    {
    case 0:
        return Mstr("ＭＳ ゴシック");
    case 1:
        return Mstr("ＭＳ 明朝");
    default:
        return mstring();
    }
}

boost::shared_ptr<CSurfaceBufferMemory> CFontDriverWindows::Rasterize(const boost::shared_ptr<IFont>& font,
                                                                      unsigned int code)
{
    const SIZE2DI cell = font->GetSize();
    const int glyphWidth = code >= 256 ? cell.w * 2 : cell.w;
    auto result = boost::make_shared<CSurfaceBufferMemory>();
    result->Create(SIZE2DI{glyphWidth, cell.h}, PIXELFORMAT_A8R8G8B8);
    DrawGlyph(*font, code, *result);
    return result;
}

platform::gdi::LogicalFont CFontDriverWindows::CreateGDIFont(const IFont& font, int scale)
{
    const SIZE2DI cell = font.GetSize();
    platform::gdi::LogicalFont gdiFont;
    gdiFont.face = String::ToSJIS(font.GetName());
    gdiFont.height = cell.h * scale;
    gdiFont.width = cell.w * scale; // the half-width cell, also for double-byte characters
    gdiFont.weight = font.IsBold() ? 700 : 400;
    gdiFont.italic = font.IsItalic();
    return gdiFont;
}

std::uint8_t CFontDriverWindows::SampleCoverage(ISurfaceBufferInfo& dib, int x, int y)
{
    std::uint64_t sum = 0;
    if (dib.GetFormat() == PIXELFORMAT_A8R8G8B8)
    {
        // The pixels are the 32-bit values themselves: sum them straight from the rows.
        for (int dy = 0; dy < 4; ++dy)
        {
            const std::uint8_t* row = dib.GetLinePointer(4 * y + dy) + static_cast<std::ptrdiff_t>(16) * x;
            for (int dx = 0; dx < 4; ++dx)
            {
                std::uint32_t value;
                std::memcpy(&value, row + 4 * dx, 4);
                sum += value;
            }
        }
    }
    else
    {
        for (int dy = 0; dy < 4; ++dy)
        {
            for (int dx = 0; dx < 4; ++dx)
            {
                COLOR_A8R8G8B8 c{0, 0, 0, 0};
                ReadPixelARGB(dib, 4 * x + dx, 4 * y + dy, c);
                sum += PixelValue(c);
            }
        }
    }
    return static_cast<std::uint8_t>(sum * 255 / 16);
}

void CFontDriverWindows::ReduceCoverage(ISurfaceBufferInfo& dib, ISurfaceBufferInfo& out, SIZE2DI size)
{
    // The rule of SampleCoverage for every cell pixel at once. The sums are kept in 32 bits, wrapping:
    // the alpha byte, sum * 255 / 16 taken to 8 bits, depends only on the sum modulo 4096, which the
    // wrapped sum and product keep exactly.
    const auto alphaOf = [](std::uint32_t sum) { return ((sum * 255u) >> 4) << 24; };
    for (int y = 0; y < size.h; ++y)
    {
        const std::uint8_t* rows[4];
        for (int dy = 0; dy < 4; ++dy)
            rows[dy] = dib.GetLinePointer(4 * y + dy);
        std::uint8_t* target = out.GetLinePointer(y);
        int x = 0;
#if defined(__SSE2__)
        // Four cell pixels a step: each lane first sums its column down the four rows, then the four
        // columns of a cell pixel are added across lanes.
        const auto block = [&](int cell)
        {
            const auto at = [&](int dy)
            { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[dy] + 16 * cell)); };
            return _mm_add_epi32(_mm_add_epi32(at(0), at(1)), _mm_add_epi32(at(2), at(3)));
        };
        for (; x + 4 <= size.w; x += 4)
        {
            const __m128i a = block(x), b = block(x + 1), c = block(x + 2), d = block(x + 3);
            const __m128i ab = _mm_add_epi32(_mm_unpacklo_epi32(a, b), _mm_unpackhi_epi32(a, b));
            const __m128i cd = _mm_add_epi32(_mm_unpacklo_epi32(c, d), _mm_unpackhi_epi32(c, d));
            const __m128i sums = _mm_add_epi32(_mm_unpacklo_epi64(ab, cd), _mm_unpackhi_epi64(ab, cd));
            const __m128i times255 = _mm_sub_epi32(_mm_slli_epi32(sums, 8), sums);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 4 * x),
                             _mm_slli_epi32(_mm_srli_epi32(times255, 4), 24));
        }
#endif
        for (; x < size.w; ++x)
        {
            std::uint32_t sum = 0;
            for (int dy = 0; dy < 4; ++dy)
            {
                std::uint32_t v[4];
                std::memcpy(v, rows[dy] + 16 * x, 16);
                sum += v[0] + v[1] + v[2] + v[3];
            }
            const std::uint32_t pixel = alphaOf(sum);
            std::memcpy(target + 4 * x, &pixel, 4);
        }
    }
}

void CFontDriverWindows::DrawGlyph(const IFont& font, unsigned int code, CSurfaceBufferMemory& result)
{
    const bool antialias = font.IsAntiAlias();
    const int scale = antialias ? 4 : 1;
    const SIZE2DI size = result.GetSize();

    CSurfaceDIB dib;
    dib.Create(size.w * scale, size.h * scale);
    // Text colour RGB(0, 0, 1) over black: a covered DIB pixel holds the value 1, an uncovered one 0.
    if (IsShiftJisCharacter(code))
        m_Source->DrawCharacter(CreateGDIFont(font, scale), String::CodeToSJIS(code), dib.GetDib(), 1u);

    ScopedSurfaceLock dibLock(dib);
    ScopedSurfaceLock resultLock(result);
    ISurfaceBufferInfo& in = *dibLock.View();
    ISurfaceBufferInfo& out = *resultLock.View();
    if (antialias && in.GetFormat() == PIXELFORMAT_A8R8G8B8 && out.GetFormat() == PIXELFORMAT_A8R8G8B8)
    {
        ReduceCoverage(in, out, size);
        return;
    }
    for (int y = 0; y < size.h; ++y)
    {
        for (int x = 0; x < size.w; ++x)
        {
            std::uint8_t alpha = 0;
            if (antialias)
            {
                alpha = SampleCoverage(in, x, y);
            }
            else
            {
                COLOR_A8R8G8B8 c{0, 0, 0, 0};
                ReadPixelARGB(in, x, y, c);
                alpha = static_cast<std::uint8_t>(0 - c.b);
            }
            WritePixelARGB(out, x, y, COLOR_A8R8G8B8{0, 0, 0, alpha});
        }
    }
}

} // namespace Vexa
