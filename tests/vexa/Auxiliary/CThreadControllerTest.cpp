/*
 * Drives a thread controller through its public calls: Start runs a callable on a second thread,
 * its return value becomes the exit code, and an exception it throws is logged and held in the
 * controller. The held failure comes out once, as a CException from Close or the next Start, or as
 * a log line from the destructor. Tests of a failure first wait for the thread by polling, so that
 * the call under test is the first one to take it.
 */
#include "vexa/Auxiliary/CThreadController.h"
#include "fixtures/TestSupport.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace Vexa;
using vexatest::Hex;

namespace
{
// Polls instead of calling Close, because Close would take the stored failure. There is no time
// limit, so a worker that never returns hangs the test.
void WaitUntilStopped(const CThreadController& c)
{
    while (c.IsRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

unsigned int ThrowAbc(CThreadController::BRIGEDATA&)
{
    throw CException(".\\X\\Y", String::FromASCII("abc"), 12);
}
} // namespace

TEST(CThreadControllerTest, CloseWithoutStartDoesNothing)
{
    CThreadController c;
    EXPECT_NO_THROW(c.Close());
    EXPECT_FALSE(c.IsRunning());
}

TEST(CThreadControllerTest, ReturnValueBecomesExitCode)
{
    CThreadController c;
    c.Start([](CThreadController::BRIGEDATA&) -> unsigned int { return 7; });
    WaitUntilStopped(c);
    EXPECT_EQ(c.GetExitCode(), 7u);
    EXPECT_NO_THROW(c.Close());
}

TEST(CThreadControllerTest, RunningIsTrueRightAfterStartAndExitRequestStops)
{
    CThreadController c;
    std::atomic<int> loops{0};
    c.Start(
        [&](CThreadController::BRIGEDATA& bridge) -> unsigned int
        {
            while (!bridge.exitRequest.load())
            {
                ++loops;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return 3;
        });
    EXPECT_TRUE(c.IsRunning());
    // The worker loops until exitRequest is set, so Close has to raise it and then wait for the
    // thread: the next two lines read the state and the exit code 3 at once.
    c.Close();
    EXPECT_FALSE(c.IsRunning());
    EXPECT_EQ(c.GetExitCode(), 3u);
}

TEST(CThreadControllerTest, FailureIsLoggedOnceAndRethrownOnce)
{
    vexatest::CapturedWarnings log;
    CThreadController c;
    c.Start(&ThrowAbc);
    WaitUntilStopped(c);
    EXPECT_TRUE(c.IsError());
    EXPECT_EQ(c.GetExitCode(), 0u);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], Sjis("例外発生: ") + "abc 12" + Hex("8D 73 96 DA") + " .\\X\\Y");
    try
    {
        c.Close();
        FAIL() << "Close did not rethrow";
    }
    catch (const CException& e)
    {
        EXPECT_EQ(e.GetMessage(), String::FromASCII("abc"));
        EXPECT_TRUE(e.GetSourcePath().empty());
        EXPECT_EQ(e.GetLine(), 0);
    }
    EXPECT_NO_THROW(c.Close()); // the text was taken by the first Close
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(CThreadControllerTest, StartAfterUnclosedFailureThrowsIt)
{
    vexatest::CapturedWarnings log;
    CThreadController c;
    c.Start(&ThrowAbc);
    WaitUntilStopped(c);
    bool ran = false;
    // Start hands out the held failure before it launches anything, so the new callable never runs
    // and the controller is left not started.
    EXPECT_THROW(c.Start(
                     [&](CThreadController::BRIGEDATA&) -> unsigned int
                     {
                         ran = true;
                         return 0;
                     }),
                 CException);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(c.IsStarted());
}

TEST(CThreadControllerTest, OtherExceptionsAreLoggedAndStored)
{
    vexatest::CapturedWarnings log;
    CThreadController c;
    c.Start([](CThreadController::BRIGEDATA&) -> unsigned int { throw std::runtime_error("boom"); });
    WaitUntilStopped(c);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].substr(0, Sjis("システム例外 boom").size()), Sjis("システム例外 boom"));
    try
    {
        c.Close();
        FAIL();
    }
    catch (const CException& e)
    {
        EXPECT_EQ(e.GetMessage(), Mstr("システム例外 boom"));
    }
}

TEST(CThreadControllerTest, DestructorLogsStoredFailureInsteadOfThrowing)
{
    vexatest::CapturedWarnings log;
    {
        CThreadController c;
        c.Start(&ThrowAbc);
        WaitUntilStopped(c);
    }
    const auto lines = log.Lines();
    // The first line was written when the worker failed, the second by the destructor at the end
    // of the inner block. The log is declared outside that block so that it still captures the
    // second one.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, 4), "abc ");
}

TEST(CThreadControllerTest, CanStartAgainAfterClose)
{
    CThreadController c;
    for (unsigned int i = 1; i <= 3; ++i)
    {
        c.Start([i](CThreadController::BRIGEDATA&) -> unsigned int { return i; });
        // Close comes right after Start without an exit check in the callable, so it must wait for
        // the result. Each round replaces the exit code of the one before.
        c.Close();
        EXPECT_EQ(c.GetExitCode(), i);
    }
}
