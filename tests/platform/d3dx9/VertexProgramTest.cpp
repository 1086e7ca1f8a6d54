// The vs.1.1 assembler and the device's interpreter, on the engine's four vertex programs exactly as
// it holds them, against vertices computed by hand.

#include "platform/d3d9/ShaderTokens.h"
#include "platform/d3d9/VertexShader.h"
#include "platform/d3dx9/Math.h"
#include "platform/d3dx9/ShaderAssembler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
using namespace platform::d3d9;
using namespace platform::d3dx9;

// Takes vertex programs from source text to computed vertices: the assembler turns the text into
// tokens, VertexShader decodes them, and the interpreter runs them on constants and inputs set by
// the tests. Program owns the decoded shader and binds inputs by their declared usage, while
// Constants lays matrices out as the m4x4 instruction reads them. Expected positions come from the
// D3DX transforms, so assembler, interpreter and maths helpers have to agree. Other tests feed in
// faulty text, unusual spelling and products of zero and infinity.
const char* const kFlat = "vs.1.1\ndcl_position\tv0\nm4x4\toPos,\tv0,\t\tc0\nmov\toD0,\t\t\tc4\n";
const char* const kTextured =
    "vs.1.1\ndcl_position\tv0\ndcl_texcoord\tv1\ndef c5, 1.0f, 0,0,0 \nm4x4\toPos\t,v0\t\t,"
    "c0\t\t\nmov\toD0\t\t,c4\t\t\t\t\nmov\toT0.x\t,v1.x\t\t\t\nsub\toT0.y\t,c5.x\t,v1.y\t\n";
// The second texture coordinate becomes ((normal . -c4) + 1) / 2, which maps a dot product from -1
// to 1 onto 0 to 1. Diffuse is white with its alpha from c5, and the first coordinate has its v
// flipped.
const char* const kTone = "vs.1.1\ndcl_position\tv0\ndcl_normal\t\tv1\ndcl_texcoord\tv7\ndef c6, 1.0f, 0.5f, "
                          "0.0f, 0 \nm4x4\toPos\t\t,v0\t\t,"
                          "c0\t\t\ndp3\tr0.x\t,v1\t\t,-c4\t\nmov\toD0.rgb\t,c6.xxx\t\t\t\nmov\toD0.a\t,c5."
                          "a\t\t\t\nmov\toT0.x\t,v7.x\t\t\t\nsub"
                          "\toT0.y\t,c6.x\t,v7.y\t\nadd\tr0.x\t,r0.x\t,c6.x\t\nmul\tr0.x\t,r0.x\t,c6."
                          "y\t\nmov\toT1.x\t,r0.x\t\t\t\nmov\toT1.y\t,"
                          "c6.z\t\t\t\n";
// The normal goes through the first two matrix registers only, and r1.zw is cleared from c0 so
// that the dp3 measures a two-dimensional length. After normalising and scaling by c1.x, the push
// is multiplied by the position's w, which cancels the later perspective division.
const char* const kOutline =
    "vs.1.1\ndcl_position\tv0\ndcl_normal\tv2\ndef c0, 0.0f, 0.0f, 0.0f, 0.0f\nm4x4\tr0,\tv0,"
    "\t\tc4\nm3x2    r1, v2, c4\nmov r1.zw, c0\ndp3 r2.x, r1, r1\nrsq r2, r2.x\nmul r1, r1, r2\nmul "
    "r1, r1, c1.x\nmad oPos, r1, r0.w, r0\nmov\toD0,\tc2\n";

// Assembles and decodes a program; fails the test when either step fails.
struct Program
{
    // Failures here are non-fatal and leave shader null, so a test has to check the pointer before
    // calling Run.
    explicit Program(const char* text)
    {
        ID3DXBuffer* code = nullptr;
        ID3DXBuffer* errors = nullptr;
        const HRESULT hr =
            D3DXAssembleShader(text, UINT(std::strlen(text)), nullptr, nullptr, 0, &code, &errors);
        EXPECT_EQ(D3D_OK, hr) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        if (errors)
            errors->Release();
        if (!code)
            return;
        shader = VertexShader::Create(static_cast<const DWORD*>(code->GetBufferPointer()));
        code->Release();
        EXPECT_NE(nullptr, shader);
    }
    ~Program()
    {
        if (shader)
            shader->Release();
    }
    // Runs the program with the inputs bound by usage as the device binds them.
    VertexShaderOutput Run(const Float4* constants,
                           std::initializer_list<std::pair<int, Float4>> byUsage) const
    {
        Float4 inputs[kInputRegisters];
        // Registers that no declaration matches keep (0, 0, 0, 1).
        for (Float4& r : inputs)
            r = {0, 0, 0, 1};
        // Matches on usage alone and ignores the usage index, so two declarations of the same
        // usage would both receive the same value.
        for (const ShaderInput& in : shader->Inputs())
            for (const auto& [usage, value] : byUsage)
                if (usage == in.usage)
                    inputs[in.reg] = value;
        Float4 c[kConstRegisters];
        // Copies the whole register file, so the caller must pass a full array of kConstRegisters
        // entries. The copy keeps the program's definitions out of the caller's constants, which
        // may serve several runs.
        std::memcpy(c, constants, sizeof(c));
        // Must come before Run, which takes its constants from this array.
        shader->ApplyDefinitions(c);
        VertexShaderOutput out;
        shader->Run(inputs, c, out);
        return out;
    }
    VertexShader* shader = nullptr;
};

