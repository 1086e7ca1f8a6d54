#pragma once
// The vertex-shader compiler the driver installs: it makes the fixed shaders by their names,
// "VERTEXSHADER_%08x" of numbers 1 to 10 (lower-case digits only), assembling the programs of numbers
// 6 to 10 anew at every call, and compiles nothing.

#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/IShaderCompiler.h"

namespace Vexa
{

class CVertexShaderCompiler0000 : public IVertexShaderCompiler
{
public:
    boost::shared_ptr<IVertexShaderBuffer>
    Compile(platform::d3d9::Device* device,
            const boost::shared_ptr<std::vector<unsigned char>>& program) override;
    boost::shared_ptr<IVertexShaderBuffer> CreateByName(platform::d3d9::Device* device,
                                                        const mstring& name) override;

    // The programs of the engine: flat colour, textured, tone-shaded and outline.
    static const char* const FLAT_PROGRAM;
    static const char* const TEXTURED_PROGRAM;
    static const char* const TONE_PROGRAM;
    static const char* const OUTLINE_PROGRAM;
};

} // namespace Vexa
