/*
 * Checks the fixed-function shader set: shader objects are looked up by name in the two compilers,
 * set on a small device, and the device is then asked which states it holds. Nothing is drawn, so
 * a wrong state shows up as a wrong number instead of a wrong pixel. The fixture gives each test
 * its own device and its own pixel and vertex compilers. States stay on that device from one Setup
 * to the next, so within a test the order of the Setup calls matters, and several checks depend on
 * it.
 */
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Direct3D9.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/ShaderModel0000/CPixelShaderCompiler0000.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/ShaderModel0000/CVertexShaderCompiler0000.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/ShaderModel0000/PixelShaders0000.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/ShaderModel0000/VertexShaders0000.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vexa;
namespace d3d = platform::d3d9;

// Turns a plain literal into the string type the compilers take, which keeps the name tables below
// readable as ASCII.
mstring N(const char* s)
{
    return String::FromASCII(s);
}

// The four members form a chain: the Direct3D object makes the device, the compilers make the
// shaders, and Stage and Render read back what a shader's Setup left on the device.
class ShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The Direct3D object must exist first, because the device is created through it.
        direct3D = d3d::RefPtr<d3d::Direct3D9>(d3d::Direct3DCreate9(d3d::D3D_SDK_VERSION), false);
        // Value initialisation zeroes the fields that are not set below, so CreateDevice gets no
        // random values in them.
        d3d::D3DPRESENT_PARAMETERS params{};
        params.BackBufferWidth = 64;
        params.BackBufferHeight = 64;
        params.BackBufferFormat = d3d::D3DFMT_X8R8G8B8;
        params.BackBufferCount = 1;
        params.Windowed = d3d::TRUE;
        params.EnableAutoDepthStencil = d3d::TRUE;
        params.AutoDepthStencilFormat = d3d::D3DFMT_D16;
        d3d::Device* created = nullptr;
        // A failed assertion here ends SetUp, and gtest then skips the test body, so the tests can
        // use the device without checking it.
        ASSERT_EQ(direct3D->CreateDevice(0, d3d::D3DDEVTYPE_HAL, nullptr,
                                         d3d::D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &created),
                  d3d::D3D_OK);
        device = d3d::RefPtr<d3d::Device>(created, false);
    }

    // Reads one texture stage state back. The call's result is ignored; value starts at 0, so a
    // call that writes nothing gives 0 and not a random number.
    d3d::DWORD Stage(d3d::DWORD stage, d3d::D3DTEXTURESTAGESTATETYPE type)
    {
        d3d::DWORD value = 0;
        device->GetTextureStageState(stage, type, &value);
        return value;
    }
    // The same read-back for render states, which belong to the whole device and not to a stage.
    d3d::DWORD Render(d3d::D3DRENDERSTATETYPE type)
    {
        d3d::DWORD value = 0;
        device->GetRenderState(type, &value);
        return value;
    }

    // Members are destroyed in reverse order, so the compilers go first, then the device, and the
    // Direct3D object that made it last. Keep this order when adding members.
    d3d::RefPtr<d3d::Direct3D9> direct3D;
    d3d::RefPtr<d3d::Device> device;
    CPixelShaderCompiler0000 pixel;
    CVertexShaderCompiler0000 vertex;
};

// Expected states of one pixel shader: the colour and alpha operations of stages 0 and 1, then
// source blend, destination blend and blend operation.
struct PixelRow
{
    // The value behind the name, written there as eight hexadecimal digits: 10 becomes
    // PIXELSHADER_0000000a and 19 becomes PIXELSHADER_00000013.
    int number;
    d3d::DWORD color0, color1, alpha0, alpha1, src, dest, op;
};