// Constants with the transposed matrix m at register base and a few more registers.
struct Constants
{
    Float4 c[kConstRegisters]{};
    // m4x4 takes the dot product of the vector with each of four successive registers, whereas
    // D3DX multiplies a row vector by the matrix columns. Register base + r therefore holds column
    // r, and the translation ends up in the w components.
    void Matrix(int base, const D3DXMATRIX& m)
    {
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                c[base + r][k] = m.m[k][r];
    }
};

// Combines an uneven scale, a rotation, a translation and a perspective projection, so swapped
// rows and columns or a neglected w change the result. The second multiplication writes over one
// of its own operands.
D3DXMATRIX SampleMatrix()
{
    D3DXMATRIX s, r, t, m, p, out;
    D3DXMatrixScaling(&s, 2, 3, 1);
    D3DXMatrixRotationY(&r, 0.4f);
    D3DXMatrixTranslation(&t, 1, -2, 8);
    D3DXMatrixPerspectiveFovLH(&p, 1.0f, 1.25f, 1, 100);
    D3DXMatrixMultiply(&m, &s, &r);
    D3DXMatrixMultiply(&m, &m, &t);
    D3DXMatrixMultiply(&out, &m, &p);
    return out;
}

void ExpectNear(const Float4& expected, const Float4& actual, const char* what)
{
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(expected[k], actual[k], 1e-4f) << what << " component " << k;
}

Float4 Transform(const D3DXMATRIX& m, float x, float y, float z)
{
    const D3DXVECTOR3 v{x, y, z};
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, &v, &m);
    return {r.x, r.y, r.z, r.w};
}

TEST(VertexProgramTest, FlatProgramTransformsAndTakesItsColourFromC4)
{
    Program p(kFlat);
    ASSERT_NE(nullptr, p.shader);
    Constants k;
    const D3DXMATRIX m = SampleMatrix();
    k.Matrix(0, m);
    // Two components lie outside 0 to 1 on purpose: the diffuse output clamps 1.5 to 1 and -1 to
    // 0.
    k.c[4] = {0.25f, 0.5f, 1.5f, -1.0f};
    const VertexShaderOutput o = p.Run(k.c, {{D3DDECLUSAGE_POSITION, {1, 2, 3, 1}}});
    ExpectNear(Transform(m, 1, 2, 3), o.position, "position");
    ExpectNear({0.25f, 0.5f, 1.0f, 0.0f}, o.diffuse, "diffuse (saturated)");
}

TEST(VertexProgramTest, TexturedProgramFlipsV)
{
    Program p(kTextured);
    ASSERT_NE(nullptr, p.shader);
    Constants k;
    k.Matrix(0, SampleMatrix());
    k.c[4] = {1, 0.5f, 0.25f, 0.75f};
    // If these values survived, the flipped v below would be 9 - 0.125 = 8.875 instead of 1 -
    // 0.125 = 0.875.
    k.c[5] = {9, 9, 9, 9}; // the program's own definition wins
    const VertexShaderOutput o =
        p.Run(k.c, {{D3DDECLUSAGE_POSITION, {0, 0, 0, 1}}, {D3DDECLUSAGE_TEXCOORD, {0.25f, 0.125f, 0, 1}}});
    EXPECT_FLOAT_EQ(0.25f, o.texcoord[0][0]);
    EXPECT_FLOAT_EQ(0.875f, o.texcoord[0][1]);
    ExpectNear({1, 0.5f, 0.25f, 0.75f}, o.diffuse, "diffuse");
}

