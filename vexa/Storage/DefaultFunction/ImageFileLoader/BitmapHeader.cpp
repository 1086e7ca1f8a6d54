/*
 * Converts the two BMP headers between their packed little-endian bytes and plain structs, parsing
 * for the loader and storing for the saver. Every field goes through two small helpers at a fixed
 * offset, so neither struct padding nor the machine's byte order matters. No length is passed: the
 * caller must supply FILE_HEADER_SIZE or INFO_HEADER_SIZE bytes, and field values are not checked
 * here.
 */
#include "vexa/Storage/DefaultFunction/ImageFileLoader/BitmapHeader.h"

namespace Vexa::Bitmap
{

namespace
{
std::uint32_t Get(const std::uint8_t* p, int bytes)
{
    std::uint32_t v = 0;
    // Goes from the last byte, the most significant, down to the first: the bytes 42 4D give 0x4D,
    // then 0x4D42, which is TYPE_BM.
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

void Put(std::uint8_t* p, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i, v >>= 8)
        p[i] = static_cast<std::uint8_t>(v & 0xFF);
}
} // namespace

FileHeader ParseFileHeader(const std::uint8_t* b)
{
    FileHeader h;
    h.bfType = static_cast<std::uint16_t>(Get(b, 2));
    h.bfSize = Get(b + 2, 4);
    h.bfReserved1 = static_cast<std::uint16_t>(Get(b + 6, 2));
    h.bfReserved2 = static_cast<std::uint16_t>(Get(b + 8, 2));
    h.bfOffBits = Get(b + 10, 4);
    return h;
}

InfoHeader ParseInfoHeader(const std::uint8_t* b)
{
    InfoHeader h;
    h.biSize = Get(b, 4);
    h.biWidth = static_cast<std::int32_t>(Get(b + 4, 4));
    // The cast keeps the sign: FF FF FF FF becomes -1, and the loader takes a negative height as a
    // top-down picture.
    h.biHeight = static_cast<std::int32_t>(Get(b + 8, 4));
    h.biPlanes = static_cast<std::uint16_t>(Get(b + 12, 2));
    h.biBitCount = static_cast<std::uint16_t>(Get(b + 14, 2));
    h.biCompression = Get(b + 16, 4);
    h.biSizeImage = Get(b + 20, 4);
    h.biXPelsPerMeter = static_cast<std::int32_t>(Get(b + 24, 4));
    h.biYPelsPerMeter = static_cast<std::int32_t>(Get(b + 28, 4));
    h.biClrUsed = Get(b + 32, 4);
    h.biClrImportant = Get(b + 36, 4);
    return h;
}

void StoreFileHeader(const FileHeader& h, std::uint8_t* b)
{
    Put(b, h.bfType, 2);
    Put(b + 2, h.bfSize, 4);
    Put(b + 6, h.bfReserved1, 2);
    Put(b + 8, h.bfReserved2, 2);
    Put(b + 10, h.bfOffBits, 4);
}

void StoreInfoHeader(const InfoHeader& h, std::uint8_t* b)
{
    Put(b, h.biSize, 4);
    Put(b + 4, static_cast<std::uint32_t>(h.biWidth), 4);
    Put(b + 8, static_cast<std::uint32_t>(h.biHeight), 4);
    Put(b + 12, h.biPlanes, 2);
    Put(b + 14, h.biBitCount, 2);
    Put(b + 16, h.biCompression, 4);
    Put(b + 20, h.biSizeImage, 4);
    Put(b + 24, static_cast<std::uint32_t>(h.biXPelsPerMeter), 4);
    Put(b + 28, static_cast<std::uint32_t>(h.biYPelsPerMeter), 4);
    Put(b + 32, h.biClrUsed, 4);
    Put(b + 36, h.biClrImportant, 4);
}

} // namespace Vexa::Bitmap