TEST_F(ShaderTest, EveryPixelShaderNumberSetsTheStatesOfItsRow)
{
    using namespace platform::d3d9;
    // Rows 7 to 12 repeat the blends of 1 to 6 with a modulating stage 0, except that 9 adds to a
    // destination factor of ONE where 3 has INVSRCALPHA. Only 19, 21 and 22 switch on the colour
    // operation of stage 1. There is no row 20: its name, PIXELSHADER_00000014, must give no
    // shader, as a later test checks.
    const PixelRow rows[] = {
        {1, D3DTOP_SELECTARG1, D3DTOP_DISABLE, D3DTOP_SELECTARG1, D3DTOP_DISABLE, D3DBLEND_SRCALPHA,
         D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
        {2, D3DTOP_SELECTARG1, D3DTOP_DISABLE, D3DTOP_SELECTARG1, D3DTOP_DISABLE, D3DBLEND_SRCALPHA,
         D3DBLEND_ONE, D3DBLENDOP_ADD},
        {3, D3DTOP_SELECTARG1, D3DTOP_DISABLE, D3DTOP_SELECTARG1, D3DTOP_DISABLE, D3DBLEND_SRCALPHA,
         D3DBLEND_INVSRCALPHA, D3DBLENDOP_REVSUBTRACT},
        {4, D3DTOP_SELECTARG1, D3DTOP_DISABLE, D3DTOP_SELECTARG1, D3DTOP_DISABLE, D3DBLEND_ZERO,
         D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD},
        {5, D3DTOP_SELECTARG1, D3DTOP_DISABLE, D3DTOP_SELECTARG1, D3DTOP_DISABLE, D3DBLEND_INVSRCCOLOR,
         D3DBLEND_ZERO, D3DBLENDOP_ADD},
        {6, D3DTOP_SELECTARG1, D3DTOP_DISABLE, D3DTOP_SELECTARG1, D3DTOP_DISABLE, D3DBLEND_SRCALPHA,
         D3DBLEND_INVSRCALPHA, D3DBLENDOP_MAX},
        {7, D3DTOP_MODULATE, D3DTOP_DISABLE, D3DTOP_MODULATE, D3DTOP_DISABLE, D3DBLEND_SRCALPHA,
         D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
        {8, D3DTOP_MODULATE, D3DTOP_DISABLE, D3DTOP_MODULATE, D3DTOP_DISABLE, D3DBLEND_SRCALPHA, D3DBLEND_ONE,
         D3DBLENDOP_ADD},
        {9, D3DTOP_MODULATE, D3DTOP_DISABLE, D3DTOP_MODULATE, D3DTOP_DISABLE, D3DBLEND_SRCALPHA, D3DBLEND_ONE,
         D3DBLENDOP_REVSUBTRACT},
        {10, D3DTOP_MODULATE, D3DTOP_DISABLE, D3DTOP_MODULATE, D3DTOP_DISABLE, D3DBLEND_ZERO,
         D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD},
        {11, D3DTOP_MODULATE, D3DTOP_DISABLE, D3DTOP_MODULATE, D3DTOP_DISABLE, D3DBLEND_INVSRCCOLOR,
         D3DBLEND_ZERO, D3DBLENDOP_ADD},
        {12, D3DTOP_MODULATE, D3DTOP_DISABLE, D3DTOP_MODULATE, D3DTOP_DISABLE, D3DBLEND_SRCALPHA,
         D3DBLEND_INVSRCALPHA, D3DBLENDOP_MAX},
        {13, D3DTOP_ADD, D3DTOP_DISABLE, D3DTOP_MODULATE, D3DTOP_DISABLE, D3DBLEND_SRCALPHA,
         D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
        {14, D3DTOP_SUBTRACT, D3DTOP_DISABLE, D3DTOP_MODULATE, D3DTOP_DISABLE, D3DBLEND_SRCALPHA,
         D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
        {15, D3DTOP_ADD, D3DTOP_DISABLE, D3DTOP_MODULATE, D3DTOP_DISABLE, D3DBLEND_SRCALPHA,
         D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
        {16, D3DTOP_SELECTARG1, D3DTOP_DISABLE, D3DTOP_SELECTARG1, D3DTOP_DISABLE, D3DBLEND_SRCALPHA,
         D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
        {17, D3DTOP_SELECTARG1, D3DTOP_DISABLE, D3DTOP_MODULATE, D3DTOP_DISABLE, D3DBLEND_SRCALPHA,
         D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
        {18, D3DTOP_SELECTARG1, D3DTOP_DISABLE, D3DTOP_SELECTARG1, D3DTOP_DISABLE, D3DBLEND_SRCALPHA,
         D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
        {19, D3DTOP_MODULATE, D3DTOP_MODULATE, D3DTOP_MODULATE, D3DTOP_DISABLE, D3DBLEND_SRCALPHA,
         D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
        {21, D3DTOP_MODULATE, D3DTOP_MODULATE, D3DTOP_ADD, D3DTOP_MODULATE, D3DBLEND_SRCALPHA,
         D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
        {22, D3DTOP_MODULATE, D3DTOP_MODULATE, D3DTOP_SUBTRACT, D3DTOP_MODULATE, D3DBLEND_SRCALPHA,
         D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
    };
    // All rows run on one device, so each shader has to overwrite what the one before it left. Row
    // 7, for example, must bring the blend operation back to ADD after row 6 has set MAX.
    for (const PixelRow& row : rows)
    {
        char name[32];
        // The format is lower-case %08x because the upper-case digits are refused.
        std::snprintf(name, sizeof(name), "PIXELSHADER_%08x", row.number);
        // Adds the shader name to any failure inside this pass, since all rows share the same
        // EXPECT lines.
        SCOPED_TRACE(name);
        auto shader = pixel.CreateByName(N(name));
        // Stops the test before the empty pointer would be used in Setup.
        ASSERT_TRUE(shader);
        shader->Setup(device.Get());
        EXPECT_EQ(Stage(0, D3DTSS_COLOROP), row.color0);
        EXPECT_EQ(Stage(1, D3DTSS_COLOROP), row.color1);
        EXPECT_EQ(Stage(0, D3DTSS_ALPHAOP), row.alpha0);
        EXPECT_EQ(Stage(1, D3DTSS_ALPHAOP), row.alpha1);
        EXPECT_EQ(Render(D3DRS_ALPHABLENDENABLE), TRUE);
        EXPECT_EQ(Render(D3DRS_SRCBLEND), row.src);
        EXPECT_EQ(Render(D3DRS_DESTBLEND), row.dest);
        EXPECT_EQ(Render(D3DRS_BLENDOP), row.op);
        // SELECTARG1 passes its first argument through, so for rows 1 to 6, 16 and 18 that
        // argument must be the diffuse colour. Row 17 also selects, but takes its colour from the
        // texture. The operations that combine two arguments take the texture first and the
        // diffuse colour second.
        const bool texture = row.color0 != D3DTOP_SELECTARG1 || row.number == 17;
        EXPECT_EQ(Stage(0, D3DTSS_COLORARG1), texture ? D3DTA_TEXTURE : D3DTA_DIFFUSE);
        EXPECT_EQ(Stage(0, D3DTSS_COLORARG2), D3DTA_DIFFUSE);
    }
}

// Looks at the arguments of stage 1, which the row table does not cover. The names are
// hexadecimal: 13 is row 19 and 15 is row 21.
TEST_F(ShaderTest, StageOneArgumentsFollowTheToneAndMaskSetups)
{
    using namespace platform::d3d9;
    pixel.CreateByName(N("PIXELSHADER_00000013"))->Setup(device.Get());
    EXPECT_EQ(Stage(1, D3DTSS_COLORARG1), D3DTA_TEXTURE);
    EXPECT_EQ(Stage(1, D3DTSS_COLORARG2), D3DTA_CURRENT);
    pixel.CreateByName(N("PIXELSHADER_00000015"))->Setup(device.Get());
    // Here stage 1 combines its colour with the diffuse colour, where the shader before it used
    // the result of stage 0; the alpha still continues from stage 0.
    EXPECT_EQ(Stage(1, D3DTSS_COLORARG2), D3DTA_DIFFUSE);
    EXPECT_EQ(Stage(1, D3DTSS_ALPHAARG2), D3DTA_CURRENT);
    // A single-stage shader after them disables stage 1 again.
    pixel.CreateByName(N("PIXELSHADER_00000007"))->Setup(device.Get());
    // The two setups above left stage 1 switched on, so these values can only come from shader 7
    // writing the disable itself.
    EXPECT_EQ(Stage(1, D3DTSS_COLOROP), D3DTOP_DISABLE);
    EXPECT_EQ(Stage(1, D3DTSS_ALPHAOP), D3DTOP_DISABLE);
}

// A name matches only with the upper-case prefix and eight digits whose letters are lower-case.
// The refused names cover a gap in the numbers (14), zero, a number past the last (17), a wrong
// case in either part, a short number and an empty string.
TEST_F(ShaderTest, OnlyKnownLowerCaseNamesMakeShaders)
{
    for (const char* name : {"PIXELSHADER_00000014", "PIXELSHADER_0000000A", "PIXELSHADER_00000000",
                             "PIXELSHADER_00000017", "pixelshader_00000001", "PIXELSHADER_1", ""})
        EXPECT_FALSE(pixel.CreateByName(N(name))) << name;
    // The same number as the refused 0000000A, so the case of the digit alone makes the
    // difference.
    EXPECT_TRUE(pixel.CreateByName(N("PIXELSHADER_0000000a")));
    EXPECT_FALSE(pixel.Compile({}));
    // For vertex shaders b is 11, one past the last number, 10.
    for (const char* name : {"VERTEXSHADER_0000000b", "VERTEXSHADER_0000000A", "VERTEXSHADER_00000000", "x"})
        EXPECT_FALSE(vertex.CreateByName(device.Get(), N(name))) << name;
    EXPECT_FALSE(vertex.Compile(device.Get(), {}));
}

// Numbers 1 to 5 each have a class of their own, while 6 to 10 share VS_SOFTWARE and hold a device
// shader.
TEST_F(ShaderTest, VertexShaderNumbersMakeTheirObjects)
{
    auto make = [&](int number)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "VERTEXSHADER_%08x", number);
        return vertex.CreateByName(device.Get(), N(name));
    };
    // The cast gives an empty pointer both for a missing shader and for one of another class, so
    // each line checks both.
    EXPECT_TRUE(boost::dynamic_pointer_cast<VS_RHWCOLOR>(make(1)));
    EXPECT_TRUE(boost::dynamic_pointer_cast<VS_SPRITE>(make(2)));
    EXPECT_TRUE(boost::dynamic_pointer_cast<VS_XYZCOLOR>(make(3)));
    EXPECT_TRUE(boost::dynamic_pointer_cast<VS_XYZSPRITE>(make(4)));
    EXPECT_TRUE(boost::dynamic_pointer_cast<VS_XYZSPRITEMASK>(make(5)));
    for (int number = 6; number <= 10; ++number)
    {
        auto shader = boost::dynamic_pointer_cast<VS_SOFTWARE>(make(number));
        ASSERT_TRUE(shader) << number;
        EXPECT_TRUE(shader->GetD3DShader());
    }
    // Number 8 assembles the same program as number 6, and every call makes a new device shader.
    auto six = boost::dynamic_pointer_cast<VS_SOFTWARE>(make(6));
    // Both shaders are still held when their addresses are compared, so the second cannot have
    // reused the memory of the first.
    auto eight = boost::dynamic_pointer_cast<VS_SOFTWARE>(make(8));
    EXPECT_NE(six->GetD3DShader(), eight->GetD3DShader());
    EXPECT_EQ(six->GetD3DShader()->Tokens(), eight->GetD3DShader()->Tokens());
}

// These shaders set a vertex layout (FVF) in place of a program. The last one also builds the
// world matrix from the vertex shader constants.
TEST_F(ShaderTest, FixedVertexShadersSetTheirLayoutAndTheTransposedWorldMatrix)
{
    using namespace platform::d3d9;
    VS_SPRITE().Setup(device.Get());
    DWORD fvf = 0;
    device->GetFVF(&fvf);
    EXPECT_EQ(fvf, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    VS_RHWCOLOR().Setup(device.Get());
    device->GetFVF(&fvf);
    EXPECT_EQ(fvf, D3DFVF_XYZRHW | D3DFVF_DIFFUSE);

    // Sixteen floats fill registers 0 to 3, and each value is its own index, so a matrix element
    // tells which constant it came from.
    float constants[16];
    for (int i = 0; i < 16; ++i)
        constants[i] = static_cast<float>(i);
    device->SetVertexShaderConstantF(0, constants, 4);
    VS_XYZSPRITEMASK().Setup(device.Get());
    device->GetFVF(&fvf);
    EXPECT_EQ(fvf, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX3);
    EXPECT_EQ(Render(D3DRS_LIGHTING), FALSE);
    D3DMATRIX world{};
    device->GetTransform(D3DTS_WORLD, &world);
    // Element m[row][column] comes from constant column * 4 + row: m[0][1] is constant 4, m[1][0]
    // is 1 and m[3][2] is 2 * 4 + 3 = 11. Without the transposition the first two would be
    // swapped.
    EXPECT_EQ(world.m[0][1], 4.0f);
    EXPECT_EQ(world.m[1][0], 1.0f);
    EXPECT_EQ(world.m[3][2], 11.0f);
    // Constants sent afterwards change nothing until the shader is set again.
    constants[1] = 99;
    // Setup copied the constants into the world matrix, so m[1][0], which came from constant 1,
    // stays 1 although the register now holds 99.
    device->SetVertexShaderConstantF(0, constants, 4);
    device->GetTransform(D3DTS_WORLD, &world);
    EXPECT_EQ(world.m[1][0], 1.0f);
}
} // namespace
