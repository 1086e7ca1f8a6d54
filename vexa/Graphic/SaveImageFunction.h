#pragma once
// The parameter of the image-saving storage function: the pixels to write and the size of the image
// file they are scaled to.

#include "vexa/Graphic/CSurfaceBufferMemory.h"
#include "vexa/Graphic/Geometry.h"
#include "vexa/Storage/StorageFunction.h"

#include <boost/shared_ptr.hpp>

namespace Vexa
{

class SaveImageFunction : public StorageFunction::IFunctionParam
{
public:
    // The pixels to save; only used through ISurfaceBuffer.
    boost::shared_ptr<CSurfaceBufferMemory> m_Pixels;
    // The size of the picture written.
    SIZE2DI m_Size{0, 0};
};

} // namespace Vexa
