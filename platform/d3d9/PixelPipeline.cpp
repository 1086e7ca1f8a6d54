#include "platform/d3d9/PixelPipeline.h"

#include "platform/d3d9/ColorMath.h"
#include "platform/d3d9/DepthTest.h"
#include "platform/d3d9/OnePassTriangle.h"
#include "platform/d3d9/PerspectiveChunk.h"
#include "platform/d3d9/PixelFormat.h"
#include "platform/d3d9/SpanShader.h"
#include "platform/d3d9/Surface.h"

#include <algorithm>
#include <cmath>

namespace platform::d3d9
{
namespace
{
constexpr int kChunk = 128;

bool UsesTexture(DWORD arg)
{
    return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
}

} // namespace

std::uint32_t ToByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return std::uint32_t(v + 0.5f);
}

namespace
{

bool IsConstant(const Plane& p)
{
    return p.dx == 0.0 && p.dy == 0.0;
}

// How a stage's texture maps onto this triangle.
struct StageMapping
{
    bool used = false;
    const TextureView* tex = nullptr;
    SamplerSetup sampler;
    // One texel per pixel onto texel centres: texel (x + du, y + dv) for pixel (x, y).
    bool direct = false;
    int du = 0, dv = 0;
    Plane u, v; // in texels (affine) or texels / w (perspective)
};

double Footprint(const Triangle& tri, const StageMapping& m, bool perspective)
{
    double dudx = m.u.dx, dudy = m.u.dy, dvdx = m.v.dx, dvdy = m.v.dy;
    if (perspective)
    {
        // Derivatives of (U / q) at the triangle's first row centre, q = 1/w.
        const double x = tri.clipX0 > 0 ? tri.clipX0 : 0, y = tri.minY;
        const double q = tri.invW.At(x, y);
        if (!(q != 0.0))
            return 1.0;
        const double U = m.u.At(x, y), V = m.v.At(x, y);
        dudx = (m.u.dx * q - U * tri.invW.dx) / (q * q);
        dudy = (m.u.dy * q - U * tri.invW.dy) / (q * q);
        dvdx = (m.v.dx * q - V * tri.invW.dx) / (q * q);
        dvdy = (m.v.dy * q - V * tri.invW.dy) / (q * q);
    }
    return std::max(std::hypot(dudx, dvdx), std::hypot(dudy, dvdy));
}

bool NearInteger(double v, int& out)
{
    const double r = std::floor(v + 0.5);
    if (std::fabs(v - r) >= 1.0 / 1024.0 || !(std::fabs(r) < 1.0e9))
        return false;
    out = int(r);
    return true;
}

// Whether stage s reads its bound texture.
bool ReadsTexture(const PixelState& st, int s)
{
    return s < st.activeStages && StageReadsTexture(st.stages[s]) && st.textures[s].texels != nullptr;
}

bool SameSampler(const SamplerSetup& a, const SamplerSetup& b)
{
    return a.linear == b.linear && a.addressU == b.addressU && a.addressV == b.addressV;
}

// reads and oneSampler: whether the stage reads its texture and has one sampler for both footprints
// (see DrawShading).
StageMapping MapStage(const Triangle& tri, bool perspective, const PixelState& st, int s, bool reads,
                      bool oneSampler)
{
    StageMapping m;
    m.used = reads;
    if (!m.used)
        return m;
    const TextureView& tex = st.textures[s];
    m.tex = &tex;
    const int attr = s == 0 ? kAttrTex0 : kAttrTex1;
    auto scaled = [](const Plane& p, double k) { return Plane{p.c * k, p.dx * k, p.dy * k}; };
    m.u = scaled(tri.a[attr], tex.width);
    m.v = scaled(tri.a[attr + 1], tex.height);
    // Only where the samplers differ does the triangle's footprint choose between them.
    m.sampler = (!oneSampler && Footprint(tri, m, perspective) > 1.0) ? st.minify[s] : st.magnify[s];
    if (!perspective && m.u.dx == 1.0 && m.u.dy == 0.0 && m.v.dx == 0.0 && m.v.dy == 1.0)
    {
        // u at pixel x is c + x; a texel centre when c - 0.5 is an integer.
        m.direct = NearInteger(m.u.c - 0.5, m.du) && NearInteger(m.v.c - 0.5, m.dv);
    }
    return m;
}

} // namespace

