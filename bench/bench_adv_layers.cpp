// The layer drawables on the Direct3D 9 driver and the software device: a background at rest (1:1 under
// the scene camera, through the layer list) against a plain 1:1 full-screen DrawTexture of the same
// picture; the same background broken by a division of 20 cuts against it undivided, also as a share of
// the 16.7 ms frame; and the decode and registration of one 800 x 600 frame of a JPEG frame animation
// against a plain libjpeg-turbo decode of the same file.

#include "fixtures/GraphicsFixtures.h"
#include "fixtures/WorkingDir.h"
#include "game/adv/layer/CLayerDrawAnimation.h"
#include "game/adv/layer/CSceneCamera.h"
#include "game/adv/layer/CScriptLayerList.h"
#include "game/adv/layer/LayerDrawPictures.h"
#include "tools/imagewriter/ImageWriter.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/DiskPath.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include "bench/BenchReporter.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Vexa;

constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr int W = 800;
constexpr int H = 600;

// A colour ramp with a checker, so that neither the texture nor the device can take shortcuts.
std::uint32_t Backdrop(int x, int y)
{
    return 0xFF000000u | static_cast<std::uint32_t>(x * 255 / 799) << 16 |
           static_cast<std::uint32_t>(y * 255 / 599) << 8 | ((x / 50 + y / 50) % 2 ? 0xC0u : 0x30u);
}

boost::shared_ptr<StorageFunction::IReturnParam>
LoadBackdrop(const mstring&, const boost::shared_ptr<StorageFunction::IFunctionParam>&)
{
    auto result = boost::make_shared<LoadTextureReturn>();
    result->m_Texture = vexatest::MemoryPicture(W, H, &Backdrop);
    return result;
}

// The background layer loaded and registered on the device, under the camera at rest.
struct BackgroundFrame
{
    CStorageCore storage;
    vexatest::DriverStack stack{SCREENMODE{2, W, H, 60, false, true, true}, W, H};
    CGraphic graphic;
    CScriptLayerList list;
    CSceneCamera camera;
    boost::shared_ptr<CLayerDrawBG> bg;
    boost::shared_ptr<CScriptLayer> layer;

