// The vertex program interpreter's four-vertex run against its one-vertex run, bit for bit (any NaN
// for any NaN), on random programs over random values that include zeros of both signs, infinities,
// NaN and tiny numbers; and the decoder's refusal of matrix sources that would read past their
// register file.

#include "platform/d3d9/ShaderTokens.h"
#include "platform/d3d9/VertexShader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
using namespace platform::d3d9;
using namespace platform::d3d9::shader;

// Generates random vs.1.1 token streams and random register contents, then runs each program over
// a group of vertices with RunLanes and over each vertex alone with Run, and requires the same
// outputs. One value generator feeds the embedded definitions, the constants and the inputs, so
// special values turn up wherever a program can read. The generator has a constant seed, and
// failure messages carry the trial number, which leads back to the program that failed. The second
// test builds short matrix programs by hand and checks only whether Create accepts them.
float SpecialOrRandom(std::mt19937& rng)
{
    static const float special[] = {0.0f,
                                    -0.0f,
                                    1.0f,
                                    -1.0f,
                                    0.5f,
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN(),
                                    std::numeric_limits<float>::denorm_min(),
                                    3.0e38f,
                                    1.0e-30f};
    // Both bounds are inclusive, so 11 of the 31 draws pick a table entry and the other 20 fall
    // through to an ordinary value: 5 gives positive infinity, 11 or more gives a number from -4
    // up to 4.
    std::uniform_int_distribution<int> pick(0, 30);
    const int k = pick(rng);
    if (k < int(std::size(special)))
        return special[k];
    return std::uniform_real_distribution<float>(-4.0f, 4.0f)(rng);
}

// A random program of up to 24 instructions, every operand valid.
std::vector<DWORD> RandomProgram(std::mt19937& rng)
{
    std::vector<DWORD> t{kVersion11};
    // The upper bound is included, which is why callers subtract 1 from an array size or the row
    // count from a register file size.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // A definition or two over the device's constants.
    for (int d = pick(0, 2); d > 0; --d)
    {
        t.push_back(OP_DEF);
        // Definitions land in c0 to c15, inside the range that the sources below draw from, so
        // that instructions can read them.
        t.push_back(DestToken(REG_CONST, std::uint32_t(pick(0, 15)), 0xF));
        for (int c = 0; c < 4; ++c)
        {
            const float v = SpecialOrRandom(rng);
            DWORD bits;
            // Copies the bit pattern; a numeric conversion would lose fractions and the sign of
            // zero, and is undefined for infinities and NaN.
            std::memcpy(&bits, &v, 4);
            t.push_back(bits);
        }
    }
    const std::uint32_t ops[] = {OP_MOV, OP_ADD, OP_SUB, OP_MUL, OP_MAD, OP_DP3, OP_RSQ, OP_M4x4, OP_M3x2};
    for (int n = pick(1, 24); n > 0; --n)
    {
        const std::uint32_t op = ops[pick(0, int(std::size(ops)) - 1)];
        t.push_back(op);
        // Destinations: temps most often, then every output.
        switch (pick(0, 5))
        {
        // Cases 0 to 2 take one draw in six each and the default takes the other half, so later
        // instructions often have written temps to read. The masks start at 1 because 0 would
        // select no component.
        case 0:
            t.push_back(DestToken(REG_RASTOUT, 0, std::uint32_t(pick(1, 15))));
            break;
        case 1:
            t.push_back(DestToken(REG_ATTROUT, std::uint32_t(pick(0, 1)), std::uint32_t(pick(1, 15))));
            break;
        case 2:
            t.push_back(DestToken(REG_TEXCRDOUT, std::uint32_t(pick(0, 7)), std::uint32_t(pick(1, 15))));
            break;
        default:
            t.push_back(DestToken(REG_TEMP, std::uint32_t(pick(0, 11)), std::uint32_t(pick(1, 15))));
            break;
        }
        // The matrix instructions count as two sources here: the vector and the first register of
        // the matrix.
        const int sources = op == OP_MOV || op == OP_RSQ ? 1 : op == OP_MAD ? 3 : 2;
        for (int s = 0; s < sources; ++s)
        {
            // Only the second source of a matrix instruction spans several registers. The row
            // count lowers the highest start: with 12 temps, m4x4 may begin at r8 at the latest,
            // while a plain source may use r11.
            const unsigned rows = s == 1 && op == OP_M4x4 ? 4 : s == 1 && op == OP_M3x2 ? 2 : 1;
            std::uint32_t type, number;
            switch (pick(0, 2))
            {
            case 0:
                type = REG_TEMP;
                number = std::uint32_t(pick(0, int(kTempRegisters - rows)));
                break;
            case 1:
                type = REG_INPUT;
                number = std::uint32_t(pick(0, int(kInputRegisters - rows)));
                break;
            default:
                type = REG_CONST;
                // No row count is subtracted here: the furthest read is an m4x4 at c20, which ends
                // at c23, well inside the constant file.
                number = std::uint32_t(pick(0, 20));
                break;
            }
            const std::uint32_t swizzle = pick(0, 2) == 0 ? kSwizzleIdentity : std::uint32_t(pick(0, 255));
            t.push_back(SourceToken(type, number, swizzle, pick(0, 3) == 0 ? kModifierNegate : 0));
        }
    }
    t.push_back(kEndToken);
    return t;
}