// Whether the positions of an n-pixel span step exactly one texel a pixel along one texel row, every
// pixel on its texel (with linear filtering: both weights 0, so the sample is the texel itself), all
// inside the texture: the texels can then be read in place, starting at (tx, ty). A triangle mapped one
// texel per pixel whose planes came out a hair off one texel a pixel lands here instead of on the
// exact mapping.
bool OneTexelSteps(const SamplerSetup& s, const AffineSteps& steps, const TextureView& tex, int n, int& tx,
                   int& ty)
{
    if (steps.dsu != 65536 || steps.dsv != 0)
        return false;
    if (s.linear)
    {
        // As the linear sampler rounds positions to 1/256 texel.
        const int su = (steps.su + 128) >> 8, sv = (steps.sv + 128) >> 8;
        if ((su & 255) != 0 || (sv & 255) != 0)
            return false;
        tx = su >> 8;
        ty = sv >> 8;
    }
    else
    {
        tx = steps.su >> 16;
        ty = steps.sv >> 16;
    }
    return tx >= 0 && ty >= 0 && ty < tex.height && tx + n <= tex.width;
}

void StepRangeColumns(const Triangle& tri, double& x0, double& x1)
{
    if (tri.rectangle)
    {
        x0 = tri.rectX0;
        x1 = tri.rectX1;
        return;
    }
    std::int64_t lo = tri.edges[0].xa, hi = lo;
    for (const Edge& e : tri.edges)
    {
        lo = std::min(lo, e.xa);
        hi = std::max(hi, e.xa);
    }
    x0 = std::floor(double(lo) / 256.0) - 1.0;
    x1 = std::ceil(double(hi) / 256.0) + 1.0;
}

namespace
{

// Whether a plane's values over the triangle's bounding box all lie well inside the range that
// AffineSpanSteps checks, so that it passes every span of the triangle (a plane's extremes over a box
// lie at its corners).
bool InsideStepRange(const Triangle& tri, const Plane& p)
{
    double x0, x1;
    StepRangeColumns(tri, x0, x1);
    constexpr double kLimit = 8000.0; // texels, well short of the check's 8192
    for (const double x : {x0, x1})
        for (const int y : {tri.minY, tri.maxY})
            if (!(std::fabs(p.At(x, y)) < kLimit))
                return false;
    return true;
}

} // namespace

// The first row after y (y >= 0, not in the bands) that the bands hold.
int NextBandRow(const RowBands& bands, int y)
{
    const int group = bands.height * bands.count;
    const int start = y / group * group + bands.index * bands.height;
    return start <= y ? start + group : start;
}

