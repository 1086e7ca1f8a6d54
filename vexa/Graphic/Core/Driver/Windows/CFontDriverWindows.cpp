#include "vexa/Graphic/Core/Driver/Windows/CFontDriverWindows.h"

#include "platform/gdi/FreeTypeGlyphSource.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/Core/Driver/Windows/CFontWindows.h"
#include "vexa/Graphic/Core/Driver/Windows/CSurfaceDIB.h"
#include "vexa/Graphic/PixelAccess.h"
#include "vexa/Graphic/ScopedSurfaceLock.h"

#include <algorithm>
#include <atomic>
#include <boost/make_shared.hpp>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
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

int DefaultWorkerCount()
{
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 2, 1, 4);
}

// The alpha byte of a 4 x 4 block with n covered pixels, n * 255 / 16, as the top byte of a pixel.
constexpr std::uint32_t AlphaOfCount(unsigned n)
{
    return ((n * 255u) >> 4) << 24;
}

// Eight bytes of a bit row as one word, the leftmost pixel in the top bit.
inline std::uint64_t LoadBits(const std::uint8_t* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

std::uint32_t PixelValue(const COLOR_A8R8G8B8& c)
{
    return static_cast<std::uint32_t>(c.b) | (static_cast<std::uint32_t>(c.g) << 8) |
           (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.a) << 24);
}
} // namespace

CFontDriverWindows::CFontDriverWindows()
    : m_Source(boost::make_shared<platform::gdi::FreeTypeGlyphSource>()), m_Workers(DefaultWorkerCount())
{
}

CFontDriverWindows::CFontDriverWindows(boost::shared_ptr<platform::gdi::IGlyphSource> source)
    : m_Source(std::move(source)), m_Workers(DefaultWorkerCount())
{
}

void CFontDriverWindows::SetWorkerCount(int count)
{
    m_Workers = std::max(count, 1);
}

