/*
 * Translates vertex shader 1.1 assembly text into a buffer of 32-bit tokens. D3DXAssembleShader
 * cuts the source into lines and passes each to AssembleLine, which appends tokens to one shared
 * vector: first the version, then declarations, constants and instructions in source order. The
 * small parsers below it report bad input by throwing Failure, which the entry point catches and
 * turns into a numbered error text. The end token is added and the shader buffer created only when
 * all lines have been accepted.
 */
#include "platform/d3dx9/ShaderAssembler.h"

#include "platform/d3d9/ShaderTokens.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform::d3dx9
{
using namespace platform::d3d9;
using namespace platform::d3d9::shader;

namespace
{
// Thrown by the parsers without a position; D3DXAssembleShader adds the line number, so it must
// not escape that function.
struct Failure
{
    std::string message;
};

// sources counts the inputs only, so an instruction takes sources + 1 operands, the destination
// being first.
struct OpcodeInfo
{
    const char* name;
    std::uint32_t opcode;
    unsigned sources;
};

const OpcodeInfo kOpcodes[] = {
    {"mov", OP_MOV, 1}, {"add", OP_ADD, 2}, {"sub", OP_SUB, 2},   {"mul", OP_MUL, 2},   {"mad", OP_MAD, 3},
    {"dp3", OP_DP3, 2}, {"rsq", OP_RSQ, 1}, {"m4x4", OP_M4x4, 2}, {"m3x2", OP_M3x2, 2},
};

// The position in this array is the usage code written to the declaration token, so the order must
// not change.
const char* const kUsages[] = {"position", "blendweight", "blendindices", "normal",     "psize",
                               "texcoord", "tangent",     "binormal",     "tessfactor", "positiont",
                               "color",    "fog",         "depth",        "sample"};

std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// Accepts one to four decimal digits, so the value cannot exceed 9999 or overflow. Callers apply
// their own upper limit. After a failure out may be untouched or partly filled and must not be
// used.
bool ParseNumber(const std::string& text, unsigned& out)
{
    if (text.empty() || text.size() > 4)
        return false;
    out = 0;
    for (char c : text)
    {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        out = out * 10 + unsigned(c - '0');
    }
    return true;
}

// Both the xyzw and rgba spellings map to 0..3; callers must check for -1 before shifting by the
// result.
int ComponentIndex(char c)
{
    switch (c)
    {
    case 'x':
    case 'r':
        return 0;
    case 'y':
    case 'g':
        return 1;
    case 'z':
    case 'b':
        return 2;
    case 'w':
    case 'a':
        return 3;
    default:
        return -1;
    }
}

struct Register
{
    std::uint32_t type;
    std::uint32_t number;
};

// Expects a lower-case name without mask or swizzle. Input and constant registers are accepted
// only as sources, whereas temporaries and the output registers pass in either role.
Register ParseRegisterName(const std::string& name, bool destination)
{
    // limit is exclusive: with 12, r11 is accepted and r12 rejected. A bare prefix such as "r"
    // fails too, because it leaves no digits.
    auto numbered = [&](std::size_t prefix, std::uint32_t type, unsigned limit)
    {
        unsigned n;
        if (!ParseNumber(name.substr(prefix), n) || n >= limit)
            throw Failure{"bad register \"" + name + "\""};
        return Register{type, n};
    };
    if (name == "opos")
        return {REG_RASTOUT, 0};
    if (name.rfind("od", 0) == 0)
        return numbered(2, REG_ATTROUT, 2);
    if (name.rfind("ot", 0) == 0)
        return numbered(2, REG_TEXCRDOUT, 8);
    if (name.rfind("r", 0) == 0)
        return numbered(1, REG_TEMP, 12);
    if (!destination && name.rfind("v", 0) == 0)
        return numbered(1, REG_INPUT, 16);
    if (!destination && name.rfind("c", 0) == 0)
        return numbered(1, REG_CONST, 256);
    throw Failure{std::string(destination ? "bad destination register \"" : "bad source register \"") + name +
                  "\""};
}

// Bit i of the mask enables component i, so ".xz" gives 1 | 4 = 5; without a dot all four are
// written.
std::uint32_t ParseDestination(const std::string& operand)
{
    const std::string text = Lower(Trim(operand));
    const std::size_t dot = text.find('.');
    const Register r = ParseRegisterName(text.substr(0, dot), true);
    std::uint32_t mask = 0xF;
    if (dot != std::string::npos)
    {
        const std::string m = text.substr(dot + 1);
        if (m.empty() || m.size() > 4)
            throw Failure{"bad write mask \"" + m + "\""};
        mask = 0;
        int last = -1;
        for (char c : m)
        {
            const int i = ComponentIndex(c);
            // Requiring strictly rising components rejects repeats and wrong order such as ".zx".
            // An unknown letter yields -1, which is never above last, so it is also stopped before
            // the shift.
            if (i <= last)
                throw Failure{"bad write mask \"" + m + "\""};
            mask |= 1u << i;
            last = i;
        }
    }
    return DestToken(r.type, r.number, mask);
}

// Packs two bits per component, the first lowest. For ".zy" the components become z, y, y, y, that
// is 2 + 4 + 16 + 64 = 0x56. A leading minus sets the negate modifier and may be followed by
// spaces.
std::uint32_t ParseSource(const std::string& operand)
{
    std::string text = Lower(Trim(operand));
    std::uint32_t modifier = 0;
    if (!text.empty() && text[0] == '-')
    {
        modifier = kModifierNegate;
        text = Trim(text.substr(1));
    }
    const std::size_t dot = text.find('.');
    const Register r = ParseRegisterName(text.substr(0, dot), false);
    std::uint32_t swizzle = kSwizzleIdentity;
    if (dot != std::string::npos)
    {
        const std::string s = text.substr(dot + 1);
        if (s.empty() || s.size() > 4)
            throw Failure{"bad swizzle \"" + s + "\""};
        swizzle = 0;
        int component = 0;
        for (int k = 0; k < 4; ++k)
        {
            // A short swizzle repeats its last component.
            if (k < int(s.size()))
                component = ComponentIndex(s[std::size_t(k)]);
            if (component < 0)
                throw Failure{"bad swizzle \"" + s + "\""};
            swizzle |= std::uint32_t(component) << (2 * k);
        }
    }
    return SourceToken(r.type, r.number, swizzle, modifier);
}

// One trailing f is dropped, as in "1.0f", because strtof would stop at it and the full-length
// check below would then reject the number.
float ParseFloat(const std::string& operand)
{
    std::string text = Trim(operand);
    if (!text.empty() && (text.back() == 'f' || text.back() == 'F'))
        text.pop_back();
    if (text.empty())
        throw Failure{"missing number"};
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        throw Failure{"bad number \"" + operand + "\""};
    return v;
}

// Blank text means no operands, which the version line needs. Otherwise each comma separates two
// operands, so a doubled or trailing comma leaves an empty one and fails.
std::vector<std::string> SplitOperands(const std::string& rest)
{
    std::vector<std::string> out;
    if (Trim(rest).empty())
        return out;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t comma = rest.find(',', start);
        out.push_back(
            Trim(rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    for (const std::string& o : out)
    {
        if (o.empty())
            throw Failure{"empty operand"};
    }
    return out;
}

// Handles one line: strips the comment, splits the first word from the operands, then tries
// version, declaration, constant and finally the opcode table. A failure may leave part of an
// instruction in tokens, so the caller must discard them.
void AssembleLine(const std::string& rawLine, bool& versionSeen, std::vector<std::uint32_t>& tokens)
{
    std::string line = rawLine;
    // npos is the largest value, so min picks whichever comment marker comes first, or npos when
    // there is neither.
    const std::size_t comment = std::min(line.find("//"), line.find(';'));
    if (comment != std::string::npos)
        line.resize(comment);
    line = Trim(line);
    if (line.empty())
        return;
    std::size_t split = 0;
    while (split < line.size() && !std::isspace(static_cast<unsigned char>(line[split])))
        ++split;
    const std::string op = Lower(line.substr(0, split));
    const std::vector<std::string> operands = SplitOperands(line.substr(split));
    // Comments and blank lines may precede the version, but nothing else may. Once it has been
    // seen, a second version line falls through to the unknown instruction error.
    if (!versionSeen)
    {
        if ((op != "vs.1.1" && op != "vs_1_1") || !operands.empty())
            throw Failure{"the program must begin with vs.1.1"};
        versionSeen = true;
        tokens.push_back(kVersion11);
        return;
    }
    if (op.rfind("dcl_", 0) == 0)
    {
        std::string usage = op.substr(4);
        unsigned index = 0;
        // Splits trailing digits off the usage: "texcoord3" becomes "texcoord" with index 3, while
        // plain "texcoord" keeps index 0.
        std::size_t digits = usage.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(usage[digits - 1])))
            --digits;
        if (digits < usage.size() && !ParseNumber(usage.substr(digits), index))
            throw Failure{"bad declaration \"" + op + "\""};
        usage.resize(digits);
        int code = -1;
        for (int u = 0; u < int(sizeof(kUsages) / sizeof(kUsages[0])); ++u)
            if (usage == kUsages[u])
                code = u;
        if (code < 0 || index > 15 || operands.size() != 1)
            throw Failure{"bad declaration \"" + line + "\""};
        const std::string reg = Lower(operands[0]);
        unsigned n;
        const std::size_t dot = reg.find('.');
        // A dotted register is refused even when its number is valid, since the token below always
        // declares all four components.
        if (reg.empty() || reg[0] != 'v' ||
            !ParseNumber(reg.substr(1, dot == std::string::npos ? dot : dot - 1), n) || n >= 16 ||
            dot != std::string::npos)
            throw Failure{"a declaration needs an input register v0 to v15"};
        tokens.push_back(OP_DCL);
        tokens.push_back(DclUsageToken(std::uint32_t(code), index));
        tokens.push_back(DestToken(REG_INPUT, n, 0xF));
        return;
    }
    if (op == "def")
    {
        if (operands.size() != 5)
            throw Failure{"def needs a constant register and four numbers"};
        const std::string reg = Lower(operands[0]);
        unsigned n;
        if (reg.empty() || reg[0] != 'c' || !ParseNumber(reg.substr(1), n) || n >= 256)
            throw Failure{"def needs a constant register c0 to c255"};
        tokens.push_back(OP_DEF);
        tokens.push_back(DestToken(REG_CONST, n, 0xF));
        for (int k = 1; k <= 4; ++k)
        {
            const float v = ParseFloat(operands[std::size_t(k)]);
            std::uint32_t bits;
            // The float's bit pattern is stored unchanged, not converted to an integer: 1.0
            // becomes 0x3F800000.
            std::memcpy(&bits, &v, 4);
            tokens.push_back(bits);
        }
        return;
    }
    for (const OpcodeInfo& info : kOpcodes)
    {
        if (op != info.name)
            continue;
        // Checked before any operand is read, so the indexing below stays in range; mad, with
        // three sources, needs four.
        if (operands.size() != info.sources + 1)
            throw Failure{op + " needs " + std::to_string(info.sources + 1) + " operands"};
        tokens.push_back(info.opcode);
        tokens.push_back(ParseDestination(operands[0]));
        for (unsigned s = 0; s < info.sources; ++s)
            tokens.push_back(ParseSource(operands[s + 1]));
        return;
    }
    throw Failure{"unknown instruction \"" + op + "\""};
}

// Copies the bytes, so the source may go away afterwards. The buffer's destructor is private, so
// it is let go through its reference count, not with delete.
ID3DXBuffer* MakeBuffer(const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    return new ID3DXBuffer(std::vector<std::uint8_t>(p, p + size));
}
} // namespace

// shader is required and errors is optional; the three unnamed parameters are ignored. Both
// outputs are cleared before anything can fail, so after an error *shader is null and *errors
// holds text only if assembly itself failed.
HRESULT D3DXAssembleShader(const char* source, UINT length, const void*, void*, DWORD, ID3DXBuffer** shader,
                           ID3DXBuffer** errors)
{
    if (shader)
        *shader = nullptr;
    if (errors)
        *errors = nullptr;
    if (!source || !shader)
        return D3DERR_INVALIDCALL;
    // Exactly length bytes are taken, so the source needs no terminator.
    const std::string text(source, length);
    std::vector<std::uint32_t> tokens;
    bool versionSeen = false;
    int lineNumber = 0;
    try
    {
        std::size_t start = 0;
        while (start <= text.size())
        {
            ++lineNumber;
            const std::size_t end = text.find('\n', start);
            AssembleLine(text.substr(start, end == std::string::npos ? std::string::npos : end - start),
                         versionSeen, tokens);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        if (!versionSeen)
            throw Failure{"the program is empty"};
    }
    catch (const Failure& f)
    {
        if (errors)
        {
            // Gives text such as "(3): error: empty operand". The extra byte below includes the
            // terminating zero, so the buffer can be read as a C string.
            const std::string message = "(" + std::to_string(lineNumber) + "): error: " + f.message;
            *errors = MakeBuffer(message.c_str(), message.size() + 1);
        }
        return D3DERR_INVALIDCALL;
    }
    tokens.push_back(kEndToken);
    *shader = MakeBuffer(tokens.data(), tokens.size() * sizeof(std::uint32_t));
    return D3D_OK;
}

} // namespace platform::d3dx9
