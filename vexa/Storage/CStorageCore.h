#pragma once
// The background loading core. The game thread posts requests (function number, file name, optional
// parameter) and gets a slot; the storage thread runs the registered function and leaves the result,
// or the failure, in the slot; the game thread polls the slot and takes the result once.
//
// A failing function does not stop the thread: the failure is logged, kept in the slot and thrown on the
// game thread by TakeResult, and the requests after it still run.
//
// The storage thread sleeps until a request is posted and starts on it at once. In the frame-stepped
// mode (the headless test mode's repeatable runs) the game thread sees a result only after the first
// CompletePosted that follows the request's post, however early the storage thread finished it, and
// CompletePosted waits for every request posted before it: with one call at the end of each frame, a
// load posted in frame n is seen at frame n + 1, never earlier and never later.

#include "vexa/Auxiliary/CCriticalSection.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CThreadController.h"
#include "vexa/Storage/StorageFunction.h"
#include "vexa/Template/GlobalPointer.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace Vexa
{

class CStorageCore : public GlobalPointer<CStorageCore>
{
public:
    static constexpr int SLOT_COUNT = 1000;

    // Slot states. A requested slot belongs to the storage thread, the others to the game thread.
    enum SLOTSTATE
    {
        SLOTSTATE_FREE = 0,
        SLOTSTATE_REQUESTED = 1,
        SLOTSTATE_DONE = 2,
        SLOTSTATE_FAILED = 3,
    };

    struct REQUESTDATA
    {
        int slot = 0;
        // -1: a release request.
        int function = 0;
        mstring fileName;
        boost::shared_ptr<StorageFunction::IFunctionParam> param;
    };

    struct SLOTDATA
    {
        std::atomic<int> state{SLOTSTATE_FREE};
        boost::shared_ptr<StorageFunction::IReturnParam> result;
        std::optional<CException> failure;
        // The count of CompletePosted calls when the request was posted (the frame-stepped mode).
        std::atomic<std::uint64_t> postedInStep{0};
    };

    CStorageCore();
    // Stops the storage thread; never throws (a failure of the thread itself is written as a warning).
    virtual ~CStorageCore();
    CStorageCore(const CStorageCore&) = delete;
    CStorageCore& operator=(const CStorageCore&) = delete;

    // Stores the function under the number, replacing one stored there; waits for a running function.
    void RegisterFunction(int number, const StorageFunction::Function& function);
    // Frees every slot and starts the storage thread.
    void Initialize();

    // The lowest free slot; throws CException when all slots are taken (nothing is queued then).
    int PostRequest(const boost::shared_ptr<StorageFunction::IFunctionParam>& param, int function,
                    const mstring& fileName);
    // Tests: called on the game thread after each request has been queued, with its slot (to let the
    // storage thread run ahead of the game thread, say); empty for none.
    void SetPostHook(const std::function<void(int slot)>& hook);
    // The storage thread frees the slot, and drops its result or failure, when it reaches this request.
    void PostRelease(int slot);
    // True while the request of the slot is queued or running.
    bool IsExecuting(int slot) const;
    // True when no request is queued or running, whatever the game thread is let see yet.
    bool IsIdle() const;
    // Waits until IsIdle holds or the limit passes, woken by the storage thread as each batch of
    // requests ends; true when idle. Ends early, false, when the storage thread has stopped with work left.
    bool WaitUntilIdle(std::chrono::milliseconds limit) const;
    // Switches the frame-stepped mode (see above); off by default. Game thread, between frames.
    void SetFrameStepped(bool stepped);
    bool IsFrameStepped() const { return m_FrameStepped.load(std::memory_order_acquire); }
    // Game thread: waits (WaitUntilIdle) for every request and release posted so far, then lets the
    // game thread see every result finished by then. True when all had run within the limit.
    bool CompletePosted(std::chrono::milliseconds limit);
    // The slot's state as the game thread may see it: in the frame-stepped mode a request finished
    // since the last CompletePosted still reads SLOTSTATE_REQUESTED.
    SLOTSTATE GetState(int slot) const;
    // Moves the result out and frees the slot. For a failed slot it frees the slot and throws the stored
    // CException, so the failure reaches the game thread once. A slot still requested gives an empty result
    // and stays as it is.
    boost::shared_ptr<StorageFunction::IReturnParam> TakeResult(int slot);

private:
    // Under the queue lock: the first free slot, now requested; -1 when there is none.
    int AllocSlot();
    unsigned int StorageLoop(CThreadController::BRIGEDATA& bridge);
    void Execute(const REQUESTDATA& request);
    // Asks the storage thread to stop, wakes it and waits for it (throws its stored failure).
    void CloseThread();
    // Under the signal lock: counts the event; then wakes the waiters.
    void Signal(std::uint64_t& counter);
    static bool IsValidSlot(int slot) { return slot >= 0 && slot < SLOT_COUNT; }

    mutable CCriticalSection m_QueueLock;
    std::vector<REQUESTDATA> m_Queue;
    // Requests and releases the storage thread has taken from the queue and not finished; set under the
    // queue lock when taken, so the queue and this never both read empty while work is under way.
    std::atomic<std::size_t> m_InFlight{0};
    // The storage thread sleeps on the signal until a request is posted (or it is told to stop), the
    // idle wait until a batch ends. Each event is counted under the lock before the wake-up, and each
    // waiter reads the count before it looks at the queue, so no wake-up is lost.
    mutable std::mutex m_SignalLock;
    mutable std::condition_variable m_Signal;
    std::uint64_t m_Posted = 0;
    std::uint64_t m_BatchesDone = 0;
    std::atomic<bool> m_FrameStepped{false};
    // CompletePosted calls so far.
    std::atomic<std::uint64_t> m_Step{0};
    std::function<void(int)> m_PostHook;
    CCriticalSection m_FunctionLock;
    std::map<int, StorageFunction::Function> m_Functions;
    std::array<SLOTDATA, SLOT_COUNT> m_Slots;
    CThreadController m_Thread;
};

} // namespace Vexa