TEST(VertexProgramTest, ToneProgramLooksUpTheRampByTheNormalAgainstTheLight)
{
    Program p(kTone);
    ASSERT_NE(nullptr, p.shader);
    Constants k;
    k.Matrix(0, SampleMatrix());
    // Gives the light direction unit length, so a normal straight along or against it has a dot
    // product of 1 or -1.
    const float l = 1.0f / std::sqrt(3.0f);
    k.c[4] = {l, -l, l, 1};
    k.c[5] = {0.1f, 0.2f, 0.3f, 0.6f};
    struct Case
    {
        // A normal opposite to c4 gives (1 + 1) / 2 = 1 and one along it gives (-1 + 1) / 2 = 0.
        // The last two are perpendicular to it, which gives 0.5 whatever their length.
        Float4 normal;
        float tone;
    } cases[] = {{{-l, l, -l, 0}, 1.0f}, {{l, -l, l, 0}, 0.0f}, {{l, l, 0, 0}, 0.5f}, {{0, 1, 1, 0}, 0.5f}};
    for (const Case& c : cases)
    {
        const VertexShaderOutput o = p.Run(k.c, {{D3DDECLUSAGE_POSITION, {1, 1, 1, 1}},
                                                 {D3DDECLUSAGE_NORMAL, c.normal},
                                                 {D3DDECLUSAGE_TEXCOORD, {0.5f, 0.25f, 0, 1}}});
        EXPECT_NEAR(c.tone, o.texcoord[1][0], 1e-6f);
        EXPECT_EQ(0.0f, o.texcoord[1][1]);
        EXPECT_FLOAT_EQ(0.75f, o.texcoord[0][1]);
        ExpectNear({1, 1, 1, 0.6f}, o.diffuse, "diffuse");
        ExpectNear(Transform(SampleMatrix(), 1, 1, 1), o.position, "position");
    }
}

TEST(VertexProgramTest, OutlineProgramPushesAlongTheScreenNormalByAConstantWidth)
{
    Program p(kOutline);
    ASSERT_NE(nullptr, p.shader);
    Constants k;
    const D3DXMATRIX m = SampleMatrix();
    k.c[0] = {5, 5, 5, 5}; // ignored: the program defines c0 as zero
    k.Matrix(4, m);
    k.c[1] = {0.0125f, 0, 0, 0};
    k.c[2] = {0, 0, 0, 1};
    const Float4 normal{0.3f, 0.8f, -0.2f, 0};
    const VertexShaderOutput o =
        p.Run(k.c, {{D3DDECLUSAGE_POSITION, {1, 2, 3, 1}}, {D3DDECLUSAGE_NORMAL, normal}});
    const Float4 pos = Transform(m, 1, 2, 3);
    // n = (N . c4, N . c5) normalised in two dimensions.
    float nx = normal[0] * m.m[0][0] + normal[1] * m.m[1][0] + normal[2] * m.m[2][0];
    float ny = normal[0] * m.m[0][1] + normal[1] * m.m[1][1] + normal[2] * m.m[2][1];
    // Leaves out the z part, as the program does; a three-dimensional length would shorten the
    // push for normals that lean towards the viewer.
    const float len = std::sqrt(nx * nx + ny * ny);
    nx /= len;
    ny /= len;
    // The offset is scaled by w, so after the division by w it is 0.0125 along the screen normal
    // at any depth. Depth and w themselves stay unchanged.
    ExpectNear({pos[0] + nx * 0.0125f * pos[3], pos[1] + ny * 0.0125f * pos[3], pos[2], pos[3]}, o.position,
               "position");
    ExpectNear({0, 0, 0, 1}, o.diffuse, "diffuse");
    // A normal along the view axis has no screen direction: 0 times the infinite rsq stays 0.
    D3DXMATRIX plain;
    // With the identity in c4 to c7, the normal (0, 0, 1) gives 0 in both x and y. The length is
    // then 0 and rsq yields infinity; an ordinary product would be NaN and spoil the position.
    D3DXMatrixIdentity(&plain);
    Constants k2 = k;
    k2.Matrix(4, plain);
    const VertexShaderOutput o2 =
        p.Run(k2.c, {{D3DDECLUSAGE_POSITION, {1, 2, 3, 1}}, {D3DDECLUSAGE_NORMAL, {0, 0, 1, 0}}});
    ExpectNear({1, 2, 3, 1}, o2.position, "position without a screen direction");
}

