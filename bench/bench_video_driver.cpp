// The Direct3D 9 driver on the software device: presenting an 800 x 600 frame scaled onto a
// 1920 x 1080 desktop (reference: copying one 1920 x 1080 frame in memory, the least a present can
// cost), and a typical adventure frame (background, three standing pictures, the text window and 200
// glyphs) recorded through the front end and executed by the graphics core, headless, printed as
// frames a second with the share of the frame spent executing on the device.

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CTexture.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Graphic/Core/CGraphicCore.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CVideoCardDriverD3D9.h"
#include "vexa/Graphic/ScopedSurfaceLock.h"

#include "bench/BenchReporter.h"
#include "tests/fixtures/GraphicsFixtures.h"

#include <benchmark/benchmark.h>
#if defined(VEXA_HAVE_PIXMAN)
#include <pixman.h>
#endif
#include <boost/make_shared.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace Vexa;

// Gives the yardstick for the present figures: main divides the scaled present's time by this one.
// Each iteration moves 1920 x 1080 x 4 = 8,294,400 bytes with a single memcpy.
void BM_ReferenceFrameCopy(benchmark::State& state)
{
    // Both vectors are allocated and filled before the loop, so neither allocation nor the first
    // touch of their memory is timed.
    std::vector<std::uint32_t> from(1920 * 1080, 0x123456), to(1920 * 1080);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), to.size() * 4);
        // Marks the result as used; without it the compiler could drop a copy whose target is
        // never read.
        benchmark::DoNotOptimize(to.data());
    }
}

// Times a whole driver frame, so the figure holds the scene calls and the clear of the 800 x 600
// picture as well as the scaling inside Present. The driver is built and initialized once, outside
// the timed loop.
void BM_PresentScaled800x600To1920x1080(benchmark::State& state)
{
    CVideoCardDriverD3D9 driver(0);
    driver.SetDesktopSize(1920, 1080);
    driver.Initialize(SCREENMODE{1, 800, 600, 60, false, false, true});
    for (auto _ : state)
    {
        driver.BeginScene();
        driver.ClearColor(COLOR_R8G8B8{10, 20, 30});
        driver.EndScene();
        driver.Present();
    }
}

// The same present followed by what a window's presenter does with the frame: one copy of the front
// buffer into a screen-sized buffer, as SDL's blit into the window surface reads it.
void BM_PresentScaledAndCopied800x600To1920x1080(benchmark::State& state)
{
    // The set-up and the four driver calls match the plain present benchmark, so the difference
    // between the two times is the cost of the copy below.
    CVideoCardDriverD3D9 driver(0);
    driver.SetDesktopSize(1920, 1080);
    driver.Initialize(SCREENMODE{1, 800, 600, 60, false, false, true});
    std::vector<std::uint8_t> window(1920 * 1080 * 4);
    for (auto _ : state)
    {
        driver.BeginScene();
        driver.ClearColor(COLOR_R8G8B8{10, 20, 30});
        driver.EndScene();
        driver.Present();
        platform::d3d9::Surface& front = driver.GetDevice()->FrontBuffer();
        // Copies row by row, taking each source address from Row(y), so nothing is assumed about
        // the spacing of the surface's rows, while the target is packed at 1920 x 4 bytes a row.
        // The front buffer must have rows of at least 1920 pixels and no more than 1080 of them,
        // which is what window has room for.
        for (unsigned y = 0; y < front.Height(); ++y)
            std::memcpy(window.data() + std::size_t(y) * 1920 * 4, front.Row(y), 1920 * 4);
        benchmark::DoNotOptimize(window.data());
    }
}

#if defined(VEXA_HAVE_PIXMAN)
// The peer of the scaled present: pixman's bilinear scale of the same frame into the letterbox
// rectangle of a 1920 x 1080 frame, with the bars cleared.
void BM_PixmanPresentScaled800x600To1920x1080(benchmark::State& state)
{
    std::vector<std::uint32_t> frame(800 * 600), screen(1920 * 1080);
    // Fills the source with a scattered pattern so that neighbouring pixels differ and the filter
    // has something to blend. The multiplication comes before the shift: i = 1 gives 0x9E3779B1 >>
    // 8 = 0x9E3779, and with the top byte set the pixel is 0xFF9E3779.
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_x8r8g8b8, 800, 600, frame.data(), 800 * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, 1920, 1080, screen.data(), 1920 * 4);
    pixman_transform_t scale;
    // A pixman transform maps destination pixels back to source pixels, so the factors are source
    // over destination. Both are 0.5556: destination column 720 reads near source column 400.
    // Swapping the operands would shrink the picture instead of enlarging it.
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(800.0 / 1440.0),
                                pixman_double_to_fixed(600.0 / 1080.0));
    pixman_image_set_transform(src, &scale);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Bilinear samples at the border reach past the picture; padding makes them read the nearest
    // edge pixel instead of blending with transparent black.
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    for (auto _ : state)
    {
        // At full height the 4:3 picture is 1080 x 800 / 600 = 1440 wide, which leaves (1920 -
        // 1440) / 2 = 240 columns on each side. The stride is counted in 32-bit words, hence 1920
        // and not 7680.
        pixman_fill(screen.data(), 1920, 32, 0, 0, 240, 1080, 0);
        pixman_fill(screen.data(), 1920, 32, 1680, 0, 240, 1080, 0);
        // Writes the picture at column 240, so it ends at 1680 where the right bar starts. The SRC
        // operator replaces the destination without blending.
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 240, 0, 1440, 1080);
        benchmark::DoNotOptimize(screen.data());
    }
    // Drops the image objects only; the pixels belong to the two vectors, which must stay alive
    // and unresized while the images refer to them.
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
#endif

