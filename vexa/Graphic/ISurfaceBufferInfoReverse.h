#pragma once
// A view of a bottom-up surface: picture row 0 is the last row in memory.

#include "vexa/Graphic/CSurfaceBufferInfoFields.h"

namespace Vexa
{

class ISurfaceBufferInfoReverse : public CSurfaceBufferInfoFields
{
public:
    using CSurfaceBufferInfoFields::CSurfaceBufferInfoFields;

    std::uint8_t* GetLinePointer(int y) override { return Row(m_Height - 1 - y); }
};

} // namespace Vexa
