/*
 * Lets any thread have a function run on the window thread and sleep until it is done.
 * RunOnWindowThread queues an entry and waits; RunPendingWork, on the window thread, takes the
 * queue, runs each entry and has Finish mark it and wake the waiters. g_Lock guards the binding,
 * the queue and the result fields of each entry.
 */
#include "platform/window/WindowThread.h"

#include "platform/system/ThreadRole.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::window
{

namespace
{
struct Work
{
    std::function<void()> function;
    bool finished = false;
    // Stays false for work that UnbindWindowThread released unrun, which is how the waiting caller
    // comes to return false.
    bool ran = false;
    std::exception_ptr failure;
};

std::mutex g_Lock;
std::condition_variable g_Finished;
std::deque<std::shared_ptr<Work>> g_Queue;
std::thread::id g_WindowThread;
bool g_Bound = false;

void Finish(const std::shared_ptr<Work>& work, bool ran, std::exception_ptr failure)
{
    {
        std::lock_guard<std::mutex> guard(g_Lock);
        work->finished = true;
        work->ran = ran;
        work->failure = failure;
    }
    // Waiters share one condition variable, so all are woken and each checks its own entry.
    g_Finished.notify_all();
}
} // namespace

void BindWindowThread()
{
    platform::system::BindThreadRole(platform::system::ThreadRole::Window);
    std::lock_guard<std::mutex> guard(g_Lock);
    g_WindowThread = std::this_thread::get_id();
    g_Bound = true;
}

void UnbindWindowThread()
{
    platform::system::ReleaseThreadRole(platform::system::ThreadRole::Window);
    std::deque<std::shared_ptr<Work>> left;
    {
        std::lock_guard<std::mutex> guard(g_Lock);
        g_Bound = false;
        g_WindowThread = std::thread::id();
        left.swap(g_Queue);
        for (const auto& work : left)
            work->finished = true;
    }
    g_Finished.notify_all();
}

bool IsWindowThread()
{
    std::lock_guard<std::mutex> guard(g_Lock);
    return g_Bound && g_WindowThread == std::this_thread::get_id();
}

bool RunOnWindowThread(const std::function<void()>& function)
{
    // Only the window thread empties the queue, so waiting here on that thread would never end.
    if (IsWindowThread())
    {
        function();
        return true;
    }
    auto work = std::make_shared<Work>();
    work->function = function;
    std::unique_lock<std::mutex> guard(g_Lock);
    // Tested under the same lock as the push, so an unbind cannot fall between them and leave an
    // entry that nobody releases.
    if (!g_Bound)
        return false;
    g_Queue.push_back(work);
    g_Finished.wait(guard, [&] { return work->finished; });
    if (work->failure)
        std::rethrow_exception(work->failure);
    return work->ran;
}

void RunPendingWork()
{
    std::deque<std::shared_ptr<Work>> now;
    {
        std::lock_guard<std::mutex> guard(g_Lock);
        if (!g_Bound || g_WindowThread != std::this_thread::get_id())
            return;
        // Taking the queue out lets the work run without g_Lock, so it may call RunOnWindowThread
        // itself. Work queued meanwhile waits for the next call.
        now.swap(g_Queue);
    }
    for (const auto& work : now)
    {
        try
        {
            work->function();
            Finish(work, true, nullptr);
        }
        catch (...)
        {
            // Work that threw still counts as run; its exception goes to the waiting caller and
            // the loop carries on with the next entry.
            Finish(work, true, std::current_exception());
        }
    }
}

} // namespace platform::window
