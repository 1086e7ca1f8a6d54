#include "fixtures/TestSupport.h"
#include "platform/system/Clock.h"
#include "platform/system/Event.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Storage/CStorage.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace Vexa;
using StorageFunction::IFunctionParam;
using StorageFunction::IReturnParam;

namespace
{
struct NameResult : IReturnParam
{
    explicit NameResult(mstring n) : name(std::move(n)) {}
    mstring name;
};

struct NumberParam : IFunctionParam
{
    explicit NumberParam(int v) : value(v) {}
    int value;
};

mstring A(const char* text)
{
    return String::FromASCII(text);
}

// Waits for the storage thread without a time assertion; gives up only after a long time so a broken
// core fails the test instead of hanging it.
template <typename Predicate> bool WaitFor(Predicate done)
{
    for (int i = 0; i < 60000; ++i)
    {
        if (done())
            return true;
        platform::system::Sleep(1);
    }
    return done();
}

// Records the order of calls; a gate holds every call until it is opened.
struct Recorder
{
    std::mutex lock;
    std::vector<mstring> calls;
    platform::system::ManualResetEvent gate{true};

    StorageFunction::Function Function()
    {
        return [this](const mstring& name, const boost::shared_ptr<IFunctionParam>&)
        {
            gate.Wait();
            std::lock_guard<std::mutex> guard(lock);
            calls.push_back(name);
            return boost::shared_ptr<IReturnParam>(new NameResult(name));
        };
    }
    std::size_t Count()
    {
        std::lock_guard<std::mutex> guard(lock);
        return calls.size();
    }
};

mstring NameOf(const boost::shared_ptr<IReturnParam>& result)
{
    auto named = boost::dynamic_pointer_cast<NameResult>(result);
    return named ? named->name : A("<none>");
}
} // namespace

TEST(CStorageCoreTest, RequestsRunInPostingOrderInTheLowestFreeSlots)
{
    Recorder recorder;
    CStorageCore core;
    EXPECT_EQ(CStorageCore::GetGlobalPointer(), &core);
    core.RegisterFunction(1, recorder.Function());
    core.Initialize();

    recorder.gate.Reset();
    const int a = core.PostRequest({}, 1, A("a"));
    const int b = core.PostRequest({}, 1, A("b"));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(core.IsExecuting(a));
    recorder.gate.Set();
    ASSERT_TRUE(WaitFor([&] { return !core.IsExecuting(a) && !core.IsExecuting(b); }));
    EXPECT_EQ(recorder.calls, (std::vector<mstring>{A("a"), A("b")}));

    EXPECT_EQ(NameOf(core.TakeResult(a)), A("a"));
    EXPECT_EQ(core.GetState(a), CStorageCore::SLOTSTATE_FREE);
    // Slot 1 is still done and untaken: the next request gets the freed slot 0.
    const int c = core.PostRequest({}, 1, A("c"));
    EXPECT_EQ(c, 0);
    ASSERT_TRUE(WaitFor([&] { return !core.IsExecuting(c); }));
    EXPECT_EQ(NameOf(core.TakeResult(c)), A("c"));
    EXPECT_EQ(NameOf(core.TakeResult(b)), A("b"));
}

TEST(CStorageCoreTest, ParametersRegistrationAndRelease)
{
    CStorageCore core;
    std::atomic<int> seen{-2};
    core.RegisterFunction(3, [](const mstring&, const boost::shared_ptr<IFunctionParam>&)
                          { return boost::shared_ptr<IReturnParam>(new NameResult(A("first"))); });
    // The second registration under a number replaces the first.
    core.RegisterFunction(3,
                          [&](const mstring&, const boost::shared_ptr<IFunctionParam>& param)
                          {
                              auto number = boost::dynamic_pointer_cast<NumberParam>(param);
                              seen = param ? (number ? number->value : -3) : -1;
                              return boost::shared_ptr<IReturnParam>(new NameResult(A("second")));
                          });
    core.Initialize();

    int slot = core.PostRequest({}, 3, A("x"));
    ASSERT_TRUE(WaitFor([&] { return !core.IsExecuting(slot); }));
    EXPECT_EQ(seen, -1) << "an empty parameter reaches the function as an empty pointer";
    EXPECT_EQ(NameOf(core.TakeResult(slot)), A("second"));

    slot = core.PostRequest(boost::shared_ptr<IFunctionParam>(new NumberParam(42)), 3, A("x"));
    ASSERT_TRUE(WaitFor([&] { return !core.IsExecuting(slot); }));
    EXPECT_EQ(seen, 42);
    // Released after the load: the result is dropped and the slot is free again.
    core.PostRelease(slot);
    ASSERT_TRUE(WaitFor([&] { return core.GetState(slot) == CStorageCore::SLOTSTATE_FREE; }));
    EXPECT_EQ(core.TakeResult(slot), nullptr);
}