namespace
{

// Texels of one stage for pixels x .. x + n - 1 of row y; returns a pointer into the texture when
// the texels can be read in place, else fills buf.
const std::uint32_t* SampleChunk(const StageMapping& m, bool perspective, const float* w, int x, int y, int n,
                                 std::uint32_t* buf)
{
    const TextureView& tex = *m.tex;
    if (m.direct)
    {
        const int tx = x + m.du;
        const int ty = AddressTexel(y + m.dv, tex.height, m.sampler.addressV);
        const std::uint32_t* row = tex.texels + std::size_t(ty) * tex.pitch;
        if (tx >= 0 && tx + n <= tex.width)
        {
            if (tex.alphaOr == 0)
                return row + tx;
            for (int i = 0; i < n; ++i)
                buf[i] = row[tx + i] | tex.alphaOr;
            return buf;
        }
        for (int i = 0; i < n; ++i)
            buf[i] = row[AddressTexel(tx + i, tex.width, m.sampler.addressU)] | tex.alphaOr;
        return buf;
    }
    if (!perspective && SampleSpanAffine(tex, m.sampler, m.u.At(x, y), m.u.dx, m.v.At(x, y), m.v.dx, n, buf))
        return buf;
    const float u0 = float(m.u.At(x, y)), v0 = float(m.v.At(x, y)), du = float(m.u.dx), dv = float(m.v.dx);
    if (perspective)
    {
        SampleSpanProjected(tex, m.sampler, u0, du, v0, dv, w, n, buf);
        return buf;
    }
    float u[kChunk], v[kChunk];
    for (int i = 0; i < n; ++i)
    {
        u[i] = u0 + du * float(i);
        v[i] = v0 + dv * float(i);
    }
    SampleSpan(tex, m.sampler, u, v, n, buf);
    return buf;
}

// Moves y (and the walker with it) on to the next row of this thread's bands when y is not one;
// false when the triangle has none left. bandEnd: the end of the band y lies in.
inline bool ToBandRow(const RowBands& bands, int maxY, int& y, int& bandEnd, SpanWalker& walker)
{
    if (y < bandEnd)
        return true;
    if (!bands.Has(y))
    {
        const int next = NextBandRow(bands, y);
        if (next > maxY)
            return false;
        walker.Skip(next - y);
        y = next;
    }
    bandEnd = (y / bands.height + 1) * bands.height;
    return true;
}

// Fetches the pixels of the next row under this row's span [xs, xe) while this row is shaded: a short
// span would otherwise wait on its reads of the target and of the depth surface (depth: its next row,
// or null, read up to depthEnd). A long span's first lines are enough: the processor's own prefetching
// follows the rest.
inline void PrefetchNextRow(const std::uint8_t* next, int xs, int xe, std::size_t bpp,
                            const std::uint32_t* depth, int depthEnd)
{
    constexpr std::size_t kLines = 4, kLine = 64;
    const std::size_t first = std::size_t(xs) * bpp,
                      end = std::min(std::size_t(xe) * bpp, first + kLines * kLine);
    for (std::size_t at = first; at < end; at += kLine)
        __builtin_prefetch(next + at, 1);
    __builtin_prefetch(next + end - 1, 1);
    if (!depth)
        return;
    const int last = std::min(depthEnd, xs + int(kLines * kLine / sizeof(std::uint32_t)));
    for (int at = xs; at < last; at += int(kLine / sizeof(std::uint32_t)))
        __builtin_prefetch(depth + at, 1);
    __builtin_prefetch(depth + last - 1, 1);
}

// Pixels x .. x + n - 1 of row y (whose pixels start at row) through the perspective pass and the blend:
// the same values as the general path's steps. stored: the chunk's depth values when it is tested, else
// null.
inline void PassChunk(const DrawShading& draw, const Triangle& tri, const StageMapping* stages,
                      PerspectiveChunk& chunk, int x, int y, int n, std::uint8_t* row, std::uint32_t* stored)
{
    chunk.q0 = float(tri.invW.At(x, y));
    for (int s = 0; s < kCombinerStages; ++s)
    {
        if (!stages[s].used)
            continue;
        chunk.stage[s].u0 = float(stages[s].u.At(x, y));
        chunk.stage[s].v0 = float(stages[s].v.At(x, y));
    }
    chunk.stored = stored;
    chunk.z0 = tri.z.At(x, y);
    std::uint32_t out[kChunk];
    std::uint8_t mask[kChunk];
    if (ShadePerspectiveChunk(chunk, n, mask, out) == 0)
        return;
    const std::uint8_t* const useMask = stored ? mask : nullptr;
    if (draw.inPlace)
    {
        BlendSpan(draw.state.blend, out, reinterpret_cast<std::uint32_t*>(row) + x, useMask, n);
        return;
    }
    std::uint32_t dst[kChunk];
    std::uint8_t* const at = row + std::size_t(x) * std::size_t(draw.bytesPerPixel);
    ReadRow(draw.format, at, dst, std::size_t(n));
    BlendSpan(draw.state.blend, out, dst, useMask, n);
    WriteRow(draw.format, dst, at, std::size_t(n));
}

// Whether the depth surface (when the test is on) covers every pixel of the triangle, so that the rows
// can take one of the lean loops below.
bool DepthCovers(const DrawShading& draw, const Triangle& tri)
{
    const int spanEnd = tri.rectangle ? tri.rectX1 : tri.clipX1;
    return !draw.depthOn || (spanEnd <= int(draw.depth->Width()) && tri.maxY < int(draw.depth->Height()));
}

// The rows of a triangle whose every chunk is shaded alike, the depth surface covering it (DepthCovers):
// chunk(x, y, n, row, stored) shades pixels x .. x + n - 1 of row y, whose pixels start at row, stored
// being the chunk's depth values when the test is on, else null.
template <class Chunk>
void LeanRows(const DrawShading& draw, const Triangle& tri, const RowBands& bands, const Chunk& chunk)
{
    std::uint8_t* const bits = draw.color.Row(0);
    const std::size_t pitch = draw.color.Pitch(), bpp = std::size_t(draw.bytesPerPixel);
    std::uint32_t* const depthBits = draw.depthOn ? draw.depth->DepthRow(0) : nullptr;
    const std::size_t depthPitch = draw.depthOn ? draw.depth->Width() : 0;
    SpanWalker walker(tri);
    int bandEnd = bands.count == 1 ? tri.maxY + 1 : tri.minY;
    for (int y = tri.minY; y <= tri.maxY; ++y, walker.Next())
    {
        if (!ToBandRow(bands, tri.maxY, y, bandEnd, walker))
            break;
        int xs, xe;
        walker.Span(xs, xe);
        if (xs >= xe)
            continue;
        std::uint8_t* const row = bits + std::size_t(y) * pitch;
        std::uint32_t* const depthRow = depthBits ? depthBits + std::size_t(y) * depthPitch : nullptr;
        if (y < tri.maxY)
            PrefetchNextRow(row + pitch, xs, xe, bpp, depthRow ? depthRow + depthPitch : nullptr, xe);
        for (int x = xs; x < xe; x += kChunk)
            chunk(x, y, std::min(kChunk, xe - x), row, depthRow ? depthRow + x : nullptr);
    }
    if (bands.count == 1)
        draw.color.Touch();
}

// A chunk of one colour: the depth test, then the blend of the colour where it passed.
inline void SolidChunk(const DrawShading& draw, const Triangle& tri, std::uint32_t colour, int x, int y,
                       int n, std::uint8_t* row, std::uint32_t* stored)
{
    const PixelState& st = draw.state;
    std::uint8_t mask[kChunk];
    if (stored && DepthTestPlane(st.zFunc, st.zWrite, tri.z.At(x, y), tri.z.dx, draw.depth->DepthMax(),
                                 stored, mask, n) == 0)
        return;
    const std::uint8_t* const useMask = stored ? mask : nullptr;
    if (draw.inPlace)
    {
        BlendSpanSolid(st.blend, colour, reinterpret_cast<std::uint32_t*>(row) + x, useMask, n);
        return;
    }
    std::uint32_t dst[kChunk];
    std::uint8_t* const at = row + std::size_t(x) * std::size_t(draw.bytesPerPixel);
    ReadRow(draw.format, at, dst, std::size_t(n));
    BlendSpanSolid(st.blend, colour, dst, useMask, n);
    WriteRow(draw.format, dst, at, std::size_t(n));
}
} // namespace

