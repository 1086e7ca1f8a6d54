#include "vexa/Storage/CStorageCore.h"

#include "platform/system/Clock.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/ThreadCheck.h"

#include <boost/bind/bind.hpp>
#include <exception>

namespace Vexa
{

namespace
{
const char* const SOURCE = ".\\Storage\\CStorageCore";
} // namespace

CStorageCore::CStorageCore()
{
    SetGlobalPointer(this);
}

CStorageCore::~CStorageCore()
{
    try
    {
        m_Thread.Close();
    }
    catch (const CException& e)
    {
        CWarning(SOURCE, __LINE__) << e.GetMessage();
    }
    catch (...)
    {
    }
    if (GetGlobalPointer() == this)
        SetGlobalPointer(nullptr);
}

void CStorageCore::RegisterFunction(int number, const StorageFunction::Function& function)
{
    CCriticalSectionLocker lock(m_FunctionLock);
    m_Functions[number] = function;
}

void CStorageCore::Initialize()
{
    m_Thread.Close();
    for (SLOTDATA& slot : m_Slots)
    {
        slot.result.reset();
        slot.failure.reset();
        slot.state.store(SLOTSTATE_FREE, std::memory_order_release);
    }
    m_Thread.Start(boost::bind(&CStorageCore::StorageLoop, this, boost::placeholders::_1));
}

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
    CCriticalSectionLocker lock(m_QueueLock);
    const int slot = AllocSlot();
    if (slot < 0)
        throw CException(SOURCE, Mstr("空きスロットがありません ") + fileName, __LINE__);
    try
    {
        m_Queue.push_back(REQUESTDATA{slot, function, fileName, param});
    }
    catch (...)
    {
        m_Slots[slot].state.store(SLOTSTATE_FREE, std::memory_order_release);
        throw;
    }
    return slot;
}

void CStorageCore::PostRelease(int slot)
{
    VEXA_EXPECT_THREAD(Game);
    if (!IsValidSlot(slot))
        return;
    CCriticalSectionLocker lock(m_QueueLock);
    m_Queue.push_back(REQUESTDATA{slot, -1, mstring(), boost::shared_ptr<StorageFunction::IFunctionParam>()});
}

bool CStorageCore::IsExecuting(int slot) const
{
    return GetState(slot) == SLOTSTATE_REQUESTED;
}

bool CStorageCore::IsIdle() const
{
    {
        CCriticalSectionLocker lock(m_QueueLock);
        if (!m_Queue.empty() || m_InFlight.load(std::memory_order_acquire) != 0)
            return false;
    }
    for (const SLOTDATA& slot : m_Slots)
    {
        if (slot.state.load(std::memory_order_acquire) == SLOTSTATE_REQUESTED)
            return false;
    }
    return true;
}

CStorageCore::SLOTSTATE CStorageCore::GetState(int slot) const
{
    if (!IsValidSlot(slot))
        return SLOTSTATE_FREE;
    return static_cast<SLOTSTATE>(m_Slots[slot].state.load(std::memory_order_acquire));
}

boost::shared_ptr<StorageFunction::IReturnParam> CStorageCore::TakeResult(int slot)
{
    VEXA_EXPECT_THREAD(Game);
    boost::shared_ptr<StorageFunction::IReturnParam> result;
    const SLOTSTATE state = GetState(slot);
    if (state == SLOTSTATE_DONE)
    {
        SLOTDATA& data = m_Slots[slot];
        result.swap(data.result);
        data.state.store(SLOTSTATE_FREE, std::memory_order_release);
    }
    else if (state == SLOTSTATE_FAILED)
    {
        SLOTDATA& data = m_Slots[slot];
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
        {
            CCriticalSectionLocker lock(m_QueueLock);
            batch.swap(m_Queue);
            m_InFlight.store(batch.size(), std::memory_order_release);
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
        batch.clear();
        m_InFlight.store(0, std::memory_order_release);
        platform::system::Sleep(1);
    }
    return 0;
}

} // namespace Vexa
