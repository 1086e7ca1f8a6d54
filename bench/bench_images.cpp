// Picture readers against the plain libraries decoding the same file from memory into a buffer, in the
// same run: LoadJPEGImage of an 800 x 600 quality-85 picture against libjpeg-turbo, LoadPNGImage of a
// 1024 x 1024 RGBA picture against png_read_image. Then a 1024 x 768 24-bit BMP and the thumbnail save,
// in milliseconds. Each figure is the median of five runs, as other work on the machine moves them.

#include "bench/TimedReporter.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/vexa/Storage/DefaultFunction/ImageFileLoader/ImageFixtures.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CSurfaceBufferMemory.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CBitmapLoader.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CBitmapSaver.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CJPEGLoader.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CPNGLoader.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/SaveImage.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <png.h> // the plain reader the engine's is measured against
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using namespace Vexa;

// Compares loading by file name through the engine with decoding the same bytes straight from
// memory. This struct makes the test pictures once, keeps the encoded JPEG and PNG as strings for
// the plain decoders and writes the same strings to a temporary directory for the engine's
// loaders, whose times therefore include reading the file. The benchmarks reach it through
// TheFiles, and main prints the collected times and ratios.
struct Files
{
    // Declared first because the constructor and Write build their paths from it.
    vexatest::TempDir dir;
    std::string jpeg, png;
    mstring jpegName, pngName, bmpName, thumbName;

    Files()
    {
        jpeg = imagefixture::WriteJpeg(800, 600, imagefixture::Pattern(800, 600, 3), {});
        imagewriter::PngLayout rgba;
        rgba.colour = imagewriter::PngColour::Rgba;
        png = imagefixture::WritePng(1024, 1024, imagefixture::Pattern(1024, 1024, 4), rgba);
        jpegName = Write("picture.jpg", jpeg);
        pngName = Write("picture.png", png);
        // The bitmap comes from the engine's own saver and is kept just as a file, as no plain
        // decoder is measured against it. Its pixels take 1024 * 768 * 3 = 2,359,296 bytes.
        CSurfaceBufferMemory bmp;
        bmp.Create(SIZE2DI{1024, 768}, PIXELFORMAT_R8G8B8);
        bmpName = String::FromSJIS((dir / "picture.bmp").string());
        SaveBitmapImage(bmp, bmpName);
        // Just a path: BM_SaveThumbnail creates the file and writes to the same name on each
        // iteration.
        thumbName = String::FromSJIS((dir / "thumb000.dat").string());
    }
    mstring Write(const std::string& name, const std::string& bytes)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a loader can be given its name. Binary mode keeps the encoded bytes
        // unchanged.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return String::FromSJIS((dir / name).string());
    }
};

Files& TheFiles()
{
    static Files files;
    return files;
}

void BM_LoadJPEGImage(benchmark::State& state)
{
    for (auto _ : state)
    {
        // A new texture on each iteration, so its allocation and release are part of the time, as
        // the pixel buffer is in BM_PlainPng.
        CTextureBufferMemory t;
        LoadJPEGImage(TheFiles().jpegName, t);
        benchmark::DoNotOptimize(t.GetSurfaceCount());
    }
}

void BM_PlainJpeg(benchmark::State& state)
{
    int w = 0, h = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(imagefixture::DecodeJpegPlain(TheFiles().jpeg, w, h).data());
}

void BM_LoadPNGImage(benchmark::State& state)
{
    for (auto _ : state)
    {
        CTextureBufferMemory t;
        LoadPNGImage(TheFiles().pngName, t);
        benchmark::DoNotOptimize(t.GetSurfaceCount());
    }
}

