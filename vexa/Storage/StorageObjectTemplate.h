#pragma once
// The base of every resource that is loaded from a file on the storage thread and shared by file name.
// N is the storage function that loads the file; INFO is what the load produced, shared by all objects
// naming the same file. Objects naming one file (letter case aside) share one request; the first to
// poll after the load finished gets OnLoad, the others OnAttach; the last to let go gets OnRelease, or
// cancels the request when it is still loading. Game thread only: the tables have no lock.
//
// A load that fails is thrown once, on the game thread, by the poll (IsLoading) that finds it; after that
// the objects naming the file no longer report loading and see a default INFO. When the core has no free
// slot the request is posted again at the next poll.

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/ThreadCheck.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/MakeStorageKey.h"
#include "vexa/Storage/StorageFunction.h"
#include "vexa/Template/GlobalPointer.h"

#include <boost/shared_ptr.hpp>
#include <map>

namespace Vexa
{

// CORE is the storage core the requests go to (tests put a stand-in there).
template <int N, class INFO, class CORE = CStorageCore>
class StorageObjectTemplate : public GlobalPointer<CORE>
{
public:
    // What the object holds (m_State).
    enum STATE
    {
        STATE_EMPTY = 0,     // names no file
        STATE_REQUESTED = 1, // names a file whose load has been asked for
        STATE_LOADED = 2,    // the file is loaded and INFO is valid
    };

    struct CACHEENTRY
    {
        int referenceCount = 0;
        int slot = -1; // -1: not posted (no free slot yet), or the result has been taken
        unsigned char loaded = 0;
        bool failed = false;
    };

    StorageObjectTemplate() = default;
    // A copy is one more reference to the same file, in the same state.
    StorageObjectTemplate(const StorageObjectTemplate& other)
        : GlobalPointer<CORE>(other), m_State(other.m_State)
    {
        if (other.m_State != STATE_EMPTY)
        {
            ++Cache()[MakeStorageKey(other.m_FileName)].referenceCount;
            m_FileName = other.m_FileName;
        }
    }

    // Starts using the file (dropping the one held before); true while it is still loading. A failure
    // already stored for the file (another holder asked for it first) is not thrown here but left for
    // the next IsLoading, so a holder made in the middle of a frame cannot end the frame.
    bool LoadFile(const mstring& name)
    {
        VEXA_EXPECT_THREAD(Game);
        Release();
        const mstring key = MakeStorageKey(name);
        auto it = Cache().find(key);
        if (it == Cache().end())
        {
            CACHEENTRY entry;
            entry.referenceCount = 1;
            Post(entry, name);
            Cache().emplace(key, entry);
        }
        else
        {
            ++it->second.referenceCount;
        }
        m_FileName = name;
        m_State = STATE_REQUESTED;
        return Poll(false);
    }

    // True while the file is still loading; completes the load when it has finished. Throws the
    // load's CException when this poll is the one that finds it failed.
    bool IsLoading() { return Poll(true); }

    // Stops using the file; the object becomes empty. Never throws a failure of the load, so that
    // destructors may call it, also after the storage core has gone.
    void Release()
    {
        VEXA_EXPECT_THREAD(Game);
        if (m_State == STATE_EMPTY)
            return;
        if (GlobalPointer<CORE>::GetGlobalPointer())
            Poll(false);
        const mstring key = MakeStorageKey(m_FileName);
        auto it = Cache().find(key);
        if (it != Cache().end() && --it->second.referenceCount <= 0)
        {
            CACHEENTRY& entry = it->second;
            if (entry.loaded)
            {
                OnRelease(m_FileName);
                Infos().erase(key);
            }
            else if (entry.failed)
            {
                Infos().erase(key);
            }
            else if (entry.slot >= 0 && GlobalPointer<CORE>::GetGlobalPointer())
            {
                // The storage thread frees the slot when it reaches this, and drops the result. (When the
                // core is already gone, so is the slot.)
                GlobalPointer<CORE>::GetGlobalPointer()->PostRelease(entry.slot);
            }
            Cache().erase(key);
        }
        m_FileName.clear();
        m_State = STATE_EMPTY;
    }

    // The shared INFO of this object's file; valid once IsLoading has returned false.
    INFO& GetInfo() { return Infos()[MakeStorageKey(m_FileName)]; }

    mstring GetFileName() const { return m_FileName; }

protected:
    // Release, then the other object's file, if it names one.
    StorageObjectTemplate& operator=(const StorageObjectTemplate& other)
    {
        const mstring name = other.m_FileName;
        Release();
        if (!name.empty())
            LoadFile(name);
        return *this;
    }

    // The last object naming a loaded file lets go: free what OnLoad made. Gets the name as passed.
    virtual void OnRelease(const mstring& fileName) = 0;
    // This object starts using a file another object has already loaded.
    virtual void OnAttach(INFO&) {}
    // The load finished and this object is the first to see it; info is default-constructed.
    virtual void OnLoad(const boost::shared_ptr<StorageFunction::IReturnParam>& result, INFO& info) = 0;

public:
    virtual ~StorageObjectTemplate() = default;

protected:
    int m_State = STATE_EMPTY;
    mstring m_FileName;

private:
    static std::map<mstring, CACHEENTRY>& Cache() { return s_Cache; }
    static std::map<mstring, INFO>& Infos() { return s_Infos; }

    static CORE& Core()
    {
        CORE* core = GlobalPointer<CORE>::GetGlobalPointer();
        if (!core)
            throw CException(".\\Storage\\StorageObjectTemplate", Mstr("ストレージコアがありません"),
                             __LINE__);
        return *core;
    }

    // Posts the entry's request; with no free slot the entry stays unposted for the next poll.
    static void Post(CACHEENTRY& entry, const mstring& name)
    {
        try
        {
            entry.slot = Core().PostRequest(boost::shared_ptr<StorageFunction::IFunctionParam>(), N, name);
        }
        catch (const CException&)
        {
            entry.slot = -1;
        }
    }

    bool Poll(bool mayThrow)
    {
        VEXA_EXPECT_THREAD(Game);
        if (m_State != STATE_REQUESTED)
            return false;
        const mstring key = MakeStorageKey(m_FileName);
        auto it = Cache().find(key);
        if (it == Cache().end())
            return false;
        CACHEENTRY& entry = it->second;
        if (entry.loaded)
        {
            m_State = STATE_LOADED;
            OnAttach(Infos()[key]);
            return false;
        }
        if (entry.failed)
            return false;
        if (entry.slot < 0)
        {
            Post(entry, m_FileName);
            return true;
        }
        CORE& core = Core();
        if (core.IsExecuting(entry.slot))
            return true;
        if (core.GetState(entry.slot) == CORE::SLOTSTATE_FAILED)
        {
            if (!mayThrow)
                return true; // left for the next poll of a holder, or dropped by the last release
            const int slot = entry.slot;
            entry.slot = -1;
            entry.failed = true;
            Infos()[key];
            core.TakeResult(slot); // throws the failure stored in the slot
            return false;
        }
        const boost::shared_ptr<StorageFunction::IReturnParam> result = core.TakeResult(entry.slot);
        entry.slot = -1;
        entry.loaded = 1;
        m_State = STATE_LOADED;
        OnLoad(result, Infos()[key]);
        return false;
    }

    static inline std::map<mstring, CACHEENTRY> s_Cache;
    static inline std::map<mstring, INFO> s_Infos;
};

} // namespace Vexa
