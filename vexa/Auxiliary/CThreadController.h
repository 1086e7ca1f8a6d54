#pragma once
// Runs one worker thread for an engine object (game, storage and sound threads). A failure on the
// worker is logged there, kept as text and thrown again on the owner's thread by the next Close.

#include "vexa/Auxiliary/mstring.h"

#include <atomic>
#include <boost/function.hpp>
#include <thread>

namespace Vexa
{

class CThreadController
{
public:
    struct BRIGEDATA
    {
        std::atomic<bool> exitRequest{false};
        std::atomic<bool> running{false};
        std::atomic<bool> error{false};
        // Written by the worker before running falls (release); read by the owner after it has
        // seen running false (acquire).
        mstring errorText;
    };

    using ThreadFunction = boost::function<unsigned int(BRIGEDATA&)>;

    CThreadController() = default;
    // Closes the thread; a stored failure is written as a warning line instead of being thrown.
    ~CThreadController();
    CThreadController(const CThreadController&) = delete;
    CThreadController& operator=(const CThreadController&) = delete;

    // Closes any earlier thread (throwing its failure), then starts function on a new thread.
    void Start(const ThreadFunction& function);
    // Asks the thread to stop, waits for it, and throws its stored failure once.
    void Close();

    bool IsRunning() const { return m_Bridge.running.load(std::memory_order_acquire); }
    bool IsError() const { return m_Bridge.error.load(std::memory_order_acquire); }
    bool IsStarted() const { return m_Thread.joinable(); }
    // The thread function's result once it has ended (0 after a failure).
    unsigned int GetExitCode() const { return m_ExitCode.load(std::memory_order_acquire); }

    BRIGEDATA& GetBridge() { return m_Bridge; }

private:
    void ThreadEntry();

    ThreadFunction m_Function;
    std::thread m_Thread;
    BRIGEDATA m_Bridge;
    std::atomic<unsigned int> m_ExitCode{0};
};

} // namespace Vexa