    BackgroundFrame()
    {
        storage.RegisterFunction(STORAGEFUNCTION_LOADTEXTURE, &LoadBackdrop);
        storage.Initialize();
        stack.Attach(graphic);
        stack.driver->GetDevice()->SetShadingWorkers(1);
        bg = boost::make_shared<CLayerDrawBG>(String::FromASCII("bg\\backdrop.png"));
        layer = list.FindOrCreate(String::FromASCII("bg"));
        layer->SetDrawable(LAYERTYPE_BG, bg);
        for (int i = 0; i < 10000 && bg->IsLoading(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (bg->IsLoading())
            throw CException("bench", String::FromASCII("the background did not load"), 1);
        stack.Execute();
    }

    void Begin()
    {
        graphic.ClearColor(COLOR_R8G8B8{0, 0, 0});
        graphic.ClearZ(1.0f);
        graphic.SetCamera(camera.GetCamera());
    }
};

void BM_BackgroundAtRest(benchmark::State& state)
{
    BackgroundFrame f;
    for (auto _ : state)
    {
        f.Begin();
        f.list.Draw(f.graphic, 0);
        f.stack.Execute();
    }
}
BENCHMARK(BM_BackgroundAtRest)->Unit(benchmark::kMillisecond);

void BM_PlainDrawTexture(benchmark::State& state)
{
    BackgroundFrame f;
    for (auto _ : state)
    {
        f.Begin();
        f.graphic.DrawTexture(f.bg->GetImage(), POINT2DF{0, 0}, RECT2DI{0, 0, W, H}, POINT2DF{0, 0}, 255);
        f.stack.Execute();
    }
}
BENCHMARK(BM_PlainDrawTexture)->Unit(benchmark::kMillisecond);

// The pieces at the division's first frame cover the whole picture, as the undivided picture does.
void BM_Division20(benchmark::State& state)
{
    BackgroundFrame f;
    SeedRandom(1);
    f.layer->BeginEraseDivision(20, 1000, 3000, 20);
    for (auto _ : state)
    {
        f.Begin();
        f.list.Draw(f.graphic, 0);
        f.stack.Execute();
    }
}
BENCHMARK(BM_Division20)->Unit(benchmark::kMillisecond);

// --- the animation frame

// Every frame of sequence 0 is the same 800 x 600 picture, so each step decodes one of the same cost.
struct AnimationFiles
{
    vexatest::ScopedWorkingDir dir;
    std::string firstFrame;

    AnimationFiles()
    {
        imagewriter::Image image;
        image.width = W;
        image.height = H;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                const std::uint32_t c = Backdrop(x, y);
                image.rgba.insert(image.rgba.end(),
                                  {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                   static_cast<std::uint8_t>(c), 0xFF});
            }
        const std::string bytes = imagewriter::EncodeJPEG(image, 90);
        const ANIMATIONROW& row = *CLayerDrawAnimation::GetRow(0);
        for (int f = row.firstFrame; f < row.firstFrame + row.frameCount; ++f)
        {
            const std::string path = ToDiskPath(String::FromSJIS(CLayerDrawAnimation::FramePath(row, f)));
            if (!imagewriter::WriteBytes(path, bytes))
                throw CException("bench", String::FromASCII("cannot write the frames"), 1);
            if (firstFrame.empty())
                firstFrame = path;
        }
    }
};

// One step of an animation that shows a new frame each tick (speed 2000 at 30 frames a second), drawn on
// the front end: the frame decoded and registered, the quad recorded.
void BM_AnimationFrame(benchmark::State& state)
{
    AnimationFiles files;
    RENDERFRAME frame;
    CGraphic graphic;
    graphic.Initialize(SCREENMODE{2, W, H, 60, false, false, false}, &frame, {});
    CLayerDrawAnimation animation(0, 2, 2000);
    CLayerErase erase;
    LAYERDRAWINFO info;
    int last = -1;
    for (auto _ : state)
    {
        animation.Update();
        animation.Draw(erase, info, graphic, 0);
        if (animation.GetShownFrame() == last)
            state.SkipWithError("the frame did not change");
        last = animation.GetShownFrame();
        frame.messages.clear();
    }
}
BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMillisecond);

// The file read and decoded to RGB rows by libjpeg-turbo directly.
void BM_PlainJpegDecode(benchmark::State& state)
{
    AnimationFiles files;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(W) * H * 3);
    for (auto _ : state)
    {
        std::ifstream in(files.firstFrame, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                               std::istreambuf_iterator<char>());
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr jerr;
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height)
        {
            JSAMPROW row = &rgb[static_cast<std::size_t>(cinfo.output_scanline) * W * 3];
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(BM_PlainJpegDecode)->Unit(benchmark::kMillisecond);

// case / peer, to be at most the goal.
void PrintAtMost(vexabench::SpeedReporter& reporter, const char* label, const std::string& name,
                 const char* peerLabel, const std::string& peer, double goal)
{
    const double t = reporter.realTime[name], p = reporter.realTime[peer];
    std::printf("%s: %.3f ms vs %s %.3f ms, ratio %.2f (goal at most %.2f)\n", label, t, peerLabel, p,
                p > 0 ? t / p : 0.0, goal);
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintAtMost(reporter, "background at rest, device time", "BM_BackgroundAtRest", "PLAIN DRAWTEXTURE",
                "BM_PlainDrawTexture", 1.2);
    PrintAtMost(reporter, "animation frame 800 x 600 decode and registration", "BM_AnimationFrame",
                "PLAIN LIBJPEG", "BM_PlainJpegDecode", 1.3);
    const double frame = reporter.realTime["BM_AnimationFrame"];
    std::printf("animation frame 800 x 600 decode and registration: %.3f ms (goal at most 4 ms)\n", frame);
    const double division = reporter.realTime["BM_Division20"],
                 whole = reporter.realTime["BM_BackgroundAtRest"];
    std::printf("division of 20 cuts, device time: %.3f ms vs UNDIVIDED %.3f ms, ratio %.2f, %.1f%% of the "
                "16.7 ms frame\n",
                division, whole, whole > 0 ? division / whole : 0.0, 100.0 * division / FRAME_MS);
    benchmark::Shutdown();
    return 0;
}
