#pragma once
// The vs.1.1 token stream the device's CreateVertexShader takes, in Direct3D 9's binary layout:
// a version token, instructions (an opcode token followed by its register tokens) and an end token.

#include <cstdint>

namespace platform::d3d9::shader
{

constexpr std::uint32_t kVersion11 = 0xFFFE0101;
constexpr std::uint32_t kEndToken = 0x0000FFFF;

enum Opcode : std::uint32_t
{
    OP_NOP = 0,
    OP_MOV = 1,
    OP_ADD = 2,
    OP_SUB = 3,
    OP_MAD = 4,
    OP_MUL = 5,
    OP_RSQ = 7,
    OP_DP3 = 8,
    OP_M4x4 = 20,
    OP_M3x2 = 24,
    OP_DCL = 31,
    OP_DEF = 81,
};

enum RegisterType : std::uint32_t
{
    REG_TEMP = 0,
    REG_INPUT = 1,
    REG_CONST = 2,
    REG_ADDR = 3,
    REG_RASTOUT = 4,  // 0 oPos, 1 oFog, 2 oPts
    REG_ATTROUT = 5,  // oD0, oD1
    REG_TEXCRDOUT = 6 // oT0 to oT7
};

constexpr std::uint32_t kSwizzleIdentity = 0xE4; // x, y, z, w: two bits per component
constexpr std::uint32_t kModifierNegate = 1;

constexpr std::uint32_t RegisterToken(std::uint32_t type, std::uint32_t number)
{
    return 0x80000000u | ((type & 7u) << 28) | (((type >> 3) & 3u) << 11) | (number & 0x7FFu);
}
constexpr std::uint32_t DestToken(std::uint32_t type, std::uint32_t number, std::uint32_t mask)
{
    return RegisterToken(type, number) | ((mask & 0xFu) << 16);
}
constexpr std::uint32_t SourceToken(std::uint32_t type, std::uint32_t number, std::uint32_t swizzle,
                                    std::uint32_t modifier)
{
    return RegisterToken(type, number) | ((swizzle & 0xFFu) << 16) | ((modifier & 0xFu) << 24);
}
constexpr std::uint32_t DclUsageToken(std::uint32_t usage, std::uint32_t index)
{
    return 0x80000000u | (usage & 0x1Fu) | ((index & 0xFu) << 16);
}

constexpr std::uint32_t TokenRegisterType(std::uint32_t t)
{
    return ((t >> 28) & 7u) | (((t >> 11) & 3u) << 3);
}
constexpr std::uint32_t TokenRegisterNumber(std::uint32_t t)
{
    return t & 0x7FFu;
}
constexpr std::uint32_t TokenWriteMask(std::uint32_t t)
{
    return (t >> 16) & 0xFu;
}
constexpr std::uint32_t TokenSwizzle(std::uint32_t t)
{
    return (t >> 16) & 0xFFu;
}
constexpr std::uint32_t TokenModifier(std::uint32_t t)
{
    return (t >> 24) & 0xFu;
}

} // namespace platform::d3d9::shader