bool IsExactMapping(const Triangle& tri, const PixelState& state)
{
    for (int k = 0; k < 4; ++k)
    {
        if (!IsConstant(tri.a[kAttrDiffuse + k]))
            return false;
    }
    for (int s = 0; s < kCombinerStages; ++s)
    {
        const StageMapping m = MapStage(tri, false, state, s, ReadsTexture(state, s),
                                        SameSampler(state.magnify[s], state.minify[s]));
        if (m.used && !m.direct)
            return false;
    }
    return true;
}

bool StageReadsTexture(const StageSetup& stage)
{
    return UsesTexture(stage.colorArg1) || UsesTexture(stage.colorArg2) ||
           (stage.alphaOp != D3DTOP_DISABLE &&
            (UsesTexture(stage.alphaArg1) || UsesTexture(stage.alphaArg2)));
}

DrawShading::DrawShading(const PixelState& st, Surface& target, Surface* depthSurface)
    : state(st), color(target), depth(depthSurface), format(target.Format()),
      bytesPerPixel(int(BytesPerPixel(format))),
      inPlace((format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8) &&
              !(format == D3DFMT_X8R8G8B8 && st.blend.ReadsDestAlpha())),
      depthOn(st.zEnable && depthSurface != nullptr), reads{}, oneSampler{}, modulatesTexture(false),
      oneStage(st.blend)
{
    for (int s = 0; s < kCombinerStages; ++s)
    {
        reads[s] = ReadsTexture(st, s);
        oneSampler[s] = SameSampler(st.magnify[s], st.minify[s]);
    }
    const StageSetup& stage = st.stages[0];
    modulatesTexture = st.activeStages == 1 && reads[0] && stage.colorOp == D3DTOP_MODULATE &&
                       stage.alphaOp == D3DTOP_MODULATE &&
                       UsesTexture(stage.colorArg1) != UsesTexture(stage.colorArg2) &&
                       UsesTexture(stage.alphaArg1) != UsesTexture(stage.alphaArg2);
    onePassDraw = st.onePass && st.batchSpans && oneStage.Usable() && st.activeStages == 1 && reads[0] &&
                  oneSampler[0] && inPlace && !depthOn;
    if (onePassDraw)
    {
        onePassInput.tex = st.textures[0];
        onePassInput.sampler = st.magnify[0];
        onePassInput.stage = stage;
        onePassOffset = st.magnify[0].linear ? 0.5 : 0.0;
    }
}

