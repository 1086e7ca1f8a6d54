/*
 * Serves time from the steady clock, or from a plain counter when the test options turn the
 * virtual clock on. GetTickCount and Sleep first call GetTestOptions, because reading the options
 * is what sets g_Virtual. In virtual mode the thread named by SetClockThread moves the counter by
 * sleeping, while other threads sleep in real time.
 */
#include "platform/system/Clock.h"

#include "platform/system/TestMode.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

namespace platform::system
{

namespace
{
std::mutex g_OptionsLock;
TestOptions g_Options;
std::atomic<bool> g_OptionsRead{false};
std::atomic<bool> g_Virtual{false};
std::atomic<std::uint32_t> g_VirtualTime{0};
// The default id matches no running thread, so until SetClockThread is called no Sleep advances
// the virtual time.
std::atomic<std::thread::id> g_ClockThread{std::thread::id()};

TestOptions ReadEnvironment()
{
    TestOptions options;
    const char* mode = std::getenv("VEXA_TEST_MODE");
    // Unset, empty or starting with '0' means off; "1" means on.
    options.enabled = mode != nullptr && mode[0] != '\0' && mode[0] != '0';
    if (const char* seed = std::getenv("VEXA_RANDOM_SEED"))
        options.randomSeed = static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10));
    if (const char* script = std::getenv("VEXA_INPUT_SCRIPT"))
        options.inputScript = script;
    return options;
}

void RealSleep(std::uint32_t milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
} // namespace

const TestOptions& GetTestOptions()
{
    // The release store of g_OptionsRead comes after g_Options is filled, so a thread that sees
    // true here also sees the finished options and can skip the lock.
    if (!g_OptionsRead.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> guard(g_OptionsLock);
        // Another thread may have filled the options while this one waited for the lock.
        if (!g_OptionsRead.load(std::memory_order_relaxed))
        {
            g_Options = ReadEnvironment();
            g_Virtual.store(g_Options.enabled);
            g_OptionsRead.store(true, std::memory_order_release);
        }
    }
    return g_Options;
}

void SetTestOptions(const TestOptions& options)
{
    std::lock_guard<std::mutex> guard(g_OptionsLock);
    g_Options = options;
    g_Virtual.store(options.enabled);
    g_VirtualTime.store(0);
    // The clock thread is forgotten along with the time, so SetClockThread has to be called again
    // after new options are set.
    g_ClockThread.store(std::thread::id());
    g_OptionsRead.store(true, std::memory_order_release);
}

void SetClockThread()
{
    g_ClockThread.store(std::this_thread::get_id());
}

void SetVirtualTime(std::uint32_t milliseconds)
{
    g_VirtualTime.store(milliseconds);
}

std::uint32_t GetTickCount()
{
    GetTestOptions();
    if (g_Virtual.load(std::memory_order_relaxed))
        return g_VirtualTime.load();
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Keeps the low 32 bits: 4294967296 ms gives 0, a wrap about every 49.7 days. Unsigned
    // subtraction of two counts still gives the right interval across one wrap.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

void Sleep(std::uint32_t milliseconds)
{
    GetTestOptions();
    if (g_Virtual.load(std::memory_order_relaxed) && g_ClockThread.load() == std::this_thread::get_id())
    {
        // The pacing thread's sleep is the passing of virtual time; give the other threads a turn.
        g_VirtualTime.fetch_add(milliseconds);
        std::this_thread::yield();
        return;
    }
    RealSleep(milliseconds);
}

LocalTime GetLocalTime()
{
    // Reads the system's time even when the virtual clock is on.
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    LocalTime result;
    if (!localtime_r(&now, &parts))
        return result;
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    result.year = parts.tm_year + 1900;
    result.month = parts.tm_mon + 1;
    result.day = parts.tm_mday;
    result.hour = parts.tm_hour;
    result.minute = parts.tm_min;
    result.second = parts.tm_sec;
    return result;
}

} // namespace platform::system
