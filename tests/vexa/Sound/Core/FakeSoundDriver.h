/*
 * Stands in for the sound card in the tests of the sound core. The driver makes named buffers, and
 * both write their calls as text lines into one log, in the order they happen, which a test takes
 * out and compares. The sound thread makes the calls while the test thread looks on, so the log
 * and the list of buffers have locks. The plain fields of a buffer have none: a test may touch
 * them only while the sound thread sleeps or waits for a step.
 */
#pragma once
// A sound card driver that records what the sound core asks of it. Buffers play until the test ends
// them; a static buffer whose data is the single byte 0xEE fails to be made.

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Sound/Core/Driver/ISoundCardDriver.h"

#include <mutex>
#include <string>
#include <vector>

namespace soundtest
{

struct FakeLog
{
    std::mutex lock;
    std::vector<std::string> lines;
    void Add(const std::string& line)
    {
        std::lock_guard<std::mutex> guard(lock);
        lines.push_back(line);
    }
    // Hands out the lines and leaves the log empty, so each call shows only what came after the
    // one before.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

class FakeBuffer : public Vexa::ISoundBuffer
{
public:
    // The log is the driver's and is held by reference. Since the destructor still writes to it, a
    // buffer must not outlive its driver.
    FakeBuffer(FakeLog& log, std::string name) : m_Log(log), name(std::move(name)) {}
    ~FakeBuffer() override { m_Log.Add(name + " released"); }
    void Play() override
    {
        playing = true;
        ++plays;
        m_Log.Add(name + " play");
    }
    void Stop() override
    {
        playing = false;
        m_Log.Add(name + " stop");
    }
    int GetPosition() override { return position; }
    void SetPosition(int ms) override
    {
        position = ms;
        m_Log.Add(name + " position " + std::to_string(ms));
    }
    void SetLoopPosition(int ms) override { m_Log.Add(name + " loop position " + std::to_string(ms)); }
    void SetVolume(int v) override
    {
        // Throws before anything is stored, so volume keeps its last good value.
        if (failVolume)
            throw Vexa::CException(".\\test", Vexa::String::FromASCII("SetVolume failed"), 1);
        volume = v;
        // Volumes go into a list and not into the log, which a fade would fill with a line per
        // pass.
        volumes.push_back(v);
    }
    int GetVolume() override { return volume; }
    bool IsPlay() override { return playing; }
    void SetLoop(bool b) override
    {
        loop = b;
        m_Log.Add(name + (b ? " loop on" : " loop off"));
    }
    // Adds up the milliseconds, so a test can check the total time passed on.
    void Update(int elapsed) override { updates += elapsed; }

    FakeLog& m_Log;
    std::string name;
    bool playing = false;
    bool loop = false;
    bool failVolume = false;
    int plays = 0;
    int volume = 0;
    int position = 0;
    int updates = 0;
    std::vector<int> volumes;
};

class FakeDriver : public Vexa::ISoundCardDriver
{
public:
    void Initialize(const Vexa::PCMFORMAT& format) override
    {
        log.Add("initialize " + std::to_string(format.channels) + " " +
                std::to_string(format.samplesPerSecond) + " " + std::to_string(format.bitsPerSample));
    }
    void Finalize() override { log.Add("finalize"); }
    Vexa::mstring GetDriverInfo() override { return info; }
    void Advance(int milliseconds) override { log.Add("advance " + std::to_string(milliseconds)); }
    boost::shared_ptr<Vexa::ISoundBuffer> CreatePCMStaticBuffer(const std::vector<unsigned char>& data,
                                                                const Vexa::PCMFORMAT&) override
    {
        // The failure comes before Make, so no create line is logged and the list does not grow.
        if (data.size() == 1 && data[0] == 0xEE)
            throw Vexa::CException(".\\test", Vexa::String::FromASCII("IDirectSound8::CreateSoundBuffer()"),
                                   192);
        return Make("static" + std::to_string(data.size()));
    }
    boost::shared_ptr<Vexa::ISoundBuffer>
    DuplicatePCMStaticBuffer(const boost::shared_ptr<Vexa::ISoundBuffer>& source) override
    {
        // A source that is null or of another type fails the cast and throws like a refused call;
        // a copy is named after its original with an apostrophe.
        auto* original = dynamic_cast<FakeBuffer*>(source.get());
        if (!original)
            throw Vexa::CException(".\\test",
                                   Vexa::String::FromASCII("IDirectSound8::DuplicateSoundBuffer()"), 226);
        return Make(original->name + "'");
    }
    boost::shared_ptr<Vexa::ISoundBuffer>
    CreatePCMStreamBuffer(const boost::shared_ptr<Vexa::ISoundDecoder>&) override
    {
        return Make("stream");
    }

    // Gives null until the first buffer is made.
    FakeBuffer* Last()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        return buffers.empty() ? nullptr : buffers.back();
    }

    FakeLog log;
    Vexa::mstring info;
    // Every buffer made, for inspection while the sound thread sleeps (owned by the core).
    std::vector<FakeBuffer*> buffers;

private:
    boost::shared_ptr<Vexa::ISoundBuffer> Make(const std::string& name)
    {
        log.Add("create " + name);
        auto* buffer = new FakeBuffer(log, name);
        std::lock_guard<std::mutex> guard(m_Lock);
        // The list keeps a bare pointer beside the shared one returned; it is not removed on
        // release, so an entry dangles once the core has let the buffer go.
        buffers.push_back(buffer);
        return boost::shared_ptr<Vexa::ISoundBuffer>(buffer);
    }
    std::mutex m_Lock;
};

} // namespace soundtest
