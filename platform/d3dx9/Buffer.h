#pragma once
// A reference-counted block of bytes, as D3DX hands out assembled code and error text.

#include "platform/d3d9/RefCounted.h"

#include <cstdint>
#include <vector>

namespace platform::d3dx9
{

class ID3DXBuffer : public platform::d3d9::RefCounted
{
public:
    explicit ID3DXBuffer(std::vector<std::uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    void* GetBufferPointer() { return m_Bytes.data(); }
    std::uint32_t GetBufferSize() const { return std::uint32_t(m_Bytes.size()); }

private:
    ~ID3DXBuffer() override = default;
    std::vector<std::uint8_t> m_Bytes;
};

} // namespace platform::d3dx9