TEST(CStorageCoreTest, ReleaseOfAQueuedLoadLetsItRunThenFreesTheSlot)
{
    Recorder recorder;
    CStorageCore core;
    core.RegisterFunction(1, recorder.Function());
    core.Initialize();
    recorder.gate.Reset();
    const int held = core.PostRequest({}, 1, A("held"));
    const int queued = core.PostRequest({}, 1, A("queued"));
    core.PostRelease(queued);
    // Not handed out again before the release is reached.
    EXPECT_EQ(core.PostRequest({}, 1, A("next")), 2);
    recorder.gate.Set();
    ASSERT_TRUE(WaitFor([&] { return recorder.Count() == 3; }));
    ASSERT_TRUE(WaitFor([&] { return core.GetState(queued) == CStorageCore::SLOTSTATE_FREE; }));
    EXPECT_EQ(recorder.calls[1], A("queued"));
    EXPECT_FALSE(core.IsExecuting(queued));
    EXPECT_EQ(NameOf(core.TakeResult(held)), A("held"));
}

TEST(CStorageCoreTest, FailureReachesTheGameThreadOnceAndLaterRequestsStillRun)
{
    vexatest::CapturedWarnings log;
    Recorder recorder;
    CStorageCore core;
    core.RegisterFunction(1, recorder.Function());
    core.RegisterFunction(
        4,
        [](const mstring& name, const boost::shared_ptr<IFunctionParam>&) -> boost::shared_ptr<IReturnParam>
        { throw CException(".\\Storage\\Test", Mstr("ファイルのオープンに失敗") + name, 77); });
    core.Initialize();

    const int failing = core.PostRequest({}, 4, A("missing.wav"));
    const int unknown = core.PostRequest({}, 99, A("x.bin"));
    const int later = core.PostRequest({}, 1, A("later"));
    ASSERT_TRUE(WaitFor([&] { return !core.IsExecuting(later); }));
    EXPECT_FALSE(core.IsExecuting(failing));
    EXPECT_EQ(core.GetState(failing), CStorageCore::SLOTSTATE_FAILED);
    EXPECT_EQ(NameOf(core.TakeResult(later)), A("later"));

    try
    {
        core.TakeResult(failing);
        FAIL() << "the failure was not thrown";
    }
    catch (const CException& e)
    {
        EXPECT_EQ(e.GetMessage(), Mstr("ファイルのオープンに失敗") + A("missing.wav"));
        EXPECT_EQ(e.GetSourcePath(), A(".\\Storage\\Test"));
        EXPECT_EQ(e.GetLine(), 77);
    }
    // Exactly once: the slot is free afterwards.
    EXPECT_EQ(core.GetState(failing), CStorageCore::SLOTSTATE_FREE);
    EXPECT_EQ(core.TakeResult(failing), nullptr);
    EXPECT_THROW(core.TakeResult(unknown), CException);

    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(vexatest::ToHex(lines[0]),
              vexatest::ToHex(Sjis("例外発生: ファイルのオープンに失敗") + "missing.wav 77" + Sjis("行目") +
                              " .\\Storage\\Test"));
    EXPECT_EQ(lines[1].rfind(Sjis("例外発生: "), 0), 0u);
}

TEST(CStorageCoreTest, FullSlotTableRefusesTheRequestAndQueuesNothing)
{
    Recorder recorder;
    CStorageCore core;
    core.RegisterFunction(1, recorder.Function());
    core.Initialize();
    recorder.gate.Reset();
    for (int i = 0; i < CStorageCore::SLOT_COUNT; ++i)
        ASSERT_EQ(core.PostRequest({}, 1, A("f")), i);
    EXPECT_THROW(core.PostRequest({}, 1, A("one too many")), CException);
    recorder.gate.Set();
    ASSERT_TRUE(WaitFor([&] { return !core.IsExecuting(CStorageCore::SLOT_COUNT - 1); }));
    EXPECT_EQ(recorder.Count(), static_cast<std::size_t>(CStorageCore::SLOT_COUNT));
    // Out-of-range slots are never touched.
    EXPECT_FALSE(core.IsExecuting(-1));
    EXPECT_EQ(core.TakeResult(-1), nullptr);
    core.PostRelease(CStorageCore::SLOT_COUNT);
}

TEST(CStorageCoreTest, DestructionWithWorkPendingNeverThrowsAndClearsTheGlobal)
{
    Recorder recorder;
    {
        CStorageCore core;
        core.RegisterFunction(1, recorder.Function());
        core.Initialize();
        for (int i = 0; i < 20; ++i)
            core.PostRequest({}, 1, A("pending"));
    }
    EXPECT_EQ(CStorageCore::GetGlobalPointer(), nullptr);
}