TEST(VertexProgramTest, BadProgramTextFailsWithAnErrorText)
{
    const char* const bad[] = {
        "",                                // empty
        "mov oD0, c4\n",                   // no version
        "vs.2.0\nmov oD0, c4\n",           // another version
        "vs.1.1\nfrob oD0, c4\n",          // unknown instruction
        "vs.1.1\nmov oD0\n",               // too few operands
        "vs.1.1\nmov oD0, c4, c5\n",       // too many
        "vs.1.1\nmov oD0, c999\n",         // register out of range
        "vs.1.1\nmov v0, c4\n",            // input as destination
        "vs.1.1\nmov oD0.yx, c4\n",        // write mask out of order
        "vs.1.1\nmov oD0, c4.q\n",         // bad swizzle
        "vs.1.1\ndef c5, 1.0f, 0, 0\n",    // three numbers
        "vs.1.1\ndef c5, 1.0x, 0, 0, 0\n", // not a number
        "vs.1.1\ndcl_colour v0\n",         // unknown usage
        "vs.1.1\ndcl_position c0\n",       // not an input
        "vs.1.1\nm4x4 oPos, v0, c254\n",   // matrix beyond the constants
        "vs.1.1\nmov oD0, , c4\n",         // empty operand
    };
    for (const char* text : bad)
    {
        // Starts as a non-null marker that is never dereferenced, so the null check after a
        // failure proves that the assembler cleared it.
        ID3DXBuffer* code = reinterpret_cast<ID3DXBuffer*>(1);
        ID3DXBuffer* errors = nullptr;
        const HRESULT hr =
            D3DXAssembleShader(text, UINT(std::strlen(text)), nullptr, nullptr, 0, &code, &errors);
        // A text may assemble and still be refused later, so either stage may reject it; only the
        // assembler's failure comes with an error text to check.
        if (hr == D3D_OK && code)
        {
            // Some faults (the matrix range) are found when the device decodes the tokens.
            VertexShader* s = VertexShader::Create(static_cast<const DWORD*>(code->GetBufferPointer()));
            EXPECT_EQ(nullptr, s) << text;
            if (s)
                s->Release();
            code->Release();
            continue;
        }
        EXPECT_EQ(D3DERR_INVALIDCALL, hr) << text;
        EXPECT_EQ(nullptr, code);
        // Fatal, because the text is read through this pointer next.
        ASSERT_NE(nullptr, errors) << text;
        EXPECT_NE(std::string::npos,
                  std::string(static_cast<const char*>(errors->GetBufferPointer())).find("error"));
        errors->Release();
    }
}

TEST(VertexProgramTest, CommentsCaseAndReplicatedSwizzlesAreAccepted)
{
    Program p(
        "; a comment\n  VS_1_1 // version\n dcl_texcoord1 v3\n mov oT0.xy, -v3.yx ; swap\n mov oD0, v3.y\n");
    ASSERT_NE(nullptr, p.shader);
    // The program has no def, so the shader runs directly on zeroed constants without applying
    // definitions first.
    Float4 c[kConstRegisters]{};
    Float4 inputs[kInputRegisters]{};
    inputs[3] = {0.25f, 0.5f, 0, 1};
    VertexShaderOutput o;
    p.shader->Run(inputs, c, o);
    // The yx swizzle swaps the pair before the sign is changed: x takes -0.5 from v3.y and y takes
    // -0.25 from v3.x.
    EXPECT_EQ(-0.5f, o.texcoord[0][0]);
    EXPECT_EQ(-0.25f, o.texcoord[0][1]);
    ExpectNear({0.5f, 0.5f, 0.5f, 0.5f}, o.diffuse, "replicated");
    ASSERT_EQ(1u, p.shader->Inputs().size());
    EXPECT_EQ(D3DDECLUSAGE_TEXCOORD, p.shader->Inputs()[0].usage);
    // The digit at the end of dcl_texcoord1 becomes the usage index, separate from the register
    // number 3.
    EXPECT_EQ(1, p.shader->Inputs()[0].usageIndex);
}

TEST(VertexProgramTest, MulAndMadTakeZeroTimesInfinityAsZero)
{
    Program p("vs.1.1\ndcl_position v0\nrsq r0, v0.x\nmul r1, r0, v0.y\nmad oPos, v0.y, r0, v0.z\n");
    ASSERT_NE(nullptr, p.shader);
    Float4 c[kConstRegisters]{};
    Float4 inputs[kInputRegisters]{};
    // The zero in x makes rsq return infinity, and the zero in y is then multiplied by it. Under
    // plain IEEE rules that product is NaN and adding z would keep it NaN; here 0 + 2 = 2 must
    // come out in all four components.
    inputs[0] = {0, 0, 2, 1};
    VertexShaderOutput o;
    p.shader->Run(inputs, c, o);
    ExpectNear({2, 2, 2, 2}, o.position, "0 * inf + 2");
}

} // namespace