boost::shared_ptr<IFont> CFontDriverWindows::CreateFont(const mstring& face, int width, int height,
                                                        bool antialias, bool bold, bool italic)
{
    auto font = boost::make_shared<CFontWindows>(face, width, height, antialias, bold, italic);
    // The glyph source is readied for the threads that rasterise together now, on those threads, not
    // on the first page drawn with the font. While they serve another call it is left to that page.
    std::unique_lock<std::mutex> pool(m_PoolLock, std::try_to_lock);
    if (pool.owns_lock() && m_Source->IsConcurrent())
    {
        try
        {
            m_Source->Prepare(CreateGDIFont(*font, antialias ? 4 : 1), m_Workers,
                              [this](int parts, const std::function<void(int)>& job)
                              { m_Pool.Run(parts, job); });
        }
        catch (const std::system_error&)
        {
            // No thread to be had: the first page readies what it needs.
        }
    }
    return font;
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

std::vector<boost::shared_ptr<CSurfaceBufferMemory>>
CFontDriverWindows::RasterizeMany(const boost::shared_ptr<IFont>& font,
                                  const std::vector<unsigned int>& codes)
{
    const int count = static_cast<int>(codes.size());
    const int threads = std::min(m_Workers, count / GLYPHS_PER_WORKER);
    if (threads <= 1 || !m_Source->IsConcurrent())
        return IFontDriver::RasterizeMany(font, codes);
    std::unique_lock<std::mutex> pool(m_PoolLock, std::try_to_lock);
    if (!pool.owns_lock())
        return IFontDriver::RasterizeMany(font, codes);

    // Each thread takes the next code not yet taken; every picture lands in its code's place, so the
    // result is the one of a single thread.
    std::vector<boost::shared_ptr<CSurfaceBufferMemory>> pictures(codes.size());
    std::atomic<int> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto work = [&]
    {
        for (int i = next++; i < count; i = next++)
        {
            try
            {
                pictures[static_cast<std::size_t>(i)] = Rasterize(font, codes[static_cast<std::size_t>(i)]);
            }
            catch (const CException&)
            {
            }
            catch (...)
            {
                // Anything else (no memory, say) is raised on the calling thread once all have stopped.
                std::lock_guard<std::mutex> guard(failureLock);
                if (!failure)
                    failure = std::current_exception();
                next = count;
            }
        }
    };
    try
    {
        m_Pool.Run(threads, [&](int) { work(); });
    }
    catch (const std::system_error&)
    {
        work(); // no thread to be had: this one does them all
    }
    if (failure)
        std::rethrow_exception(failure);
    return pictures;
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

void CFontDriverWindows::ReduceBits(const platform::gdi::GlyphBits& bits, ISurfaceBufferInfo& out,
                                    SIZE2DI size, bool antialias)
{
    const bool direct = out.GetFormat() == PIXELFORMAT_A8R8G8B8;
    const auto put = [&](std::uint8_t* target, int x, int y, std::uint32_t pixel)
    {
        if (direct)
            std::memcpy(target + 4 * x, &pixel, 4);
        else
            WritePixelARGB(out, x, y, COLOR_A8R8G8B8{0, 0, 0, static_cast<std::uint8_t>(pixel >> 24)});
    };
    if (!antialias)
    {
        for (int y = 0; y < size.h; ++y)
        {
            std::uint8_t* target = direct ? out.GetLinePointer(y) : nullptr;
            for (int x = 0; x < size.w; ++x)
                put(target, x, y, bits.At(x, y) ? 0xFF000000u : 0u);
        }
        return;
    }
    static constexpr std::uint32_t alpha[17] = {
        AlphaOfCount(0),  AlphaOfCount(1),  AlphaOfCount(2),  AlphaOfCount(3),  AlphaOfCount(4),
        AlphaOfCount(5),  AlphaOfCount(6),  AlphaOfCount(7),  AlphaOfCount(8),  AlphaOfCount(9),
        AlphaOfCount(10), AlphaOfCount(11), AlphaOfCount(12), AlphaOfCount(13), AlphaOfCount(14),
        AlphaOfCount(15), AlphaOfCount(16)};
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    for (int y = 0; y < size.h; ++y)
    {
        std::uint8_t* target = direct ? out.GetLinePointer(y) : nullptr;
        // Sixteen cell pixels a step from one 64-bit word of each of the four rows: the set bits of each
        // 4-bit group are counted in place, then the counts of the even and the odd groups are summed
        // over the rows in bytes (at most 16 each, so no byte overflows).
        for (int x = 0; x < size.w; x += 16)
        {
            std::uint64_t even = 0, odd = 0;
            for (int dy = 0; dy < 4; ++dy)
            {
                std::uint64_t v = LoadBits(bits.Row(4 * y + dy) + x / 2);
                v -= (v >> 1) & (0x55 * ones);
                v = (v & (0x33 * ones)) + ((v >> 2) & (0x33 * ones));
                even += (v >> 4) & (0x0F * ones);
                odd += v & (0x0F * ones);
            }
            const int n = std::min(16, size.w - x);
            for (int i = 0; i < n; ++i)
            {
                // Cell pixel x + i is group i of the word: byte i / 2 from the top, even groups first.
                const int shift = 56 - 8 * (i / 2);
                put(target, x + i, y, alpha[((i % 2 == 0 ? even : odd) >> shift) & 0xFF]);
            }
        }
    }
}

void CFontDriverWindows::DrawGlyph(const IFont& font, unsigned int code, CSurfaceBufferMemory& result)
{
    const bool antialias = font.IsAntiAlias();
    const int scale = antialias ? 4 : 1;
    const SIZE2DI size = result.GetSize();

    // A source that draws bits is reduced from them, in a bitmap each thread keeps for its glyphs.
    {
        thread_local platform::gdi::GlyphBits bits;
        bits.Create(size.w * scale, size.h * scale);
        if (!IsShiftJisCharacter(code) ||
            m_Source->DrawCharacterBits(CreateGDIFont(font, scale), String::CodeToSJIS(code), bits))
        {
            ScopedSurfaceLock resultLock(result);
            ReduceBits(bits, *resultLock.View(), size, antialias);
            return;
        }
    }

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
