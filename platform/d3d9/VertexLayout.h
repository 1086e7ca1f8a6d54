#pragma once
// Where each vertex attribute sits in the streams: built from a flexible vertex format or from a
// vertex declaration, and the fetch of one attribute as four floats.

#include "platform/d3d9/Types.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::d3d9
{

struct InputElement
{
    std::uint16_t stream;
    std::uint16_t offset;
    std::uint8_t type;  // D3DDECLTYPE
    std::uint8_t usage; // D3DDECLUSAGE
    std::uint8_t usageIndex;
};

// The elements an FVF code describes, all in stream 0, in Direct3D's fixed order; vertexSize is the
// byte size of the whole vertex. Returns false for codes this device does not know.
bool LayoutFromFvf(DWORD fvf, std::vector<InputElement>& elements, UINT& vertexSize);

// Byte size of a declaration type; 0 for types this device does not know.
unsigned DeclTypeSize(std::uint8_t type);

// Reads one attribute; missing components read as 0 except w, which reads as 1. D3DCOLOR gives
// (red, green, blue, alpha) in the range 0 to 1. Inline: a draw fetches a few for every vertex.
inline void FetchElement(std::uint8_t type, const std::uint8_t* p, float out[4])
{
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
    switch (type)
    {
    // Copies of a fixed size: each is a few moves instead of a call.
    case D3DDECLTYPE_FLOAT1:
        std::memcpy(out, p, 4);
        return;
    case D3DDECLTYPE_FLOAT2:
        std::memcpy(out, p, 8);
        return;
    case D3DDECLTYPE_FLOAT3:
        std::memcpy(out, p, 12);
        return;
    case D3DDECLTYPE_FLOAT4:
        std::memcpy(out, p, 16);
        return;
    case D3DDECLTYPE_D3DCOLOR:
        out[0] = p[2] / 255.0f;
        out[1] = p[1] / 255.0f;
        out[2] = p[0] / 255.0f;
        out[3] = p[3] / 255.0f;
        return;
    case D3DDECLTYPE_UBYTE4:
        for (int i = 0; i < 4; ++i)
            out[i] = p[i];
        return;
    default:
        return;
    }
}

// The element of the given usage, or null.
const InputElement* FindElement(const std::vector<InputElement>& elements, std::uint8_t usage,
                                std::uint8_t usageIndex);

} // namespace platform::d3d9
