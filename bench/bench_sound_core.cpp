// The sound thread. One pass over 100 live buffer records (static sounds looping, streams refilling),
// in microseconds of the sound thread's CPU time, against a pass over an empty table. And ten minutes
// of streamed Ogg Vorbis music: the sound thread's CPU time (messages, passes, refills, decoding),
// against decoding the same ten minutes with plain ov_read from memory.
//
// The clock is virtual: each Sleep of the sound thread ends a pass, advances the clock 10 ms and mixes
// those 10 ms on the test sink, whose time is not counted.

#include "tests/fixtures/WorkingDir.h"
#include "tools/soundwriter/SoundWriter.h"
#include "vexa/Auxiliary/ITimer.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Sound/Core/CSoundCore.h"
#include "vexa/Sound/Core/CSoundObjectCore.h"
#include "vexa/Sound/Core/Driver/DirectSound8/CSoundCardDriverDS8.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/CSoundDecoderOggVorbis.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

namespace
{
using namespace Vexa;

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Counts the sound thread's CPU time between Sleeps, for a given number of passes.
class PassTimer : public ITimer
{
public:
    PassTimer(CSoundCardDriverDS8& driver, int passes) : m_Driver(driver), m_Passes(passes) {}

    unsigned int GetTime() override { return m_Now.load(); }
    void Sleep(unsigned int) override
    {
        const double end = ThreadCpuSeconds();
        if (m_Started)
        {
            m_Cpu += end - m_PassStart;
            ++m_Done;
        }
        m_Driver.GetDevice().Render(441);
        m_Now += 10;
        if (m_Done >= m_Passes)
        {
            std::unique_lock<std::mutex> lock(m_Lock);
            m_Finished = true;
            m_Changed.notify_all();
            m_Changed.wait(lock, [&] { return m_Release; });
        }
        m_Started = true;
        m_PassStart = ThreadCpuSeconds();
    }
    // Starts counting from the next pass.
    void Arm()
    {
        m_Done = 0;
        m_Cpu = 0;
    }
    void WaitFinished()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Changed.wait(lock, [&] { return m_Finished; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Release = true;
        m_Changed.notify_all();
    }
    double CpuSeconds() const { return m_Cpu; }
    int Passes() const { return m_Done; }

private:
    CSoundCardDriverDS8& m_Driver;
    const int m_Passes;
    std::atomic<unsigned int> m_Now{1000};
    bool m_Started = false;
    double m_PassStart = 0;
    double m_Cpu = 0;
    int m_Done = 0;
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    bool m_Finished = false;
    bool m_Release = false;
};

// Ogg Vorbis of 20 s of stereo sound, in the working folder.
const std::string& OggFile()
{
    static const std::string bytes = []
    {
        std::vector<std::int16_t> samples;
        for (int i = 0; i < 44100 * 20; ++i)
        {
            const double t = i / 44100.0;
            samples.push_back(static_cast<std::int16_t>(
                32767 * (0.3 * std::sin(2 * 3.14159 * 220 * t) + 0.1 * std::sin(2 * 3.14159 * 1234 * t))));
            samples.push_back(static_cast<std::int16_t>(32767 * 0.3 * std::sin(2 * 3.14159 * 330 * t)));
        }
        soundwriter::OggOptions options;
        options.quality = 0.5f;
        const std::string out = soundwriter::EncodeOgg({2, 44100, samples}, options);
        std::ofstream("bench_sound_core.ogg", std::ios::binary)
            .write(out.data(), static_cast<std::streamsize>(out.size()));
        return out;
    }();
    return bytes;
}

boost::shared_ptr<ISoundDecoder> OpenOgg()
{
    OggFile();
    boost::shared_ptr<ISoundDecoder> decoder(new CSoundDecoderOggVorbis);
    decoder->Open(String::FromASCII("bench_sound_core.ogg"));
    return decoder;
}

// Runs the sound thread over the given records for a number of passes, all fading when fading is set;
// returns CPU seconds a pass.
double RunPasses(int staticRecords, int streamRecords, int passes, bool fading)
{
    boost::shared_ptr<CSoundCardDriverDS8> driver(
        new CSoundCardDriverDS8(platform::dsound::OutputKind::Test));
    PassTimer* timer = new PassTimer(*driver, passes);
    double perPass = 0;
    {
        CSoundCore core;
        core.Initialize(driver, boost::shared_ptr<ITimer>(timer), PCMFORMAT{2, 44100, 16});
        std::vector<boost::shared_ptr<CSoundObjectCore>> handles;
        boost::shared_ptr<std::vector<unsigned char>> data(new std::vector<unsigned char>(44100 * 4, 0));
        for (int i = 0; i < staticRecords + streamRecords; ++i)
        {
            boost::shared_ptr<CSoundObjectCore> handle(new CSoundObjectCore);
            if (i < staticRecords)
                handle->LoadPCMStatic(data, PCMFORMAT{2, 44100, 16});
            else
                handle->LoadPCMStream(OpenOgg());
            handle->SetPlayCount(-1);
            handle->SetPosition(0);
            handle->SetVolume(5000, 0);
            handle->Play();
            // A slow fade keeps every pass stepping volumes too.
            if (fading)
                handle->SetVolume(4000, 600000);
            handles.push_back(handle);
        }
        timer->Arm();
        timer->WaitFinished();
        perPass = timer->CpuSeconds() / std::max(1, timer->Passes());
        timer->Release();
        core.Close();
    }
    return perPass;
}

void BM_PassEmptyTable(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(RunPasses(0, 0, 500, false));
}

void BM_PassHundredRecords(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(RunPasses(90, 10, 500, true));
}

// Ten minutes of one looping stream: 60000 passes.
void BM_TenMinutesStreamed(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(RunPasses(0, 1, 60000, false) * 60000);
}

void BM_TenMinutesPlainOvRead(benchmark::State& state)
{
    OggFile();
    std::vector<char> out(4096);
    for (auto _ : state)
    {
        const double start = ThreadCpuSeconds();
        long total = 0;
        const long target = 600L * 176400;
        while (total < target)
        {
            FILE* f = std::fopen("bench_sound_core.ogg", "rb");
            OggVorbis_File vf;
            ov_open_callbacks(f, &vf, nullptr, 0, OV_CALLBACKS_DEFAULT);
            for (;;)
            {
                int stream = 0;
                const long n = ov_read(&vf, out.data(), static_cast<int>(out.size()), 0, 2, 1, &stream);
                if (n <= 0 || total >= target)
                    break;
                total += n;
            }
            ov_clear(&vf);
        }
        benchmark::DoNotOptimize(total);
        state.SetIterationTime(ThreadCpuSeconds() - start);
    }
}

class TimeReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            seconds[r.benchmark_name()] =
                r.real_accumulated_time /
                static_cast<double>(std::max<benchmark::IterationCount>(1, r.iterations));
    }
};
} // namespace

BENCHMARK(BM_PassEmptyTable)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK(BM_PassHundredRecords)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK(BM_TenMinutesStreamed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TenMinutesPlainOvRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    vexatest::ScopedWorkingDir folder;
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double empty = reporter.seconds["BM_PassEmptyTable/iterations:3/manual_time"];
    const double full = reporter.seconds["BM_PassHundredRecords/iterations:3/manual_time"];
    std::printf("one pass, 100 live records: %.1f us (empty table %.1f us, ratio %.1f)\n", full * 1e6,
                empty * 1e6, empty > 0 ? full / empty : 0.0);
    const double streamed = reporter.seconds["BM_TenMinutesStreamed/iterations:1/manual_time"];
    const double plain = reporter.seconds["BM_TenMinutesPlainOvRead/iterations:1/manual_time"];
    std::printf("ten minutes streamed: sound thread %.0f ms CPU, plain ov_read %.0f ms, ratio %.2f\n",
                streamed * 1e3, plain * 1e3, plain > 0 ? streamed / plain : 0.0);
    benchmark::Shutdown();
    return 0;
}
