// Posting 5,000 textured quads into one frame and executing that frame against a driver that does
// nothing, in microseconds a quad. Reference: appending the same number of plain heap records of the
// same size to a vector (the least any recording of the frame can cost).

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CTexture.h"
#include "vexa/Graphic/Core/CGraphicCore.h"
#include "vexa/Graphic/ITextureBuffer.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vexa;
// Times the two halves of a frame apart: recording quads as messages, and running the recorded
// messages. Scene ties a CGraphic, which records into a RENDERFRAME, to a CGraphicCore, which runs
// its message list against NullDriver; messages pass from one to the other by swapping lists. As
// the driver's calls do next to nothing, the execution figure is the cost of the engine's own
// dispatch. The three benchmarks share this quad count and report seconds per quad, which main
// turns into microseconds and divides by the heap-record figure.
constexpr int QUADS = 5000;

class NullTexture : public ITextureBuffer
{
public:
    SIZE2DI GetSize() override { return {256, 256}; }
    PIXELFORMAT GetFormat() override { return PIXELFORMAT_A8R8G8B8; }
    int GetSurfaceCount() override { return 0; }
    ISurfaceBuffer* GetSurface(int) override { return nullptr; }
};
// One struct implements both shader interfaces, so CreateVertexShaderByName and
// CreatePixelShaderByName can both return it.
struct NullShader : IVertexShaderBuffer, IPixelShaderBuffer
{
    std::int32_t Setup(platform::d3d9::Device*) override { return 0; }
};

// HRESULT calls answer 0, which is S_OK, so callers see success. Just CreateTexture and the two
// by-name shader calls return an object; the other Create calls return empty pointers, so a scene
// extended with index buffers, vertex buffers or render targets needs real stubs here first.
class NullDriver : public IVideoCardDriver
{
public:
    HRESULT Initialize(const SCREENMODE&) override { return 0; }
    HRESULT ChangeScreenMode(const SCREENMODE&) override { return 0; }
    HRESULT Restore() override { return 0; }
    void Finalize() override {}
    int GetDeviceState() override { return 0; }
    HRESULT Present() override { return 0; }
    boost::shared_ptr<ISurfaceBuffer> CreateSurface(const SIZE2DI&, PIXELFORMAT) override { return {}; }
    boost::shared_ptr<ITextureBuffer> CreateTexture(ITextureBuffer&) override
    {
        return boost::make_shared<NullTexture>();
    }
    boost::shared_ptr<ITextureBuffer> CreateRenderTargetTexture(const SIZE2DI&, PIXELFORMAT) override
    {
        return {};
    }
    boost::shared_ptr<IIndexBuffer> CreateIndexBuffer(const ByteArray&, int) override { return {}; }
    boost::shared_ptr<IVertexBuffer> CreateVertexBuffer(const ByteArray&, VERTEXFORMAT) override
    {
        return {};
    }
    boost::shared_ptr<IVertexShaderBuffer> CreateVertexShader(const boost::shared_ptr<ByteArray>&) override
    {
        return {};
    }
    boost::shared_ptr<IVertexShaderBuffer> CreateVertexShaderByName(const mstring&) override
    {
        return boost::make_shared<NullShader>();
    }
    boost::shared_ptr<IPixelShaderBuffer> CreatePixelShader(const boost::shared_ptr<ByteArray>&) override
    {
        return {};
    }
    boost::shared_ptr<IPixelShaderBuffer> CreatePixelShaderByName(const mstring&) override
    {
        return boost::make_shared<NullShader>();
    }
    boost::shared_ptr<IVertexDeclarationBuffer> CreateVertexDeclaration(const mstring&) override
    {
        return {};
    }
    HRESULT SetRenderTarget(ISurfaceBuffer&) override { return 0; }
    HRESULT ResetRenderTarget() override { return 0; }
    HRESULT SetDepthStencil(ISurfaceBuffer&) override { return 0; }
    HRESULT ResetDepthStencil() override { return 0; }
    HRESULT UnsetTexture(int) override { return 0; }
    HRESULT SetTexture(ITextureBuffer&, int) override { return 0; }
    HRESULT SetIndex(IIndexBuffer&) override { return 0; }
    HRESULT SetVertex(IVertexBuffer&, int) override { return 0; }
    HRESULT SetVertexShader(IVertexShaderBuffer&) override { return 0; }
    HRESULT SetPixelShader(IPixelShaderBuffer&) override { return 0; }
    HRESULT SetVertexDeclaration(IVertexDeclarationBuffer&) override { return 0; }
    HRESULT SetVertexShaderConstF(int, const float[4]) override { return 0; }
    HRESULT SetViewPort(const RECT2DI&, float, float) override { return 0; }
    void CopySurface(ISurfaceBuffer&, boost::shared_ptr<CSurfaceBufferMemory>&) override {}
    mstring GetVideoInfo() override { return {}; }
    HRESULT SetRenderState(RENDERSTATE, int) override { return 0; }
    HRESULT SetSamplerState(int, SAMPLERSTATE, int) override { return 0; }
    HRESULT BeginScene() override { return 0; }
    HRESULT EndScene() override { return 0; }
    HRESULT ClearColor(const COLOR_R8G8B8&) override { return 0; }
    HRESULT ClearZ(float) override { return 0; }
    HRESULT DrawPrimitive(PRIMITIVE, int, int) override { return 0; }
    HRESULT DrawPrimitiveUP(PRIMITIVE, const ByteArray& v, int, int) override
    {
        // Makes the vertex pointer count as used, so the compiler can't treat the posted vertices
        // as dead data.
        benchmark::DoNotOptimize(v.data());
        return 0;
    }
    HRESULT DrawIndexedPrimitive(PRIMITIVE, int, int, int, int, int) override { return 0; }
    HRESULT DrawIndexedPrimitiveUP(PRIMITIVE, int, int, const ByteArray&, int, int, const ByteArray&,
                                   int) override
    {
        return 0;
    }
};