using vexatest::NamedTexture;

// Makes a test picture whose pixels follow from their position: blue is x and green is y, each
// modulo 256, and red is fixed at 128. The alpha flag chooses between an opaque picture and one
// whose opacity varies from pixel to pixel.
boost::shared_ptr<CTextureBufferMemory> Picture(int w, int h, bool alpha)
{
    return vexatest::MemoryPicture(w, h,
                                   [alpha](int x, int y)
                                   {
                                       // The varying alpha wraps at 256: x = 36, y = 5 gives 257,
                                       // which becomes 1. Blending thus meets the whole range of
                                       // opacities rather than one constant value.
                                       const std::uint32_t a = alpha ? (x * 7 + y) & 0xFF : 255;
                                       return a << 24 | 128u << 16 | std::uint32_t(y & 0xFF) << 8 |
                                              std::uint32_t(x & 0xFF);
                                   });
}

// Holds everything one synthetic adventure frame needs. The constructor registers the textures and
// creates the shaders, Record posts the frame's draws through graphic, and Execute then runs them
// on the driver stack. Keeping the last two apart lets the benchmark time recording and executing
// separately.
class AdventureFrame
{
public:
    AdventureFrame()
    {
        stack.Attach(graphic);
        graphic.RegistTexture(background.name, Picture(800, 600, false));
        graphic.RegistTexture(standing.name, Picture(400, 600, true));
        graphic.RegistTexture(window.name, Picture(760, 160, true));
        graphic.RegistTexture(glyphs.name, Picture(256, 256, true));
        sprite.Create(2);
        normal.Create(7);
        font.Create(15);
        // Runs the stack once before any timed frame, so set-up work still waiting there is not
        // charged to the first iteration.
        Execute();
    }

    void Record()
    {
        graphic.SetZTest(false);
        Quad(background, normal, 0, 0, 800, 600, 0, 0, 1, 1);
        for (int i = 0; i < 3; ++i)
            Quad(standing, normal, 20.0f + 250 * i, 0, 400, 600, 0, 0, 1, 1);
        Quad(window, normal, 20, 420, 760, 160, 0, 0, 1, 1);
        for (int i = 0; i < 200; ++i)
            Quad(glyphs, font, 40.0f + (i % 30) * 24, 440.0f + (i / 30) * 20, 24, 24, (i % 10) * 0.09f,
                 (i / 10 % 10) * 0.09f, (i % 10) * 0.09f + 0.09f, (i / 10 % 10) * 0.09f + 0.09f);
    }