void ShadeTriangle(const Triangle& tri, bool perspective, const PixelState& st, Surface& color,
                   Surface* depth, const RowBands& bands)
{
    ShadeTriangle(tri, perspective, DrawShading(st, color, depth), bands);
}

void ShadeTriangle(const Triangle& tri, bool perspective, const DrawShading& draw, const RowBands& bands)
{
    // A triangle none of whose rows are this thread's costs it nothing.
    if (!bands.Has(tri.minY) && NextBandRow(bands, tri.minY) > tri.maxY)
        return;
    if (ShadeOnePassTriangle(tri, perspective, draw, bands))
        return;
    const PixelState& st = draw.state;
    Surface& color = draw.color;
    Surface* const depth = draw.depth;
    const D3DFORMAT format = draw.format;
    const bool inPlace = draw.inPlace, depthOn = draw.depthOn;
    const int bpp = draw.bytesPerPixel;

    StageMapping stages[kCombinerStages];
    bool anyTexture = false;
    for (int s = 0; s < kCombinerStages; ++s)
    {
        stages[s] = MapStage(tri, perspective, st, s, draw.reads[s], draw.oneSampler[s]);
        anyTexture = anyTexture || stages[s].used;
    }
    bool diffuseConstant = !perspective;
    for (int k = 0; k < 4 && diffuseConstant; ++k)
        diffuseConstant = IsConstant(tri.a[kAttrDiffuse + k]);
    std::uint32_t constantDiffuse = 0;
    if (tri.flatDiffuse)
    {
        diffuseConstant = true;
        constantDiffuse = PackArgb(ToByte(tri.diffuse[3]), ToByte(tri.diffuse[0]), ToByte(tri.diffuse[1]),
                                   ToByte(tri.diffuse[2]));
    }
    else if (diffuseConstant)
    {
        constantDiffuse = PackArgb(ToByte(float(tri.a[3].c)), ToByte(float(tri.a[0].c)),
                                   ToByte(float(tri.a[1].c)), ToByte(float(tri.a[2].c)));
    }
    // Solid: the whole triangle has one colour.
    const bool solid = diffuseConstant && !anyTexture;
    const std::uint32_t whites[kCombinerStages] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    const std::uint32_t solidColor =
        solid ? CombinePixel(st.stages, st.activeStages, constantDiffuse, whites) : 0;
    if (solid && st.leanRows && DepthCovers(draw, tri))
    {
        LeanRows(draw, tri, bands,
                 [&](int x, int y, int n, std::uint8_t* row, std::uint32_t* stored)
                 { SolidChunk(draw, tri, solidColor, x, y, n, row, stored); });
        return;
    }
    // A single stage multiplying the texture by white passes the texture through.
    const bool passTexture = diffuseConstant && constantDiffuse == 0xFFFFFFFFu && draw.modulatesTexture;

    std::uint32_t diffuse[kChunk], texBuf[kCombinerStages][kChunk], out[kChunk], dstBuf[kChunk];
    float w[kChunk];
    std::uint8_t mask[kChunk];

    // A texture copied 1:1 and blended straight from its rows, a whole span at a time.
    const bool wholeRows =
        passTexture && stages[0].direct && stages[0].tex->alphaOr == 0 && inPlace && !depthOn;

    // One stage over a constant diffuse colour, mapped affinely: each chunk in one pass, straight into
    // the target's row.
    const OneStagePass& oneStage = draw.oneStage;
    const bool onePass = st.onePass && oneStage.Usable() && st.activeStages == 1 && stages[0].used &&
                         diffuseConstant && !perspective && inPlace;
    OneStageInput oneInput;
    if (onePass)
        oneInput =
            OneStageInput{*stages[0].tex,
                          stages[0].sampler,
                          st.stages[0],
                          constantDiffuse,
                          passTexture,
                          !passTexture && diffuseConstant && (constantDiffuse | 0xFF000000u) == 0xFFFFFFFFu &&
                              draw.modulatesTexture && stages[0].tex->alphaOr == 0xFF000000u};
    // Unmasked sampled spans of the pass are gathered and shaded a batch at a time (they step alike and
    // cover pixels no other span of the triangle does), unless the texture is the target itself, whose
    // pixels earlier spans change.
    const bool batched = onePass && st.batchSpans && !stages[0].direct &&
                         stages[0].tex->texels != reinterpret_cast<const std::uint32_t*>(color.Row(0));
    // Spans whose positions need no range check: their steps are the planes' slopes, converted once.
    const bool inRange = onePass && !stages[0].direct && InsideStepRange(tri, stages[0].u) &&
                         InsideStepRange(tri, stages[0].v);
    const double stepOffset = onePass && stages[0].sampler.linear ? 0.5 : 0.0;
    AffineSteps rangeSteps{};
    if (inRange)
        rangeSteps = AffineSteps{0, AffineFixed(stages[0].u.dx), 0, AffineFixed(stages[0].v.dx)};
    constexpr int kBatch = 64;
    SpanStart batch[kBatch];
    int batchCount = 0;
    std::int32_t batchDsu = 0, batchDsv = 0;
    auto flush = [&]
    {
        if (batchCount > 0)
            oneStage.ShadeSpans(oneInput, batchDsu, batchDsv, batch, batchCount);
        batchCount = 0;
    };

    // Perspective chunks of textures over one diffuse colour: up to the blend in one pass.
    const bool perspectivePass =
        st.perspectivePass && perspective && anyTexture && diffuseConstant && PerspectiveChunkUsable();
    PerspectiveChunk chunk;
    if (perspectivePass)
    {
        chunk.SetStages(st.stages, st.activeStages);
        chunk.diffuse = constantDiffuse;
        chunk.passTexture = passTexture;
        chunk.dq = float(tri.invW.dx);
        for (int s = 0; s < kCombinerStages; ++s)
        {
            if (!stages[s].used)
                continue;
            chunk.stage[s].tex = stages[s].tex;
            chunk.stage[s].sampler = stages[s].sampler;
            chunk.stage[s].du = float(stages[s].u.dx);
            chunk.stage[s].dv = float(stages[s].v.dx);
        }
        chunk.func = st.zFunc;
        chunk.write = st.zWrite;
        chunk.dz = tri.z.dx;
        chunk.maxValue = depthOn ? depth->DepthMax() : 0;
        if (st.leanRows && DepthCovers(draw, tri))
        {
            LeanRows(draw, tri, bands,
                     [&](int x, int y, int n, std::uint8_t* row, std::uint32_t* stored)
                     { PassChunk(draw, tri, stages, chunk, x, y, n, row, stored); });
            return;
        }
    }

    SpanWalker walker(tri);
    // The rows before bandEnd are this thread's: bands are looked up once a band, not once a row.
    int bandEnd = bands.count == 1 ? tri.maxY + 1 : tri.minY;
    for (int y = tri.minY; y <= tri.maxY; ++y, walker.Next())
    {
        if (!ToBandRow(bands, tri.maxY, y, bandEnd, walker))
            break;
        int xs, xe;
        walker.Span(xs, xe);
        std::uint8_t* row = color.Row(UINT(y));
        if (y < tri.maxY && xs < xe)
        {
            const bool nextDepth = depthOn && UINT(y + 1) < depth->Height() && UINT(xs) < depth->Width();
            PrefetchNextRow(row + color.Pitch(), xs, xe, std::size_t(bpp),
                            nextDepth ? depth->DepthRow(UINT(y + 1)) : nullptr,
                            std::min<int>(xe, int(depth ? depth->Width() : 0)));
        }
        if (wholeRows && xs < xe)
        {
            const TextureView& tex = *stages[0].tex;
            const int tx = xs + stages[0].du, ty = y + stages[0].dv;
            if (tx >= 0 && tx + (xe - xs) <= tex.width && ty >= 0 && ty < tex.height)
            {
                BlendSpan(st.blend, tex.texels + std::size_t(ty) * tex.pitch + tx,
                          reinterpret_cast<std::uint32_t*>(row) + xs, nullptr, xe - xs);
                continue;
            }
        }
        for (int x = xs; x < xe; x += kChunk)
        {
            const int n = std::min(kChunk, xe - x);
            const bool tested = depthOn && UINT(y) < depth->Height() && UINT(x) < depth->Width();
            if (perspectivePass && (!tested || UINT(x + n) <= depth->Width()))
            {
                // The same values as the steps below: the depth test, 1/w, the samples, the combiner.
                PassChunk(draw, tri, stages, chunk, x, y, n, row,
                          tested ? depth->DepthRow(UINT(y)) + x : nullptr);
                continue;
            }
            const std::uint8_t* useMask = nullptr;
            if (tested)
            {
                const int nd = std::min<int>(n, int(depth->Width()) - x);
                // Pixels beyond a smaller depth surface are drawn untested.
                if (DepthTestPlane(st.zFunc, st.zWrite, tri.z.At(x, y), tri.z.dx, depth->DepthMax(),
                                   depth->DepthRow(UINT(y)) + x, mask, nd) == 0 &&
                    nd == n)
                    continue;
                std::fill(mask + nd, mask + n, std::uint8_t(1));
                useMask = mask;
            }
            // w only where a sampled stage or a varying diffuse colour reads it (not for a solid colour).
            if (perspective && !solid)
            {
                const float q0 = float(tri.invW.At(x, y)), dq = float(tri.invW.dx);
                for (int i = 0; i < n; ++i)
                    w[i] = 1.0f / (q0 + dq * float(i));
            }
            std::uint32_t* dst = inPlace ? reinterpret_cast<std::uint32_t*>(row) + x : dstBuf;
            if (onePass)
            {
                const StageMapping& m = stages[0];
                const TextureView& tex = *m.tex;
                const int tx = x + m.du;
                AffineSteps steps;
                if (m.direct && tx >= 0 && tx + n <= tex.width)
                {
                    const int ty = AddressTexel(y + m.dv, tex.height, m.sampler.addressV);
                    oneStage.ShadeDirect(oneInput, tex.texels + std::size_t(ty) * tex.pitch + tx, n, dst,
                                         useMask);
                    continue;
                }
                if (inRange)
                {
                    // AffineSpanSteps's values, its range check passed for the whole triangle.
                    steps = AffineSteps{AffineFixed(m.u.At(x, y) - stepOffset), rangeSteps.dsu,
                                        AffineFixed(m.v.At(x, y) - stepOffset), rangeSteps.dsv};
                }
                if (!m.direct && (inRange || AffineSpanSteps(m.sampler, m.u.At(x, y), m.u.dx, m.v.At(x, y),
                                                             m.v.dx, n, steps)))
                {
                    int sx, sy;
                    if (OneTexelSteps(m.sampler, steps, tex, n, sx, sy))
                    {
                        oneStage.ShadeDirect(oneInput, tex.texels + std::size_t(sy) * tex.pitch + sx, n, dst,
                                             useMask);
                    }
                    else if (batched && !useMask)
                    {
                        // The steps are the planes' x slopes, the same for every span of the triangle.
                        batchDsu = steps.dsu;
                        batchDsv = steps.dsv;
                        batch[batchCount++] = SpanStart{dst, n, steps.su, steps.sv};
                        if (batchCount == kBatch)
                            flush();
                    }
                    else
                    {
                        oneStage.Shade(oneInput, steps, n, dst, useMask);
                    }
                    continue;
                }
            }
            if (!inPlace)
                ReadRow(format, row + std::size_t(x) * bpp, dstBuf, std::size_t(n));
            if (solid)
            {
                BlendSpanSolid(st.blend, solidColor, dst, useMask, n);
            }
            else
            {
                const std::uint32_t* tex[kCombinerStages] = {nullptr, nullptr};
                for (int s = 0; s < kCombinerStages; ++s)
                {
                    if (stages[s].used)
                        tex[s] = SampleChunk(stages[s], perspective, w, x, y, n, texBuf[s]);
                }
                const std::uint32_t* src;
                if (passTexture)
                {
                    src = tex[0];
                }
                else
                {
                    if (diffuseConstant)
                    {
                        std::fill(diffuse, diffuse + n, constantDiffuse);
                    }
                    else
                    {
                        float ch[4][kChunk];
                        for (int k = 0; k < 4; ++k)
                        {
                            const Plane& p = tri.a[kAttrDiffuse + k];
                            const double a0 = p.At(x, y);
                            for (int i = 0; i < n; ++i)
                                ch[k][i] = float(a0 + p.dx * i);
                            if (perspective)
                                for (int i = 0; i < n; ++i)
                                    ch[k][i] *= w[i];
                        }
                        for (int i = 0; i < n; ++i)
                            diffuse[i] = PackArgb(ToByte(ch[3][i]), ToByte(ch[0][i]), ToByte(ch[1][i]),
                                                  ToByte(ch[2][i]));
                    }
                    CombineSpan(st.stages, st.activeStages, diffuse, tex, n, out);
                    src = out;
                }
                BlendSpan(st.blend, src, dst, useMask, n);
            }
            if (!inPlace)
                WriteRow(format, dstBuf, row + std::size_t(x) * bpp, std::size_t(n));
        }
    }
    flush();
    if (bands.count == 1)
        color.Touch();
}

} // namespace platform::d3d9