TEST(CStorageCoreTest, FrontEndRegistersUserFunctionsBeforeTheThreadStarts)
{
    struct Front : CStorage
    {
        void RegisterUserFunction() override
        {
            GetCore().RegisterFunction(STORAGEFUNCTION_LOADSSA,
                                       [](const mstring& name, const boost::shared_ptr<IFunctionParam>&)
                                       { return boost::shared_ptr<IReturnParam>(new NameResult(name)); });
        }
    } front;
    front.Initialize();
    CStorageCore& core = *CStorageCore::GetGlobalPointer();
    const int slot = core.PostRequest({}, STORAGEFUNCTION_LOADSSA, A("a.ssa"));
    ASSERT_TRUE(WaitFor([&] { return !core.IsExecuting(slot); }));
    EXPECT_EQ(NameOf(core.TakeResult(slot)), A("a.ssa"));
}

TEST(CStorageCoreTest, IdleOnlyWhenNothingIsQueuedOrRunning)
{
    Recorder recorder;
    CStorageCore core;
    core.RegisterFunction(1, recorder.Function());
    core.Initialize();
    EXPECT_TRUE(core.IsIdle());

    recorder.gate.Reset();
    const int a = core.PostRequest({}, 1, A("a"));
    const int b = core.PostRequest({}, 1, A("b"));
    // a runs (held at the gate) while b waits in the queue.
    ASSERT_TRUE(WaitFor([&] { return !core.IsIdle(); }));
    EXPECT_FALSE(core.IsIdle());
    recorder.gate.Set();
    ASSERT_TRUE(WaitFor([&] { return core.IsIdle(); }));
    EXPECT_EQ(recorder.Count(), 2u);
    // Results waiting to be taken do not keep the core busy; a queued release does until it ran.
    core.PostRelease(a);
    ASSERT_TRUE(WaitFor([&] { return core.IsIdle(); }));
    EXPECT_EQ(core.GetState(a), CStorageCore::SLOTSTATE_FREE);
    EXPECT_EQ(NameOf(core.TakeResult(b)), A("b"));
}

TEST(CStorageCoreTest, TheIdleWaitEndsOnlyOnceEveryQueuedRequestAndReleaseHasRun)
{
    Recorder recorder;
    CStorageCore core;
    core.RegisterFunction(1, recorder.Function());
    core.Initialize();
    EXPECT_TRUE(core.WaitUntilIdle(std::chrono::milliseconds(0)));

    recorder.gate.Reset();
    const int a = core.PostRequest({}, 1, A("a"));
    core.PostRequest({}, 1, A("b"));
    // Held at the gate: the wait gives up at its limit and says so.
    EXPECT_FALSE(core.WaitUntilIdle(std::chrono::milliseconds(20)));
    EXPECT_EQ(recorder.Count(), 0u);
    // The gate opens while the game's side waits: it wakes with both requests done, not before.
    std::thread opener(
        [&]
        {
            platform::system::Sleep(30);
            recorder.gate.Set();
        });
    EXPECT_TRUE(core.WaitUntilIdle(std::chrono::seconds(60)));
    EXPECT_EQ(recorder.Count(), 2u);
    EXPECT_TRUE(core.IsIdle());
    opener.join();
    // A release is work too: after the wait its slot is free.
    core.PostRelease(a);
    EXPECT_TRUE(core.WaitUntilIdle(std::chrono::seconds(60)));
    EXPECT_EQ(core.GetState(a), CStorageCore::SLOTSTATE_FREE);
}

