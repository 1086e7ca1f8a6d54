// The software mixer: 32 playing voices mixed for 10 s of 44.1 kHz stereo output (goal: under 50 ms
// of CPU), against a plain loop that only sums 32 same-format streams and clips. And the Ogg Vorbis
// decoder reading through the engine's file reader and callbacks, against plain ov_read on the same
// file from memory (goal: ratio at most 1.05).

#include "platform/dsound/SoundDevice.h"
#include "tests/fixtures/WorkingDir.h"
#include "tools/soundwriter/SoundWriter.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/CSoundDecoderOggVorbis.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>
#include <vorbis/vorbisfile.h>

namespace
{
using namespace platform::dsound;

// Ten seconds at 44100 Hz. The loops below step by 512 and so run 862 blocks, 441344 frames, a
// little past the end; mixer and plain loop overshoot alike, which keeps their ratio fair.
constexpr std::size_t OUTPUT_FRAMES = 441000;
constexpr int VOICES = 32;

// Repeatable noise from a linear congruential generator: the same seed gives the same bytes. The
// byte comes from bits 16 to 23 because the low bits of such a generator repeat after short
// periods.
std::vector<std::uint8_t> Noise(std::size_t bytes, unsigned seed)
{
    std::vector<std::uint8_t> b(bytes);
    for (auto& x : b)
    {
        seed = seed * 1103515245u + 12345u;
        x = static_cast<std::uint8_t>(seed >> 16);
    }
    return b;
}

// 32 looping voices of one second each; mixed formats when resampled is set.
void MixVoices(benchmark::State& state, bool resampled)
{
    SoundDevice device;
    std::string error;
    device.Open(WaveFormat{2, 44100, 16}, OutputKind::Test, error);
    std::vector<std::shared_ptr<SoundBuffer>> buffers;
    for (int i = 0; i < VOICES; ++i)
    {
        WaveFormat f{2, 44100, 16};
        // Even voices keep the output format. Of the odd ones, 1, 5, 9... are mono 8-bit at half
        // the rate and 3, 7, 11... run at 48000 Hz, so the 32 voices split 16, 8 and 8.
        if (resampled && i % 2)
            f = i % 4 == 1 ? WaveFormat{1, 22050, 8} : WaveFormat{2, 48000, 16};
        auto buffer = device.CreateBuffer(f, static_cast<std::uint32_t>(f.AvgBytesPerSecond()));
        void* p1;
        void* p2;
        std::uint32_t n1, n2;
        // The lock starts at 0 and covers the whole buffer, so nothing wraps round and the first
        // region takes all the noise.
        buffer->Lock(0, buffer->GetSize(), &p1, &n1, &p2, &n2);
        const auto noise = Noise(n1, static_cast<unsigned>(i));
        std::memcpy(p1, noise.data(), n1);
        buffer->Unlock(p1, n1, p2, n2);
        // In DirectSound's hundredths of a decibel this is -20 dB, a factor of 0.1, the same gain
        // the plain loop applies with 6554 / 65536.
        buffer->SetVolume(-2000);
        buffer->Play(true);
        buffers.push_back(buffer);
    }
    for (auto _ : state)
    {
        // In device periods of 512 frames, as the SDL output asks for them.
        for (std::size_t done = 0; done < OUTPUT_FRAMES; done += 512)
            benchmark::DoNotOptimize(device.Render(512));
    }
}

void BM_MixSameRate(benchmark::State& state)
{
    MixVoices(state, false);
}

void BM_MixResampled(benchmark::State& state)
{
    MixVoices(state, true);
}

void BM_PlainSumLoop(benchmark::State& state)
{
    std::vector<std::vector<std::int16_t>> voices;
    for (int i = 0; i < VOICES; ++i)
    {
        const auto noise = Noise(176400, static_cast<unsigned>(i));
        voices.emplace_back(noise.size() / 2);
        std::memcpy(voices.back().data(), noise.data(), noise.size());
    }
    // One block is 512 stereo frames, 1024 samples. The sum needs 32 bits: 32 voices at a tenth of
    // full scale can reach about 104900, hence the clamp further down.
    std::vector<std::int32_t> acc(1024);
    std::vector<std::int16_t> out(1024);
    for (auto _ : state)
    {
        std::size_t pos = 0;
        for (std::size_t done = 0; done < OUTPUT_FRAMES; done += 512)
        {
            std::fill(acc.begin(), acc.end(), 0);
            for (const auto& v : voices)
                for (std::size_t k = 0; k < 1024; ++k)
                    acc[k] += (v[pos + k] * 6554) >> 16;
            for (std::size_t k = 0; k < 1024; ++k)
                out[k] = static_cast<std::int16_t>(std::clamp(acc[k], -32768, 32767));
            benchmark::DoNotOptimize(out.data());
            // Wraps when the next block would not fit whole. The last one starts at 87040 and ends
            // at 88064; another would need 89088 of the 88200 samples, so the position returns to
            // 0 and the final 136 go unread.
            pos = pos + 2048 > voices[0].size() ? 0 : pos + 1024;
        }
    }
}

// Ogg Vorbis of 20 s of stereo music-like sound, written once into the working folder.
const std::string& OggFile()
{
    // The first call encodes the sound and writes the file; later calls return the kept bytes.
    // Both decoder benchmarks call this before their timed loop, so encoding is not measured.
    static const std::string bytes = []
    {
        std::vector<std::int16_t> samples;
        unsigned seed = 7;
        for (int i = 0; i < 44100 * 20; ++i)
        {
            seed = seed * 1103515245u + 12345u;
            const double t = i / 44100.0;
            // The parts add up to at most 0.3 + 0.2 + 0.05 = 0.55, about 18000 as a sample, so
            // neither channel overflows 16 bits.
            const double v = 0.3 * std::sin(2 * 3.14159 * 220 * t) + 0.2 * std::sin(2 * 3.14159 * 331 * t) +
                             0.05 * ((seed >> 16) / 32768.0 - 1.0);
            samples.push_back(static_cast<std::int16_t>(v * 32767));
            samples.push_back(static_cast<std::int16_t>(-v * 32767));
        }
        soundwriter::OggOptions options;
        options.quality = 0.5f;
        const std::string out = soundwriter::EncodeOgg({2, 44100, samples}, options);
        std::ofstream("bench_sound_mixer.ogg", std::ios::binary)
            .write(out.data(), static_cast<std::streamsize>(out.size()));
        return out;
    }();
    return bytes;
}

// Read cursor for the vorbisfile callbacks. It borrows the bytes, and pos stays between 0 and
// their size, which MemRead's subtraction relies on.
struct Memory
{
    const std::string* bytes;
    std::size_t pos;
};

std::size_t MemRead(void* d, std::size_t s, std::size_t n, void* src)
{
    auto* m = static_cast<Memory*>(src);
    // Cuts the request to what is left; at the end this yields 0, which vorbisfile takes as end of
    // file. The result counts bytes, which equals items because vorbisfile reads with an item size
    // of 1.
    const std::size_t k = std::min(s * n, m->bytes->size() - m->pos);
    std::memcpy(d, m->bytes->data() + m->pos, k);
    m->pos += k;
    return k;
}

int MemSeek(void* src, ogg_int64_t off, int whence)
{
    auto* m = static_cast<Memory*>(src);
    const long long base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? static_cast<long long>(m->pos)
                                                : static_cast<long long>(m->bytes->size());
    m->pos = static_cast<std::size_t>(
        std::clamp<long long>(base + off, 0, static_cast<long long>(m->bytes->size())));
    return 0;
}

long MemTell(void* src)
{
    return static_cast<long>(static_cast<Memory*>(src)->pos);
}

void BM_PlainOvRead(benchmark::State& state)
{
    const std::string& bytes = OggFile();
    std::vector<char> out(1764 * 4);
    for (auto _ : state)
    {
        Memory m{&bytes, 0};
        OggVorbis_File vf;
        // No close callback: the bytes belong to OggFile and outlive the decoder. Opening is
        // inside the timed loop, as in the engine benchmark, so header and codebook setup count on
        // both sides.
        ov_open_callbacks(&m, &vf, nullptr, 0, ov_callbacks{&MemRead, &MemSeek, nullptr, &MemTell});
        long total = 0;
        for (;;)
        {
            int stream = 0;
            const long n = ov_read(&vf, out.data(), static_cast<int>(out.size()), 0, 2, 1, &stream);
            if (n <= 0)
                break;
            total += n;
        }
        benchmark::DoNotOptimize(total);
        ov_clear(&vf);
    }
}

void BM_EngineOggDecoder(benchmark::State& state)
{
    // Called only for the file it leaves in the working folder, which the decoder opens by name.
    OggFile();
    std::vector<char> out(1764 * 4);
    for (auto _ : state)
    {
        Vexa::CSoundDecoderOggVorbis decoder;
        decoder.Open(Vexa::String::FromASCII("bench_sound_mixer.ogg"));
        long total = 0;
        for (;;)
        {
            const int n = decoder.Read(out.data(), static_cast<int>(out.size()));
            if (n <= 0)
                break;
            total += n;
        }
        benchmark::DoNotOptimize(total);
    }
}

class CpuReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> cpuMs;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // CPU time per iteration in the benchmark's registered unit, milliseconds for all five
        // here.
        for (const Run& r : runs)
            cpuMs[r.benchmark_name()] = r.GetAdjustedCPUTime();
    }
};
} // namespace

