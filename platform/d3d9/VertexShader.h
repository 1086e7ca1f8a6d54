#pragma once
// A vs.1.1 vertex shader: the token stream decoded once into instructions, and the interpreter that
// runs them for one vertex at a time or for four at once.

#include "platform/d3d9/RefCounted.h"
#include "platform/d3d9/Types.h"

#include <array>
#include <cstdint>
#include <vector>

namespace platform::d3d9
{

using Float4 = std::array<float, 4>;

constexpr unsigned kInputRegisters = 16;
constexpr unsigned kTempRegisters = 12;
constexpr unsigned kConstRegisters = 256;
constexpr unsigned kTexCoordOutputs = 8;

struct ShaderOperand
{
    std::uint8_t type = 0;
    std::uint16_t number = 0;
    std::uint8_t mask = 0xF;                // destinations
    std::uint8_t swizzle[4] = {0, 1, 2, 3}; // sources
    bool negate = false;
};

struct ShaderInstruction
{
    std::uint32_t opcode;
    ShaderOperand dst;
    ShaderOperand src[3];
};

struct ShaderInput
{
    unsigned reg;
    std::uint8_t usage;
    std::uint8_t usageIndex;
};

struct ShaderDefinition
{
    unsigned reg;
    Float4 value;
};

struct VertexShaderOutput
{
    Float4 position{};
    Float4 diffuse{};
    Float4 specular{};
    Float4 texcoord[kTexCoordOutputs]{};
};

class VertexShader : public RefCounted
{
public:
    // Decodes the tokens; returns null when they are not a vs.1.1 program this device runs.
    static VertexShader* Create(const DWORD* tokens);

    const std::vector<ShaderInput>& Inputs() const { return m_Inputs; }
    // The input registers the program reads, one bit each; RunLanes reads no others.
    std::uint32_t InputsRead() const { return m_InputsRead; }
    // The device constants with the program's own definitions applied over them.
    void ApplyDefinitions(Float4* constants) const;
    // Runs the program for one vertex. Multiplications give 0 when either factor is 0, even against
    // infinity; the colour outputs are clamped to 0..1.
    void Run(const Float4* inputs, const Float4* constants, VertexShaderOutput& out) const;
    // Runs the program for count (1 to kLanes) vertices at once, one vertex in each lane of the
    // registers; each output equals Run's for the same inputs, bit for bit.
    static constexpr int kLanes = 4;
    void RunLanes(const Float4 (*inputs)[kInputRegisters], const Float4* constants, VertexShaderOutput* out,
                  int count) const;
    const std::vector<DWORD>& Tokens() const { return m_Tokens; }

private:
    VertexShader() = default;
    ~VertexShader() override = default;

    std::vector<DWORD> m_Tokens;
    std::vector<ShaderInstruction> m_Code;
    std::vector<ShaderInput> m_Inputs;
    std::vector<ShaderDefinition> m_Definitions;
    // The input registers the program reads and the texture coordinate outputs it writes, one bit each.
    std::uint32_t m_InputsRead = 0;
    std::uint32_t m_TexCoordsWritten = 0;
};

} // namespace platform::d3d9
