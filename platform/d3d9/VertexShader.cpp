/*
 * Decodes a vs.1.1 token stream once and interprets it for one vertex or for four at a time.
 * Create walks the tokens, refuses what the interpreters cannot execute, and records which inputs
 * are read and which texture coordinates are written. The interpreters index registers without
 * checks because Create has validated the numbers. ApplyDefinitions has to be applied to the
 * constants before a run. Run works on scalars, RunLanes on SSE registers that each hold one
 * component of four vertices; both must give equal results, so a change to an instruction belongs
 * in both.
 */
#include "platform/d3d9/VertexShader.h"

#include "platform/d3d9/ShaderTokens.h"

#include <xmmintrin.h>

#include <cmath>
#include <cstring>

namespace platform::d3d9
{
using namespace shader;

namespace
{
// Bounds the position at which an instruction may start, since the stream carries no length. If
// the end token has not been met by then, the program is refused.
constexpr std::size_t kMaxTokens = 1u << 16;

// A count of 0 doubles as the mark of an instruction that cannot be executed, and Create refuses
// the program. A new opcode needs a count here and a case in both Run and RunLanes, whose default
// branches silently yield zeros.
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

// The registers a source reads from its number on: the matrix instructions read four (m4x4) or two
// (m3x2) consecutive registers from their second source, whatever its register file.
unsigned Rows(std::uint32_t op, unsigned index)
{
    if (index != 1)
        return 1;
    return op == OP_M4x4 ? 4u : op == OP_M3x2 ? 2u : 1u;
}

// Checks the whole span an operand covers, not just the register it names: an m4x4 whose matrix
// starts at temporary n needs n + 4 <= kTempRegisters. Output registers fall to the default, so a
// program cannot read back what it wrote there.
bool ValidSource(const ShaderOperand& o, std::uint32_t op, unsigned index)
{
    switch (o.type)
    {
    case REG_TEMP:
        return o.number + Rows(op, index) <= kTempRegisters;
    case REG_INPUT:
        return o.number + Rows(op, index) <= kInputRegisters;
    case REG_CONST:
        return o.number + Rows(op, index) <= kConstRegisters;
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
        // Two colours: dest in both interpreters maps 0 to diffuse and every other number to
        // specular, so a larger number must not get through.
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
    // Two bits per component, lowest first: 0xE4 yields 0, 1, 2, 3 (no change), and 0x00 repeats x
    // in all four places.
    for (int i = 0; i < 4; ++i)
        o.swizzle[i] = std::uint8_t((swizzle >> (2 * i)) & 3);
    o.negate = TokenModifier(t) == kModifierNegate;
    return o;
}

// Zero times anything is zero, even infinity or NaN, where IEEE arithmetic would give NaN.
// Normalising a zero vector relies on it: its dot product is 0, rsq gives infinity, and 0 times
// infinity must come out as 0.
float Mul(float a, float b)
{
    return (a == 0.0f || b == 0.0f) ? 0.0f : a * b;
}

float Dot3(const Float4& a, const Float4& b)
{
    return Mul(a[0], b[0]) + Mul(a[1], b[1]) + Mul(a[2], b[2]);
}

// Adds the w product last. Float addition depends on order, and Dot4Lanes sums in the same one, so
// regrouping only one of them could change the last bit.
float Dot4(const Float4& a, const Float4& b)
{
    return Dot3(a, b) + Mul(a[3], b[3]);
}

float Saturate(float v)
{
    // NaN becomes 0.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// Four vertices' values of one register: component c of vertex j in lane j of c[c]. Every operation
// below is the scalar one of Run lane by lane, in the same order, so each lane rounds as Run does.
struct Lanes
{
    __m128 c[4];
};

// The four-lane form of Mul: the mask is all ones in lanes where either factor is zero, and
// and-not clears the product there to +0, whatever the multiplication gave.
inline __m128 MulLanes(__m128 a, __m128 b)
{
    const __m128 zero = _mm_setzero_ps();
    const __m128 either = _mm_or_ps(_mm_cmpeq_ps(a, zero), _mm_cmpeq_ps(b, zero));
    return _mm_andnot_ps(either, _mm_mul_ps(a, b));
}

inline __m128 Dot3Lanes(const Lanes& a, const Lanes& b)
{
    return _mm_add_ps(_mm_add_ps(MulLanes(a.c[0], b.c[0]), MulLanes(a.c[1], b.c[1])),
                      MulLanes(a.c[2], b.c[2]));
}

inline __m128 Dot4Lanes(const Lanes& a, const Lanes& b)
{
    return _mm_add_ps(Dot3Lanes(a, b), MulLanes(a.c[3], b.c[3]));
}

// Picks bit by bit, so the mask must be all ones or all zeros in each lane, as the SSE comparisons
// produce.
inline __m128 Select(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

inline __m128 SaturateLanes(__m128 v)
{
    const __m128 one = _mm_set1_ps(1.0f);
    // A NaN lane fails the greater-than test and is masked to 0, which matches Saturate.
    return _mm_and_ps(_mm_cmpgt_ps(v, _mm_setzero_ps()), Select(_mm_cmplt_ps(v, one), v, one));
}

// Four vertices' registers (rows[j] of vertex j) into lanes, and back.
inline void ToLanes(const Float4* const* rows, unsigned reg, Lanes& out)
{
    // Each load takes one vertex's x, y, z, w; the transpose regroups them so that c[0] holds the
    // four x values, c[1] the four y values, and so on.
    __m128 r0 = _mm_loadu_ps(rows[0][reg].data()), r1 = _mm_loadu_ps(rows[1][reg].data());
    __m128 r2 = _mm_loadu_ps(rows[2][reg].data()), r3 = _mm_loadu_ps(rows[3][reg].data());
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    out.c[0] = r0;
    out.c[1] = r1;
    out.c[2] = r2;
    out.c[3] = r3;
}

// The transpose is its own inverse, so the same step turns components back into one row per
// vertex.
inline void FromLanes(const Lanes& in, Float4 (&out)[VertexShader::kLanes])
{
    __m128 r0 = in.c[0], r1 = in.c[1], r2 = in.c[2], r3 = in.c[3];
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _mm_storeu_ps(out[0].data(), r0);
    _mm_storeu_ps(out[1].data(), r1);
    _mm_storeu_ps(out[2].data(), r2);
    _mm_storeu_ps(out[3].data(), r3);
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
        // Tested before the opcode is decoded, because the end token has no operand count and
        // would otherwise be refused as an unknown instruction.
        if (op == kEndToken)
        {
            ok = true;
            break;
        }
        // Bit 31 marks a parameter token. Finding one where an instruction should start means the
        // walk and the stream disagree on lengths, so the program is refused.
        if (op & 0x80000000u)
            break;
        const std::uint32_t code = op & 0xFFFF;
        if (code == OP_NOP)
        {
            ++i;
            continue;
        }
        // A declaration takes three tokens: opcode, usage, register. The usage is in the low five
        // bits and its index in bits 16 to 19, so 0x80010005 means usage 5 (TEXCOORD) with index
        // 1.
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
            // The four values are raw float bits, so they are copied as they stand and bit 31 is
            // not tested: in a float it is the sign. With opcode and register the definition fills
            // six tokens.
            std::memcpy(def.value.data(), tokens + i + 2, 16);
            shader->m_Definitions.push_back(def);
            i += 6;
            continue;
        }
        const unsigned sources = SourceCount(code);
        if (sources == 0)
            break;
        ShaderInstruction ins{code, DecodeDest(tokens[i + 1]), {}};
        // An empty write mask is refused here. Decoding stops at the first bad source because
        // valid is part of the loop condition.
        bool valid = (tokens[i + 1] & 0x80000000u) && ValidDest(ins.dst) && ins.dst.mask != 0;
        for (unsigned s = 0; valid && s < sources; ++s)
        {
            const DWORD t = tokens[i + 2 + s];
            ins.src[s] = DecodeSource(t);
            valid = (t & 0x80000000u) && ValidSource(ins.src[s], code, s);
        }
        if (!valid)
            break;
        // Without this the zeros left in the result's z and w would overwrite those components of
        // the destination.
        if (code == OP_M3x2)
            ins.dst.mask &= 3; // the instruction produces x and y only
        for (unsigned s = 0; s < sources; ++s)
        {
            // Marks every register a matrix operand covers: an m4x4 with its matrix at input 2
            // sets bits 2 to 5. FetchInputs and RunLanes fill only marked registers, so a missing
            // bit would let the program read uninitialised values.
            if (ins.src[s].type == REG_INPUT)
                for (unsigned r = 0; r < Rows(code, s); ++r)
                    shader->m_InputsRead |= 1u << (ins.src[s].number + r);
        }
        // RunLanes uses this mask to skip converting coordinates the program never writes.
        if (ins.dst.type == REG_TEXCRDOUT)
            shader->m_TexCoordsWritten |= 1u << ins.dst.number;
        shader->m_Code.push_back(ins);
        i += 2 + sources;
    }
    if (!ok)
    {
        // Every break above arrives here with ok still false, so a refused program yields null and
        // the partly built object is given up.
        shader->Release();
        return nullptr;
    }
    // i stands on the end token, so i + 1 tokens are kept, the version and the end token included.
    shader->m_Tokens.assign(tokens, tokens + i + 1);
    return shader;
}

void VertexShader::ApplyDefinitions(Float4* constants) const
{
    // Writes into the caller's array, so pass a private copy as Prepare does. If a register is
    // defined twice, the later definition wins.
    for (const ShaderDefinition& d : m_Definitions)
        constants[d.reg] = d.value;
}

// The scalar interpreter for one vertex. The constants must already include the program's
// definitions, and inputs must hold each register marked in m_InputsRead. Temporaries and outputs
// start at zero, except position, whose w starts at 1, so a program that writes only part of a
// register leaves defined values in the rest.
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
    // Returns a swizzled and possibly negated copy, so the register itself is unchanged; offset
    // selects the later rows of a matrix operand.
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
        // ValidDest lets only four register types through, so what is left here is a texture
        // coordinate output.
        default:
            return out.texcoord[o.number];
        }
    };
    for (const ShaderInstruction& ins : m_Code)
    {
        // The result is gathered in r and written only after all sources are read, so an
        // instruction may overwrite its own operands, such as an m4x4 whose destination is also
        // its vector or part of its matrix.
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
            // Zero gives infinity by an explicit choice, and the sign of the input is ignored: -4
            // gives 1 / 2 = 0.5 in all four components.
            r.fill(v == 0.0f ? INFINITY : 1.0f / std::sqrt(v));
            break;
        }
        case OP_M4x4:
            // Each row of the matrix operand yields one component of the result: row c dotted with
            // the vector gives component c.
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
            // Components outside the mask keep what earlier instructions wrote.
            if (ins.dst.mask & (1u << c))
                d[c] = r[c];
        }
    }
    for (int c = 0; c < 4; ++c)
    {
        // Clamped once at the end, so instructions may build up a colour from intermediate values
        // outside 0..1.
        out.diffuse[c] = Saturate(out.diffuse[c]);
        out.specular[c] = Saturate(out.specular[c]);
    }
}