BENCHMARK(BM_PlainSumLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixSameRate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixResampled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainOvRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineOggDecoder)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The engine decoder reads the file from the working folder.
    vexatest::ScopedWorkingDir folder;
    benchmark::Initialize(&argc, argv);
    CpuReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark left out by a command-line filter has no entry, so the lookup gives 0 and the
    // guards below print a ratio of 0 instead of dividing by it.
    const double plain = reporter.cpuMs["BM_PlainSumLoop"];
    for (const char* name : {"BM_MixSameRate", "BM_MixResampled"})
        std::printf("%-20s 32 voices, 10 s: %7.1f ms CPU (goal < 50), ratio to plain sum loop %.2f\n", name,
                    reporter.cpuMs[name], plain > 0 ? reporter.cpuMs[name] / plain : 0.0);
    const double ov = reporter.cpuMs["BM_PlainOvRead"];
    std::printf("%-20s %7.1f ms CPU, ratio to plain ov_read from memory %.3f (goal <= 1.05)\n",
                "BM_EngineOggDecoder", reporter.cpuMs["BM_EngineOggDecoder"],
                ov > 0 ? reporter.cpuMs["BM_EngineOggDecoder"] / ov : 0.0);
    benchmark::Shutdown();
    return 0;
}
