// The game-thread checks of the graphics front end fire when another thread draws.

#include "vexa/Auxiliary/ThreadCheck.h"
#include "vexa/Graphic/CGraphic.h"

#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Vexa;
using platform::system::ThreadRole;

// Taken in Record, which runs on whichever thread made the reported call. The tests read g_Reports
// without it, after join has ended the drawing thread.
std::mutex g_Lock;
std::vector<std::string> g_Reports;

// Stores the expected role and the bare file name, such as "game CGraphic.h", so the comparisons
// depend neither on the build directory nor on line numbers. A path without a slash is kept whole,
// because npos + 1 wraps to 0.
void Record(ThreadRole expected, const char* file, int)
{
    std::lock_guard<std::mutex> lock(g_Lock);
    std::string name(file);
    name = name.substr(name.find_last_of('/') + 1);
    g_Reports.push_back(std::string(platform::system::ThreadRoleName(expected)) + " " + name);
}

class GameThreadCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
#if !defined(VEXA_THREAD_CHECKS)
        GTEST_SKIP() << "thread checks are on in the sanitizer build only";
#endif
        g_Reports.clear();
        m_Previous = platform::system::SetWrongThreadHandler(&Record);
    }
    void TearDown() override
    {
        platform::system::SetWrongThreadHandler(m_Previous);
    }

    platform::system::WrongThreadHandler m_Previous = nullptr;
};

TEST_F(GameThreadCheckTest, DrawingFromAnotherThreadThanTheGameThreadIsReported)
{
    // Declared before the graphics object, so this thread holds the game role until that object is
    // destroyed.
    const platform::system::ThreadRoleScope game(ThreadRole::Game);
    RENDERFRAME frame;
    CGraphic graphic;
    graphic.Initialize(SCREENMODE{2, 800, 600, 60, false, true, true}, &frame, {});
    graphic.FillRect(RECT2DF{0, 0, 10, 10}, COLOR_A8R8G8B8{255, 255, 255, 255});
    graphic.EndFrame();
    EXPECT_TRUE(g_Reports.empty());

    std::thread([&] { graphic.FillRect(RECT2DF{0, 0, 10, 10}, COLOR_A8R8G8B8{255, 255, 255, 255}); }).join();
    ASSERT_FALSE(g_Reports.empty());
    // The file name tells which check fired: the one for FillRect sits in the header, the one for
    // EndFrame in the source file.
    EXPECT_EQ(g_Reports[0], "game CGraphic.h");
    g_Reports.clear();
    std::thread([&] { graphic.EndFrame(); }).join();
    ASSERT_FALSE(g_Reports.empty());
    EXPECT_EQ(g_Reports[0], "game CGraphic.cpp");
}

// No ThreadRoleScope is opened here, so there is no game thread to compare the drawing thread
// with.
TEST_F(GameThreadCheckTest, WithoutAGameThreadAnyThreadMayDraw)
{
    RENDERFRAME frame;
    CGraphic graphic;
    graphic.Initialize(SCREENMODE{2, 800, 600, 60, false, true, true}, &frame, {});
    std::thread(
        [&]
        {
            graphic.FillRect(RECT2DF{0, 0, 10, 10}, COLOR_A8R8G8B8{255, 255, 255, 255});
            graphic.EndFrame();
        })
        .join();
    EXPECT_TRUE(g_Reports.empty());
}

} // namespace