// Runs the program for count vertices at once; count must be from 1 to kLanes, since vertex 0
// fills the spare lanes. Only the first count entries of out are written.
void VertexShader::RunLanes(const Float4 (*inputs)[kInputRegisters], const Float4* constants,
                            VertexShaderOutput* out, int count) const
{
    // Lanes past count repeat the first vertex; their results are dropped.
    const Float4* rows[kLanes];
    for (int j = 0; j < kLanes; ++j)
        rows[j] = inputs[j < count ? j : 0];
    // Only the registers the program reads.
    Lanes in[kInputRegisters];
    // The caller leaves unread registers unset, so loading them would touch uninitialised memory
    // as well as waste a transpose.
    for (unsigned r = 0; r < kInputRegisters; ++r)
        if (m_InputsRead & (1u << r))
            ToLanes(rows, r, in[r]);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    Lanes temps[kTempRegisters];
    for (Lanes& t : temps)
        t = Lanes{{zero, zero, zero, zero}};
    Lanes position{{zero, zero, zero, one}}, diffuse{{zero, zero, zero, zero}}, specular = diffuse;
    Lanes texcoord[kTexCoordOutputs];
    for (Lanes& t : texcoord)
        t = diffuse;
    // Negative zero has only the sign bit set: xor with it negates a lane, and and-not with it
    // takes the absolute value, as rsq does below.
    const __m128 sign = _mm_set1_ps(-0.0f);
    auto read = [&](const ShaderOperand& o, unsigned offset = 0)
    {
        Lanes v;
        if (o.type == REG_CONST)
        {
            // A constant is the same for all four vertices, so each selected component is
            // broadcast to every lane instead of being transposed.
            const Float4& r = constants[o.number + offset];
            for (int c = 0; c < 4; ++c)
                v.c[c] = _mm_set1_ps(r[o.swizzle[c]]);
        }
        else
        {
            const Lanes& r = o.type == REG_TEMP ? temps[o.number + offset] : in[o.number + offset];
            for (int c = 0; c < 4; ++c)
                v.c[c] = r.c[o.swizzle[c]];
        }
        if (o.negate)
            for (__m128& c : v.c)
                c = _mm_xor_ps(c, sign);
        return v;
    };
    auto dest = [&](const ShaderOperand& o) -> Lanes&
    {
        switch (o.type)
        {
        case REG_TEMP:
            return temps[o.number];
        case REG_RASTOUT:
            return position;
        case REG_ATTROUT:
            return o.number == 0 ? diffuse : specular;
        default:
            return texcoord[o.number];
        }
    };
    for (const ShaderInstruction& ins : m_Code)
    {
        Lanes r{{zero, zero, zero, zero}};
        const Lanes a = read(ins.src[0]);
        switch (ins.opcode)
        {
        case OP_MOV:
            r = a;
            break;
        case OP_ADD:
        {
            const Lanes b = read(ins.src[1]);
            for (int c = 0; c < 4; ++c)
                r.c[c] = _mm_add_ps(a.c[c], b.c[c]);
            break;
        }
        case OP_SUB:
        {
            const Lanes b = read(ins.src[1]);
            for (int c = 0; c < 4; ++c)
                r.c[c] = _mm_sub_ps(a.c[c], b.c[c]);
            break;
        }
        case OP_MUL:
        {
            const Lanes b = read(ins.src[1]);
            for (int c = 0; c < 4; ++c)
                r.c[c] = MulLanes(a.c[c], b.c[c]);
            break;
        }
        case OP_MAD:
        {
            const Lanes b = read(ins.src[1]);
            const Lanes d = read(ins.src[2]);
            for (int c = 0; c < 4; ++c)
                r.c[c] = _mm_add_ps(MulLanes(a.c[c], b.c[c]), d.c[c]);
            break;
        }
        case OP_DP3:
        {
            const __m128 d = Dot3Lanes(a, read(ins.src[1]));
            r = Lanes{{d, d, d, d}};
            break;
        }
        case OP_RSQ:
        {
            const __m128 v = _mm_andnot_ps(sign, a.c[3]);
            // Uses the full square root and division, not the approximate _mm_rsqrt_ps, because
            // the result has to round as the scalar code does. Lanes holding zero take infinity
            // from the mask.
            const __m128 q =
                Select(_mm_cmpeq_ps(v, zero), _mm_set1_ps(INFINITY), _mm_div_ps(one, _mm_sqrt_ps(v)));
            r = Lanes{{q, q, q, q}};
            break;
        }
        case OP_M4x4:
            // Reads the matrix rows one at a time from the live registers, so r must not be stored
            // before the loop ends.
            for (unsigned c = 0; c < 4; ++c)
                r.c[c] = Dot4Lanes(a, read(ins.src[1], c));
            break;
        case OP_M3x2:
            for (unsigned c = 0; c < 2; ++c)
                r.c[c] = Dot3Lanes(a, read(ins.src[1], c));
            break;
        default:
            break;
        }
        Lanes& d = dest(ins.dst);
        for (int c = 0; c < 4; ++c)
        {
            // One mask bit covers a component of all four vertices, since every vertex runs the
            // same instruction.
            if (ins.dst.mask & (1u << c))
                d.c[c] = r.c[c];
        }
    }
    for (int c = 0; c < 4; ++c)
    {
        diffuse.c[c] = SaturateLanes(diffuse.c[c]);
        specular.c[c] = SaturateLanes(specular.c[c]);
    }
    // Converts one output back to rows and stores it through a member pointer. Stopping at count
    // drops the spare lanes, which keeps writes inside a shorter out array.
    auto store = [&](const Lanes& v, Float4 VertexShaderOutput::*field)
    {
        Float4 values[kLanes];
        FromLanes(v, values);
        for (int j = 0; j < count; ++j)
            out[j].*field = values[j];
    };
    store(position, &VertexShaderOutput::position);
    store(diffuse, &VertexShaderOutput::diffuse);
    store(specular, &VertexShaderOutput::specular);
    for (unsigned t = 0; t < kTexCoordOutputs; ++t)
    {
        // Unwritten coordinates are still cleared, because out arrives with unspecified contents
        // and Run also leaves zeros there.
        if (!(m_TexCoordsWritten & (1u << t)))
        {
            for (int j = 0; j < count; ++j)
                out[j].texcoord[t] = Float4{};
            continue;
        }
        Float4 values[kLanes];
        FromLanes(texcoord[t], values);
        for (int j = 0; j < count; ++j)
            out[j].texcoord[t] = values[j];
    }
}

} // namespace platform::d3d9