    // Keeps the returned list in a member, so it lives until the next Execute replaces it.
    void Execute() { returns = stack.Execute(); }

private:
    // Posts one textured rectangle as its own draw. Position and size are in screen pixels; u and
    // v are fractions of the picture, not of the device texture. All shader, texture and filter
    // state is set again for each quad, so that cost is part of the recording time.
    void Quad(CTexture& texture, CPixelShader& ps, float x, float y, float w, float h, float u0, float v0,
              float u1, float v1)
    {
        graphic.SetVertexShader(sprite);
        graphic.SetPixelShader(ps);
        graphic.SetTexture(texture, 0);
        graphic.SetMagFilter(0, 1);
        graphic.SetMinFilter(0, 1);
        auto draw = boost::make_shared<RenderMessage::DrawPrimitiveUP>();
        draw->primitive = PRIMITIVE_TRIANGLESTRIP;
        // One vertex is 16 bytes of position, 4 of colour and 8 of texture coordinates; the three
        // inserts below must add up to this stride.
        draw->stride = 28;
        draw->primitiveCount = 2;
        const SIZE2DI device = texture.GetTextureSize();
        const SIZE2DI picture = texture.GetSize();
        // The device texture may be larger than the picture in it, so the coordinates are scaled
        // to the used part. An 800 wide picture in a 1024 wide texture would give 0.78125, and u =
        // 1 would then stop at the picture's edge.
        const float su = static_cast<float>(picture.w) / device.w;
        const float sv = static_cast<float>(picture.h) / device.h;
        for (int i = 0; i < 4; ++i)
        {
            // Bit 0 of i picks the right side and bit 1 the bottom, giving top left, top right,
            // bottom left, bottom right, the order a two-triangle strip needs. The half pixel
            // shift lines texels up with Direct3D 9 pixel centres: x = 0, w = 800 spans -0.5 to
            // 799.5. The fifth float only holds the colour's place.
            const float v[7] = {((i & 1) ? x + w : x) - 0.5f, ((i & 2) ? y + h : y) - 0.5f, 0, 1, 0,
                                ((i & 1) ? u1 : u0) * su,     ((i & 2) ? v1 : v0) * sv};
            const std::uint32_t color = 0xFFFFFFFF;
            const auto* bytes = reinterpret_cast<const unsigned char*>(v);
            draw->vertices.insert(draw->vertices.end(), bytes, bytes + 16);
            draw->vertices.insert(draw->vertices.end(), reinterpret_cast<const unsigned char*>(&color),
                                  reinterpret_cast<const unsigned char*>(&color) + 4);
            // Skips bytes 16 to 19 of v, the placeholder, because the packed colour has already
            // been written in their place.
            draw->vertices.insert(draw->vertices.end(), bytes + 20, bytes + 28);
        }
        graphic.Post(draw);
    }

    // Declared before graphic and the resources, so it is constructed first and destroyed last.
    vexatest::DriverStack stack{SCREENMODE{2, 800, 600, 60, false, true, true}};
    CGraphic graphic;
    CGraphicCore::ReturnList returns;
    NamedTexture background{"bg", 800, 600}, standing{"chara", 400, 600}, window{"window", 760, 160},
        glyphs{"glyphs", 256, 256};
    CVertexShaderDefault sprite;
    CPixelShaderDefault normal, font;
};

// Carries the executing share from BM_AdventureFrame to main; it stays 0 if that benchmark does
// not run.
double g_DeviceShare = 0;

void BM_AdventureFrame(benchmark::State& state)
{
    AdventureFrame scene;
    double recording = 0, executing = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        scene.Record();
        const auto t1 = std::chrono::steady_clock::now();
        scene.Execute();
        const auto t2 = std::chrono::steady_clock::now();
        recording += std::chrono::duration<double>(t1 - t0).count();
        executing += std::chrono::duration<double>(t2 - t1).count();
    }
    // Google Benchmark may call the function several times with growing iteration counts; each
    // call overwrites the share, so the last one is what main prints.
    g_DeviceShare = executing / (recording + executing);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
} // namespace

// The function name given here is also the key under which main looks up the time, so renaming a
// benchmark means changing the string there too.
BENCHMARK(BM_ReferenceFrameCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentScaled800x600To1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentScaledAndCopied800x600To1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdventureFrame)->Unit(benchmark::kMillisecond);
#if defined(VEXA_HAVE_PIXMAN)
BENCHMARK(BM_PixmanPresentScaled800x600To1920x1080)->Unit(benchmark::kMillisecond);
#endif

// Runs the benchmarks first, then derives the summary from the times the reporter collected. The
// checks for a time above zero print 0 instead of dividing by zero when a benchmark was left out,
// for instance by a filter on the command line.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double reference = reporter.realTime["BM_ReferenceFrameCopy"];
    const double present = reporter.realTime["BM_PresentScaled800x600To1920x1080"];
    const double frame = reporter.realTime["BM_AdventureFrame"];
    std::printf("present 800x600 scaled to 1920x1080: %.3f ms  ratio to one frame copy %.2f\n", present,
                reference > 0 ? present / reference : 0.0);
    std::printf("present 800x600 scaled to 1920x1080 and copied as a window's blit reads it: %.3f ms\n",
                reporter.realTime["BM_PresentScaledAndCopied800x600To1920x1080"]);
    // Turns milliseconds a frame into frames a second: 4 ms gives 250.
    std::printf("adventure frame: %.3f ms = %.1f frames a second, %.0f%% of it executing on the device\n",
                frame, frame > 0 ? 1000.0 / frame : 0.0, g_DeviceShare * 100);
#if defined(VEXA_HAVE_PIXMAN)
    vexabench::PrintVersus(reporter, "present 800x600 scaled to 1920x1080 (goal: 2 ms or less)",
                           "BM_PresentScaled800x600To1920x1080", "BM_PixmanPresentScaled800x600To1920x1080",
                           1.0);
#endif
    benchmark::Shutdown();
    return 0;
}
