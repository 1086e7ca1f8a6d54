#pragma once
// The driver's makers of shader objects: from a compiled program, or from the name of one of the
// device's own shaders.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/Core/Driver/IDeviceBuffers.h"

#include <boost/shared_ptr.hpp>
#include <vector>

namespace Vexa
{

class IPixelShaderCompiler
{
public:
    virtual ~IPixelShaderCompiler() = default;
    virtual boost::shared_ptr<IPixelShaderBuffer>
    Compile(const boost::shared_ptr<std::vector<unsigned char>>& program) = 0;
    // Empty for a name the compiler does not know.
    virtual boost::shared_ptr<IPixelShaderBuffer> CreateByName(const mstring& name) = 0;
};

class IVertexShaderCompiler
{
public:
    virtual ~IVertexShaderCompiler() = default;
    virtual boost::shared_ptr<IVertexShaderBuffer>
    Compile(platform::d3d9::Device* device, const boost::shared_ptr<std::vector<unsigned char>>& program) = 0;
    // Empty for a name the compiler does not know.
    virtual boost::shared_ptr<IVertexShaderBuffer> CreateByName(platform::d3d9::Device* device,
                                                                const mstring& name) = 0;
};

} // namespace Vexa
