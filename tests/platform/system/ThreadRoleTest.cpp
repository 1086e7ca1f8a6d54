/*
 * Checks the rule that ties a role to threads: while nobody holds a role every thread passes its
 * check, and once it is held only its holders pass. Scopes bind a role to the current thread and
 * give it up when they end, and short-lived extra threads look at the same role from outside.
 * Holders are shared by the whole process, so each test must leave the roles free for the next.
 * The last two tests cover what a failed check does, through a replaced handler and through the
 * default one.
 */
#include "platform/system/ThreadRole.h"

#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using platform::system::ThreadRole;
using platform::system::ThreadRoleScope;

namespace
{

// Guards g_Reports, since the handler runs on whichever thread failed the check.
std::mutex g_Lock;
std::vector<std::string> g_Reports;

void Record(ThreadRole expected, const char* file, int line)
{
    std::lock_guard<std::mutex> lock(g_Lock);
    g_Reports.push_back(std::string(platform::system::ThreadRoleName(expected)) + " " + file + ":" +
                        std::to_string(line));
}

// Asks from a fresh thread that has bound no role. The join comes before the read of result, so
// the plain bool needs no lock.
bool OnOtherThread(ThreadRole role)
{
    bool result = false;
    std::thread([&] { result = platform::system::IsOnThreadRole(role); }).join();
    return result;
}

TEST(ThreadRoleTest, ARoleNobodyHoldsPassesEverywhereAndAHeldOneOnlyOnItsThreads)
{
    const ThreadRole roles[] = {ThreadRole::Window, ThreadRole::Game, ThreadRole::Storage, ThreadRole::Sound};
    for (const ThreadRole role : roles)
    {
        SCOPED_TRACE(platform::system::ThreadRoleName(role));
        EXPECT_TRUE(platform::system::IsOnThreadRole(role));
        EXPECT_TRUE(OnOtherThread(role));
        {
            const ThreadRoleScope scope(role);
            EXPECT_TRUE(platform::system::IsOnThreadRole(role));
            EXPECT_FALSE(OnOtherThread(role));
            // The other roles are still free.
            for (const ThreadRole other : roles)
            {
                if (other != role)
                {
                    EXPECT_TRUE(OnOtherThread(other));
                }
            }
        }
        // The scope has ended, so the role is free again and an outside thread passes once more.
        EXPECT_TRUE(OnOtherThread(role));
    }
}

TEST(ThreadRoleTest, SeveralThreadsMayHoldARoleAndANestedScopeKeepsIt)
{
    const ThreadRoleScope outer(ThreadRole::Storage);
    {
        const ThreadRoleScope inner(ThreadRole::Storage);
        platform::system::BindThreadRole(ThreadRole::Storage); // held already: no second count
    }
    // The inner scope did not give up what the outer one holds.
    EXPECT_FALSE(OnOtherThread(ThreadRole::Storage));
    bool secondHolder = false;
    // A second holder joins while the first keeps the role, and its leaving must not free the role
    // for everyone.
    std::thread(
        [&]
        {
            const ThreadRoleScope second(ThreadRole::Storage);
            secondHolder = platform::system::IsOnThreadRole(ThreadRole::Storage);
        })
        .join();
    EXPECT_TRUE(secondHolder);
    EXPECT_TRUE(platform::system::IsOnThreadRole(ThreadRole::Storage));
    EXPECT_FALSE(OnOtherThread(ThreadRole::Storage));
    // Releasing a role the thread does not hold changes nothing.
    std::thread([] { platform::system::ReleaseThreadRole(ThreadRole::Storage); }).join();
    EXPECT_FALSE(OnOtherThread(ThreadRole::Storage));
}

TEST(ThreadRoleTest, AFailedCheckGoesToTheHandlerWithThePlace)
{
    g_Reports.clear();
    // The earlier handler is kept and put back below, so later tests do not report into g_Reports.
    const auto previous = platform::system::SetWrongThreadHandler(&Record);
    {
        const ThreadRoleScope game(ThreadRole::Game);
        platform::system::ExpectThreadRole(ThreadRole::Game, "here.cpp", 1);
        // Game is held by the main thread, so the first check fails here; nobody holds Window, so
        // the second passes. Only one report is expected.
        std::thread(
            []
            {
                platform::system::ExpectThreadRole(ThreadRole::Game, "there.cpp", 2);
                platform::system::ExpectThreadRole(ThreadRole::Window, "free.cpp", 3);
            })
            .join();
    }
    platform::system::SetWrongThreadHandler(previous);
    EXPECT_EQ(g_Reports, std::vector<std::string>{"game there.cpp:2"});
}

TEST(ThreadRoleDeathTest, TheDefaultHandlerNamesTheRoleAndAborts)
{
    // This style runs the test afresh in a child process rather than continuing from a bare fork,
    // which matters because the statement starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            const ThreadRoleScope game(ThreadRole::Game);
            std::thread([] { platform::system::ExpectThreadRole(ThreadRole::Game, "draw.cpp", 7); }).join();
        },
        "draw.cpp:7: called outside the game thread");
}

} // namespace
