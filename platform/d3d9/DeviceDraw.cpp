// The four draw calls: vertex fetch and processing, primitive assembly, clipping, and hand-over of
// each triangle to setup and shading.

#include "platform/d3d9/Clipper.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Diagnostics.h"
#include "platform/d3d9/PixelFormat.h"
#include "platform/d3d9/PixelPipeline.h"
#include "platform/d3d9/Rasterizer.h"
#include "platform/d3d9/ShadeWorkers.h"
#include "platform/d3d9/ShadingStream.h"
#include "platform/d3d9/VertexProcessor.h"

#include <xmmintrin.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace platform::d3d9
{
namespace
{
constexpr UINT kMaxPrimitives = 0xFFFFF;
// Below this many pixels queued draws are not worth handing to the other threads: a character's
// 64 x 128 cell (8,192 pixels) is shaded sooner on one thread than shared out.
constexpr double kParallelArea = 12000.0;
constexpr UINT kMaxStride = 0xFFFF;
// Bands of rows of a stream, about this many for each thread, so that threads that start late or
// bands that hold more work than others even out; a band has at least kMinBandRows rows.
constexpr int kBandsPerThread = 4, kMinBandRows = 4;
// How long a thread with nothing to shade watches for the next hand-over before it sleeps: about the
// time between two draws' hand-overs.
constexpr std::chrono::microseconds kWatchHandOver{30};
// The pixels of the draws handed over to the threads at a time.
constexpr double kHandOverArea = 8000.0;

std::int64_t VertexCount(D3DPRIMITIVETYPE type, UINT primitives)
{
    switch (type)
    {
    case D3DPT_POINTLIST:
        return primitives;
    case D3DPT_LINELIST:
        return 2 * std::int64_t(primitives);
    case D3DPT_LINESTRIP:
        return std::int64_t(primitives) + 1;
    case D3DPT_TRIANGLELIST:
        return 3 * std::int64_t(primitives);
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return std::int64_t(primitives) + 2;
    default:
        return -1;
    }
}

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

struct ScreenMapping
{
    float x, y, halfW, halfH, minZ, rangeZ;
};

// The pixels a draw may touch: the viewport inside the render target.
PixelRect ClipRect(const D3DVIEWPORT9& vp, const Surface& target)
{
    return PixelRect{int(vp.X), int(vp.Y), int(std::min<UINT>(vp.X + vp.Width, target.Width())),
                     int(std::min<UINT>(vp.Y + vp.Height, target.Height()))};
}

ScreenMapping Mapping(const D3DVIEWPORT9& vp)
{
    return ScreenMapping{float(vp.X),      float(vp.Y), vp.Width * 0.5f,
                         vp.Height * 0.5f, vp.MinZ,     vp.MaxZ - vp.MinZ};
}

// Perspective divide and viewport transform; attributes are multiplied by 1/w.
ScreenVertex Project(const ClipVertex& c, const ScreenMapping& m)
{
    ScreenVertex s;
    const float q = 1.0f / c.w;
    s.x = m.x + (c.x * q + 1.0f) * m.halfW;
    s.y = m.y + (1.0f - c.y * q) * m.halfH;
    s.z = m.minZ + c.z * q * m.rangeZ;
    s.invW = q;
    for (int k = 0; k < kAttrCount; ++k)
        s.a[k] = c.a[k] * q;
    return s;
}

ScreenVertex FromPreTransformed(const ClipVertex& c)
{
    ScreenVertex s;
    s.x = c.x;
    s.y = c.y;
    s.z = c.z;
    s.invW = c.w;
    std::memcpy(s.a, c.a, sizeof(s.a));
    return s;
}

// Back from 1/w-weighted attributes to plain ones when the triangle needs no perspective correction.
bool MakeAffine(ScreenVertex* v, int n)
{
    for (int i = 1; i < n; ++i)
    {
        if (v[i].invW != v[0].invW)
            return false;
    }
    return true;
}
} // namespace

void Device::BuildPixelState(PixelState& ps)
{
    const DWORD* rs = m_RenderStates;
    ps.zEnable = rs[D3DRS_ZENABLE] != D3DZB_FALSE && m_DepthStencil;
    ps.zWrite = rs[D3DRS_ZWRITEENABLE] != FALSE;
    ps.zFunc = rs[D3DRS_ZFUNC];
    ps.blend.enable = rs[D3DRS_ALPHABLENDENABLE] != FALSE;
    ps.blend.src = rs[D3DRS_SRCBLEND];
    ps.blend.dest = rs[D3DRS_DESTBLEND];
    ps.blend.op = rs[D3DRS_BLENDOP];
    for (int s = 0; s < kCombinerStages; ++s)
    {
        const DWORD* st = m_StageStates[s];
        ps.stages[s] = StageSetup{st[D3DTSS_COLOROP], st[D3DTSS_COLORARG1], st[D3DTSS_COLORARG2],
                                  st[D3DTSS_ALPHAOP], st[D3DTSS_ALPHAARG1], st[D3DTSS_ALPHAARG2]};
        ps.textures[s] = TextureView{};
        if (Texture* t = m_Textures[s].Get())
        {
            Surface& level = t->Level0();
            TextureView& v = ps.textures[s];
            v.texels = level.ArgbPixels(v.pitch, v.alphaOr);
            v.width = int(level.Width());
            v.height = int(level.Height());
        }
        const DWORD* sm = m_SamplerStates[s];
        ps.magnify[s] =
            SamplerSetup{sm[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR, sm[D3DSAMP_ADDRESSU], sm[D3DSAMP_ADDRESSV]};
        ps.minify[s] =
            SamplerSetup{sm[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR, sm[D3DSAMP_ADDRESSU], sm[D3DSAMP_ADDRESSV]};
    }
    ps.activeStages = ActiveStages(ps.stages, kCombinerStages);
}

HRESULT Device::Draw(const char* call, D3DPRIMITIVETYPE type, UINT primitiveCount, const IndexSource* indices,
                     std::int64_t baseVertex, UINT first, const std::uint8_t* upData, std::size_t upSize,
                     UINT upStride)
{
    const std::int64_t count = VertexCount(type, primitiveCount);
    if (count < 0 || primitiveCount > kMaxPrimitives)
        return D3DERR_INVALIDCALL;
    if (primitiveCount == 0 || m_Lost)
        return D3D_OK;
    auto skip = [&](const std::string& why)
    {
        Warn(std::string(call) + ": " + why + "; the draw is skipped");
        return D3D_OK;
    };

    VertexProcessor& vp = *m_VertexProcessor;
    VertexProcessorSetup& setup = vp.NewSetup();
    if (m_Declaration)
    {
        for (const D3DVERTEXELEMENT9& e : m_Declaration->Elements())
            setup.elements.push_back({e.Stream, e.Offset, e.Type, e.Usage, e.UsageIndex});
    }
    else
    {
        UINT size = 0;
        if (!LayoutFromFvf(m_Fvf, setup.elements, size))
            return skip("the vertex format " + std::to_string(m_Fvf) + " is not supported");
    }
    for (unsigned s = 0; s < kMaxStreams; ++s)
    {
        StreamView& view = setup.streams[s];
        if (upData && s == 0)
        {
            view = StreamView{upData, upSize, upStride};
        }
        else if (const VertexBuffer* vb = m_Streams[s].buffer.Get())
        {
            const std::size_t size = vb->Bytes().Size();
            const std::size_t offset = std::min<std::size_t>(m_Streams[s].offset, size);
            view = StreamView{vb->Bytes().Data() + offset, size - offset, m_Streams[s].stride};
        }
        if (view.stride > kMaxStride)
            return skip("stream " + std::to_string(s) + " has a stride of " + std::to_string(view.stride));
    }
    setup.shader = m_VertexShader.Get();
    setup.constants = m_Constants.data();
    setup.worldViewProjection = Multiply(Multiply(m_World, m_View), m_Projection);
    // Draws into another target shade first; so do pending draws into a texture this one samples
    // (reading the texture's pixels below finishes them).
    BeginQueuedDraw(*m_RenderTarget.Get());
    PixelState ps;
    BuildPixelState(ps);
    for (int s = 0; s < kCombinerStages; ++s)
    {
        if (s < ps.activeStages && StageReadsTexture(ps.stages[s]))
            setup.texCoordSet[s] = int(m_StageStates[s][D3DTSS_TEXCOORDINDEX] & 7);
    }
    std::string error;
    if (!vp.Prepare(error))
        return skip(error);

    // The vertex index of every vertex of the primitives, indices checked against their buffer, and
    // the lowest and highest of them.
    std::vector<std::int64_t>& verts = m_DrawVertices;
    verts.resize(static_cast<std::size_t>(count));
    std::int64_t lowest, highest;
    if (indices)
    {
        const std::uint64_t end = (std::uint64_t(first) + std::uint64_t(count)) * indices->indexSize;
        if (!indices->data || end > indices->size)
            return skip("indices " + std::to_string(first) + " to " + std::to_string(first + count - 1) +
                        " reach beyond the " + std::to_string(indices->size) + " bytes of the index data");
        const std::uint8_t* p = indices->data + std::size_t(first) * indices->indexSize;
        std::uint32_t low = 0xFFFFFFFFu, high = 0;
        for (std::size_t k = 0; k < std::size_t(count); ++k)
        {
            std::uint32_t index;
            if (indices->indexSize == 2)
                index = std::uint32_t(p[2 * k] | (p[2 * k + 1] << 8));
            else
                std::memcpy(&index, p + 4 * k, 4);
            low = std::min(low, index);
            high = std::max(high, index);
            verts[k] = baseVertex + index;
        }
        lowest = baseVertex + low;
        highest = baseVertex + high;
    }
    else
    {
        for (std::int64_t k = 0; k < count; ++k)
            verts[std::size_t(k)] = std::int64_t(first) + k;
        lowest = first;
        highest = std::int64_t(first) + count - 1;
    }
    if (!vp.CheckRange(lowest, highest, error))
        return skip(error);
    vp.Begin(lowest, highest);

    if (type == D3DPT_POINTLIST || type == D3DPT_LINELIST || type == D3DPT_LINESTRIP)
    {
        DrawPointsAndLines(vp, type, verts, ps);
        return D3D_OK;
    }
    if (type == D3DPT_TRIANGLESTRIP && primitiveCount == 2 && vp.PreTransformed() &&
        DrawRectangle(vp, verts, ps))
        return D3D_OK;
    DrawTriangles(vp, type, primitiveCount, verts, ps);
    return D3D_OK;
}

bool Device::DrawRectangle(VertexProcessor& vp, const std::vector<std::int64_t>& verts, const PixelState& ps)
{
    ScreenVertex v[4];
    for (int i = 0; i < 4; ++i)
    {
        v[i] = FromPreTransformed(vp.Get(verts[std::size_t(i)]));
        if (!(v[i].invW > 0.0f && std::isfinite(v[i].invW)) || v[i].invW != v[0].invW || v[i].z != v[0].z)
            return false;
    }
    // One colour, and coordinates that are affine over the four corners.
    for (int k = 0; k < kAttrCount; ++k)
    {
        if (v[3].a[k] != v[1].a[k] + v[2].a[k] - v[0].a[k])
            return false;
        if (k < kAttrDiffuse + 4 && (v[1].a[k] != v[0].a[k] || v[2].a[k] != v[0].a[k]))
            return false;
    }
    Surface& target = *m_RenderTarget.Get();
    Triangle& tri = NextTriangle();
    if (!SetupRectangle(v[0], v[1], v[2], v[3], m_RenderStates[D3DRS_CULLMODE], kAttrCount,
                        ClipRect(m_Viewport, target), tri))
        return false;
    if (tri.minY <= tri.maxY && !IsExactMapping(tri, ps))
        return false;
    QueueTriangle(false, double(tri.rectX1 - tri.rectX0) * double(tri.maxY - tri.minY + 1), tri.rectX0,
                  tri.rectX1);
    QueueDraw(ps, target, ps.zEnable ? m_DepthStencil.Get() : nullptr);
    return true;
}

void Device::QueueTriangle(bool perspective, double area, int x0, int x1)
{
    QueuedTriangle& q = m_Queued.Prepared();
    if (q.tri.minY > q.tri.maxY)
        return;
    PixelRect& box = m_QueuedBox;
    if (m_Queued.size() == 0)
        box = PixelRect{x0, q.tri.minY, x1, q.tri.maxY + 1};
    else
        box = PixelRect{std::min(box.x0, x0), std::min(box.y0, q.tri.minY), std::max(box.x1, x1),
                        std::max(box.y1, q.tri.maxY + 1)};
    q.perspective = perspective;
    q.draw = std::uint32_t(m_QueuedDraws.size());
    m_Queued.Commit();
    m_QueuedRows.emplace_back(QueuedRows{q.tri.minY, q.tri.maxY});
    m_QueuedArea += area;
}

void Device::BeginQueuedDraw(Surface& target)
{
    if (m_QueuedTarget && m_QueuedTarget != &target)
        Finish();
}

void Device::OpenDraw(const PixelState& ps, Surface& target, Surface* depth)
{
    if (m_QueuedShading.size() > m_QueuedDraws.size())
        return; // open already
    const PixelState& state = m_QueuedStates.emplace_back(ps);
    m_QueuedShading.emplace_back(state, target, depth);
}

void Device::MarkQueued(Surface& s, bool written)
{
    // Marked once: threads shading the queue read the marks of the surfaces they draw.
    if (!s.PendingFor(this, written))
        s.MarkPending(this, written);
    m_QueuedSurfaces.push_back(&s);
}

void Device::ShareQueued(Surface& target, Surface* depth)
{
    if (!m_Streaming && m_ShadingWorkers > 1 && m_QueuedArea > kParallelArea)
    {
        m_QueuedTarget = &target;
        MarkQueued(target, true);
        if (depth)
            MarkQueued(*depth, true);
        BeginShadingStream(target);
    }
    if (m_Streaming)
        HandOverQueued();
}

void Device::QueueDraw(const PixelState& ps, Surface& target, Surface* depth)
{
    const std::size_t begin = m_QueuedDraws.empty() ? 0 : m_QueuedDraws.back().end;
    if (m_Queued.size() == begin)
    {
        // Nothing of it is left to shade: its states, if opened, go again.
        if (m_QueuedShading.size() > m_QueuedDraws.size())
        {
            m_QueuedShading.pop_back();
            m_QueuedStates.pop_back();
        }
        return;
    }
    OpenDraw(ps, target, depth);
    m_QueuedDraws.push_back(QueuedDraw{m_Queued.size()});
    m_QueuedTarget = &target;
    MarkQueued(target, true);
    if (depth)
        MarkQueued(*depth, true);
    for (int s = 0; s < kCombinerStages; ++s)
    {
        if (ps.textures[s].texels && m_Textures[s])
            MarkQueued(m_Textures[s]->Level0(), false);
    }
    ShareQueued(target, depth);
    // A long queue is shaded before it grows further: its triangles cost memory.
    if (m_Queued.size() >= kMaxQueued)
        Finish();
}

void Device::BeginShadingStream(Surface& target)
{
    if (!m_Workers)
        m_Workers = std::make_unique<ShadeWorkers>();
    if (!m_Stream)
        m_Stream = std::make_unique<ShadingStream>();
    ShadingStream& st = *m_Stream;
    static_assert(ShadingStream::kMaxRuns >= decltype(m_Queued)::kCapacity + 1, "a run for each triangle");
    // The bands cover the whole target, their height cut so that the rows the queue draws so far
    // make about kBandsPerThread bands for each thread (later draws mostly cover the same rows). Where
    // the triangles are lower than that, the bands are as high as the triangles are on average (up to
    // kBandsPerThread bands a thread over the whole target), so that most triangles are shaded in one
    // band, not entered by two or three.
    const int threads = int(m_ShadingWorkers), rows = int(target.Height());
    int top = m_QueuedRows[0].minY, bottom = m_QueuedRows[0].maxY;
    std::int64_t heights = 0;
    for (std::size_t i = 0; i < m_QueuedRows.size(); ++i)
    {
        top = std::min(top, m_QueuedRows[i].minY);
        bottom = std::max(bottom, m_QueuedRows[i].maxY);
        heights += m_QueuedRows[i].maxY - m_QueuedRows[i].minY + 1;
    }
    const int drawn = bottom - top + 1, cuts = threads * kBandsPerThread;
    const int typical = int(heights / std::int64_t(m_QueuedRows.size()));
    const int bandRows = std::max({kMinBandRows, (drawn + cuts - 1) / cuts, std::min(typical, rows / cuts),
                                   (rows + ShadingStream::kMaxBands - 1) / ShadingStream::kMaxBands});
    const int bandCount = (rows + bandRows - 1) / bandRows;
    // A target too low for two bands is shaded by the caller.
    if (bandCount < 2)
        return;
    st.threads = threads;
    st.bandRows = bandRows;
    st.bandCount = bandCount;
    for (int b = 0; b < st.bandCount; ++b)
    {
        ShadingStream::Band& band = st.bands[b];
        band.want.store(0, std::memory_order_relaxed);
        band.done.store(0, std::memory_order_relaxed);
        band.busy.store(false, std::memory_order_relaxed);
        band.paid = false;
        band.nextRun = 0;
    }
    st.runs.clear();
    st.target = &target;
    // Pixels owed to the target (the last frame's, after a present) are copied by each band before
    // it draws, and those of bands that draw nothing by the caller at the end.
    // The target is marked as this queue's already, which taking what it is owed would finish.
    target.UnmarkPending();
    st.owedFrom = target.TakeOwed(st.owed);
    target.MarkPending(this, true);
    st.handedOver = 0;
    st.areaHandedOver = 0;
    st.closed.store(false, std::memory_order_relaxed);
    if (!st.job)
        st.job = [this](int part) { ShadeStreamPart(part); };
    m_Streaming = true;
    target.BeginDraws();
    // One part for each thread; the caller takes the one left when it joins at Finish.
    m_Workers->Begin(threads, threads, st.job);
}

void Device::HandOverQueued()
{
    // Handed over when they hold enough pixels to be worth waking a thread for: a page of small
    // draws (the glyphs of a text) goes over in a few parts.
    ShadingStream& st = *m_Stream;
    if (m_QueuedArea - st.areaHandedOver < kHandOverArea)
        return;
    st.areaHandedOver = m_QueuedArea;
    HandOverRun();
    st.Announce();
}

void Device::HandOverRun()
{
    ShadingStream& st = *m_Stream;
    const std::size_t begin = st.handedOver, end = m_Queued.size();
    if (end == begin)
        return;
    int top = m_QueuedRows[begin].minY, bottom = m_QueuedRows[begin].maxY;
    for (std::size_t i = begin + 1; i < end; ++i)
    {
        top = std::min(top, m_QueuedRows[i].minY);
        bottom = std::max(bottom, m_QueuedRows[i].maxY);
    }
    st.runs.emplace_back(ShadingStream::Run{end, top, bottom});
    st.handedOver = end;
    // The run and its triangles are written before a band's want names them.
    const int first = std::max(top / st.bandRows, 0), last = std::min(bottom / st.bandRows, st.bandCount - 1);
    for (int b = first; b <= last; ++b)
        st.bands[b].want.store(end, std::memory_order_release);
}

namespace
{
void PayOwedRows(ShadingStream& st, int y0, int y1)
{
    if (!st.owedFrom)
        return;
    const PixelRect& owed = st.owed;
    Surface& target = *st.target;
    const std::size_t bpp = BytesPerPixel(target.Format()), offset = std::size_t(owed.x0) * bpp,
                      bytes = std::size_t(owed.x1 - owed.x0) * bpp;
    const Surface& from = *st.owedFrom.Get();
    for (int y = std::max(y0, owed.y0); y < std::min(y1, owed.y1); ++y)
        std::memcpy(target.OverwrittenRow(UINT(y)) + offset, from.Row(UINT(y)) + offset, bytes);
}
} // namespace

void Device::ShadeStreamPart(int part)
{
    ShadingStream& st = *m_Stream;
    t_ShadingQueued = true;
    const int count = st.bandCount;
    // Threads start at different bands so that they seldom meet.
    const int start = part * count / st.threads;
    for (;;)
    {
        // Read before the bands: when closed, what the bands want is all there is.
        const std::uint32_t news = st.news.load();
        const bool closed = st.closed.load();
        bool worked = false;
        for (int k = 0; k < count; ++k)
        {
            const int b = (start + k) % count;
            ShadingStream::Band& band = st.bands[b];
            if (band.want.load(std::memory_order_acquire) <= band.done.load(std::memory_order_relaxed))
                continue;
            if (band.busy.exchange(true, std::memory_order_acquire))
                continue;
            const std::size_t to = band.want.load(std::memory_order_acquire);
            std::size_t from = band.done.load(std::memory_order_relaxed);
            if (from < to)
            {
                const int y0 = b * st.bandRows, y1 = y0 + st.bandRows;
                if (!band.paid)
                {
                    PayOwedRows(st, y0, y1);
                    band.paid = true;
                }
                const RowBands bands{st.bandRows, count, b};
                // Through the runs up to the one that ends at to, which the band's want named.
                std::size_t r = band.nextRun;
                for (;;)
                {
                    const ShadingStream::Run& run = st.runs[r++];
                    if (run.maxY >= y0 && run.minY < y1)
                    {
                        for (std::size_t i = from; i < run.end; ++i)
                        {
                            const QueuedRows& rows = m_QueuedRows[i];
                            if (rows.maxY < y0 || rows.minY >= y1)
                                continue;
                            const QueuedTriangle& q = m_Queued[i];
                            ShadeTriangle(q.tri, q.perspective, m_QueuedShading[q.draw], bands);
                        }
                    }
                    from = run.end;
                    if (from == to)
                        break;
                }
                band.nextRun = r;
                band.done.store(to, std::memory_order_relaxed);
                worked = true;
            }
            band.busy.store(false, std::memory_order_release);
        }
        if (worked)
            continue;
        // A band another thread holds is done by that thread, which looks again once it gives it
        // back.
        if (closed)
            break;
        // Nothing to shade until the next hand-over: watch for it a while, then sleep.
        const auto until = std::chrono::steady_clock::now() + kWatchHandOver;
        bool seen = false;
        while (!seen && std::chrono::steady_clock::now() < until)
        {
            // Yielding, so that on a busy machine the caller (queuing the work) gets the processor.
            for (int i = 0; i < 8 && !seen; ++i)
            {
                seen = st.news.load() != news;
                SpinPause();
            }
            std::this_thread::yield();
        }
        if (!seen)
            st.WaitForNews(news);
    }
    t_ShadingQueued = false;
}

void Device::Finish()
{
    // A shading thread's own reads of the surfaces come here while the caller still queues: it
    // reads nothing of the queue.
    if (t_ShadingQueued || (m_QueuedDraws.empty() && !m_Streaming))
        return;
    Surface& target = *m_QueuedTarget;
    m_QueuedTarget = nullptr;
    if (m_Streaming)
    {
        ShadingStream& st = *m_Stream;
        HandOverRun();
        st.closed.store(true);
        st.Announce();
        m_Workers->Join();
        m_Streaming = false;
        // Unmarked before the caller copies what bands that drew nothing still owe.
        for (Surface* s : m_QueuedSurfaces)
            s->UnmarkPending();
        for (int b = 0; b < st.bandCount; ++b)
        {
            if (!st.bands[b].paid)
                PayOwedRows(st, b * st.bandRows, (b + 1) * st.bandRows);
        }
        st.owedFrom = RefPtr<Surface>();
        target.Touch();
    }
    else
    {
        // Unmarked first: shading reads and writes these surfaces' rows itself.
        for (Surface* s : m_QueuedSurfaces)
            s->UnmarkPending();
        target.BeginDraws();
        for (std::size_t i = 0; i < m_Queued.size(); ++i)
        {
            const QueuedTriangle& q = m_Queued[i];
            ShadeTriangle(q.tri, q.perspective, m_QueuedShading[q.draw]);
        }
    }
    target.EndDraws(m_QueuedBox);
    m_QueuedSurfaces.clear();
    m_Queued.clear();
    m_QueuedRows.clear();
    m_QueuedDraws.clear();
    m_QueuedStates.clear();
    m_QueuedShading.clear();
    m_QueuedArea = 0;
}

void Device::DrawTriangles(VertexProcessor& vp, D3DPRIMITIVETYPE type, UINT primitives,
                           const std::vector<std::int64_t>& verts, const PixelState& ps)
{
    Surface& target = *m_RenderTarget.Get();
    Surface* depth = ps.zEnable ? m_DepthStencil.Get() : nullptr;
    const PixelRect clip = ClipRect(m_Viewport, target);
    const ScreenMapping map = Mapping(m_Viewport);
    // Keeps projected positions well inside the rasteriser's coordinate range.
    const ClipLimits limits{524288.0f / std::max(map.halfW, 1.0f), 524288.0f / std::max(map.halfH, 1.0f)};
    const DWORD cull = m_RenderStates[D3DRS_CULLMODE];
    OpenDraw(ps, target, depth);
    // Only the attributes shading reads get planes: the diffuse colour, and the coordinates of the
    // stages that read their textures.
    auto reads = [&](int s) { return s < ps.activeStages && StageReadsTexture(ps.stages[s]); };
    const int attrs = reads(1) ? kAttrTex1 + 2 : reads(0) ? kAttrTex0 + 2 : kAttrDiffuse + 4;

    // weighted: the attributes were already multiplied by 1/w; flat: the vertices' diffuse colour (or
    // null when they differ).
    auto shade = [&](ScreenVertex* v, bool weighted, const float* flat)
    {
        // Interpolation is affine when every vertex has the same w.
        const bool perspective = !MakeAffine(v, 3);
        if (weighted && !perspective)
        {
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < attrs; ++k)
                    v[i].a[k] /= v[i].invW;
        }
        else if (!weighted && perspective)
        {
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < attrs; ++k)
                    v[i].a[k] *= v[i].invW;
        }
        Triangle& tri = NextTriangle();
        if (!SetupTriangle(v[0], v[1], v[2], cull, attrs, clip, tri, flat != nullptr))
            return;
        if (flat)
        {
            tri.flatDiffuse = true;
            std::memcpy(tri.diffuse, flat, sizeof(tri.diffuse));
        }
        const double area = 0.5 * std::fabs(double(v[1].x - v[0].x) * double(v[2].y - v[0].y) -
                                            double(v[2].x - v[0].x) * double(v[1].y - v[0].y));
        // The covered pixel centres lie between the vertices' columns; one more on each side allows
        // for their snapping to the sub-pixel grid.
        const double left = std::floor(double(std::min({v[0].x, v[1].x, v[2].x}))) - 1.0;
        const double right = std::ceil(double(std::max({v[0].x, v[1].x, v[2].x}))) + 2.0;
        QueueTriangle(perspective, area, int(std::clamp(left, double(clip.x0), double(clip.x1))),
                      int(std::clamp(right, double(clip.x0), double(clip.x1))));
    };
    auto flatDiffuse = [](const ClipVertex* const* c) -> const float*
    {
        // Equal in all four channels (a NaN equals nothing).
        const __m128 d0 = _mm_loadu_ps(c[0]->a + kAttrDiffuse), d1 = _mm_loadu_ps(c[1]->a + kAttrDiffuse),
                     d2 = _mm_loadu_ps(c[2]->a + kAttrDiffuse);
        if (_mm_movemask_ps(_mm_and_ps(_mm_cmpeq_ps(d0, d1), _mm_cmpeq_ps(d0, d2))) != 15)
            return nullptr;
        return c[0]->a + kAttrDiffuse;
    };

    for (std::size_t p = 0; p < primitives; ++p)
    {
        // A full queue is shaded in the middle of a draw: its triangles so far are one draw, the
        // rest another with the same states.
        if (m_Queued.size() >= kMaxQueued)
        {
            QueueDraw(ps, target, depth);
            OpenDraw(ps, target, depth);
        }
        // The threads begin on a large draw's triangles while the rest are set up.
        if (p % 32 == 0)
            ShareQueued(target, depth);
        // The triangle's vertices: every other triangle of a strip swaps its first two to keep the
        // winding; a fan's triangles share its first vertex.
        std::size_t i0, i1, i2;
        if (type == D3DPT_TRIANGLELIST)
            i0 = 3 * p, i1 = 3 * p + 1, i2 = 3 * p + 2;
        else if (type == D3DPT_TRIANGLESTRIP)
            i0 = p % 2 == 0 ? p : p + 1, i1 = p % 2 == 0 ? p + 1 : p, i2 = p + 2;
        else
            i0 = 0, i1 = p + 1, i2 = p + 2;
        const ClipVertex* c[3] = {&vp.Get(verts[i0]), &vp.Get(verts[i1]), &vp.Get(verts[i2])};
        if (vp.PreTransformed())
        {
            ScreenVertex v[3] = {FromPreTransformed(*c[0]), FromPreTransformed(*c[1]),
                                 FromPreTransformed(*c[2])};
            bool valid = true;
            for (const ScreenVertex& s : v)
                valid = valid && s.invW > 0.0f && std::isfinite(s.invW);
            if (valid)
                shade(v, false, flatDiffuse(c));
            continue;
        }
        const ClipVertex in[3] = {*c[0], *c[1], *c[2]};
        if (InsideAllPlanes(in, 3, limits))
        {
            ScreenVertex v[3] = {Project(in[0], map), Project(in[1], map), Project(in[2], map)};
            shade(v, true, flatDiffuse(c));
            continue;
        }
        ClipVertex poly[kMaxClipVertices];
        const int n = ClipPolygon(in, 3, limits, poly);
        for (int i = 1; i + 1 < n; ++i)
        {
            ScreenVertex v[3] = {Project(poly[0], map), Project(poly[i], map), Project(poly[i + 1], map)};
            shade(v, true, flatDiffuse(c));
        }
    }
    QueueDraw(ps, target, depth);
}

void Device::DrawPointsAndLines(VertexProcessor& vp, D3DPRIMITIVETYPE type,
                                const std::vector<std::int64_t>& verts, const PixelState& ps)
{
    // Points and lines are drawn as one-pixel-wide quads, flat in the colour of their first vertex,
    // at once, after every draw before them.
    Finish();
    Surface& target = *m_RenderTarget.Get();
    Surface* depth = ps.zEnable ? m_DepthStencil.Get() : nullptr;
    const PixelRect clip = ClipRect(m_Viewport, target);
    const ScreenMapping map = Mapping(m_Viewport);
    const DrawShading draw(ps, target, depth);
    auto toScreen = [&](const ClipVertex& c, ScreenVertex& s)
    {
        if (vp.PreTransformed())
        {
            s = FromPreTransformed(c);
            s.invW = 1.0f;
            return true;
        }
        if (!(c.w > 0.0f) || !(c.z >= 0.0f) || !(c.z <= c.w))
            return false;
        s = Project(c, map);
        for (int k = 0; k < kAttrCount; ++k)
            s.a[k] = c.a[k];
        s.invW = 1.0f;
        return true;
    };
    auto quad = [&](ScreenVertex a, ScreenVertex b, bool xMajor)
    {
        ScreenVertex q[4] = {a, a, b, b};
        const float ox = xMajor ? 0.0f : 0.5f, oy = xMajor ? 0.5f : 0.0f;
        q[0].x -= ox, q[0].y -= oy, q[1].x += ox, q[1].y += oy;
        q[2].x -= ox, q[2].y -= oy, q[3].x += ox, q[3].y += oy;
        for (ScreenVertex& s : q)
        {
            std::memcpy(s.a, a.a, sizeof(s.a));
            s.z = a.z;
        }
        Triangle tri;
        if (SetupTriangle(q[0], q[1], q[2], D3DCULL_NONE, kAttrCount, clip, tri))
            ShadeTriangle(tri, false, draw);
        if (SetupTriangle(q[1], q[3], q[2], D3DCULL_NONE, kAttrCount, clip, tri))
            ShadeTriangle(tri, false, draw);
    };
    if (type == D3DPT_POINTLIST)
    {
        for (const std::int64_t i : verts)
        {
            ScreenVertex s;
            if (!toScreen(vp.Get(i), s))
                continue;
            ScreenVertex a = s, b = s;
            a.x -= 0.5f;
            b.x += 0.5f;
            quad(a, b, true);
        }
        return;
    }
    const std::size_t step = type == D3DPT_LINELIST ? 2 : 1;
    for (std::size_t i = 0; i + 1 < verts.size(); i += step)
    {
        ScreenVertex a, b;
        if (!toScreen(vp.Get(verts[i]), a) || !toScreen(vp.Get(verts[i + 1]), b))
            continue;
        quad(a, b, std::fabs(b.x - a.x) >= std::fabs(b.y - a.y));
    }
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    return Draw("DrawPrimitive", type, primitiveCount, nullptr, 0, startVertex, nullptr, 0, 0);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT, UINT, UINT startIndex,
                                     UINT primitiveCount)
{
    IndexSource source;
    if (const IndexBuffer* ib = m_Indices.Get())
    {
        source.data = ib->Bytes().Data();
        source.size = ib->Bytes().Size();
        source.indexSize = ib->Format() == D3DFMT_INDEX32 ? 4 : 2;
    }
    return Draw("DrawIndexedPrimitive", type, primitiveCount, &source, baseVertex, startIndex, nullptr, 0, 0);
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    const std::int64_t count = VertexCount(type, primitiveCount);
    if (!vertices || count < 0 || primitiveCount > kMaxPrimitives)
        return D3DERR_INVALIDCALL;
    const HRESULT hr = Draw("DrawPrimitiveUP", type, primitiveCount, nullptr, 0, 0,
                            static_cast<const std::uint8_t*>(vertices), std::size_t(count) * stride, stride);
    // As in Direct3D, the call leaves stream 0 unbound.
    SetStreamSource(0, nullptr, 0, 0);
    return hr;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertex, UINT numVertices,
                                       UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                       const void* vertices, UINT stride)
{
    const std::int64_t count = VertexCount(type, primitiveCount);
    if (!vertices || !indices || count < 0 || primitiveCount > kMaxPrimitives ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    IndexSource source;
    source.indexSize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    source.data = static_cast<const std::uint8_t*>(indices);
    source.size = std::size_t(count) * source.indexSize;
    // The vertex data holds the vertices minVertex .. minVertex + numVertices - 1.
    const std::size_t size = (std::size_t(minVertex) + numVertices) * stride;
    const HRESULT hr = Draw("DrawIndexedPrimitiveUP", type, primitiveCount, &source, 0, 0,
                            static_cast<const std::uint8_t*>(vertices), size, stride);
    SetStreamSource(0, nullptr, 0, 0);
    SetIndices(nullptr);
    return hr;
}

} // namespace platform::d3d9
