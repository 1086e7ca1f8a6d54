#pragma once
// The sound thread. The game thread allocates buffer records and posts messages; every 10 ms the
// sound thread executes the posted messages in order on the sound card driver and then steps every
// record: volume fades, repetitions, stream refills and the position the game thread reads back.
// A failure in one record drops that record with a warning line, so the queue always drains.
//
// Stepped (the test mode), the sound thread makes no pass of its own: the game thread calls Step once
// a frame and waits while the sound thread executes the posted messages, has the driver mix the time
// passed on the clock since the previous step and then steps every record. A sound's end thereby
// falls on the same frame on every run.

#include "vexa/Auxiliary/CCriticalSection.h"
#include "vexa/Auxiliary/CThreadController.h"
#include "vexa/Auxiliary/ITimer.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/Sound/Core/Driver/ISoundCardDriver.h"
#include "vexa/Sound/Core/PCMFORMAT.h"
#include "vexa/Sound/Core/SoundMessage.h"
#include "vexa/Template/GlobalPointer.h"

#include <atomic>
#include <boost/shared_ptr.hpp>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Vexa
{

class CSoundCore : public GlobalPointer<CSoundCore>
{
public:
    enum BUFFERSTATE
    {
        BUFFERSTATE_EMPTY = 0,
        BUFFERSTATE_STOP = 1,
        BUFFERSTATE_PLAY = 2,
        BUFFERSTATE_DELETE = 3,
    };

    // One record per sound card buffer. The game thread reads playing and position without a lock.
    struct BUFFERINFO
    {
        std::atomic<int> state{BUFFERSTATE_EMPTY};
        int stream = 0;
        int id = 0;
        std::atomic<bool> playing{false};
        int playCount = 0;
        std::atomic<int> position{0};
        boost::shared_ptr<ISoundBuffer> buffer;
        bool fadeActive = false;
        int fadeStart = 0;
        int fadeEnd = 0;
        int fadeFrom = 0;
        int fadeTo = 0;
    };

    static constexpr int BUFFER_COUNT = 100;

    enum PACING
    {
        // The sound thread makes a pass every 10 ms.
        PACING_REALTIME = 0,
        // A pass is made for each Step.
        PACING_STEPPED = 1,
    };

    CSoundCore();
    virtual ~CSoundCore();
    CSoundCore(const CSoundCore&) = delete;
    CSoundCore& operator=(const CSoundCore&) = delete;

    // Window thread: keeps driver, timer and format and starts the sound thread (closing any earlier).
    void Initialize(boost::shared_ptr<ISoundCardDriver> driver, boost::shared_ptr<ITimer> timer,
                    const PCMFORMAT& format, PACING pacing = PACING_REALTIME);
    // Stops the sound thread and throws a failure it stored.
    void Close();

    // Game thread: the lowest free record, now allocated; null when all 100 are in use.
    BUFFERINFO* AllocBuffer();
    void Post(const boost::shared_ptr<SoundMessage::Base>& message);
    // Game thread, stepped only: one pass of the sound thread, waited for; it also ends when the sound
    // thread has stopped. Does nothing when the core paces itself.
    void Step();
    PACING GetPacing() const { return m_Pacing; }
    void RequestDriverInfo();
    mstring GetDriverInfo();

    const PCMFORMAT& GetFormat() const { return m_Format; }
    bool IsThreadRunning() const { return m_Thread.IsRunning(); }
    // Different for every core the process makes, so a handle can tell its own core from a later one.
    unsigned int GetGeneration() const { return m_Generation; }

    // The fade value of a record at time t.
    static int CalcFadeVolume(const BUFFERINFO& info, int t);

private:
    unsigned int SoundThread(CThreadController::BRIGEDATA& bridge);
    void ExecuteMessage(const SoundMessage::Base& message);
    void UpdateBuffer(BUFFERINFO& info, int now, int elapsed);
    void DropRecord(BUFFERINFO& info);
    void ExecuteAll(std::vector<boost::shared_ptr<SoundMessage::Base>>& messages);
    void UpdateAll(int now, int elapsed);
    // Stepped: waits for a step request; false when the thread is told to stop first.
    bool WaitForStep(CThreadController::BRIGEDATA& bridge);
    void FinishStep();
    int Now();

    const unsigned int m_Generation;
    CThreadController m_Thread;
    std::vector<boost::shared_ptr<SoundMessage::Base>> m_Queue;
    CCriticalSection m_QueueLock;
    boost::shared_ptr<ISoundCardDriver> m_Driver;
    boost::shared_ptr<ITimer> m_Timer;
    PCMFORMAT m_Format{2, 44100, 16};
    mstring m_DriverInfo;
    CCriticalSection m_TableLock;
    std::vector<BUFFERINFO> m_Buffers;
    PACING m_Pacing = PACING_REALTIME;
    // The clock when the core was initialised: the stepped thread's first pass counts from there.
    int m_StartTime = 0;
    std::mutex m_StepLock;
    std::condition_variable m_StepChanged;
    std::uint64_t m_StepsRequested = 0;
    std::uint64_t m_StepsDone = 0;
};

} // namespace Vexa
