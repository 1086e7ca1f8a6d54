// The sound thread on a recording driver and a stepped clock: one Step is one pass.

#include "vexa/Sound/Core/CSoundCore.h"

#include "FakeSoundDriver.h"
#include "fixtures/TestSupport.h"
#include "support/SteppedTimer.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Sound/Core/CSoundObjectCore.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace Vexa;
using soundtest::FakeBuffer;
using soundtest::FakeDriver;

namespace
{
// Fixture for the real-time core. The core gets the driver and the clock in shared pointers; the
// raw pointers below are borrowed, so a test can steer the clock and read the log while the core
// still holds both. Calls on a handle only post messages, so a test sees their effect on the
// driver after the next Step.
class SoundCoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        driver = new FakeDriver;
        timer = new vexatest::SteppedTimer;
        core.Initialize(boost::shared_ptr<ISoundCardDriver>(driver), boost::shared_ptr<ITimer>(timer),
                        PCMFORMAT{2, 44100, 16});
        // The sound thread opens the driver by itself. Waiting until it sleeps means that the
        // initialize line is in the log before a test reads it.
        timer->WaitSleeping();
    }
    void TearDown() override
    {
        // Close ends the sound thread, which may be asleep on the stepped clock, so the clock is
        // let go first. The shutdown test makes both calls itself, so both have to bear being
        // repeated here.
        timer->Free();
        core.Close();
    }

    boost::shared_ptr<std::vector<unsigned char>> Data(std::size_t n, unsigned char value = 0)
    {
        // The fake driver names a static buffer after its size, so n also decides the log lines:
        // 100 bytes become static100.
        return boost::shared_ptr<std::vector<unsigned char>>(new std::vector<unsigned char>(n, value));
    }

    // A handle with a loaded static buffer; its fake buffer in *buffer.
    boost::shared_ptr<CSoundObjectCore> Loaded(FakeBuffer** buffer, std::size_t n = 100)
    {
        // The load is only posted here; the Step runs it on the sound thread, and only then can
        // Last find the new buffer. Emptying the log afterwards drops the initialize and create
        // lines, so the test starts with a clean log.
        boost::shared_ptr<CSoundObjectCore> handle(new CSoundObjectCore);
        handle->LoadPCMStatic(Data(n), PCMFORMAT{2, 44100, 16});
        timer->Step(10);
        *buffer = driver->Last();
        driver->log.Take();
        return handle;
    }

    CSoundCore core;
    FakeDriver* driver = nullptr;
    vexatest::SteppedTimer* timer = nullptr;
};
} // namespace

TEST_F(SoundCoreTest, RegistersItselfAndOpensTheDriverOnTheSoundThread)
{
    EXPECT_EQ(CSoundCore::GetGlobalPointer(), &core);
    EXPECT_EQ(driver->log.Take(), std::vector<std::string>{"initialize 2 44100 16"});
}

TEST_F(SoundCoreTest, MessagesRunInPostingOrderInOnePass)
{
    driver->log.Take();
    boost::shared_ptr<CSoundObjectCore> handle(new CSoundObjectCore);
    handle->LoadPCMStatic(Data(100), PCMFORMAT{2, 44100, 16});
    handle->SetPlayCount(-1);
    handle->SetPosition(0);
    handle->SetLoopPosition(3000);
    handle->SetVolume(7000, 0);
    handle->Play();
    // Play sets the flag on the calling thread, before a pass has run.
    EXPECT_TRUE(handle->IsPlaying());
    timer->Step(10);
    // The play count of -1 shows up as loop on. The fake does not log volumes, which is why the
    // volume is checked through its list: a fade time of 0 makes 7000 the first value set, with no
    // steps leading up to it.
    EXPECT_EQ(driver->log.Take(),
              (std::vector<std::string>{"create static100", "static100 loop on", "static100 position 0",
                                        "static100 loop position 3000", "static100 play"}));
    EXPECT_EQ(driver->Last()->volumes.front(), 7000);
    EXPECT_TRUE(handle->IsPlaying());
}