TEST(CStorageCoreTest, FrameSteppedResultsAreSeenInTheFrameAfterTheirPostHoweverFastOrSlowTheLoad)
{
    struct CASE
    {
        const char* name;
        bool slow;  // still running when the frame ends; otherwise done long before
        bool fails; // the load throws
    };
    const CASE cases[] = {
        {"a load done at once", false, false},
        {"a load that outlasts the frame", true, false},
        {"a failing load done at once", false, true},
        {"a failing load that outlasts the frame", true, true},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        vexatest::CapturedWarnings log;
        Recorder recorder;
        CStorageCore core;
        core.RegisterFunction(1, recorder.Function());
        StorageFunction::Function load = recorder.Function();
        core.RegisterFunction(2,
                              [load](const mstring& name, const boost::shared_ptr<IFunctionParam>& param)
                                  -> boost::shared_ptr<IReturnParam>
                              {
                                  load(name, param);
                                  throw CException(".\\Storage\\Test", Mstr("読めません ") + name, 5);
                              });
        core.Initialize();
        core.SetFrameStepped(true);
        if (c.slow)
            recorder.gate.Reset();

        // Frame n posts the load.
        const int slot = core.PostRequest({}, c.fails ? 2 : 1, A("x"));
        if (!c.slow)
        {
            ASSERT_TRUE(WaitFor([&] { return core.IsIdle(); }));
        }
        // Still in frame n: the game side sees it loading, whatever the storage thread has done.
        EXPECT_TRUE(core.IsExecuting(slot));
        EXPECT_EQ(core.GetState(slot), CStorageCore::SLOTSTATE_REQUESTED);
        EXPECT_EQ(core.TakeResult(slot), nullptr);
        EXPECT_EQ(core.GetState(slot), CStorageCore::SLOTSTATE_REQUESTED) << "taking too early keeps it";

        // The frame ends: the wait covers a load that is still running, however long it takes.
        std::thread opener;
        if (c.slow)
            opener = std::thread(
                [&]
                {
                    platform::system::Sleep(30);
                    recorder.gate.Set();
                });
        EXPECT_TRUE(core.CompletePosted(std::chrono::seconds(60)));
        if (opener.joinable())
            opener.join();
        EXPECT_EQ(recorder.Count(), 1u);

        // Frame n + 1 sees it.
        EXPECT_FALSE(core.IsExecuting(slot));
        if (c.fails)
        {
            EXPECT_EQ(core.GetState(slot), CStorageCore::SLOTSTATE_FAILED);
            EXPECT_THROW(core.TakeResult(slot), CException);
        }
        else
        {
            EXPECT_EQ(core.GetState(slot), CStorageCore::SLOTSTATE_DONE);
            EXPECT_EQ(NameOf(core.TakeResult(slot)), A("x"));
        }
        EXPECT_EQ(core.GetState(slot), CStorageCore::SLOTSTATE_FREE);
    }
}

TEST(CStorageCoreTest, FrameSteppedEachRequestWaitsForTheFirstFrameEndAfterItsOwnPost)
{
    Recorder recorder;
    CStorageCore core;
    core.RegisterFunction(1, recorder.Function());
    core.Initialize();
    core.SetFrameStepped(true);
    // Frame 0 posts a; frame 1 posts b; both done at once.
    const int a = core.PostRequest({}, 1, A("a"));
    ASSERT_TRUE(core.CompletePosted(std::chrono::seconds(60)));
    const int b = core.PostRequest({}, 1, A("b"));
    ASSERT_TRUE(WaitFor([&] { return core.IsIdle(); }));
    EXPECT_FALSE(core.IsExecuting(a));
    EXPECT_TRUE(core.IsExecuting(b));
    // A load waited for inside a frame: completing the posted work there lets this frame see it.
    ASSERT_TRUE(core.CompletePosted(std::chrono::seconds(60)));
    EXPECT_FALSE(core.IsExecuting(b));
    // A result left untaken over several frame ends stays there.
    ASSERT_TRUE(core.CompletePosted(std::chrono::seconds(60)));
    EXPECT_EQ(NameOf(core.TakeResult(a)), A("a"));
    EXPECT_EQ(NameOf(core.TakeResult(b)), A("b"));

    // Switched off, a finished load is seen at once again.
    core.SetFrameStepped(false);
    const int c = core.PostRequest({}, 1, A("c"));
    ASSERT_TRUE(WaitFor([&] { return core.IsIdle(); }));
    EXPECT_FALSE(core.IsExecuting(c));
    EXPECT_EQ(NameOf(core.TakeResult(c)), A("c"));
}

TEST(CStorageCoreTest, ManyQuickFrameEndsEachSeeTheirOwnLoadAndNoneIsLostOrSeenEarly)
{
    // The storage thread sleeps between loads and is woken by each post; the frame end is woken by each
    // batch's end. Many short frames in a row, each with one load, find every load done at their end.
    Recorder recorder;
    CStorageCore core;
    core.RegisterFunction(1, recorder.Function());
    core.Initialize();
    core.SetFrameStepped(true);
    for (int frame = 0; frame < 500; ++frame)
    {
        const int slot = core.PostRequest({}, 1, A("f"));
        ASSERT_TRUE(core.IsExecuting(slot)) << frame;
        ASSERT_TRUE(core.CompletePosted(std::chrono::seconds(60))) << frame;
        ASSERT_EQ(core.GetState(slot), CStorageCore::SLOTSTATE_DONE) << frame;
        core.TakeResult(slot);
        if (frame % 3 == 0)
        {
            // A release on its own is work the frame end waits for as well.
            const int released = core.PostRequest({}, 1, A("r"));
            core.PostRelease(released);
            ASSERT_TRUE(core.CompletePosted(std::chrono::seconds(60))) << frame;
            ASSERT_EQ(core.GetState(released), CStorageCore::SLOTSTATE_FREE) << frame;
        }
    }
    EXPECT_EQ(recorder.Count(), 500u + 167u);
}
