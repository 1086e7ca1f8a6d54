#pragma once
// A view whose picture rows run top to bottom in memory.

#include "vexa/Graphic/CSurfaceBufferInfoFields.h"

namespace Vexa
{

class ISurfaceBufferInfoNormal : public CSurfaceBufferInfoFields
{
public:
    using CSurfaceBufferInfoFields::CSurfaceBufferInfoFields;

    std::uint8_t* GetLinePointer(int y) override { return Row(y); }
};

} // namespace Vexa