// Answers size and format itself, with the same values as NullTexture. Its name is the key under
// which Scene registers the driver-side texture, so the two must stay equal.
struct BenchTexture : CTexture
{
    SIZE2DI GetSize() override { return {256, 256}; }
    PIXELFORMAT GetFormat() override { return PIXELFORMAT_A8R8G8B8; }
    mstring GetName() override { return name; }
    mstring name = String::FromASCII("adv\\bg\\bg001.png");
};

// What a 2D sprite quad posts: its states, then its own copy of four 28-byte vertices.
void PostQuad(CGraphic& graphic, CTexture& texture, CVertexShader& vs, CPixelShader& ps)
{
    graphic.SetVertexShader(vs);
    graphic.SetPixelShader(ps);
    graphic.SetTexture(texture, 0);
    graphic.SetMagFilter(0, graphic.m_TextureFilter);
    graphic.SetMinFilter(0, graphic.m_TextureFilter);
    // A new message for each quad: the list shares ownership of what is posted, so reusing one
    // object would make earlier entries change with later ones. The allocation is part of the
    // measured cost.
    auto draw = boost::make_shared<RenderMessage::DrawPrimitiveUP>();
    draw->primitive = PRIMITIVE_TRIANGLESTRIP;
    // Four vertices of 28 bytes make 112 bytes; as a strip, four vertices give the two triangles
    // set in primitiveCount.
    draw->vertices.resize(4 * 28);
    draw->stride = 28;
    draw->primitiveCount = 2;
    // Posted after the state calls, so that the draw follows the states it depends on in the
    // recorded order.
    graphic.Post(draw);
}

