#pragma once
// What the shading threads share while they shade a queue of draws that the calling thread is still
// filling (see Device::BeginShadingStream). The target's rows are cut into bands; each band is shaded
// by one thread at a time, which takes it with `busy`, shades the triangles handed over since the
// band's `done`, and gives it back. Triangles are handed over a draw at a time through `handedOver`.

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
    struct Band
    {
        std::atomic<std::size_t> done{0};
        std::atomic<bool> busy{false};
        // Whether the band has copied the rows still owed to the target (written by its holder).
        bool paid = false;
    };
    static constexpr int kMaxBands = 64;
    Band bands[kMaxBands];
    int bandRows = 1, bandCount = 0, threads = 1;
    Surface* target = nullptr;
    // The pixels owed to the target when the stream began, copied by each band before it draws.
    RefPtr<Surface> owedFrom;
    PixelRect owed{0, 0, 0, 0};
    // Triangles 0 .. handedOver - 1 may be shaded; closed: no more will come.
    std::atomic<std::size_t> handedOver{0};
    std::atomic<bool> closed{false};
    // The queue's pixels at the last hand-over (the caller's own).
    double areaHandedOver = 0;
    // Advanced at every hand-over and at the close, for threads waiting for work.
    std::atomic<std::uint32_t> news{0};
    std::atomic<int> sleepers{0};
    std::mutex lock;
    std::condition_variable wake;
    std::function<void(int)> job;

    // Tells waiting threads that news advanced.
    void Announce()
    {
        news.fetch_add(1);
        if (sleepers.load() > 0)
        {
            {
                std::lock_guard<std::mutex> guard(lock);
            }
            wake.notify_all();
        }
    }
};

} // namespace platform::d3d9
