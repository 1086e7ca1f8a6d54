/*
 * Turns a flexible vertex format code into a list of elements, each with its byte offset, and
 * looks elements up by usage. LayoutFromFvf appends attributes in the order they lie in memory, so
 * each offset is the sum of the sizes before it, taken from DeclTypeSize. The vertex processor
 * later finds its attributes in that list through FindElement.
 */
#include "platform/d3d9/VertexLayout.h"

namespace platform::d3d9
{

bool LayoutFromFvf(DWORD fvf, std::vector<InputElement>& elements, UINT& vertexSize)
{
    // The output is cleared first, so on failure it may hold a partial list while vertexSize keeps
    // its old value; use neither unless the result is true.
    elements.clear();
    std::uint16_t offset = 0;
    auto add = [&](std::uint8_t type, std::uint8_t usage, std::uint8_t index)
    {
        // The offset is stored before it is advanced, so the order of the add calls is the memory
        // layout and cannot be changed.
        elements.push_back({0, offset, type, usage, index});
        offset = std::uint16_t(offset + DeclTypeSize(type));
    };
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    switch (position)
    {
    // No position is accepted here; VertexProcessor::Prepare refuses such a layout later, when it
    // needs one.
    case 0:
        break;
    case D3DFVF_XYZ:
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
        break;
    case D3DFVF_XYZRHW:
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
        break;
    case D3DFVF_XYZW:
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0);
        break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5:
    {
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
        unsigned betas = (position - D3DFVF_XYZ) / 2;
        const bool lastIsIndices = (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) != 0;
        unsigned weights = lastIsIndices ? betas - 1 : betas;
        if (weights > 0)
            add(std::uint8_t(D3DDECLTYPE_FLOAT1 + weights - 1), D3DDECLUSAGE_BLENDWEIGHT, 0);
        if (lastIsIndices)
            add((fvf & D3DFVF_LASTBETA_UBYTE4) ? D3DDECLTYPE_UBYTE4 : D3DDECLTYPE_D3DCOLOR,
                D3DDECLUSAGE_BLENDINDICES, 0);
        break;
    }
    default:
        return false;
    }
    if (fvf & D3DFVF_NORMAL)
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    if (fvf & D3DFVF_PSIZE)
        add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
    if (fvf & D3DFVF_DIFFUSE)
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    // Specular shares the COLOR usage with diffuse and differs only by index 1.
    if (fvf & D3DFVF_SPECULAR)
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
    const unsigned texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (texCount > 8)
        return false;
    for (unsigned i = 0; i < texCount; ++i)
    {
        // Two bits per set from bit 16: 0 two floats, 1 three, 2 four, 3 one.
        static const std::uint8_t kTypes[4] = {D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4,
                                               D3DDECLTYPE_FLOAT1};
        // Example: with 0x00040000 set in the code, set 1 reads bits 18 and 19, gets 1 and becomes
        // three floats.
        add(kTypes[(fvf >> (16 + 2 * i)) & 3], D3DDECLUSAGE_TEXCOORD, std::uint8_t(i));
    }
    vertexSize = offset;
    return true;
}

unsigned DeclTypeSize(std::uint8_t type)
{
    switch (type)
    {
    case D3DDECLTYPE_FLOAT1:
        return 4;
    case D3DDECLTYPE_FLOAT2:
        return 8;
    case D3DDECLTYPE_FLOAT3:
        return 12;
    case D3DDECLTYPE_FLOAT4:
        return 16;
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
        return 4;
    default:
        return 0;
    }
}

const InputElement* FindElement(const std::vector<InputElement>& elements, std::uint8_t usage,
                                std::uint8_t usageIndex)
{
    // The first match wins when a usage and index occur twice. The pointer goes into the caller's
    // vector and is invalid once that vector changes.
    for (const InputElement& e : elements)
    {
        if (e.usage == usage && e.usageIndex == usageIndex)
            return &e;
    }
    return nullptr;
}

} // namespace platform::d3d9
