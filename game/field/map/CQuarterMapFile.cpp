/*
 * Turns an 8-bit BMP into one byte per cell and answers wall and exit questions from those bytes.
 * Load checks the raw header, lets the bitmap reader decode the file, copies the palette indices
 * into a local array and swaps it in last, so a refusal at any stage leaves the map as it was.
 */
#include "game/field/map/CQuarterMapFile.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/CFileRead.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Graphic/ScopedSurfaceLock.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CBitmapLoader.h"

#include <cstdlib>

namespace
{
constexpr const char* SOURCE = ".\\field\\CQuarterMapFile";

// Assembles the value lowest byte first, as BMP stores it, so neither alignment nor the host's
// byte order matters: 36 04 00 00 in hex gives 1078.
std::uint32_t U32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

[[noreturn]] void Refuse(const Vexa::mstring& fileName, int line)
{
    throw Vexa::CException(SOURCE, Vexa::Mstr("当たり判定マップが不正です ") + fileName, line);
}

// The bitmap reader pads a file cut short with zeros (free cells) and gives other pixel formats for 24-
// and 32-bit files, so the header is checked first: 8 bits, no compression, a bounded size and every row
// present where the reader will look for it.
void CheckHeader(const Vexa::mstring& fileName)
{
    Vexa::CFileRead file;
    file.Open(fileName);
    std::uint8_t header[54];
    if (file.Read(header, 54) != 54 || header[0] != 'B' || header[1] != 'M')
        Refuse(fileName, __LINE__);
    const std::uint32_t offBits = U32(header + 10);
    const std::uint32_t infoSize = U32(header + 14);
    const auto width = static_cast<std::int32_t>(U32(header + 18));
    const auto rawHeight = static_cast<std::int32_t>(U32(header + 22));
    const unsigned bitCount = header[28] | header[29] << 8;
    const std::uint32_t compression = U32(header + 30);
    const std::uint32_t colours = U32(header + 46);
    if (infoSize < 40 || bitCount != 8 || compression != 0)
        Refuse(fileName, __LINE__);
    // A negative height marks a top-down bitmap. Widening before the negation keeps -2147483648
    // from overflowing, and the size check then refuses it.
    const std::int64_t height = rawHeight < 0 ? -std::int64_t{rawHeight} : rawHeight;
    if (width < 1 || width > CQuarterMapFile::MAX_CELLS || height < 1 || height > CQuarterMapFile::MAX_CELLS)
        Refuse(fileName, __LINE__);
    // Where the bitmap reader starts the pixels: after the palette, or at bfOffBits when that lies in the
    // file.
    const std::int64_t fileSize = file.GetSize();
    // Zero colours stands for the full palette of 256 four-byte entries: with a 40-byte info
    // header the pixels start at 14 + 40 + 1024 = 1078.
    const std::int64_t entries = colours == 0 || colours > 256 ? 256 : colours;
    std::int64_t pixels = 14 + std::int64_t{infoSize} + entries * 4;
    if (offBits >= 14 && offBits < fileSize)
        pixels = offBits;
    // Rows are padded to a multiple of four bytes: a width of 5 takes 8, so ten such rows from
    // 1078 need at least 1158 bytes.
    const std::int64_t row = (std::int64_t{width} + 3) / 4 * 4;
    if (pixels + height * row > fileSize)
        Refuse(fileName, __LINE__);
}
} // namespace

void CQuarterMapFile::Load(const Vexa::mstring& fileName)
{
    CheckHeader(fileName);
    Vexa::CTextureBufferMemory picture;
    Vexa::LoadBitmapImage(fileName, picture);
    const Vexa::SIZE2DI size = picture.GetSize();
    if (picture.GetFormat() != Vexa::PIXELFORMAT_P8X8R8G8B8 || size.w < 1 || size.h < 1)
        Refuse(fileName, __LINE__);

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.w) * static_cast<std::size_t>(size.h),
                                    DEFAULT_BYTE);
    {
        Vexa::ScopedSurfaceLock lock(*picture.GetSurface(0));
        if (lock.View() == nullptr)
            Refuse(fileName, __LINE__);
        Vexa::ISurfaceBufferInfo& view = *lock.View();
        for (int y = 0; y < size.h; ++y)
        {
            const std::uint8_t* line = view.GetLinePointer(y);
            std::copy(line, line + size.w, bytes.begin() + static_cast<std::ptrdiff_t>(y) * size.w);
        }
    }
    m_Width = size.w;
    m_Height = size.h;
    m_HitBytes.swap(bytes);
}

// Checks only the array's length: on a map 10 wide, index 10 is the first cell of the second row,
// not one off the right edge.
std::uint8_t CQuarterMapFile::GetHitByte(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_HitBytes.size())
        return DEFAULT_BYTE;
    return m_HitBytes[static_cast<std::size_t>(index)];
}

std::uint8_t CQuarterMapFile::GetCellByte(Vexa::POINT2DI cell) const
{
    // The coordinates are tested separately because x = 10 on that map would otherwise read the
    // next row.
    if (cell.x < 0 || cell.y < 0 || cell.x >= m_Width || cell.y >= m_Height)
        return DEFAULT_BYTE;
    return m_HitBytes[static_cast<std::size_t>(cell.y) * static_cast<std::size_t>(m_Width) +
                      static_cast<std::size_t>(cell.x)];
}

bool CQuarterMapFile::IsWall(Vexa::POINT2DI cell) const
{
    return (GetCellByte(cell) & WALL_BIT) != 0;
}

// DEFAULT_BYTE is 128 + 63, with bit 6 clear, so a cell off the map is a wall but never an exit.
bool CQuarterMapFile::IsExit(Vexa::POINT2DI cell) const
{
    return (GetCellByte(cell) & EXIT_BIT) != 0;
}
