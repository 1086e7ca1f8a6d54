#pragma once
// Device objects the graphics core keeps by name. Index and vertex buffers and vertex declarations
// only stand for their device object; shaders apply their states to the device with Setup.

#include <cstdint>

namespace platform::d3d9
{
class Device;
}

namespace Vexa
{

class IIndexBuffer
{
public:
    virtual ~IIndexBuffer() = default;
};

class IVertexBuffer
{
public:
    virtual ~IVertexBuffer() = default;
};

class IVertexDeclarationBuffer
{
public:
    virtual ~IVertexDeclarationBuffer() = default;
};

class IVertexShaderBuffer
{
public:
    virtual ~IVertexShaderBuffer() = default;
    // Returns the result of the last device call it made.
    virtual std::int32_t Setup(platform::d3d9::Device* device) = 0;
};

class IPixelShaderBuffer
{
public:
    virtual ~IPixelShaderBuffer() = default;
    // Returns the result of the last device call it made.
    virtual std::int32_t Setup(platform::d3d9::Device* device) = 0;
};

} // namespace Vexa
