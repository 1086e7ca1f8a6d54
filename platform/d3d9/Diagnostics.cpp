/*
 * Routes warning lines to one process-wide handler or to stderr, with a mutex covering both
 * replacement and use.
 */
#include "platform/d3d9/Diagnostics.h"

#include <cstdio>
#include <mutex>

namespace platform::d3d9
{
namespace
{
std::mutex& HandlerLock()
{
    static std::mutex lock;
    return lock;
}
WarningHandler& Handler()
{
    static WarningHandler handler;
    return handler;
}
} // namespace

WarningHandler SetWarningHandler(WarningHandler handler)
{
    std::lock_guard<std::mutex> guard(HandlerLock());
    WarningHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

void Warn(const std::string& line)
{
    // The lock stays held while the handler runs, so a handler must not call Warn or
    // SetWarningHandler itself.
    std::lock_guard<std::mutex> guard(HandlerLock());
    if (Handler())
        Handler()(line);
    else
        std::fprintf(stderr, "d3d9: %s\n", line.c_str());
}

} // namespace platform::d3d9