TEST_F(SoundCoreTest, FadeStepsLinearlyEveryPassFromTheCurrentVolume)
{
    FakeBuffer* buffer = nullptr;
    auto handle = Loaded(&buffer);
    handle->SetPlayCount(1);
    handle->SetVolume(0, 0);
    handle->Play();
    timer->Step(10);
    // 5000 over 500 ms is 10 per millisecond, so a pass of 10 ms adds 100.
    handle->SetVolume(5000, 500);
    std::vector<int> seen;
    for (int i = 0; i < 52; ++i)
    {
        timer->Step(10);
        seen.push_back(buffer->volume);
    }
    // The fade begins at the pass that executes it, so that pass still sets 0; then 100 per pass.
    for (int i = 0; i <= 50; ++i)
        ASSERT_EQ(seen[i], 100 * i) << i;
    // The pass after the end of the fade stays on the target and does not run past it.
    EXPECT_EQ(seen[51], 5000);

    // A new fade during a fade starts from the volume reached.
    handle->SetVolume(0, 1000);
    // From 5000 to 0 in 1000 ms is 5 per millisecond. The first pass starts the fade at 5000, the
    // second comes 10 ms later and is 50 lower.
    timer->Step(10);
    timer->Step(10);
    EXPECT_EQ(buffer->volume, 5000 - 50);
}

TEST_F(SoundCoreTest, PlayThreeTimesRepeatsWhenThePassFindsTheBufferStopped)
{
    FakeBuffer* buffer = nullptr;
    auto handle = Loaded(&buffer);
    handle->SetPlayCount(3);
    handle->SetVolume(10000, 0);
    handle->Play();
    timer->Step(10);
    EXPECT_EQ(buffer->plays, 1);
    for (int repetition = 2; repetition <= 3; ++repetition)
    {
        // The fake never ends by itself; clearing the flag plays the part of a sound that ran out.
        // The next pass notices it and calls Play again while the count lasts.
        buffer->playing = false;
        timer->Step(10);
        EXPECT_EQ(buffer->plays, repetition);
        EXPECT_TRUE(handle->IsPlaying());
    }
    // The first play counts too: with a count of 3 there are two repeats, and the third end clears
    // the playing flag.
    buffer->playing = false;
    timer->Step(10);
    EXPECT_EQ(buffer->plays, 3);
    EXPECT_FALSE(handle->IsPlaying());
}

TEST_F(SoundCoreTest, PlayWithACountOfZeroIsIgnoredAndClearsThePlayingFlag)
{
    FakeBuffer* buffer = nullptr;
    auto handle = Loaded(&buffer);
    handle->SetPlayCount(0);
    handle->Play();
    // The flag is already set by the call; it is the pass that finds the count of zero and takes
    // it back without touching the buffer.
    EXPECT_TRUE(handle->IsPlaying());
    timer->Step(10);
    EXPECT_EQ(buffer->plays, 0);
    EXPECT_FALSE(handle->IsPlaying());
}

TEST_F(SoundCoreTest, StopKeepsThePositionAndTheRecordReportsItWhilePlaying)
{
    FakeBuffer* buffer = nullptr;
    auto handle = Loaded(&buffer);
    handle->SetPlayCount(1);
    handle->Play();
    timer->Step(10);
    // GetPosition reads the record, not the buffer. The pass copies the position over while the
    // sound plays, so 1234 is visible after one more Step.
    buffer->position = 1234;
    timer->Step(10);
    EXPECT_EQ(handle->GetPosition(), 1234);
    EXPECT_GT(buffer->updates, 0);
    handle->Stop();
    EXPECT_FALSE(handle->IsPlaying());
    timer->Step(10);
    EXPECT_FALSE(buffer->playing);
    // A stopped buffer is no longer read: the 99 must not reach the record, which keeps the last
    // position from playing.
    buffer->position = 99;
    timer->Step(10);
    EXPECT_EQ(handle->GetPosition(), 1234);
}