void BM_PlainPng(benchmark::State& state)
{
    struct Source
    {
        const std::string* bytes;
        std::size_t at;
    };
    for (auto _ : state)
    {
        // Made anew for each pass, so reading starts again at byte 0.
        Source src{&TheFiles().png, 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // libpng takes a plain function pointer, so the lambda captures nothing and finds its
        // Source through png_get_io_ptr. Each call copies the next n bytes and moves the position
        // on.
        png_set_read_fn(png, &src,
                        [](png_structp p, png_bytep data, std::size_t n)
                        {
                            auto* s = static_cast<Source*>(png_get_io_ptr(p));
                            std::memcpy(data, s->bytes->data() + s->at, n);
                            s->at += n;
                        });
        png_read_info(png, info);
        // Must come before png_read_update_info, which applies the requested conversions to info.
        // Red and blue are swapped, so each pixel is written as blue, green, red, alpha.
        png_set_bgr(png);
        png_read_update_info(png, info);
        // Read after the update so that it describes the converted rows: 1024 pixels of 4 bytes
        // give 4096 bytes a row and 4,194,304 for the picture.
        const std::size_t rowBytes = png_get_rowbytes(png, info);
        const png_uint_32 h = png_get_image_height(png, info);
        std::vector<png_byte> pixels(rowBytes * h);
        // png_read_image wants one pointer per row. They all point into the single pixels buffer,
        // which must not be resized while they are in use.
        std::vector<png_bytep> rows(h);
        for (png_uint_32 y = 0; y < h; ++y)
            rows[y] = pixels.data() + rowBytes * y;
        png_read_image(png, rows.data());
        // Frees both structures on each pass; their creation and release are part of the plain
        // time.
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_LoadBitmapImage(benchmark::State& state)
{
    for (auto _ : state)
    {
        CTextureBufferMemory t;
        LoadBitmapImage(TheFiles().bmpName, t);
        benchmark::DoNotOptimize(t.GetSurfaceCount());
    }
}

void BM_SaveThumbnail(benchmark::State& state)
{
    // The source surface and target size are set up once, so the loop times just SaveImage. Going
    // from 800 x 600 to 96 x 72 keeps the 4:3 shape.
    auto param = boost::make_shared<SaveImageFunction>();
    param->m_Pixels = boost::make_shared<CSurfaceBufferMemory>();
    param->m_Pixels->Create(SIZE2DI{800, 600}, PIXELFORMAT_R8G8B8);
    param->m_Size = SIZE2DI{96, 72};
    for (auto _ : state)
        SaveImage(TheFiles().thumbName, param);
}
} // namespace

// Each of the five repetitions runs for at least a second, and just the aggregates are reported.
// Both sides of a ratio use the same settings; the two benchmarks without a plain counterpart keep
// the default minimum time.
BENCHMARK(BM_LoadJPEGImage)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainJpeg)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadPNGImage)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainPng)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadBitmapImage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveThumbnail)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Builds the pictures now; otherwise the first benchmark to call TheFiles would pay for
    // drawing and encoding them inside its timed loop.
    TheFiles();
    vexabench::TimedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Gives 0.0 when the plain time is missing or zero. For example, 5.5 ms against 5.0 ms gives
    // 1.10. The goals are just printed: the exit code is 0 whatever the ratio.
    auto ratio = [&](const char* ours, const char* plain)
    {
        const double p = reporter.time[std::string(plain)];
        return p > 0 ? reporter.time[std::string(ours)] / p : 0.0;
    };
    std::printf(
        "LoadJPEGImage 800x600 q85   %7.3f ms  plain libjpeg-turbo %7.3f ms  ratio %.2f (goal <= 1.1)\n",
        reporter.time["BM_LoadJPEGImage"], reporter.time["BM_PlainJpeg"],
        ratio("BM_LoadJPEGImage", "BM_PlainJpeg"));
    std::printf(
        "LoadPNGImage 1024x1024 RGBA %7.3f ms  plain png_read_image %7.3f ms  ratio %.2f (goal <= 1.15)\n",
        reporter.time["BM_LoadPNGImage"], reporter.time["BM_PlainPng"],
        ratio("BM_LoadPNGImage", "BM_PlainPng"));
    std::printf("LoadBitmapImage 1024x768x24 %7.3f ms\n", reporter.time["BM_LoadBitmapImage"]);
    std::printf("SaveImage thumbnail 96x72   %7.3f ms\n", reporter.time["BM_SaveThumbnail"]);
    benchmark::Shutdown();
    return 0;
}
