#include "platform/d3d9/VertexShader.h"

#include "platform/d3d9/ShaderTokens.h"

#include <cmath>
#include <cstring>

namespace platform::d3d9
{
using namespace shader;

namespace
{
constexpr std::size_t kMaxTokens = 1u << 16;

unsigned SourceCount(std::uint32_t op)
{
    switch (op)
    {
    case OP_MOV:
    case OP_RSQ:
        return 1;
    case OP_ADD:
    case OP_SUB:
    case OP_MUL:
    case OP_DP3:
    case OP_M4x4:
    case OP_M3x2:
        return 2;
    case OP_MAD:
        return 3;
    default:
        return 0;
    }
}

bool ValidSource(const ShaderOperand& o, std::uint32_t op, unsigned index)
{
    switch (o.type)
    {
    case REG_TEMP:
        return o.number < kTempRegisters;
    case REG_INPUT:
        return o.number < kInputRegisters;
    case REG_CONST:
        // The matrix instructions read three or four consecutive constants from the second source.
        if ((op == OP_M4x4 || op == OP_M3x2) && index == 1)
            return o.number + (op == OP_M4x4 ? 4u : 2u) <= kConstRegisters;
        return o.number < kConstRegisters;
    default:
        return false;
    }
}

bool ValidDest(const ShaderOperand& o)
{
    switch (o.type)
    {
    case REG_TEMP:
        return o.number < kTempRegisters;
    case REG_RASTOUT:
        return o.number == 0; // oPos only; fog and point size have no reader here
    case REG_ATTROUT:
        return o.number < 2;
    case REG_TEXCRDOUT:
        return o.number < kTexCoordOutputs;
    default:
        return false;
    }
}

ShaderOperand DecodeDest(std::uint32_t t)
{
    ShaderOperand o;
    o.type = std::uint8_t(TokenRegisterType(t));
    o.number = std::uint16_t(TokenRegisterNumber(t));
    o.mask = std::uint8_t(TokenWriteMask(t));
    return o;
}

ShaderOperand DecodeSource(std::uint32_t t)
{
    ShaderOperand o;
    o.type = std::uint8_t(TokenRegisterType(t));
    o.number = std::uint16_t(TokenRegisterNumber(t));
    const std::uint32_t swizzle = TokenSwizzle(t);
    for (int i = 0; i < 4; ++i)
        o.swizzle[i] = std::uint8_t((swizzle >> (2 * i)) & 3);
    o.negate = TokenModifier(t) == kModifierNegate;
    return o;
}

float Mul(float a, float b)
{
    return (a == 0.0f || b == 0.0f) ? 0.0f : a * b;
}

float Dot3(const Float4& a, const Float4& b)
{
    return Mul(a[0], b[0]) + Mul(a[1], b[1]) + Mul(a[2], b[2]);
}

float Dot4(const Float4& a, const Float4& b)
{
    return Dot3(a, b) + Mul(a[3], b[3]);
}

float Saturate(float v)
{
    // NaN becomes 0.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}
} // namespace

VertexShader* VertexShader::Create(const DWORD* tokens)
{
    if (!tokens || tokens[0] != kVersion11)
        return nullptr;
    VertexShader* shader = new VertexShader();
    bool ok = false;
    std::size_t i = 1;
    for (; i < kMaxTokens;)
    {
        const DWORD op = tokens[i];
        if (op == kEndToken)
        {
            ok = true;
            break;
        }
        if (op & 0x80000000u)
            break;
        const std::uint32_t code = op & 0xFFFF;
        if (code == OP_NOP)
        {
            ++i;
            continue;
        }
        if (code == OP_DCL)
        {
            const DWORD usage = tokens[i + 1];
            const ShaderOperand reg = DecodeDest(tokens[i + 2]);
            if (!(usage & 0x80000000u) || !(tokens[i + 2] & 0x80000000u) || reg.type != REG_INPUT ||
                reg.number >= kInputRegisters)
                break;
            shader->m_Inputs.push_back(
                {reg.number, std::uint8_t(usage & 0x1F), std::uint8_t((usage >> 16) & 0xF)});
            i += 3;
            continue;
        }
        if (code == OP_DEF)
        {
            const ShaderOperand reg = DecodeDest(tokens[i + 1]);
            if (!(tokens[i + 1] & 0x80000000u) || reg.type != REG_CONST || reg.number >= kConstRegisters)
                break;
            ShaderDefinition def{reg.number, {}};
            std::memcpy(def.value.data(), tokens + i + 2, 16);
            shader->m_Definitions.push_back(def);
            i += 6;
            continue;
        }
        const unsigned sources = SourceCount(code);
        if (sources == 0)
            break;
        ShaderInstruction ins{code, DecodeDest(tokens[i + 1]), {}};
        bool valid = (tokens[i + 1] & 0x80000000u) && ValidDest(ins.dst) && ins.dst.mask != 0;
        for (unsigned s = 0; valid && s < sources; ++s)
        {
            const DWORD t = tokens[i + 2 + s];
            ins.src[s] = DecodeSource(t);
            valid = (t & 0x80000000u) && ValidSource(ins.src[s], code, s);
        }
        if (!valid)
            break;
        if (code == OP_M3x2)
            ins.dst.mask &= 3; // the instruction produces x and y only
        shader->m_Code.push_back(ins);
        i += 2 + sources;
    }
    if (!ok)
    {
        shader->Release();
        return nullptr;
    }
    shader->m_Tokens.assign(tokens, tokens + i + 1);
    return shader;
}

void VertexShader::ApplyDefinitions(Float4* constants) const
{
    for (const ShaderDefinition& d : m_Definitions)
        constants[d.reg] = d.value;
}

void VertexShader::Run(const Float4* inputs, const Float4* constants, VertexShaderOutput& out) const
{
    Float4 temps[kTempRegisters]{};
    out = VertexShaderOutput{};
    out.position = {0, 0, 0, 1};
    auto reg = [&](std::uint8_t type, unsigned number) -> const Float4&
    {
        switch (type)
        {
        case REG_TEMP:
            return temps[number];
        case REG_INPUT:
            return inputs[number];
        default:
            return constants[number];
        }
    };
    auto read = [&](const ShaderOperand& o, unsigned offset = 0)
    {
        const Float4& r = reg(o.type, o.number + offset);
        Float4 v{r[o.swizzle[0]], r[o.swizzle[1]], r[o.swizzle[2]], r[o.swizzle[3]]};
        if (o.negate)
            for (float& c : v)
                c = -c;
        return v;
    };
    auto dest = [&](const ShaderOperand& o) -> Float4&
    {
        switch (o.type)
        {
        case REG_TEMP:
            return temps[o.number];
        case REG_RASTOUT:
            return out.position;
        case REG_ATTROUT:
            return o.number == 0 ? out.diffuse : out.specular;
        default:
            return out.texcoord[o.number];
        }
    };
    for (const ShaderInstruction& ins : m_Code)
    {
        Float4 r{};
        const Float4 a = read(ins.src[0]);
        switch (ins.opcode)
        {
        case OP_MOV:
            r = a;
            break;
        case OP_ADD:
        case OP_SUB:
        case OP_MUL:
        {
            const Float4 b = read(ins.src[1]);
            for (int c = 0; c < 4; ++c)
                r[c] = ins.opcode == OP_ADD   ? a[c] + b[c]
                       : ins.opcode == OP_SUB ? a[c] - b[c]
                                              : Mul(a[c], b[c]);
            break;
        }
        case OP_MAD:
        {
            const Float4 b = read(ins.src[1]);
            const Float4 d = read(ins.src[2]);
            for (int c = 0; c < 4; ++c)
                r[c] = Mul(a[c], b[c]) + d[c];
            break;
        }
        case OP_DP3:
            r.fill(Dot3(a, read(ins.src[1])));
            break;
        case OP_RSQ:
        {
            // A scalar instruction reads the last swizzle slot: w, or the component a replicate
            // swizzle names.
            const float v = std::fabs(a[3]);
            r.fill(v == 0.0f ? INFINITY : 1.0f / std::sqrt(v));
            break;
        }
        case OP_M4x4:
            for (unsigned c = 0; c < 4; ++c)
                r[c] = Dot4(a, read(ins.src[1], c));
            break;
        case OP_M3x2:
            for (unsigned c = 0; c < 2; ++c)
                r[c] = Dot3(a, read(ins.src[1], c));
            break;
        default:
            break;
        }
        Float4& d = dest(ins.dst);
        for (int c = 0; c < 4; ++c)
        {
            if (ins.dst.mask & (1u << c))
                d[c] = r[c];
        }
    }
    for (int c = 0; c < 4; ++c)
    {
        out.diffuse[c] = Saturate(out.diffuse[c]);
        out.specular[c] = Saturate(out.specular[c]);
    }
}

} // namespace platform::d3d9