// Equal bits, or NaN on both sides: which NaN an operation gives depends on the order the compiler
// picks for the operands of an addition or multiplication, and no later stage tells NaNs apart.
bool SameValue(float a, float b)
{
    // The byte comparison tells 0.0f from -0.0f, which == would call equal; the second half lets
    // NaNs with different payloads match.
    return std::memcmp(&a, &b, sizeof(float)) == 0 || (std::isnan(a) && std::isnan(b));
}

// The expectations are non-fatal, so one call reports every differing component of the vertex and
// not just the first.
void ExpectSameValues(const VertexShaderOutput& expected, const VertexShaderOutput& actual, int trial,
                      int lane)
{
    auto same = [&](const Float4& a, const Float4& b, const char* field)
    {
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(SameValue(a[c], b[c])) << "trial " << trial << " lane " << lane << " " << field << "["
                                               << c << "]: " << a[c] << " against " << b[c];
    };
    same(expected.position, actual.position, "position");
    same(expected.diffuse, actual.diffuse, "diffuse");
    same(expected.specular, actual.specular, "specular");
    for (unsigned t = 0; t < kTexCoordOutputs; ++t)
        same(expected.texcoord[t], actual.texcoord[t], "texcoord");
}

TEST(VertexShaderLanesTest, FourVerticesAtOnceEqualOneAtATimeBitForBit)
{
    std::mt19937 rng(20);
    for (int trial = 0; trial < 400; ++trial)
    {
        const std::vector<DWORD> tokens = RandomProgram(rng);
        VertexShader* shader = VertexShader::Create(tokens.data());
        // Fatal, because the pointer is used straight away; the generator emits only valid
        // operands, so a refusal is a failure too.
        ASSERT_NE(nullptr, shader) << "trial " << trial;
        static Float4 constants[kConstRegisters];
        for (Float4& c : constants)
            for (float& v : c)
                v = SpecialOrRandom(rng);
        // Has to follow the random fill, or the fill would overwrite the program's own constants.
        // Both ways of running then read this same array.
        shader->ApplyDefinitions(constants);
        // Indexed by lane, then by register. Each lane gets its own values, so a result taken from
        // a neighbouring lane shows up as a difference.
        Float4 inputs[VertexShader::kLanes][kInputRegisters];
        for (auto& vertex : inputs)
            for (Float4& r : vertex)
                for (float& v : r)
                    v = SpecialOrRandom(rng);
        // Every group size: the lanes past count must not reach the outputs.
        for (int count = 1; count <= VertexShader::kLanes; ++count)
        {
            VertexShaderOutput lanes[VertexShader::kLanes];
            // The 7s mark lanes that were not written. A program may never write its position, so
            // in the lanes in use RunLanes must still replace the mark with whatever Run leaves in
            // a new output.
            for (VertexShaderOutput& o : lanes)
                o.position = {7, 7, 7, 7};
            // The inputs of all lanes are filled even when count is smaller, so there is real data
            // in the idle lanes that could leak out.
            shader->RunLanes(inputs, constants, lanes, count);
            for (int j = 0; j < VertexShader::kLanes; ++j)
            {
                if (j < count)
                {
                    VertexShaderOutput one;
                    shader->Run(inputs[j], constants, one);
                    ExpectSameValues(one, lanes[j], trial, j);
                }
                else
                {
                    EXPECT_EQ(7.0f, lanes[j].position[0]) << "lane " << j << " past " << count;
                }
            }
        }
        shader->Release();
        // Checked after the release, so the shader is freed either way; stopping at the first
        // failing trial keeps the report short.
        if (testing::Test::HasFailure())
            break;
    }
}

TEST(VertexShaderLanesTest, MatrixSourcesReadingPastTheirRegisterFileAreRefused)
{
    // A case is valid when number plus rows stays within the file: m4x4 from r8 reads r8 to r11,
    // the last temp, while from r9 it would need r12.
    struct Case
    {
        std::uint32_t op, type, number;
        bool valid;
    } cases[] = {
        {OP_M4x4, REG_TEMP, 8, true},    {OP_M4x4, REG_TEMP, 9, false},    {OP_M3x2, REG_TEMP, 10, true},
        {OP_M3x2, REG_TEMP, 11, false},  {OP_M4x4, REG_INPUT, 12, true},   {OP_M4x4, REG_INPUT, 13, false},
        {OP_M3x2, REG_INPUT, 15, false}, {OP_M4x4, REG_CONST, 252, true},  {OP_M4x4, REG_CONST, 253, false},
        {OP_M3x2, REG_CONST, 254, true}, {OP_M3x2, REG_CONST, 255, false},
    };
    for (const Case& c : cases)
    {
        // The first source is a plain v0, so the verdict depends on the second source, the one
        // that covers several registers.
        const DWORD tokens[] = {kVersion11,
                                c.op,
                                DestToken(REG_RASTOUT, 0, 0xF),
                                SourceToken(REG_INPUT, 0, kSwizzleIdentity, 0),
                                SourceToken(c.type, c.number, kSwizzleIdentity, 0),
                                kEndToken};
        VertexShader* shader = VertexShader::Create(tokens);
        EXPECT_EQ(c.valid, shader != nullptr) << c.op << " type " << c.type << " number " << c.number;
        if (shader)
            shader->Release();
    }
}

} // namespace
