#pragma once
// Storage function 6: writes a surface, scaled to a requested size with the box filter, as an
// uncompressed BMP file (the save screens' thumbnails).

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/SaveImageFunction.h"
#include "vexa/Storage/StorageFunction.h"

#include <boost/shared_ptr.hpp>

namespace Vexa
{

// Formats with alpha are written as 32-bit A8R8G8B8 files, X8R8G8B8 as 32-bit files with alpha 255, the
// others as 24-bit R8G8B8 files. Returns an empty result; a failed write (the old file kept, a warning
// line naming it) throws CException, which the storage thread hands to the request's poster.
boost::shared_ptr<StorageFunction::IReturnParam>
SaveImage(const mstring& fileName, const boost::shared_ptr<StorageFunction::IFunctionParam>& param);

} // namespace Vexa