TEST_F(SoundCoreTest, DeleteFadesOutOverTwentyMillisecondsThenFreesTheRecord)
{
    FakeBuffer* buffer = nullptr;
    auto handle = Loaded(&buffer);
    handle->SetPlayCount(-1);
    handle->SetVolume(8000, 0);
    handle->Play();
    timer->Step(10);
    driver->log.Take();
    // The handle goes, but the core keeps the buffer until the fade is over, so the buffer pointer
    // can still be read for the next two passes.
    handle.reset();
    // A load in the meantime takes another record.
    boost::shared_ptr<CSoundObjectCore> other(new CSoundObjectCore);
    other->LoadPCMStatic(Data(7), PCMFORMAT{2, 44100, 16});
    EXPECT_EQ(other->GetPosition(), 0);
    // Three passes: the first starts the fade at 8000, the second is 10 of 20 ms in and sets half,
    // the third reaches 20 ms and frees the buffer. After that the buffer pointer dangles and only
    // the log may be checked.
    timer->Step(10);
    EXPECT_EQ(buffer->volume, 8000);
    timer->Step(10);
    EXPECT_EQ(buffer->volume, 4000);
    timer->Step(10);
    EXPECT_EQ(driver->log.Take(), (std::vector<std::string>{"create static7", "static100 released"}));
    // The freed record 0 is the next one handed out.
    CSoundCore::BUFFERINFO* info = core.AllocBuffer();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->id, 0);
}

TEST_F(SoundCoreTest, TheHundredAndFirstBufferGetsNoneAndPostsNothing)
{
    std::vector<boost::shared_ptr<CSoundObjectCore>> handles;
    for (int i = 0; i < 100; ++i)
    {
        handles.emplace_back(new CSoundObjectCore);
        handles.back()->LoadPCMStatic(Data(1), PCMFORMAT{2, 44100, 16});
        EXPECT_TRUE(handles.back()->HasBuffer());
    }
    boost::shared_ptr<CSoundObjectCore> extra(new CSoundObjectCore);
    // With all 100 records taken, the load leaves the handle without a buffer. The later calls on
    // it then have no effect, and the driver still has made just 100 buffers after the pass.
    extra->LoadPCMStatic(Data(1), PCMFORMAT{2, 44100, 16});
    EXPECT_FALSE(extra->HasBuffer());
    extra->Play();
    EXPECT_FALSE(extra->IsPlaying());
    EXPECT_EQ(extra->GetPosition(), 0);
    timer->Step(10);
    EXPECT_EQ(driver->buffers.size(), 100u);

    // Deleting is not immediate: the passes give the fade-out of 20 ms time to end before record
    // 37 can be handed out again.
    handles[37].reset();
    timer->Step(10);
    timer->Step(10);
    timer->Step(10);
    extra->LoadPCMStatic(Data(2), PCMFORMAT{2, 44100, 16});
    EXPECT_TRUE(extra->HasBuffer());
}

TEST_F(SoundCoreTest, AFailingRecordIsDroppedWithAWarningAndTheQueueDrains)
{
    vexatest::CapturedWarnings warnings;
    boost::shared_ptr<CSoundObjectCore> bad(new CSoundObjectCore);
    // One byte of 0xEE is what the fake driver refuses to turn into a buffer.
    bad->LoadPCMStatic(Data(1, 0xEE), PCMFORMAT{2, 44100, 16});
    bad->SetPlayCount(1);
    bad->Play();
    FakeBuffer* buffer = nullptr;
    boost::shared_ptr<CSoundObjectCore> good(new CSoundObjectCore);
    good->LoadPCMStatic(Data(5), PCMFORMAT{2, 44100, 16});
    good->SetPlayCount(1);
    good->Play();
    timer->Step(10);
    // The fake throws before it makes a buffer for the bad record, so the last one made belongs to
    // the good record.
    buffer = driver->Last();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->plays, 1);
    EXPECT_FALSE(bad->IsPlaying());
    EXPECT_TRUE(good->IsPlaying());

    // A buffer that fails while it plays is dropped too; the others play on.
    buffer->failVolume = true;
    // The fade makes the passes call SetVolume, which now throws on the sound thread.
    good->SetVolume(100, 100);
    timer->Step(10);
    timer->Step(10);
    EXPECT_FALSE(good->IsPlaying());
    const auto lines = warnings.Lines();
    // One line for each failure, though two passes ran after the second one: a dropped record is
    // not tried again.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("IDirectSound8::CreateSoundBuffer()"), std::string::npos);
    EXPECT_NE(lines[1].find("SetVolume failed"), std::string::npos);
    // The dropped record can still be deleted and reused.
    bad.reset();
    good.reset();
    timer->Step(10);
    // A single step of 30 ms is longer than the fade-out, so one pass is enough to finish it.
    // Record 0 was the one of the bad handle.
    timer->Step(30);
    EXPECT_EQ(core.AllocBuffer()->id, 0);
}

