// The demo data set's generation: the movie's pictures drawn and encoded against encoding the same pictures
// with plain libjpeg-turbo, and the whole set against its time budget.

#include "bench/TimedReporter.h"
#include "tools/vexa-content/Content.h"
#include "tools/vexa-content/Movie.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace
{

// The reference: libjpeg-turbo on 3-component rows, the movie's quality, default (4:2:0) sampling.
std::string PlainJPEG(const std::vector<std::uint8_t>& rgb, int width, int height, int quality)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr error{};
    // The error manager has to be in place before the compressor is created, since creation can
    // already report errors.
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    // With a null buffer and zero size, libjpeg allocates the output itself and grows it as
    // needed. The caller owns the result, hence the free below.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    // The input format has to be set before jpeg_set_defaults, which chooses its settings from the
    // colour space. The quality follows, because the defaults would overwrite it.
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height)
    {
        // Rows are packed without padding: at width 800, row 2 starts at byte 4,800. The cast is
        // needed because the library's row type is not const; the compressor only reads it.
        JSAMPROW row =
            const_cast<JSAMPROW>(rgb.data() + static_cast<std::size_t>(c.next_scanline) * width * 3);
        jpeg_write_scanlines(&c, &row, 1);
    }
    // Finishing flushes the last bytes and sets buffer and size, so the copy has to come after it.
    jpeg_finish_compress(&c);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

// One renderer for both movie cases. They fetch it before their loops, so its construction is not
// timed.
const content::MovieRenderer& Movie()
{
    static const content::MovieRenderer movie;
    return movie;
}

void BM_MovieGenerate(benchmark::State& state)
{
    const content::MovieRenderer& movie = Movie();
    std::size_t bytes = 0;
    for (auto _ : state)
        for (int n = 0; n < content::MOVIE_PICTURES; ++n)
        {
            // Drawing and encoding are timed together here, while BM_MovieEncodeOnly times
            // encoding alone.
            const std::string jpeg = content::EncodeMoviePicture(movie, n);
            bytes += jpeg.size();
            benchmark::DoNotOptimize(jpeg.data());
        }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_MovieEncodeOnly(benchmark::State& state)
{
    const content::MovieRenderer& movie = Movie();
    std::size_t bytes = 0;
    // Kept outside the loops so that its storage can be reused from picture to picture.
    std::vector<std::uint8_t> rgb;
    for (auto _ : state)
        for (int n = 0; n < content::MOVIE_PICTURES; ++n)
        {
            // Drawing happens with the timer stopped, so only PlainJPEG is measured.
            state.PauseTiming();
            movie.Frame(n, rgb);
            state.ResumeTiming();
            // PlainJPEG reads 800 * 600 * 3 = 1,440,000 bytes, so Frame has to have filled rgb
            // with that layout.
            const std::string jpeg = PlainJPEG(rgb, 800, 600, content::MOVIE_JPEG_QUALITY);
            bytes += jpeg.size();
            benchmark::DoNotOptimize(jpeg.data());
        }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Writes the game and demo folders under the system's temporary directory. They are removed after
// the loop, outside the timing.
void BM_WholeSet(benchmark::State& state)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vexa-bench-content";
    for (auto _ : state)
    {
        content::Options options;
        options.gameDir = dir / "game";
        options.demoDir = dir / "demo";
        benchmark::DoNotOptimize(content::Generate(options).size());
    }
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_MovieGenerate)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovieEncodeOnly)->Iterations(1)->Unit(benchmark::kMillisecond);
// Real time, since CPU time of the calling thread would miss work done on other threads.
BENCHMARK(BM_WholeSet)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::TimedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double generate = reporter.time["BM_MovieGenerate"];
    const double encode = reporter.time["BM_MovieEncodeOnly"];
    // Skips the line when a filter left out either case, which also avoids a division by zero.
    if (generate > 0 && encode > 0)
        std::printf("MoviePictures: %.0f ms vs PLAIN_LIBJPEG %.0f ms, ratio %.2f (goal 1.3)\n", generate,
                    encode, generate / encode);
    // The whole set runs on several threads: its wall-clock time is what the build waits for.
    const double whole = reporter.realTime["BM_WholeSet/iterations:1/real_time"];
    // A set that takes 30,000 ms prints a ratio of 0.50; above 1 the budget is exceeded.
    if (whole > 0)
        std::printf("WholeSet: %.0f ms vs BUDGET 60000 ms, ratio %.2f (goal 1.0)\n", whole, whole / 60000);
    benchmark::Shutdown();
    return 0;
}
