#pragma once
// The two headers at the start of a BMP file (little-endian, packed), as the reader and the writer of
// BMP files see them.

#include <cstdint>

namespace Vexa::Bitmap
{

inline constexpr int FILE_HEADER_SIZE = 14;
inline constexpr int INFO_HEADER_SIZE = 40;
inline constexpr std::uint16_t TYPE_BM = 0x4D42;

struct FileHeader
{
    std::uint16_t bfType = 0;
    std::uint32_t bfSize = 0;
    std::uint16_t bfReserved1 = 0;
    std::uint16_t bfReserved2 = 0;
    std::uint32_t bfOffBits = 0;
};

struct InfoHeader
{
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 0;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

FileHeader ParseFileHeader(const std::uint8_t* bytes);
InfoHeader ParseInfoHeader(const std::uint8_t* bytes);
void StoreFileHeader(const FileHeader& h, std::uint8_t* bytes);
void StoreInfoHeader(const InfoHeader& h, std::uint8_t* bytes);

} // namespace Vexa::Bitmap
