/*
 * Carries sound commands from the game side to the driver and keeps a fixed table of buffer
 * records moving in time. A record leaves EMPTY in AllocBuffer, switches between STOP and PLAY as
 * messages are executed, and returns to EMPTY through DELETE once a short fade has ended.
 * ExecuteMessage only sets up fades, counts and states; UpdateBuffer carries them on as the clock
 * moves. While the sound thread runs, it alone uses the driver and the buffers, so the queue lock
 * covers just the hand-over, and the atomic fields of a record tell the game side how far it has
 * got.
 */
#include "vexa/Sound/Core/CSoundCore.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/ThreadCheck.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <chrono>

namespace Vexa
{

namespace
{
const char* const SOURCE = ".\\Sound\\Core\\CSoundCore";

// The first core gets 1, so the 0 a handle keeps when it found no core does not match it.
unsigned int NextGeneration()
{
    static std::atomic<unsigned int> generation{0};
    return ++generation;
}

// Signed distance a - b of two wrapping millisecond times.
int Since(int a, int b)
{
    // Unsigned subtraction wraps instead of overflowing, so the distance survives the clock's
    // wrap: a = -2147483646 and b = 2147483646 give 4. It holds for times less than 2^31 ms apart.
    return static_cast<int>(static_cast<unsigned int>(a) - static_cast<unsigned int>(b));
}
} // namespace

// The table gets its full size here and must not grow: handles keep plain pointers to its records,
// and messages name them by index.
CSoundCore::CSoundCore() : m_Generation(NextGeneration()), m_Buffers(BUFFER_COUNT)
{
    SetGlobalPointer(this);
}

CSoundCore::~CSoundCore()
{
    try
    {
        Close();
    }
    catch (const CException& e)
    {
        CWarning(SOURCE, __LINE__) << e.GetMessage();
    }
    catch (...)
    {
    }
    // Buffers are released before the driver that made them, and both after Close, because the
    // running thread uses them without a lock.
    m_Buffers.clear();
    m_Driver.reset();
    m_Timer.reset();
    // A core made later may have registered itself meanwhile; its pointer must stay.
    if (GetGlobalPointer() == this)
        SetGlobalPointer(nullptr);
}

void CSoundCore::Initialize(boost::shared_ptr<ISoundCardDriver> driver, boost::shared_ptr<ITimer> timer,
                            const PCMFORMAT& format, PACING pacing)
{
    VEXA_EXPECT_THREAD(Window);
    // The old thread has to be gone before its buffers and driver are replaced below. If Close
    // throws a stored failure, nothing has been changed yet.
    Close();
    {
        CCriticalSectionLocker lock(m_TableLock);
        for (BUFFERINFO& info : m_Buffers)
        {
            info.buffer.reset();
            info.state.store(BUFFERSTATE_EMPTY, std::memory_order_release);
        }
    }
    m_Driver = std::move(driver);
    m_Timer = std::move(timer);
    m_Format = format;
    m_Pacing = pacing;
    m_StartTime = m_Timer ? Now() : 0;
    {
        std::lock_guard<std::mutex> guard(m_StepLock);
        // Equal counters mean no step is wanted; a request left over from the former thread would
        // otherwise set off a pass at once.
        m_StepsRequested = m_StepsDone = 0;
    }
    // Started last, since the thread reads driver, timer, format and pacing without a lock.
    m_Thread.Start(boost::bind(&CSoundCore::SoundThread, this, boost::placeholders::_1));
}

void CSoundCore::Close()
{
    m_Thread.Close();
}

CSoundCore::BUFFERINFO* CSoundCore::AllocBuffer()
{
    VEXA_EXPECT_THREAD(Game);
    CCriticalSectionLocker lock(m_TableLock);
    for (std::size_t i = 0; i < m_Buffers.size(); ++i)
    {
        BUFFERINFO& info = m_Buffers[i];
        if (info.state.load(std::memory_order_acquire) != BUFFERSTATE_EMPTY)
            continue;
        info.id = static_cast<int>(i);
        info.playing.store(false, std::memory_order_relaxed);
        // With a count of 0 a Play message starts nothing, so SetPlayCount has to be posted before
        // it.
        info.playCount = 0;
        info.position.store(0, std::memory_order_relaxed);
        info.stream = 0;
        info.fadeActive = false;
        info.fadeStart = info.fadeEnd = info.fadeFrom = info.fadeTo = 0;
        // Stored last: leaving EMPTY is what marks the record as taken. In STOP the sound thread
        // does not step it.
        info.state.store(BUFFERSTATE_STOP, std::memory_order_release);
        return &info;
    }
    return nullptr;
}

// The sound thread later reads the message without a lock, so the sender must not change it once
// posted.
void CSoundCore::Post(const boost::shared_ptr<SoundMessage::Base>& message)
{
    CCriticalSectionLocker lock(m_QueueLock);
    m_Queue.push_back(message);
}

void CSoundCore::Step()
{
    VEXA_EXPECT_THREAD(Game);
    if (m_Pacing != PACING_STEPPED)
        return;
    std::unique_lock<std::mutex> guard(m_StepLock);
    // This number is the call's ticket: with 4 requested and 4 done it becomes 5, and the wait
    // below ends when m_StepsDone reaches 5.
    const std::uint64_t step = ++m_StepsRequested;
    m_StepChanged.notify_all();
    // The poll notices a sound thread that stopped (closed, or failed) without finishing the step.
    while (m_StepsDone < step && m_Thread.IsRunning())
        m_StepChanged.wait_for(guard, std::chrono::milliseconds(2));
}

bool CSoundCore::WaitForStep(CThreadController::BRIGEDATA& bridge)
{
    std::unique_lock<std::mutex> guard(m_StepLock);
    while (m_StepsDone == m_StepsRequested)
    {
        if (bridge.exitRequest.load(std::memory_order_acquire))
            return false;
        // An exit request does not signal m_StepChanged, so the wait wakes every 2 ms to look at
        // the flag.
        m_StepChanged.wait_for(guard, std::chrono::milliseconds(2));
    }
    return true;
}

void CSoundCore::FinishStep()
{
    std::lock_guard<std::mutex> guard(m_StepLock);
    m_StepsDone = m_StepsRequested;
    m_StepChanged.notify_all();
}

// The answer comes with a later pass; until then GetDriverInfo returns the text it had before.
void CSoundCore::RequestDriverInfo()
{
    Post(boost::make_shared<SoundMessage::DriverInfo>());
}

mstring CSoundCore::GetDriverInfo()
{
    CCriticalSectionLocker lock(m_TableLock);
    return m_DriverInfo;
}

// Linear between the two ends: a fade from 10000 to 0 over times 1000 to 1020 gives 7500 at 1005.
// The first test also keeps the division from a zero span, so a fade of no length is at its target
// at once. The product is taken in long long because a change of 10000 would overflow int after
// about 214 seconds.
int CSoundCore::CalcFadeVolume(const BUFFERINFO& info, int t)
{
    const int span = Since(info.fadeEnd, info.fadeStart);
    const int d = Since(t, info.fadeStart);
    if (span == 0 || span <= d)
        return info.fadeTo;
    return info.fadeFrom + static_cast<int>(static_cast<long long>(info.fadeTo - info.fadeFrom) * d / span);
}

int CSoundCore::Now()
{
    return static_cast<int>(m_Timer->GetTime());
}

unsigned int CSoundCore::SoundThread(CThreadController::BRIGEDATA& bridge)
{
    const platform::system::ThreadRoleScope role(platform::system::ThreadRole::Sound);
    m_Driver->Initialize(m_Format);
    const bool stepped = m_Pacing == PACING_STEPPED;
    int last = stepped ? m_StartTime : Now();
    std::vector<boost::shared_ptr<SoundMessage::Base>> messages;
    while (!bridge.exitRequest.load(std::memory_order_acquire))
    {
        if (stepped && !WaitForStep(bridge))
            break;
        {
            CCriticalSectionLocker lock(m_QueueLock);
            // Taking the whole batch keeps the lock short; what is posted during execution waits
            // for the next pass. The queue gets the emptied vector in exchange.
            messages.swap(m_Queue);
        }
        ExecuteAll(messages);

        const int now = Now();
        const int elapsed = Since(now, last);
        last = now;
        if (stepped)
        {
            // The game thread waits in Step, so the clock stands still while the time is mixed.
            if (elapsed > 0)
                m_Driver->Advance(elapsed);
            // Comes after Advance, so a sound that ended within the mixed time is found ended in
            // this same step.
            UpdateAll(now, elapsed);
            // Must be the last act of the pass: it releases the game thread, which may then read
            // the records' results.
            FinishStep();
            continue;
        }
        UpdateAll(now, elapsed);
        m_Timer->Sleep(10);
    }
    // Deletions posted during shutdown still take effect.
    {
        CCriticalSectionLocker lock(m_QueueLock);
        messages.swap(m_Queue);
    }
    ExecuteAll(messages);
    m_Driver->Finalize();
    return 0;
}

void CSoundCore::UpdateAll(int now, int elapsed)
{
    // Until the clock has moved, no record is stepped, so a fade or deletion already due waits for
    // a later pass.
    if (elapsed == 0)
        return;
    for (BUFFERINFO& info : m_Buffers)
    {
        try
        {
            UpdateBuffer(info, now, elapsed);
        }
        catch (const CException& e)
        {
            CWarning(SOURCE, __LINE__) << e.GetMessage();
            DropRecord(info);
        }
    }
}

void CSoundCore::ExecuteAll(std::vector<boost::shared_ptr<SoundMessage::Base>>& messages)
{
    for (const auto& message : messages)
    {
        try
        {
            ExecuteMessage(*message);
        }
        catch (const CException& e)
        {
            CWarning(SOURCE, __LINE__) << e.GetMessage();
            if (message->id >= 0 && message->id < static_cast<int>(m_Buffers.size()))
                DropRecord(m_Buffers[static_cast<std::size_t>(message->id)]);
        }
    }
    // Without this the next swap would put the executed messages back into the queue and they
    // would run again.
    messages.clear();
}

void CSoundCore::DropRecord(BUFFERINFO& info)
{
    // A record that failed loses its buffer; it stays allocated until its handle deletes it.
    info.buffer.reset();
    info.fadeActive = false;
    info.playing.store(false, std::memory_order_release);
    // Only PLAY is changed. A record in DELETE must keep that state, or UpdateBuffer would not
    // return it to EMPTY.
    if (info.state.load(std::memory_order_acquire) == BUFFERSTATE_PLAY)
        info.state.store(BUFFERSTATE_STOP, std::memory_order_release);
}

void CSoundCore::ExecuteMessage(const SoundMessage::Base& message)
{
    using namespace SoundMessage;
    // Handled before the id test because this request concerns no record.
    if (message.kind == KIND_DRIVERINFO)
    {
        mstring text = m_Driver->GetDriverInfo();
        if (text.empty())
            text = String::FromASCII("Unkwon");
        CCriticalSectionLocker lock(m_TableLock);
        m_DriverInfo = text;
        return;
    }
    if (message.id < 0 || message.id >= static_cast<int>(m_Buffers.size()))
        return;
    BUFFERINFO& info = m_Buffers[static_cast<std::size_t>(message.id)];
    const int now = Now();
    switch (message.kind)
    {
    case KIND_LOADPCMSTATIC:
    {
        const auto& load = static_cast<const LoadPCMStatic&>(message);
        info.buffer.reset();
        static const std::vector<unsigned char> empty;
        info.buffer = m_Driver->CreatePCMStaticBuffer(load.data ? *load.data : empty, load.format);
        info.state.store(BUFFERSTATE_STOP, std::memory_order_release);
        info.stream = 0;
        break;
    }
    case KIND_LOADPCMSTREAM:
    {
        const auto& load = static_cast<const LoadPCMStream&>(message);
        info.buffer.reset();
        info.buffer = m_Driver->CreatePCMStreamBuffer(load.decoder);
        info.state.store(BUFFERSTATE_STOP, std::memory_order_release);
        info.stream = 1;
        break;
    }
    case KIND_LOADPCMSTATICCLONE:
    {
        const auto& load = static_cast<const LoadPCMStaticClone&>(message);
        info.buffer.reset();
        boost::shared_ptr<ISoundBuffer> source;
        // The source's own load was posted earlier and so has been executed by now. An id of -1
        // leaves the source null, and the driver is called with that.
        if (load.sourceId >= 0 && load.sourceId < static_cast<int>(m_Buffers.size()))
            source = m_Buffers[static_cast<std::size_t>(load.sourceId)].buffer;
        info.buffer = m_Driver->DuplicatePCMStaticBuffer(source);
        info.state.store(BUFFERSTATE_STOP, std::memory_order_release);
        info.stream = 0;
        break;
    }
    case KIND_DELETEBUFFER:
        // The record is not freed here: it fades from its present volume to 0 over 20 ms, and
        // UpdateBuffer frees it afterwards. The DELETE branch there does not look at fadeActive,
        // so the flag is not set.
        info.fadeStart = now;
        info.fadeEnd = now + 20;
        info.fadeFrom = info.buffer ? info.buffer->GetVolume() : 0;
        info.fadeTo = 0;
        info.state.store(BUFFERSTATE_DELETE, std::memory_order_release);
        break;
    case KIND_PLAY:
        if (info.playCount != 0 && info.buffer)
        {
            // Fades are not stepped while a record is stopped, so the volume is brought up to date
            // before the first sound. After a SetVolume of 8000 with duration 0 it starts at 8000;
            // with no SetVolume since allocation it starts at 0.
            info.buffer->SetVolume(CalcFadeVolume(info, now));
            info.buffer->Play();
            info.state.store(BUFFERSTATE_PLAY, std::memory_order_release);
            // A pass that saw the previous repetition end may have cleared the flag after it was set.
            info.playing.store(true, std::memory_order_release);
        }
        else if (info.state.load(std::memory_order_acquire) != BUFFERSTATE_PLAY)
        {
            // Nothing will play: the flag the game thread set when it posted must not stay up.
            info.playing.store(false, std::memory_order_release);
        }
        break;
    case KIND_STOP:
        if (info.buffer)
            info.buffer->Stop();
        info.playing.store(false, std::memory_order_release);
        // A Stop arriving during a deletion must not take the record out of DELETE, or it would
        // stay allocated. The play count is kept, so a later Play goes on with the repetitions
        // left.
        if (info.state.load(std::memory_order_acquire) != BUFFERSTATE_DELETE)
            info.state.store(BUFFERSTATE_STOP, std::memory_order_release);
        break;
    case KIND_SETPOSITION:
        if (info.buffer)
            info.buffer->SetPosition(static_cast<const SetPosition&>(message).position);
        break;
    case KIND_SETLOOPPOSITION:
        if (info.buffer)
            info.buffer->SetLoopPosition(static_cast<const SetLoopPosition&>(message).position);
        break;
    case KIND_SETVOLUME:
    {
        const auto& volume = static_cast<const SetVolume&>(message);
        info.fadeStart = now;
        info.fadeEnd = now + volume.duration;
        // Starting from the buffer's actual volume lets a new fade take over from an unfinished
        // one without a jump.
        info.fadeFrom = info.buffer ? info.buffer->GetVolume() : 0;
        info.fadeTo = volume.volume;
        info.fadeActive = true;
        break;
    }
    case KIND_SETPLAYCOUNT:
    {
        const int count = static_cast<const SetPlayCount&>(message).count;
        // Endless play is left to the buffer's own loop; other counts are repeated by
        // UpdateBuffer.
        if (info.buffer)
            info.buffer->SetLoop(count == -1);
        info.playCount = count;
        break;
    }
    default:
        break;
    }
}

void CSoundCore::UpdateBuffer(BUFFERINFO& info, int now, int elapsed)
{
    switch (info.state.load(std::memory_order_acquire))
    {
    case BUFFERSTATE_PLAY:
        if (!info.buffer)
        {
            DropRecord(info);
            return;
        }
        if (info.fadeActive)
        {
            if (Since(now, info.fadeEnd) < 0)
                info.buffer->SetVolume(CalcFadeVolume(info, now));
            else
            {
                info.buffer->SetVolume(info.fadeTo);
                info.fadeActive = false;
            }
        }
        if (!info.buffer->IsPlay())
        {
            // The count includes the run just ended: 3 becomes 2 and plays, 1 and plays, then 0
            // and stops. The next Play then needs a new count. A count of -1 that gets here
            // becomes -2 and stops too.
            --info.playCount;
            if (info.playCount > 0)
                info.buffer->Play();
            else
            {
                info.state.store(BUFFERSTATE_STOP, std::memory_order_release);
                info.playing.store(false, std::memory_order_release);
            }
        }
        info.buffer->Update(elapsed);
        info.position.store(info.buffer->GetPosition(), std::memory_order_release);
        break;
    case BUFFERSTATE_DELETE:
        if (Since(now, info.fadeEnd) >= 0 || !info.buffer)
        {
            info.buffer.reset();
            info.fadeActive = false;
            info.playing.store(false, std::memory_order_release);
            // Stored last, because from this moment AllocBuffer may hand the record to a new owner
            // and write to it.
            info.state.store(BUFFERSTATE_EMPTY, std::memory_order_release);
        }
        else
        {
            info.buffer->SetVolume(CalcFadeVolume(info, now));
            info.buffer->Update(elapsed);
            info.position.store(info.buffer->GetPosition(), std::memory_order_release);
        }
        break;
    default:
        break;
    }
}

} // namespace Vexa
