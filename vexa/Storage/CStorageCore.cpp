/*
 * Runs storage functions on a thread of their own and hands the outcome back through a fixed table
 * of slots. PostRequest takes a free slot and queues the request; StorageLoop swaps the whole
 * queue out, works it off in order and leaves a result or a failure in each slot. The atomic slot
 * state hands that data from the storage thread to the game thread, where TakeResult collects it
 * and frees the slot. Two counters under one signal lock wake the sleepers: m_Posted the storage
 * thread, m_BatchesDone those waiting for idle.
 */
#include "vexa/Storage/CStorageCore.h"

#include "platform/system/Clock.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/ThreadCheck.h"

#include <algorithm>
#include <boost/bind/bind.hpp>
#include <exception>

namespace Vexa
{

namespace
{
const char* const SOURCE = ".\\Storage\\CStorageCore";

// The longest the signal-woken waits sleep before they look again: every event they wait for is
// signalled, so this only bounds a stop nobody signalled (the thread falling on a failure).
constexpr auto WAIT_SLICE = std::chrono::milliseconds(20);
} // namespace

CStorageCore::CStorageCore()
{
    SetGlobalPointer(this);
}

CStorageCore::~CStorageCore()
{
    // A destructor must not let an exception out, so a failed close leaves at most a warning.
    try
    {
        CloseThread();
    }
    catch (const CException& e)
    {
        CWarning(SOURCE, __LINE__) << e.GetMessage();
    }
    catch (...)
    {
    }
    // Another core may have taken the pointer over since; then it is left alone.
    if (GetGlobalPointer() == this)
        SetGlobalPointer(nullptr);
}

void CStorageCore::RegisterFunction(int number, const StorageFunction::Function& function)
{
    CCriticalSectionLocker lock(m_FunctionLock);
    m_Functions[number] = function;
}

void CStorageCore::CloseThread()
{
    if (m_Thread.IsStarted())
    {
        // Set before the wake-up, so the sleeping thread finds it when it wakes.
        m_Thread.GetBridge().exitRequest.store(true, std::memory_order_release);
        Signal(m_Posted);
    }
    m_Thread.Close();
}

// The counter changes under the lock that waiters hold while testing it, so a wake-up cannot fall
// between a waiter's test and its sleep. Both kinds of waiter share one condition variable, hence
// notify_all.
void CStorageCore::Signal(std::uint64_t& counter)
{
    {
        std::lock_guard<std::mutex> guard(m_SignalLock);
        ++counter;
    }
    m_Signal.notify_all();
}

void CStorageCore::Initialize()
{
    // The slots are reset only after the old storage thread has been closed, since it writes to
    // them too.
    CloseThread();
    for (SLOTDATA& slot : m_Slots)
    {
        slot.result.reset();
        slot.failure.reset();
        slot.state.store(SLOTSTATE_FREE, std::memory_order_release);
    }
    m_Thread.Start(boost::bind(&CStorageCore::StorageLoop, this, boost::placeholders::_1));
}

// Called with m_QueueLock held. Slots are taken only by PostRequest on the game thread, so one
// seen free stays free until it is marked here; -1 means that all are in use.
int CStorageCore::AllocSlot()
{
    for (int i = 0; i < SLOT_COUNT; ++i)
    {
        if (m_Slots[i].state.load(std::memory_order_acquire) == SLOTSTATE_FREE)
        {
            m_Slots[i].state.store(SLOTSTATE_REQUESTED, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

int CStorageCore::PostRequest(const boost::shared_ptr<StorageFunction::IFunctionParam>& param, int function,
                              const mstring& fileName)
{
    VEXA_EXPECT_THREAD(Game);
    int slot = -1;
    {
        CCriticalSectionLocker lock(m_QueueLock);
        slot = AllocSlot();
        if (slot < 0)
            throw CException(SOURCE, Mstr("空きスロットがありません ") + fileName, __LINE__);
        // Stored before the request is queued, so the step is in place when the storage thread
        // finishes it.
        m_Slots[slot].postedInStep.store(m_Step.load(std::memory_order_acquire), std::memory_order_release);
        try
        {
            m_Queue.push_back(REQUESTDATA{slot, function, fileName, param});
        }
        catch (...)
        {
            // Without this a failed push would leave the slot requested for good, with nothing in
            // the queue to end it.
            m_Slots[slot].state.store(SLOTSTATE_FREE, std::memory_order_release);
            throw;
        }
    }
    Signal(m_Posted);
    if (m_PostHook)
        m_PostHook(slot);
    return slot;
}

void CStorageCore::SetPostHook(const std::function<void(int slot)>& hook)
{
    VEXA_EXPECT_THREAD(Game);
    m_PostHook = hook;
}

// The release queues behind the request it drops, so the slot is freed after that request has run.
// Function -1 marks it for StorageLoop.
void CStorageCore::PostRelease(int slot)
{
    VEXA_EXPECT_THREAD(Game);
    if (!IsValidSlot(slot))
        return;
    {
        CCriticalSectionLocker lock(m_QueueLock);
        m_Queue.push_back(
            REQUESTDATA{slot, -1, mstring(), boost::shared_ptr<StorageFunction::IFunctionParam>()});
    }
    Signal(m_Posted);
}

bool CStorageCore::IsExecuting(int slot) const
{
    return GetState(slot) == SLOTSTATE_REQUESTED;
}

bool CStorageCore::IsIdle() const
{
    {
        // StorageLoop empties the queue and sets the in-flight count under this same lock, so a
        // batch just taken out is seen in one place or the other.
        CCriticalSectionLocker lock(m_QueueLock);
        if (!m_Queue.empty() || m_InFlight.load(std::memory_order_acquire) != 0)
            return false;
    }
    // The raw state is read here, because GetState can show a finished request as still running.
    for (const SLOTDATA& slot : m_Slots)
    {
        if (slot.state.load(std::memory_order_acquire) == SLOTSTATE_REQUESTED)
            return false;
    }
    return true;
}

bool CStorageCore::WaitUntilIdle(std::chrono::milliseconds limit) const
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        // The count is read before the look at the queue: a batch that ends after the look changes it,
        // and the wait below then returns at once.
        std::uint64_t done = 0;
        {
            std::lock_guard<std::mutex> guard(m_SignalLock);
            done = m_BatchesDone;
        }
        if (IsIdle())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= end || !m_Thread.IsRunning())
            return IsIdle();
        std::unique_lock<std::mutex> guard(m_SignalLock);
        m_Signal.wait_until(guard, std::min(end, now + WAIT_SLICE), [&] { return m_BatchesDone != done; });
    }
}

void CStorageCore::SetFrameStepped(bool stepped)
{
    VEXA_EXPECT_THREAD(Game);
    m_FrameStepped.store(stepped, std::memory_order_release);
}

bool CStorageCore::CompletePosted(std::chrono::milliseconds limit)
{
    VEXA_EXPECT_THREAD(Game);
    const bool idle = WaitUntilIdle(limit);
    // Whatever had finished is seen from now on; a request still running (the limit passed) is seen
    // once it ends.
    m_Step.fetch_add(1, std::memory_order_acq_rel);
    return idle;
}

CStorageCore::SLOTSTATE CStorageCore::GetState(int slot) const
{
    if (!IsValidSlot(slot))
        return SLOTSTATE_FREE;
    const SLOTDATA& data = m_Slots[slot];
    const auto state = static_cast<SLOTSTATE>(data.state.load(std::memory_order_acquire));
    // In frame-stepped mode a request that ends in the step it was posted in still counts as
    // running: posted in step 7, it shows as done from step 8, however quickly the storage thread
    // worked.
    if ((state == SLOTSTATE_DONE || state == SLOTSTATE_FAILED) &&
        m_FrameStepped.load(std::memory_order_acquire) &&
        data.postedInStep.load(std::memory_order_acquire) == m_Step.load(std::memory_order_acquire))
        return SLOTSTATE_REQUESTED;
    return state;
}

// A finished slot is freed by this call, whether it returns the result or throws the stored
// failure. In any other state the return is null and the slot stays as it is.
boost::shared_ptr<StorageFunction::IReturnParam> CStorageCore::TakeResult(int slot)
{
    VEXA_EXPECT_THREAD(Game);
    boost::shared_ptr<StorageFunction::IReturnParam> result;
    const SLOTSTATE state = GetState(slot);
    if (state == SLOTSTATE_DONE)
    {
        SLOTDATA& data = m_Slots[slot];
        // The slot is emptied before it is marked free, after which it can be given out again.
        result.swap(data.result);
        data.state.store(SLOTSTATE_FREE, std::memory_order_release);
    }
    else if (state == SLOTSTATE_FAILED)
    {
        SLOTDATA& data = m_Slots[slot];
        // Copied first, because the reset destroys the stored exception.
        const CException failure = *data.failure;
        data.failure.reset();
        data.result.reset();
        data.state.store(SLOTSTATE_FREE, std::memory_order_release);
        throw failure;
    }
    return result;
}

void CStorageCore::Execute(const REQUESTDATA& request)
{
    VEXA_EXPECT_THREAD(Storage);
    SLOTDATA& slot = m_Slots[request.slot];
    try
    {
        boost::shared_ptr<StorageFunction::IReturnParam> result;
        {
            // Held through the call, so RegisterFunction on another thread waits until a running
            // storage function has returned.
            CCriticalSectionLocker lock(m_FunctionLock);
            const auto function = m_Functions.find(request.function);
            if (function == m_Functions.end() || !function->second)
            {
                throw CException(SOURCE,
                                 Mstr("登録されていない関数です ") + String::FromInt(request.function) +
                                     static_cast<mchar>(' ') + request.fileName,
                                 __LINE__);
            }
            result = function->second(request.fileName, request.param);
        }
        slot.result = result;
        // The release store comes last: whoever reads this state with acquire also sees the
        // result.
        slot.state.store(SLOTSTATE_DONE, std::memory_order_release);
        return;
    }
    catch (const CException& e)
    {
        LogException(e);
        slot.failure = e;
    }
    catch (const std::exception& e)
    {
        const CException failure(SOURCE, Mstr("システム例外 ") + String::FromSJIS(e.what()), __LINE__);
        LogException(failure);
        slot.failure = failure;
    }
    slot.result.reset();
    slot.state.store(SLOTSTATE_FAILED, std::memory_order_release);
}

unsigned int CStorageCore::StorageLoop(CThreadController::BRIGEDATA& bridge)
{
    const platform::system::ThreadRoleScope role(platform::system::ThreadRole::Storage);
    std::vector<REQUESTDATA> batch;
    while (!bridge.exitRequest.load(std::memory_order_acquire))
    {
        std::uint64_t posted = 0;
        {
            std::lock_guard<std::mutex> guard(m_SignalLock);
            posted = m_Posted;
        }
        {
            CCriticalSectionLocker lock(m_QueueLock);
            // batch is empty at this point, so the swap leaves an empty queue and the lock is held
            // only briefly.
            batch.swap(m_Queue);
            m_InFlight.store(batch.size(), std::memory_order_release);
        }
        if (batch.empty())
        {
            // Nothing to do: sleep until a request or the stop is posted. One posted after the count was
            // read ends the wait at once.
            std::unique_lock<std::mutex> guard(m_SignalLock);
            m_Signal.wait_for(
                guard, WAIT_SLICE,
                [&] { return m_Posted != posted || bridge.exitRequest.load(std::memory_order_acquire); });
            continue;
        }
        // A batch is always worked off completely before the exit request is looked at again.
        for (const REQUESTDATA& request : batch)
        {
            if (!IsValidSlot(request.slot))
                continue;
            if (request.function == -1)
            {
                SLOTDATA& slot = m_Slots[request.slot];
                slot.result.reset();
                slot.failure.reset();
                slot.state.store(SLOTSTATE_FREE, std::memory_order_release);
                continue;
            }
            Execute(request);
        }
        // The requests and their parameters are let go before the core can report idle, and the
        // count drops before the signal, so a waiter woken by it no longer sees this batch in
        // flight.
        batch.clear();
        m_InFlight.store(0, std::memory_order_release);
        Signal(m_BatchesDone);
    }
    return 0;
}

} // namespace Vexa
