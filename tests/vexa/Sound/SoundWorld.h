#pragma once
// The sound engine around a test: a working folder with the sound files, the storage thread, the
// sound core on the recording driver with a stepped clock, and the front end. Sound objects of a
// test must go before the world does.

#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "support/SoundFixtures.h"
#include "support/SteppedTimer.h"
#include "tools/soundwriter/SoundWriter.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Sound/CSound.h"
#include "vexa/Sound/CSoundObject.h"
#include "vexa/Sound/Core/CSoundCore.h"
#include "vexa/Sound/Core/FakeSoundDriver.h"
#include "vexa/Storage/CStorage.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace soundtest
{

struct SoundWorld
{
    SoundWorld()
    {
        const std::string pcm = vexatest::Pcm16(vexatest::Sine(2, 44100, 4410, 441.0, 0.5));
        vexatest::WriteFile(dir / "a.wav", soundwriter::EncodePCMWAVE(2, 44100, 16, pcm));
        vexatest::WriteFile(dir / "b.wav", soundwriter::EncodePCMWAVE(1, 22050, 8, std::string(100, '\x90')));
        storage.Initialize();
        driver = new FakeDriver;
        timer = new vexatest::SteppedTimer;
        core.Initialize(boost::shared_ptr<Vexa::ISoundCardDriver>(driver),
                        boost::shared_ptr<Vexa::ITimer>(timer), Vexa::PCMFORMAT{2, 44100, 16});
        timer->WaitSleeping();
        driver->log.Take();
    }
    ~SoundWorld()
    {
        timer->Free();
        core.Close();
    }

    // Polls the object's loading test until it reports the file loaded.
    static void WaitLoaded(Vexa::CSoundObject& object)
    {
        const auto start = std::chrono::steady_clock::now();
        while (object.IsLoading() && std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(object.IsLoading());
    }

    // Lines the driver logged since the last call, after one pass.
    std::vector<std::string> Pass()
    {
        timer->Step(10);
        return driver->log.Take();
    }

    vexatest::ScopedWorkingDir dir;
    Vexa::CStorage storage;
    Vexa::CSoundCore core;
    Vexa::CSound sound;
    FakeDriver* driver = nullptr;
    vexatest::SteppedTimer* timer = nullptr;
};

inline Vexa::mstring A(const char* text)
{
    return Vexa::String::FromASCII(text);
}

} // namespace soundtest
