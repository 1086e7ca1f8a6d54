#pragma once
// Storage function 1: reads a picture file (BMP, PNG or JPEG, recognised by its first bytes) into a new
// memory texture on the storage thread.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Storage/StorageFunction.h"

#include <boost/shared_ptr.hpp>

namespace Vexa
{

class LoadTextureReturn : public StorageFunction::IReturnParam
{
public:
    boost::shared_ptr<CTextureBufferMemory> m_Texture;
};

// The parameter is not used. Throws CException for a file that cannot be opened or read.
boost::shared_ptr<StorageFunction::IReturnParam>
LoadTexture(const mstring& fileName, const boost::shared_ptr<StorageFunction::IFunctionParam>& param);

} // namespace Vexa
