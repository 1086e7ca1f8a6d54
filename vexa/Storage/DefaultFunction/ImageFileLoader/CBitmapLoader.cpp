#include "vexa/Storage/DefaultFunction/ImageFileLoader/CBitmapLoader.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/CFileRead.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/ScopedSurfaceLock.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/BitmapHeader.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/ImageSize.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Vexa
{

namespace
{
constexpr const char* SOURCE = ".\\Storage\\DefaultFunction\\ImageFileLoader\\CBitmapLoader";
// The lines these messages have always carried, which the warning log shows.
constexpr int LINE_FILE_HEADER = 33;
constexpr int LINE_TYPE = 35;
constexpr int LINE_INFO_HEADER = 45;

constexpr std::uint32_t BI_RGB = 0;

[[noreturn]] void Fail(const char* message, int line)
{
    throw CException(SOURCE, String::FromASCII(message), line);
}

PIXELFORMAT FormatOf(int bitCount)
{
    switch (bitCount)
    {
    case 8:
        return PIXELFORMAT_P8X8R8G8B8;
    case 24:
        return PIXELFORMAT_R8G8B8;
    case 32:
        return PIXELFORMAT_A8R8G8B8;
    default:
        return PIXELFORMAT_NONE;
    }
}
} // namespace

void LoadBitmapImage(const mstring& fileName, CTextureBufferMemory& texture)
{
    CFileRead file;
    file.Open(fileName);

    std::uint8_t fileBytes[Bitmap::FILE_HEADER_SIZE];
    if (file.Read(fileBytes, Bitmap::FILE_HEADER_SIZE) != Bitmap::FILE_HEADER_SIZE)
        Fail("!=sizeof(BITMAPFILEHEADER)", LINE_FILE_HEADER);
    const Bitmap::FileHeader fh = Bitmap::ParseFileHeader(fileBytes);
    if (fh.bfType != Bitmap::TYPE_BM)
        Fail("BmpFile.bfType!=BM", LINE_TYPE);
    std::uint8_t infoBytes[Bitmap::INFO_HEADER_SIZE];
    if (file.Read(infoBytes, Bitmap::INFO_HEADER_SIZE) != Bitmap::INFO_HEADER_SIZE)
        Fail("!=sizeof(BITMAPINFOHEADER)", LINE_INFO_HEADER);
    const Bitmap::InfoHeader ih = Bitmap::ParseInfoHeader(infoBytes);

    // Older, shorter headers lay their fields out differently; later, longer ones only add fields.
    if (ih.biSize < static_cast<std::uint32_t>(Bitmap::INFO_HEADER_SIZE))
        Fail("BmpInfo.biSize<40", __LINE__);
    const PIXELFORMAT format = FormatOf(ih.biBitCount);
    if (format == PIXELFORMAT_NONE)
        Fail("BmpInfo.biBitCount!=8,24,32", __LINE__);
    if (ih.biCompression != BI_RGB)
        Fail("BmpInfo.biCompression!=BI_RGB", __LINE__);
    // A negative height is a top-down file.
    const bool topDown = ih.biHeight < 0;
    const std::int64_t width = ih.biWidth;
    const std::int64_t height = topDown ? -std::int64_t{ih.biHeight} : ih.biHeight;
    CheckImageSize(SOURCE, __LINE__, width, height, format);

    // Where the pixels start: after the palette (biClrUsed entries, 0 meaning all 256) unless the file
    // header says otherwise.
    const std::int64_t fileSize = file.GetSize();
    const std::int64_t paletteStart = Bitmap::FILE_HEADER_SIZE + std::int64_t{ih.biSize};
    const std::uint32_t entries = ih.biClrUsed == 0 || ih.biClrUsed > 256 ? 256 : ih.biClrUsed;
    std::int64_t pixelStart =
        paletteStart + (format == PIXELFORMAT_P8X8R8G8B8 ? std::int64_t{entries} * 4 : 0);
    if (fh.bfOffBits >= static_cast<std::uint32_t>(Bitmap::FILE_HEADER_SIZE) && fh.bfOffBits < fileSize)
        pixelStart = fh.bfOffBits;
    // A file cut short is padded with zero rows, but only when at least half of its pixel data is
    // there: a tiny file claiming a huge picture is refused before the picture is allocated.
    const std::int64_t fileRow = (std::int64_t{ih.biBitCount} * width / 8 + 3) / 4 * 4;
    const std::int64_t present = std::max<std::int64_t>(0, fileSize - pixelStart);
    if (present * 2 < fileRow * height)
        Fail("BmpFile pixel data less than half of the picture", __LINE__);

    const int w = static_cast<int>(width), h = static_cast<int>(height);
    texture.Create(SIZE2DI{w, h}, format);
    texture.SetBottomUp(!topDown);
    {
        ScopedSurfaceLock lock(*texture.GetSurface(0));
        ISurfaceBufferInfo& view = *lock.View();
        if (format == PIXELFORMAT_P8X8R8G8B8)
        {
            file.Seek(static_cast<int>(std::min(paletteStart, fileSize)), 0);
            file.Read(view.GetPalette(), static_cast<int>(entries * 4));
        }
        file.Seek(static_cast<int>(std::min(pixelStart, fileSize)), 0);

        const int rowBytes = view.GetPitch();
        const int skip = static_cast<int>(fileRow - rowBytes);
        for (int i = 0; i < h; ++i)
        {
            if (file.Read(view.GetLinePointer(i), rowBytes) != rowBytes)
                break; // the rest stays zero
            if (skip != 0)
                file.Seek(skip, 2);
        }
    }
    texture.SetBottomUp(false);
}

} // namespace Vexa
