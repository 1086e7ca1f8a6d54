/*
 * Tests StorageObjectTemplate against a storage core that loads nothing: PostRequest hands out a
 * slot number, and the test decides through Finish or Fail how that slot ends. Object writes its
 * hook calls with its own name into g_Log, so a test can tell which holder received a load, an
 * attach or a release. The core keeps its own record of posted names, released slots and taken
 * results. The usual path is Load, then Finish or Fail on slot 0, then IsLoading, since an outcome
 * reaches the holders only when one of them polls or releases.
 */
#include "vexa/Storage/StorageObjectTemplate.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace Vexa;

namespace
{
// A storage core stand-in whose slots the test finishes or fails by hand.
class FakeCore : public GlobalPointer<FakeCore>
{
public:
    enum SLOTSTATE
    {
        SLOTSTATE_FREE = 0,
        SLOTSTATE_REQUESTED = 1,
        SLOTSTATE_DONE = 2,
        SLOTSTATE_FAILED = 3,
    };

    struct Result : StorageFunction::IReturnParam
    {
        explicit Result(int v) : value(v) {}
        int value;
    };

    // The template finds its core through the global pointer, so making a FakeCore installs it and
    // destroying it leaves null behind.
    FakeCore() { SetGlobalPointer(this); }
    ~FakeCore() { SetGlobalPointer(nullptr); }

    int PostRequest(const boost::shared_ptr<StorageFunction::IFunctionParam>&, int function,
                    const mstring& name)
    {
        // The lowest free slot wins, which is why tests can name slot 0 again once an earlier
        // request was taken or released. The vector grows by one entry at a time up to capacity,
        // and an entry stays when capacity is lowered later.
        for (int i = 0; i < capacity; ++i)
        {
            if (static_cast<std::size_t>(i) >= slots.size())
                slots.resize(static_cast<std::size_t>(i) + 1);
            if (slots[i].state == SLOTSTATE_FREE)
            {
                slots[i] = Slot{};
                slots[i].state = SLOTSTATE_REQUESTED;
                posted.push_back(String::ToSJIS(name) + "#" + std::to_string(function));
                return i;
            }
        }
        // With capacity 0 the loop body does not run and this is thrown at once, which stands for
        // a full core.
        throw CException(".\\Storage\\CStorageCore", String::FromASCII("no slot"), 1);
    }
    void PostRelease(int slot)
    {
        // Written here and not in TakeResult, so released lists requests given up and not those
        // whose outcome was fetched.
        released.push_back(slot);
        slots.at(slot) = Slot{};
    }
    bool IsExecuting(int slot) const { return slots.at(slot).state == SLOTSTATE_REQUESTED; }
    SLOTSTATE GetState(int slot) const { return slots.at(slot).state; }
    boost::shared_ptr<StorageFunction::IReturnParam> TakeResult(int slot)
    {
        // The slot is copied and freed before the outcome is looked at, so a failed request gives
        // its slot back too, and taken counts both outcomes.
        Slot s = slots.at(slot);
        slots.at(slot) = Slot{};
        ++taken;
        if (s.state == SLOTSTATE_FAILED)
            throw *s.failure;
        return s.result;
    }

    void Finish(int slot, int value)
    {
        slots.at(slot).state = SLOTSTATE_DONE;
        slots.at(slot).result.reset(new Result(value));
    }
    void Fail(int slot)
    {
        slots.at(slot).state = SLOTSTATE_FAILED;
        slots.at(slot).failure.emplace(".\\X\\Loader", String::FromASCII("broken file"), 77);
    }