TEST_F(SoundCoreTest, CloneDuplicatesTheSourceRecordsBuffer)
{
    FakeBuffer* buffer = nullptr;
    // The size of 40 gives the source the name static40; the fake marks a duplicate with an
    // apostrophe, which tells it from a second load.
    auto master = Loaded(&buffer, 40);
    boost::shared_ptr<CSoundObjectCore> clone(new CSoundObjectCore);
    clone->LoadPCMStaticClone(*master);
    timer->Step(10);
    EXPECT_EQ(driver->log.Take(), std::vector<std::string>{"create static40'"});
}

TEST_F(SoundCoreTest, DriverReportIsStoredAndAnEmptyOneReadsUnkwon)
{
    EXPECT_TRUE(core.GetDriverInfo().empty());
    core.RequestDriverInfo();
    timer->Step(10);
    // The fallback text is compared letter for letter, so its spelling is part of what the core
    // has to keep.
    EXPECT_EQ(String::ToSJIS(core.GetDriverInfo()), "Unkwon");
    // The sound thread sleeps between steps, so the test can change the driver's text without a
    // lock.
    driver->info = String::FromASCII("Sound Caps");
    core.RequestDriverInfo();
    timer->Step(10);
    EXPECT_EQ(String::ToSJIS(core.GetDriverInfo()), "Sound Caps");
}

TEST_F(SoundCoreTest, MessagesPostedAtShutdownStillRun)
{
    FakeBuffer* buffer = nullptr;
    auto handle = Loaded(&buffer);
    // No Step follows, so the delete message is still waiting when the core is closed.
    handle.reset();
    timer->Free();
    core.Close();
    const auto lines = driver->log.Take();
    // A single line also means that static100 has not been released by the time Close returns.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "finalize");
    EXPECT_EQ(core.AllocBuffer()->state.load(), CSoundCore::BUFFERSTATE_STOP);
}

TEST(CalcFadeVolumeTest, InterpolatesTowardZeroAndEndsAtTheTarget)
{
    // The fade runs from 100 to 1100 ms. At 600 half of the time is gone, which gives 5000; at
    // 1099 it is 10000 - 999 * 10 = 10. From the end time on the result is the target, however
    // late it is.
    CSoundCore::BUFFERINFO info;
    info.fadeStart = 100;
    info.fadeEnd = 1100;
    info.fadeFrom = 10000;
    info.fadeTo = 0;
    const std::vector<std::pair<int, int>> cases = {
        {100, 10000}, {600, 5000}, {1099, 10}, {1100, 0}, {5000, 0}};
    for (const auto& [t, v] : cases)
        EXPECT_EQ(CSoundCore::CalcFadeVolume(info, t), v) << t;
    info.fadeFrom = 0;
    info.fadeTo = 5000;
    // Upwards: 3 of 1000 ms into a fade to 5000 is 15.
    EXPECT_EQ(CSoundCore::CalcFadeVolume(info, 103), 15);
    CSoundCore::BUFFERINFO fresh;
    EXPECT_EQ(CSoundCore::CalcFadeVolume(fresh, 12345), 0);
}

TEST(SoundHandleTest, AHandleThatOutlivesItsCoreDoesNothing)
{
    // The handle is older than the core and gets its record at the load, from a core that was
    // never initialized: records need neither a driver nor a thread.
    boost::shared_ptr<CSoundObjectCore> handle(new CSoundObjectCore);
    {
        CSoundCore core;
        handle->LoadPCMStatic(
            boost::shared_ptr<std::vector<unsigned char>>(new std::vector<unsigned char>(4)),
            PCMFORMAT{2, 44100, 16});
        EXPECT_TRUE(handle->HasBuffer());
    }
    // A later core at the same place is not the handle's.
    CSoundCore later;
    EXPECT_FALSE(handle->HasBuffer());
    handle->Play();
    EXPECT_FALSE(handle->IsPlaying());
    EXPECT_EQ(handle->GetPosition(), 0);
    // Destroying the orphaned handle must not reach the later core either, whose record 0 is still
    // free.
    handle.reset();
    EXPECT_EQ(later.AllocBuffer()->id, 0);
}