struct Scene
{
    // Initialize comes first, as it gives graphic the frame to record into. The driver must be set
    // before ExecuteFrame. The closing swap and execute run whatever the set-up calls recorded, so
    // that this one-time work stays out of the timed loops.
    Scene()
    {
        graphic.Initialize(SCREENMODE{2, 800, 600, 60, false, true, true}, &frame, {});
        vs.Create(2);
        ps.Create(7);
        core.SetDriver(boost::make_shared<NullDriver>());
        graphic.RegistTexture(texture.name, boost::make_shared<NullTexture>());
        CGraphicCore::ReturnList returns;
        core.GetMessageList().swap(frame.messages);
        core.ExecuteFrame(returns);
    }
    // Declared before graphic, which is given its address, so it is destroyed after it. For the
    // same reason a Scene must not be copied or moved: graphic would go on pointing at the old
    // frame.
    RENDERFRAME frame;
    CGraphic graphic;
    CGraphicCore core;
    BenchTexture texture;
    CVertexShaderDefault vs;
    CPixelShaderDefault ps;
};

void BM_ReferenceHeapRecords(benchmark::State& state)
{
    struct Record
    {
        int kind;
        unsigned char bytes[4 * 28];
    };
    for (auto _ : state)
    {
        std::vector<std::shared_ptr<Record>> list;
        // Six records a quad match the six calls in PostQuad: two shaders, a texture, two filters
        // and the draw. That makes 30,000 records, each with room for the 112 vertex bytes. The
        // list is destroyed inside the loop body, so freeing is timed as well.
        for (int i = 0; i < QUADS * 6; ++i)
            list.push_back(std::make_shared<Record>());
        benchmark::DoNotOptimize(list.data());
    }
    // kIsRate divides the quad count by the measured time and kInvert turns the result over,
    // giving seconds per quad. For example, 10 iterations in 0.05 s are 50,000 quads, a rate of
    // 1,000,000 a second, stored as 0.000001.
    state.counters["us_per_quad"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * QUADS,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void BM_PostQuads(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        for (int i = 0; i < QUADS; ++i)
            PostQuad(scene.graphic, scene.texture, scene.vs, scene.ps);
        // Emptying the list destroys the messages, which is kept out of the posting time. Without
        // it the list would grow by another 5,000 quads on each iteration.
        state.PauseTiming();
        scene.frame.messages.clear();
        state.ResumeTiming();
    }
    state.counters["us_per_quad"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * QUADS,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void BM_ExecuteQuads(benchmark::State& state)
{
    Scene scene;
    CGraphicCore::ReturnList returns;
    for (auto _ : state)
    {
        // Recording has to be repeated for each iteration, since the swap hands the messages over
        // to the core, but just ExecuteFrame is meant to be timed.
        state.PauseTiming();
        for (int i = 0; i < QUADS; ++i)
            PostQuad(scene.graphic, scene.texture, scene.vs, scene.ps);
        scene.core.GetMessageList().swap(scene.frame.messages);
        state.ResumeTiming();
        scene.core.ExecuteFrame(returns);
    }
    state.counters["us_per_quad"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * QUADS,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
} // namespace

BENCHMARK(BM_ReferenceHeapRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostQuads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExecuteQuads)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    struct Collect : benchmark::ConsoleReporter
    {
        std::map<std::string, double> usPerQuad;
        void ReportRuns(const std::vector<Run>& runs) override
        {
            // Keeps the normal console table; the loop below just collects the counters for the
            // summary.
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs)
            {
                auto it = r.counters.find("us_per_quad");
                // The counter is in seconds, so 0.00000025 is stored as 0.25 microseconds.
                if (it != r.counters.end())
                    usPerQuad[r.benchmark_name()] = it->second * 1e6;
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // If a command-line filter left the reference out, this lookup adds it as 0, and the ratios
    // below print as 0.00 instead of dividing by zero.
    const double reference = reporter.usPerQuad["BM_ReferenceHeapRecords"];
    for (const auto& [name, value] : reporter.usPerQuad)
        std::printf("%-26s %8.3f us a quad  ratio to reference %.2f\n", name.c_str(), value,
                    reference > 0 ? value / reference : 0.0);
    benchmark::Shutdown();
    return 0;
}
