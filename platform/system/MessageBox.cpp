/*
 * Sends a message to the first taker that applies: the installed sink, an SDL box, or standard
 * error.
 */
#include "platform/system/MessageBox.h"

#include "platform/system/TestMode.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform::system
{

namespace
{
std::mutex g_SinkLock;
MessageBoxSink g_Sink;

bool IsHeadless()
{
    if (GetTestOptions().enabled)
        return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}
} // namespace

void ShowMessageBox(const std::string& text, const std::string& caption)
{
    {
        std::lock_guard<std::mutex> guard(g_SinkLock);
        if (g_Sink)
        {
            // The sink runs with g_SinkLock held, so it must not call ShowMessageBox or
            // SetMessageBoxSink itself.
            g_Sink(text, caption);
            return;
        }
    }
    // SDL returns 0 once the box was shown; a failure falls through to standard error.
    if (!IsHeadless() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) == 0)
        return;
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

void SetMessageBoxSink(MessageBoxSink sink)
{
    std::lock_guard<std::mutex> guard(g_SinkLock);
    g_Sink = std::move(sink);
}

} // namespace platform::system