namespace
{
// A clock the test sets; a stepped core must never sleep on it.
struct SetClock : ITimer
{
    // Atomic because the test sets the time while the sound thread may read it. The first mix is
    // measured from this start: 5016 - 5000 = 16 ms.
    std::atomic<unsigned int> now{5000};
    std::atomic<int> sleeps{0};
    unsigned int GetTime() override { return now.load(); }
    void Sleep(unsigned int) override { ++sleeps; }
};
} // namespace

TEST(SteppedSoundCoreTest, EachStepRunsOnePassThatMixesTheTimeSinceThePreviousStep)
{
    auto* driver = new FakeDriver;
    auto* clock = new SetClock;
    CSoundCore core;
    core.Initialize(boost::shared_ptr<ISoundCardDriver>(driver), boost::shared_ptr<ITimer>(clock),
                    PCMFORMAT{2, 44100, 16}, CSoundCore::PACING_STEPPED);
    EXPECT_EQ(core.GetPacing(), CSoundCore::PACING_STEPPED);
    boost::shared_ptr<CSoundObjectCore> handle(new CSoundObjectCore);
    handle->LoadPCMStatic(boost::shared_ptr<std::vector<unsigned char>>(new std::vector<unsigned char>(100)),
                          PCMFORMAT{2, 44100, 16});
    handle->SetPlayCount(1);
    handle->Play();
    clock->now = 5016;
    // Without a step the sound thread does nothing with the posted messages, however long it waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    // The time to wait is real time, since the clock itself stands still unless the test sets it.
    EXPECT_EQ(driver->log.Take(), std::vector<std::string>{"initialize 2 44100 16"});

    // The messages first (the play counts from this step), then the mix of the 16 ms since the core
    // started, then the records: the buffer is updated by that time.
    core.Step();
    EXPECT_EQ(driver->log.Take(), (std::vector<std::string>{"create static100", "static100 loop off",
                                                            "static100 play", "advance 16"}));
    FakeBuffer* buffer = driver->Last();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->updates, 16);
    EXPECT_TRUE(handle->IsPlaying());

    // The buffer runs out during the next mix: the step that mixed it reports the end at once.
    buffer->playing = false;
    clock->now = 5033;
    core.Step();
    EXPECT_EQ(driver->log.Take(), std::vector<std::string>{"advance 17"});
    EXPECT_FALSE(handle->IsPlaying());

    // A step without time passed mixes nothing.
    core.Step();
    EXPECT_TRUE(driver->log.Take().empty());
    EXPECT_EQ(clock->sleeps.load(), 0);

    handle.reset();
    core.Close();
    // The thread has stopped: a step comes back instead of waiting for it.
    core.Step();
    // Finalize is still the last line, so the step after Close has added nothing.
    EXPECT_EQ(driver->log.Take().back(), "finalize");
}

TEST(SteppedSoundCoreTest, ARealTimeCoreIgnoresSteps)
{
    auto* driver = new FakeDriver;
    auto* timer = new vexatest::SteppedTimer;
    CSoundCore core;
    // Without a pacing argument the core runs in real time, where the timer and not Step starts a
    // pass.
    core.Initialize(boost::shared_ptr<ISoundCardDriver>(driver), boost::shared_ptr<ITimer>(timer),
                    PCMFORMAT{2, 44100, 16});
    timer->WaitSleeping();
    driver->log.Take();
    boost::shared_ptr<CSoundObjectCore> handle(new CSoundObjectCore);
    handle->LoadPCMStatic(boost::shared_ptr<std::vector<unsigned char>>(new std::vector<unsigned char>(100)),
                          PCMFORMAT{2, 44100, 16});
    core.Step();
    EXPECT_TRUE(driver->log.Take().empty());
    timer->Step(10);
    // There is no advance line: a real-time pass does not ask the driver to mix.
    EXPECT_EQ(driver->log.Take(), std::vector<std::string>{"create static100"});
    handle.reset();
    timer->Free();
    core.Close();
}
