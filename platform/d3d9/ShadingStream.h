#pragma once
// What the shading threads share while they shade a queue of draws that the calling thread is still
// filling (see Device::BeginShadingStream). The target's rows are cut into bands; each band is shaded
// by one thread at a time, which takes it with `busy`, shades the triangles handed over since the
// band's `done`, and gives it back. Triangles are handed over in runs (`runs`), each with the rows
// its triangles reach; a hand-over raises `want` only of the bands it reaches, so that a thread looks
// only at bands with work, and in them only through the runs that reach their rows.
// What the caller writes often and what the threads write lie on cache lines apart, so that neither
// takes the other's lines away.

#include "platform/d3d9/ChunkedList.h"
#include "platform/d3d9/RefCounted.h"
#include "platform/d3d9/Surface.h"
#include "platform/d3d9/Types.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace platform::d3d9
{

struct ShadingStream
{
    struct alignas(kCacheLine) Band
    {
        // The end of the last run handed over that reaches the band (written by the caller), and of
        // the last one the band has shaded (written by its holder).
        std::atomic<std::size_t> want{0};
        std::atomic<std::size_t> done{0};
        std::atomic<bool> busy{false};
        // Whether the band has copied the rows still owed to the target, and the first run it has not
        // looked through (both the holder's).
        bool paid = false;
        std::size_t nextRun = 0;
    };
    // The triangles of one hand-over end before `end`, begin at the end of the run before, and reach
    // the rows minY .. maxY.
    struct Run
    {
        std::size_t end;
        int minY, maxY;
    };
    static constexpr int kMaxBands = 64;
    // Every hand-over adds at least one triangle: as many runs as the queue holds triangles, and the
    // last one at the close.
    static constexpr std::size_t kMaxRuns = 17408;

    Band bands[kMaxBands];
    // Set when the stream begins.
    alignas(kCacheLine) int bandRows = 1;
    int bandCount = 0, threads = 1;
    Surface* target = nullptr;
    // The pixels owed to the target when the stream began, copied by each band before it draws.
    RefPtr<Surface> owedFrom;
    PixelRect owed{0, 0, 0, 0};
    std::function<void(int)> job;
    // Runs 0 .. the last one a band's want names may be read by the threads.
    ChunkedList<Run, 512, kMaxRuns / 512> runs;

    // Written by the caller at hand-overs and at the close: no more will come once closed; news
    // advances at every hand-over, for threads waiting for work.
    alignas(kCacheLine) std::atomic<bool> closed{false};
    std::atomic<std::uint32_t> news{0};
    // Set by a thread about to sleep until news advances, cleared by the hand-over that wakes it.
    std::atomic<bool> asleep{false};
    std::mutex lock;
    std::condition_variable wake;

    // The caller's own: the queue's pixels and its triangles at the last hand-over.
    alignas(kCacheLine) double areaHandedOver = 0;
    std::size_t handedOver = 0;

    // Tells waiting threads that news advanced. Only the first hand-over after a thread fell asleep
    // wakes the sleepers: a woken thread may wait long for a processor on a busy machine, and waking
    // it again at every hand-over costs the caller a system call each time. (news advances before
    // asleep is read, and a thread sets asleep before it reads news: one of them sees the other.)
    void Announce()
    {
        news.fetch_add(1);
        WakeSleepers();
    }
    // Wakes the threads asleep, when one has fallen asleep since the last wake.
    void WakeSleepers()
    {
        if (asleep.load() && asleep.exchange(false))
        {
            {
                std::lock_guard<std::mutex> guard(lock);
            }
            wake.notify_all();
        }
    }
    // Sleeps until news is no longer the seen value (read before the thread last looked for work).
    // asleep is set again before every wait: a wake meant for a hand-over this thread had already seen
    // clears it, and the thread sleeping on must still be woken by the next.
    void WaitForNews(std::uint32_t seen)
    {
        std::unique_lock<std::mutex> guard(lock);
        for (;;)
        {
            asleep.store(true);
            if (news.load() != seen)
                return;
            wake.wait(guard);
        }
    }
};

} // namespace platform::d3d9