    struct Slot
    {
        SLOTSTATE state = SLOTSTATE_FREE;
        boost::shared_ptr<StorageFunction::IReturnParam> result;
        // Filled by Fail alone; TakeResult dereferences it only in the failed state.
        std::optional<CException> failure;
    };
    std::vector<Slot> slots;
    int capacity = 1000;
    std::vector<std::string> posted;
    std::vector<int> released;
    int taken = 0;
};

struct Info
{
    int value = 0;
};

// Shared by the objects of a test, in call order. It outlives the tests, so one that reads it has
// to start by clearing it.
std::vector<std::string> g_Log;

class Object : public StorageObjectTemplate<7, Info, FakeCore>
{
public:
    explicit Object(const char* name) : m_Name(name) {}
    Object(const Object& other, const char* name) : StorageObjectTemplate(other), m_Name(name) {}
    // Released here and not left to the base: once this destructor has ended, a virtual call no
    // longer reaches this class's OnRelease and m_Name is gone.
    ~Object() override { Release(); }
    Object& operator=(const Object& other)
    {
        // m_Name is left alone, so the log goes on naming the object that was assigned to.
        StorageObjectTemplate::operator=(other);
        return *this;
    }
    bool Load(const char* file) { return LoadFile(String::FromASCII(file)); }
    int State() const { return m_State; }

protected:
    void OnRelease(const mstring& fileName) override
    {
        g_Log.push_back(m_Name + " release " + String::ToSJIS(fileName));
    }
    void OnAttach(Info& info) override { g_Log.push_back(m_Name + " attach " + std::to_string(info.value)); }
    void OnLoad(const boost::shared_ptr<StorageFunction::IReturnParam>& result, Info& info) override
    {
        // The cast is unchecked and holds because Finish puts nothing but a Result into a slot.
        info.value = static_cast<FakeCore::Result&>(*result).value;
        g_Log.push_back(m_Name + " load " + std::to_string(info.value));
    }

private:
    std::string m_Name;
};

// State() gives a plain int that the tests compare with 0, 1 and 2; this ties those numbers to the
// template's names.
static_assert(Object::STATE_EMPTY == 0 && Object::STATE_REQUESTED == 1 && Object::STATE_LOADED == 2);

class StorageObjectTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override { g_Log.clear(); }
    // As a fixture member it exists before the objects of a test body and is destroyed after them.
    FakeCore core;
};

using Log = std::vector<std::string>;
} // namespace

TEST_F(StorageObjectTemplateTest, NamesDifferingInCaseShareOneRequest)
{
    Object a("a"), b("b");
    EXPECT_TRUE(a.Load("BG\\Pic.PNG"));
    EXPECT_TRUE(b.Load("bg\\pic.png"));
    EXPECT_EQ(core.posted, (std::vector<std::string>{"BG\\Pic.PNG#7"}));
    EXPECT_TRUE(a.IsLoading());
    core.Finish(0, 42);
    // The first holder to poll takes the result and gets OnLoad, the other gets OnAttach at its
    // own poll. So b loads here although a made the request.
    EXPECT_FALSE(b.IsLoading());
    EXPECT_FALSE(a.IsLoading());
    EXPECT_EQ(g_Log, (Log{"b load 42", "a attach 42"}));
    EXPECT_EQ(&a.GetInfo(), &b.GetInfo());
    EXPECT_EQ(a.GetFileName(), String::FromASCII("BG\\Pic.PNG"));
    // A later poll changes nothing.
    EXPECT_FALSE(a.IsLoading());
    EXPECT_EQ(g_Log.size(), 2u);
    // A holder is left, so this release is silent; the last one calls the hook, with b's own
    // spelling of the name. Taking the result had already freed the slot, so neither release
    // cancels anything.
    a.Release();
    EXPECT_EQ(g_Log.size(), 2u);
    b.Release();
    EXPECT_EQ(g_Log.back(), "b release bg\\pic.png");
    EXPECT_TRUE(core.released.empty());
}

TEST_F(StorageObjectTemplateTest, SlashesAreNotUnified)
{
    Object a("a"), b("b");
    a.Load("bg/pic.png");
    b.Load("bg\\pic.png");
    EXPECT_EQ(core.posted.size(), 2u);
}

