/*
 * Turns the vertices of a draw into clip-space or screen-space vertices on demand. A draw goes
 * through NewSetup, filling the setup, Prepare, CheckRange, Begin and then Get, in that order:
 * Prepare matches layout elements to shader registers or fixed slots, CheckRange proves those
 * fetches stay inside their streams, and Begin sizes the cache. Get calls Produce on a miss, which
 * takes the shader path through ProcessLanes or the fixed path through Process. The fetch code
 * does no bounds checks of its own and depends on the earlier steps.
 */
#include "platform/d3d9/VertexProcessor.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace platform::d3d9
{
namespace
{
// Fixed-function slots.
constexpr int kSlotPosition = 0;
// Slots share Fetch::target with shader register numbers; m_Setup.shader decides which meaning
// applies.
constexpr int kSlotDiffuse = 1;
constexpr int kSlotTex0 = 2;
constexpr int kSlotTex1 = 3;
} // namespace

VertexProcessorSetup& VertexProcessor::NewSetup()
{
    // Clearing keeps the vector's capacity, while stale stream pointers are dropped. The matrix
    // becomes all zeros, not identity, so a fixed-function draw with untransformed vertices must
    // supply one.
    VertexProcessorSetup& s = m_Setup;
    s.elements.clear();
    for (StreamView& view : s.streams)
        view = StreamView{};
    s.shader = nullptr;
    s.constants = nullptr;
    s.worldViewProjection = D3DMATRIX{};
    s.texCoordSet[0] = s.texCoordSet[1] = -1;
    return s;
}

bool VertexProcessor::Prepare(std::string& error)
{
    const VertexProcessorSetup& setup = m_Setup;
    m_Fetches.clear();
    m_PreTransformed = false;
    if (setup.shader)
    {
        for (const ShaderInput& in : setup.shader->Inputs())
        {
            const InputElement* e = FindElement(setup.elements, in.usage, in.usageIndex);
            // A program that declares a position also accepts a layout whose position is marked as
            // already transformed; the program still runs on it.
            if (!e && in.usage == D3DDECLUSAGE_POSITION)
                e = FindElement(setup.elements, D3DDECLUSAGE_POSITIONT, in.usageIndex);
            // An input the layout lacks gets no fetch and is no error; FetchInputs supplies its
            // default.
            if (e)
                m_Fetches.push_back({*e, int(in.reg)});
        }
        // The copy must come first, so that the program's own definitions override the caller's
        // values without touching the caller's array. The source must hold kConstRegisters
        // registers.
        std::memcpy(m_Constants, setup.constants, sizeof(m_Constants));
        setup.shader->ApplyDefinitions(m_Constants);
        return true;
    }
    // A transformed position takes precedence when the layout has both kinds.
    const InputElement* position = FindElement(setup.elements, D3DDECLUSAGE_POSITIONT, 0);
    if (position)
        m_PreTransformed = true;
    else
        position = FindElement(setup.elements, D3DDECLUSAGE_POSITION, 0);
    if (!position)
    {
        error = "the vertex layout has no position";
        return false;
    }
    m_Fetches.push_back({*position, kSlotPosition});
    if (const InputElement* diffuse = FindElement(setup.elements, D3DDECLUSAGE_COLOR, 0))
        m_Fetches.push_back({*diffuse, kSlotDiffuse});
    for (int s = 0; s < 2; ++s)
    {
        if (setup.texCoordSet[s] < 0)
            continue;
        if (const InputElement* tc =
                FindElement(setup.elements, D3DDECLUSAGE_TEXCOORD, std::uint8_t(setup.texCoordSet[s])))
            m_Fetches.push_back({*tc, s == 0 ? kSlotTex0 : kSlotTex1});
    }
    return true;
}

bool VertexProcessor::CheckRange(std::int64_t first, std::int64_t last, std::string& error) const
{
    if (first < 0)
    {
        error = "vertex " + std::to_string(first) + " lies before the start of its stream";
        return false;
    }
    for (const Fetch& f : m_Fetches)
    {
        const StreamView& s = m_Setup.streams[f.element.stream];
        // The end grows with the index, so checking the last vertex covers the whole range. With
        // stride 24, offset 12 and two floats, vertex 2 ends at 48 + 12 + 8 = 68 bytes; 64-bit
        // arithmetic avoids a 32-bit wrap.
        const std::uint64_t end =
            std::uint64_t(last) * s.stride + f.element.offset + DeclTypeSize(f.element.type);
        // Only attributes in m_Fetches are tested, so an unused attribute may refer to a stream
        // with no data.
        if (!s.data || end > s.size)
        {
            error = "vertex " + std::to_string(last) + " reads beyond the " + std::to_string(s.size) +
                    " bytes of stream " + std::to_string(f.element.stream);
            return false;
        }
    }
    return true;
}

void VertexProcessor::Begin(std::int64_t first, std::int64_t last)
{
    m_First = first;
    const std::size_t n = std::size_t(last - first + 1);
    // Old contents may remain in the cache; the zeroed m_Done flags are what mark them stale. This
    // can also move the storage, so references from Get do not outlive the draw.
    m_Cache.resize(n);
    m_Done.assign(n, 0);
}

void VertexProcessor::Produce(std::size_t i)
{
    if (m_Setup.shader)
    {
        // A program runs for the four vertices of i's group at once.
        constexpr std::size_t lanes = VertexShader::kLanes;
        // Rounds down to a group of lanes, cut short at the end of the range: with groups of 4 and
        // 10 vertices, i = 9 gives first 8 and count 2.
        const std::size_t first = i - i % lanes;
        const std::size_t count = std::min(lanes, m_Cache.size() - first);
        ProcessLanes(m_First + std::int64_t(first), int(count), &m_Cache[first]);
        std::fill_n(m_Done.begin() + std::ptrdiff_t(first), count, std::uint8_t(1));
    }
    else
    {
        Process(m_First + std::int64_t(i), m_Cache[i].v);
        m_Done[i] = 1;
    }
}

void VertexProcessor::FetchInputs(std::int64_t index, Float4* inputs) const
{
    // Registers the layout does not fill read as (0, 0, 0, 1); only those the program reads are set.
    const std::uint32_t read = m_Setup.shader->InputsRead();
    for (unsigned r = 0; r < kInputRegisters; ++r)
        if (read & (1u << r))
            inputs[r] = {0, 0, 0, 1};
    for (const Fetch& f : m_Fetches)
    {
        const StreamView& s = m_Setup.streams[f.element.stream];
        FetchElement(f.element.type, s.data + std::size_t(index) * s.stride + f.element.offset,
                     inputs[f.target].data());
    }
}

// Colours are scaled from 0..1 to 0..255, the range the fixed path also produces. The specular
// output is not passed on.
void VertexProcessor::FromShader(const VertexShaderOutput& o, ClipVertex& out) const
{
    out.x = o.position[0];
    out.y = o.position[1];
    out.z = o.position[2];
    out.w = o.position[3];
    for (int k = 0; k < 4; ++k)
        out.a[kAttrDiffuse + k] = o.diffuse[k] * 255.0f;
    for (int s = 0; s < 2; ++s)
    {
        // A stage without a texture still gets coordinates, from the output with its own number.
        const int set = m_Setup.texCoordSet[s] < 0 ? s : m_Setup.texCoordSet[s];
        out.a[kAttrTex0 + 2 * s] = o.texcoord[set][0];
        out.a[kAttrTex0 + 2 * s + 1] = o.texcoord[set][1];
    }
}

void VertexProcessor::ProcessLanes(std::int64_t first, int count, ProcessedVertex* out) const
{
    Float4 inputs[VertexShader::kLanes][kInputRegisters];
    for (int j = 0; j < count; ++j)
        FetchInputs(first + j, inputs[j]);
    VertexShaderOutput o[VertexShader::kLanes];
    m_Setup.shader->RunLanes(inputs, m_Constants, o, count);
    for (int j = 0; j < count; ++j)
        FromShader(o[j], out[j].v);
}

// The fixed-function path (programs run in ProcessLanes).
void VertexProcessor::Process(std::int64_t index, ClipVertex& out) const
{
    // What the layout does not give: opaque white (1 a channel, out in 0..255) and coordinates 0.
    static_assert(kAttrTex1 == kAttrTex0 + 2 && kAttrCount == kAttrTex0 + 4,
                  "the coordinates end the attributes");
    float pos[4] = {0, 0, 0, 1};
    // Each store writes four floats: the four colour channels, then both coordinate pairs, which
    // the assertion above keeps adjacent.
    _mm_storeu_ps(out.a + kAttrDiffuse, _mm_set1_ps(255.0f));
    _mm_storeu_ps(out.a + kAttrTex0, _mm_setzero_ps());
    for (const Fetch& f : m_Fetches)
    {
        const StreamView& s = m_Setup.streams[f.element.stream];
        const std::uint8_t* p = s.data + std::size_t(index) * s.stride + f.element.offset;
        if (f.target == kSlotPosition)
        {
            FetchElement(f.element.type, p, pos);
        }
        else if (f.target == kSlotDiffuse)
        {
            __m128 c;
            if (f.element.type == D3DDECLTYPE_D3DCOLOR)
            {
                // B, G, R, A bytes to R, G, B, A channels, each divided by 255 as FetchElement does.
                std::int32_t bytes;
                std::memcpy(&bytes, p, 4);
                const __m128i zero = _mm_setzero_si128();
                // Widens the four bytes to four 32-bit integers by interleaving zeros, giving
                // blue, green, red, alpha in lanes 0 to 3. The shuffle then swaps lanes 0 and 2,
                // so the bytes 00 80 FF FF become 255, 128, 0, 255.
                const __m128i lanes =
                    _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero);
                c = _mm_div_ps(_mm_cvtepi32_ps(_mm_shuffle_epi32(lanes, _MM_SHUFFLE(3, 0, 1, 2))),
                               _mm_set1_ps(255.0f));
            }
            else
            {
                float v[4];
                FetchElement(f.element.type, p, v);
                c = _mm_loadu_ps(v);
            }
            _mm_storeu_ps(out.a + kAttrDiffuse, _mm_mul_ps(c, _mm_set1_ps(255.0f)));
        }
        else
        {
            float v[4];
            FetchElement(f.element.type, p, v);
            // Each stage owns two floats, so kSlotTex1 lands two after kSlotTex0; components past
            // the second are dropped.
            float* to = out.a + kAttrTex0 + 2 * (f.target - kSlotTex0);
            to[0] = v[0];
            to[1] = v[1];
        }
    }
    if (m_PreTransformed)
    {
        // The values pass through untouched; here w holds 1/w and must not be treated as a
        // clip-space w.
        out.x = pos[0];
        out.y = pos[1];
        out.z = pos[2];
        out.w = pos[3];
    }
    else
    {
        const float in[4] = {pos[0], pos[1], pos[2], 1.0f};
        float r[4];
        const D3DMATRIX& m = m_Setup.worldViewProjection;
        // Row vector times matrix: component c uses column c, and the fixed 1 in in[3] adds the
        // translation row.
        for (int c = 0; c < 4; ++c)
            r[c] = in[0] * m.m[0][c] + in[1] * m.m[1][c] + in[2] * m.m[2][c] + in[3] * m.m[3][c];
        out.x = r[0];
        out.y = r[1];
        out.z = r[2];
        out.w = r[3];
    }
}

} // namespace platform::d3d9
