/*
 * Makes a fixed pixel shader from its name by formatting the name of each table row and comparing
 * the two. The first match calls that row's maker, which returns a new object on each call.
 */
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/ShaderModel0000/CPixelShaderCompiler0000.h"

#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/ShaderModel0000/PixelShaders0000.h"
#include "vexa/Graphic/DeviceObjectName.h"

#include <boost/make_shared.hpp>

namespace Vexa
{

namespace
{
// Gives each shader class a plain function of one common signature, so that the table can hold
// them all as function pointers.
template <class T> boost::shared_ptr<IPixelShaderBuffer> Make()
{
    return boost::make_shared<T>();
}

struct ENTRY
{
    int number;
    boost::shared_ptr<IPixelShaderBuffer> (*make)();
};

// Number 20 has no row, so its name gives an empty pointer like any unknown name.
const ENTRY SHADERS[] = {
    {1, Make<PS_VERTEXCOLOR_NORMAL>},
    {2, Make<PS_VERTEXCOLOR_ADD>},
    {3, Make<PS_VERTEXCOLOR_SUB>},
    {4, Make<PS_VERTEXCOLOR_MUL>},
    {5, Make<PS_VERTEXCOLOR_REVERSE>},
    {6, Make<PS_VERTEXCOLOR_MAX>},
    {7, Make<PS_SPRITE_NORMAL>},
    {8, Make<PS_SPRITE_ADD>},
    {9, Make<PS_SPRITE_SUB>},
    {10, Make<PS_SPRITE_MUL>},
    {11, Make<PS_SPRITE_REVERSE>},
    {12, Make<PS_SPRITE_MAX>},
    {13, Make<PS_SPRITE_NORMAL_VCADD>},
    {14, Make<PS_SPRITE_NORMAL_VCSUB>},
    {15, Make<PS_FONT_NORMAL>},
    {16, Make<PS_MODEL_COLOR>},
    {17, Make<PS_MODEL_TEXTURE>},
    {18, Make<PS_MODELTONE_COLOR>},
    {19, Make<PS_MODELTONE_TEXTURE>},
    {21, Make<PS_SPRITE_MASK_NORMAL_ADD>},
    {22, Make<PS_SPRITE_MASK_NORMAL_SUB>},
};
} // namespace

boost::shared_ptr<IPixelShaderBuffer>
CPixelShaderCompiler0000::Compile(const boost::shared_ptr<std::vector<unsigned char>>&)
{
    // The program is ignored, and the caller gets an empty pointer instead of an exception.
    return {};
}

boost::shared_ptr<IPixelShaderBuffer> CPixelShaderCompiler0000::CreateByName(const mstring& name)
{
    // Names carry the number in hexadecimal: row 10 matches "PIXELSHADER_0000000a".
    for (const ENTRY& entry : SHADERS)
        if (name == MakeDeviceObjectName("PIXELSHADER_", static_cast<unsigned>(entry.number)))
            return entry.make();
    return {};
}

} // namespace Vexa
