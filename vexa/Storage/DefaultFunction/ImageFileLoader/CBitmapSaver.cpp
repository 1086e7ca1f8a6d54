/*
 * Builds the complete BMP file in one memory block while the surface is locked, then writes it in
 * a single call after the lock's scope has ended. The block holds the two headers, the palette if
 * the format has one, and the padded rows, so every offset follows from the sizes worked out
 * first.
 */
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CBitmapSaver.h"

#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Graphic/ScopedSurfaceLock.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/BitmapHeader.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace Vexa
{

bool SaveBitmapImage(ISurfaceBuffer& surface, const mstring& fileName)
{
    std::vector<std::uint8_t> file;
    {
        ScopedSurfaceLock lock(surface);
        ISurfaceBufferInfo* view = lock.View();
        if (!view)
            return false;
        const int width = view->GetWidth(), height = view->GetHeight();
        const PIXELFORMAT format = view->GetFormat();
        const int bits = GetBitsPerPixel(format);
        const std::size_t rowBytes = static_cast<std::size_t>(bits) * width / 8;
        // Rounds up to a multiple of 4: a 24-bit row 5 pixels wide has 15 bytes and takes 16.
        const std::size_t paddedRow = (rowBytes + 3) / 4 * 4;
        const std::size_t paletteBytes =
            static_cast<std::size_t>(GetPaletteBits(format) / 8 * GetPaletteCount(format));
        const std::size_t offBits = Bitmap::FILE_HEADER_SIZE + Bitmap::INFO_HEADER_SIZE + paletteBytes;

        Bitmap::FileHeader fh;
        fh.bfType = Bitmap::TYPE_BM;
        fh.bfSize = static_cast<std::uint32_t>(offBits + paddedRow * height);
        fh.bfOffBits = static_cast<std::uint32_t>(offBits);
        Bitmap::InfoHeader ih;
        ih.biSize = Bitmap::INFO_HEADER_SIZE;
        ih.biWidth = width;
        ih.biHeight = height;
        ih.biPlanes = 1;
        ih.biBitCount = static_cast<std::uint16_t>(bits);

        // The zero fill supplies the row padding, and the palette too when the view has none to
        // copy.
        file.assign(offBits + paddedRow * height, 0);
        Bitmap::StoreFileHeader(fh, file.data());
        Bitmap::StoreInfoHeader(ih, file.data() + Bitmap::FILE_HEADER_SIZE);
        if (paletteBytes != 0 && view->GetPalette())
            std::memcpy(file.data() + Bitmap::FILE_HEADER_SIZE + Bitmap::INFO_HEADER_SIZE, view->GetPalette(),
                        paletteBytes);
        std::uint8_t* out = file.data() + offBits;
        // The positive biHeight stored above means bottom-up, so the last surface row goes first;
        // only rowBytes are copied, while out moves on by the padded size.
        for (int y = height - 1; y >= 0; --y, out += paddedRow)
            std::memcpy(out, view->GetLinePointer(y), rowBytes);
    }
    return WriteFileAll(fileName, static_cast<int>(file.size()), file.data()) ==
           static_cast<int>(file.size());
}

} // namespace Vexa