TEST_F(StorageObjectTemplateTest, LastReleaseWhileLoadingCancelsTheRequest)
{
    Object a("a");
    a.Load("x.png");
    a.Release();
    EXPECT_EQ(core.released, (std::vector<int>{0}));
    EXPECT_EQ(a.State(), 0);
    EXPECT_TRUE(a.GetFileName().empty());
    EXPECT_TRUE(g_Log.empty());
    // A cancelled request must not be joined by a later load: the same name is posted anew.
    a.Load("x.png");
    EXPECT_EQ(core.posted.size(), 2u);
}

TEST_F(StorageObjectTemplateTest, ReleaseOfAFinishedLoadCompletesItForTheOthers)
{
    Object a("a"), b("b");
    a.Load("x.png");
    b.Load("x.png");
    core.Finish(0, 5);
    // a never polled, yet its release finds the slot done and takes the result first, so the value
    // is there for b and no request is cancelled.
    a.Release();
    EXPECT_EQ(g_Log, (Log{"a load 5"}));
    EXPECT_FALSE(b.IsLoading());
    EXPECT_EQ(b.GetInfo().value, 5);
    EXPECT_EQ(g_Log, (Log{"a load 5", "b attach 5"}));
    EXPECT_TRUE(core.released.empty());
}

TEST_F(StorageObjectTemplateTest, LoadingTheHeldNameAgainReloads)
{
    Object a("a");
    a.Load("x.png");
    core.Finish(0, 1);
    EXPECT_FALSE(a.IsLoading());
    // The held file is let go before it is asked for again. As a is its only holder, that drops
    // the loaded record, and the second load costs a second post.
    EXPECT_TRUE(a.Load("X.png"));
    EXPECT_EQ(g_Log, (Log{"a load 1", "a release x.png"}));
    EXPECT_EQ(core.posted.size(), 2u);
}

TEST_F(StorageObjectTemplateTest, CopiesCountAsReferences)
{
    Object a("a");
    a.Load("x.png");
    Object c(a, "c");
    EXPECT_EQ(c.State(), 1);
    a.Release();
    EXPECT_TRUE(core.released.empty()); // c still holds it
    core.Finish(0, 9);
    EXPECT_FALSE(c.IsLoading());
    EXPECT_EQ(g_Log, (Log{"c load 9"}));

    // A copy of a loaded object starts loaded and gets neither hook.
    Object d(c, "d");
    EXPECT_EQ(d.State(), 2);
    EXPECT_FALSE(d.IsLoading());
    c.Release();
    EXPECT_EQ(g_Log.size(), 1u);
    d.Release();
    EXPECT_EQ(g_Log.back(), "d release x.png");
}

TEST_F(StorageObjectTemplateTest, AssignmentLoadsTheOtherObjectsFile)
{
    Object a("a"), b("b");
    a.Load("x.png");
    core.Finish(0, 3);
    a.IsLoading();
    b.Load("y.png");
    // b gives up y.png, still in flight, and joins the holders of x.png. That record is already
    // loaded, so b is attached by the assignment itself, without a poll.
    b = a;
    EXPECT_EQ(b.GetFileName(), String::FromASCII("x.png"));
    EXPECT_EQ(core.released, (std::vector<int>{0})); // y.png (in the slot x.png freed) cancelled
    EXPECT_EQ(g_Log, (Log{"a load 3", "b attach 3"}));
    b = b; // the same file again: released and taken up again
    EXPECT_EQ(b.GetFileName(), String::FromASCII("x.png"));
    Object empty("e");
    b = empty;
    EXPECT_EQ(b.State(), 0);
}

TEST_F(StorageObjectTemplateTest, AHolderMadeAfterTheFailureDoesNotThrowFromItsLoad)
{
    // The first holder asked; the load failed before anyone polled; a second holder of the same file
    // comes along in the middle of a frame. Its load must not end the frame: the failure waits for the
    // next IsLoading of a holder, and is raised there once.
    Object a("a"), b("b");
    a.Load("bad.png");
    core.Fail(0);
    bool loading = false;
    EXPECT_NO_THROW(loading = b.Load("bad.png"));
    EXPECT_TRUE(loading);
    EXPECT_THROW(b.IsLoading(), CException);
    EXPECT_NO_THROW(EXPECT_FALSE(a.IsLoading()));
    EXPECT_EQ(core.taken, 1);
}

