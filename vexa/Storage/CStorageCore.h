#pragma once
// The background loading core. The game thread posts requests (function number, file name, optional
// parameter) and gets a slot; the storage thread runs the registered function and leaves the result,
// or the failure, in the slot; the game thread polls the slot and takes the result once.
//
// A failing function does not stop the thread: the failure is logged, kept in the slot and thrown on the
// game thread by TakeResult, and the requests after it still run.

#include "vexa/Auxiliary/CCriticalSection.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CThreadController.h"
#include "vexa/Storage/StorageFunction.h"
#include "vexa/Template/GlobalPointer.h"

#include <array>
#include <atomic>
#include <map>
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
    // The storage thread frees the slot, and drops its result or failure, when it reaches this request.
    void PostRelease(int slot);
    // True while the request of the slot is queued or running.
    bool IsExecuting(int slot) const;
    // True when no request is queued or running (the test mode waits for this so that a load posted in
    // one frame is done by the next).
    bool IsIdle() const;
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
    static bool IsValidSlot(int slot) { return slot >= 0 && slot < SLOT_COUNT; }

    mutable CCriticalSection m_QueueLock;
    std::vector<REQUESTDATA> m_Queue;
    // Requests and releases the storage thread has taken from the queue and not finished; set under the
    // queue lock when taken, so the queue and this never both read empty while work is under way.
    std::atomic<std::size_t> m_InFlight{0};
    CCriticalSection m_FunctionLock;
    std::map<int, StorageFunction::Function> m_Functions;
    std::array<SLOTDATA, SLOT_COUNT> m_Slots;
    CThreadController m_Thread;
};

} // namespace Vexa
