#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include "vexa/Storage/DefaultFunction/ImageFileLoader/ImageFile.h"

#include <boost/make_shared.hpp>

namespace Vexa
{

boost::shared_ptr<StorageFunction::IReturnParam>
LoadTexture(const mstring& fileName, const boost::shared_ptr<StorageFunction::IFunctionParam>&)
{
    auto result = boost::make_shared<LoadTextureReturn>();
    result->m_Texture = boost::make_shared<CTextureBufferMemory>();
    LoadImageFile(fileName, *result->m_Texture);
    return result;
}

} // namespace Vexa