TEST_F(StorageObjectTemplateTest, AFailedLoadIsRaisedOnceOnThePoll)
{
    Object a("a"), b("b");
    a.Load("bad.png");
    b.Load("bad.png");
    core.Fail(0);
    try
    {
        // This poll takes the outcome and the core throws it. The request is then settled for both
        // holders, so the later polls find nothing left to raise.
        a.IsLoading();
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& e)
    {
        EXPECT_EQ(String::ToSJIS(e.GetMessage()), "broken file");
        EXPECT_EQ(e.GetLine(), 77);
    }
    // The others no longer report loading and see a default record.
    EXPECT_NO_THROW(EXPECT_FALSE(b.IsLoading()));
    EXPECT_NO_THROW(EXPECT_FALSE(a.IsLoading()));
    EXPECT_EQ(b.GetInfo().value, 0);
    // OnLoad never ran for this file, so no OnRelease follows.
    a.Release();
    b.Release();
    EXPECT_TRUE(g_Log.empty());
    EXPECT_TRUE(core.released.empty()); // the slot was freed when the failure was taken
    EXPECT_EQ(core.taken, 1);
    // A later load tries again.
    EXPECT_TRUE(a.Load("bad.png"));
    EXPECT_EQ(core.posted.size(), 2u);
}

TEST_F(StorageObjectTemplateTest, ReleasingAFailedLoadDoesNotThrow)
{
    {
        Object a("a");
        a.Load("bad.png");
        core.Fail(0);
        // The slot goes back through PostRelease without its outcome being taken, so the stored
        // exception is never raised.
        EXPECT_NO_THROW(a.Release());
    }
    EXPECT_EQ(core.released, (std::vector<int>{0}));
    EXPECT_EQ(core.taken, 0);
    Object b("b");
    b.Load("bad.png");
    core.Fail(0);
    // Destroyed while its failed load is unasked: no throw from the destructor.
}

// A plain TEST, since the fixture's core would live as long as the test. The inner scope ends the
// core while a is loaded and b still waits.
TEST(StorageObjectTemplateNoCoreTest, ObjectsOutlivingTheCoreReleaseQuietly)
{
    g_Log.clear();
    Object a("a"), b("b");
    {
        FakeCore core;
        a.Load("x.png");
        b.Load("y.png");
        core.Finish(0, 4);
        EXPECT_FALSE(a.IsLoading());
    }
    EXPECT_THROW(b.IsLoading(), CException);
    EXPECT_NO_THROW(a.Release());
    EXPECT_NO_THROW(b.Release());
    EXPECT_EQ(g_Log, (Log{"a load 4", "a release x.png"}));
}

TEST_F(StorageObjectTemplateTest, WithoutAFreeSlotTheRequestIsPostedAtTheNextPoll)
{
    core.capacity = 0;
    Object a("a"), b("b");
    // The core has no slot to give, but Load still answers true and the file stays wanted.
    EXPECT_TRUE(a.Load("x.png"));
    EXPECT_TRUE(b.Load("x.png"));
    EXPECT_TRUE(core.posted.empty());
    EXPECT_TRUE(a.IsLoading());
    core.capacity = 1;
    // Either holder's poll can post the waiting request; the next poll finds it posted and does
    // not post it twice.
    EXPECT_TRUE(b.IsLoading());
    EXPECT_EQ(core.posted.size(), 1u);
    EXPECT_TRUE(a.IsLoading());
    EXPECT_EQ(core.posted.size(), 1u);
    core.Finish(0, 8);
    EXPECT_FALSE(a.IsLoading());
    EXPECT_EQ(g_Log, (Log{"a load 8"}));
    // Released before it was ever posted: nothing to cancel.
    core.capacity = 0;
    Object c("c");
    c.Load("z.png");
    c.Release();
    EXPECT_TRUE(core.released.empty());
}
