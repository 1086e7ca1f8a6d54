#pragma once
// A place's hit map: one byte per cell of 8 x 8 map units, read from the palette indices of an 8-bit BMP
// (top row first). Bit 7 is a wall, bit 6 an exit to the field select; cells outside read 0xBF.

#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Auxiliary/mstring.h"

#include <cstdint>
#include <vector>

class CQuarterMapFile
{
public:
    static constexpr std::uint8_t DEFAULT_BYTE = 191;
    static constexpr std::uint8_t WALL_BIT = 0x80;
    static constexpr std::uint8_t EXIT_BIT = 0x40;
    // The largest hit map taken, cells each way: a search over it stays within a few megabytes.
    static constexpr int MAX_CELLS = 512;

    virtual ~CQuarterMapFile() = default;

    // Reads the hit map. Anything but an uncompressed 8-bit BMP of 1 to MAX_CELLS cells each way whose
    // rows are all in the file throws a Vexa::CException naming the file, and this map stays as it was.
    void Load(const Vexa::mstring& fileName);

    std::uint8_t GetHitByte(int index) const;
    // Every cell's byte, row by row (width x height of them).
    const std::vector<std::uint8_t>& GetHitBytes() const { return m_HitBytes; }
    bool IsWall(Vexa::POINT2DI cell) const;
    bool IsExit(Vexa::POINT2DI cell) const;

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

private:
    std::uint8_t GetCellByte(Vexa::POINT2DI cell) const;

    int m_Width = 0;
    int m_Height = 0;
    std::vector<std::uint8_t> m_HitBytes;
};
