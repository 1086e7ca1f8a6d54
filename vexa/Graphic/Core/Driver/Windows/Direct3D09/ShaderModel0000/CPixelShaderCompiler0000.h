#pragma once
// The pixel-shader compiler the driver installs: it makes the fixed shaders by their names,
// "PIXELSHADER_%08x" of numbers 1 to 19, 21 and 22 (lower-case digits only), and compiles nothing.

#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/IShaderCompiler.h"

namespace Vexa
{

class CPixelShaderCompiler0000 : public IPixelShaderCompiler
{
public:
    boost::shared_ptr<IPixelShaderBuffer>
    Compile(const boost::shared_ptr<std::vector<unsigned char>>& program) override;
    boost::shared_ptr<IPixelShaderBuffer> CreateByName(const mstring& name) override;
};

} // namespace Vexa
