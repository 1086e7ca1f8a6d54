#include "vexa/Storage/DefaultFunction/ImageFileLoader/SaveImage.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Graphic/StretchSurfaceRect.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CBitmapSaver.h"

namespace Vexa
{

namespace
{
// The file's format: 24 bits unless the picture has alpha. X8R8G8B8 stays a 32-bit file, but with 255
// in the byte that reads back as alpha; 16-bit pixels are widened rather than written raw.
PIXELFORMAT SavedFormat(PIXELFORMAT source)
{
    switch (source)
    {
    case PIXELFORMAT_A8R8G8B8:
    case PIXELFORMAT_X8R8G8B8:
    case PIXELFORMAT_A4R4G4B4:
    case PIXELFORMAT_A1R5G5B5:
    case PIXELFORMAT_P8A8R8G8B8:
        return PIXELFORMAT_A8R8G8B8;
    case PIXELFORMAT_R8G8B8:
    case PIXELFORMAT_R5G6B5:
    case PIXELFORMAT_X1R5G5B5:
    case PIXELFORMAT_P8X8R8G8B8:
        return PIXELFORMAT_R8G8B8;
    default:
        return source;
    }
}
} // namespace

boost::shared_ptr<StorageFunction::IReturnParam>
SaveImage(const mstring& fileName, const boost::shared_ptr<StorageFunction::IFunctionParam>& param)
{
    auto* save = dynamic_cast<SaveImageFunction*>(param.get());
    if (!save || !save->m_Pixels)
        return boost::shared_ptr<StorageFunction::IReturnParam>();
    CSurfaceBufferMemory picture;
    picture.Create(save->m_Size, SavedFormat(save->m_Pixels->GetFormat()));
    StretchSurfaceRect(picture, nullptr, *save->m_Pixels, nullptr);
    // The storage thread hands the failure to whoever asked for the save (a save screen).
    if (!SaveBitmapImage(picture, fileName))
        throw CException(".\\Storage\\DefaultFunction\\ImageFileLoader\\SaveImage",
                         Mstr("画像ファイルの保存に失敗 ") + fileName, __LINE__);
    return boost::shared_ptr<StorageFunction::IReturnParam>();
}

} // namespace Vexa
