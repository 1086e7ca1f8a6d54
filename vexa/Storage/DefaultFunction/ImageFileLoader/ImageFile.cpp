/*
 * Chooses a picture decoder from the file's opening bytes. LoadImageFile reads up to 16 of them,
 * compares them with one signature after another and passes the file name and the caller's texture
 * to the first match. The texture is left alone until a decoder gets it, so an unknown format
 * throws without changing it.
 */
#include "vexa/Storage/DefaultFunction/ImageFileLoader/ImageFile.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/CFileRead.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CBitmapLoader.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CJPEGLoader.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CPNGLoader.h"

#include <cstdint>

namespace Vexa
{

void LoadImageFile(const mstring& fileName, CTextureBufferMemory& texture)
{
    // A zero or negative count from Read matches no signature and ends in the throw below; a count
    // of 3 can still match BMP or JPEG, but not PNG with its four bytes.
    std::uint8_t head[16] = {};
    int count = 0;
    {
        CFileRead file;
        file.Open(fileName);
        count = file.Read(head, sizeof(head));
    }
    // Only the bytes actually read take part: a short file matches no longer signature.
    auto starts = [&](std::initializer_list<std::uint8_t> signature) {
        if (count < static_cast<int>(signature.size()))
            return false;
        int i = 0;
        for (std::uint8_t b : signature)
        {
            if (head[i++] != b)
                return false;
        }
        return true;
    };
    if (starts({0x42, 0x4D}))
        LoadBitmapImage(fileName, texture);
    else if (starts({0x89, 0x50, 0x4E, 0x47}))
        LoadPNGImage(fileName, texture);
    else if (starts({0xFF, 0xD8}))
        LoadJPEGImage(fileName, texture);
    else
        throw CException(".\\Storage\\DefaultFunction\\ImageFileLoader\\ImageFile",
                         Mstr("画像ファイルの形式が不明です ") + fileName, __LINE__);
}

} // namespace Vexa
