// The application frame run headless: start-up hand-shake, pacing on the virtual clock, window
// messages, the frame hand-over and the failure roads.

#include "TestGame.h"

#include "fixtures/TestSupport.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/FrameWork/Windows/CRecordingFrameExecutor.h"
#include "vexa/Graphic/ReturnMessage.h"

#include "platform/system/Clock.h"
#include "platform/system/MessageBox.h"
#include "platform/system/TestMode.h"
#include "platform/window/InputScript.h"
#include "platform/window/Window.h"
#include "platform/window/WindowThread.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using vexatest::TestGame;
namespace win = platform::window;

namespace
{

class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::system::TestOptions options;
        options.enabled = true;
        platform::system::SetTestOptions(options);
        win::ClearInputScript();
        platform::system::SetMessageBoxSink(
            [this](const std::string& text, const std::string& caption) {
                boxes.push_back({text, caption});
            });
        game = boost::make_shared<TestGame>();
        executor = boost::make_shared<Vexa::CRecordingFrameExecutor>();
    }
    void TearDown() override
    {
        platform::system::SetMessageBoxSink(nullptr);
        win::ClearInputScript();
        platform::system::SetTestOptions(platform::system::TestOptions());
    }

    int Run(const boost::shared_ptr<Vexa::IFrameExecutor>& frameExecutor)
    {
        Vexa::CSingleWindowAppWindows app(game, frameExecutor);
        if (beforeRun)
            beforeRun(app);
        char name[] = "game";
        char* argv[] = {name, nullptr};
        const int code = app.Run(1, argv);
        if (afterRun)
            afterRun(app);
        return code;
    }
    int Run() { return Run(executor); }

    static int CountStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
    {
        int n = 0;
        for (const auto& line : lines)
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    boost::shared_ptr<TestGame> game;
    boost::shared_ptr<Vexa::CRecordingFrameExecutor> executor;
    std::function<void(Vexa::CSingleWindowAppWindows&)> beforeRun;
    std::function<void(Vexa::CSingleWindowAppWindows&)> afterRun;
    std::vector<std::pair<std::string, std::string>> boxes;
};

// The window facts as the window thread sees them, asked from the game thread.
struct WindowFacts
{
    bool exists = false;
    int width = 0;
    int height = 0;
    std::string caption;
};

WindowFacts AskWindow()
{
    WindowFacts facts;
    win::RunOnWindowThread(
        [&facts]
        {
            const Vexa::HWND handle =
                Vexa::CSingleWindowAppWindows::GetSingleWindowApp()->GetMainWindow().GetHandle();
            facts.exists = win::IsWindow(handle);
            win::GetClientSize(handle, facts.width, facts.height);
            facts.caption = win::GetCaption(handle);
        });
    return facts;
}

TEST_F(ApplicationTest, OpensTheWindowPacesSixtyFramesASecondAndEndsOnClose)
{
    game->onSetup = [](TestGame::DEFAULTCONFIG& config) { config.caption = Vexa::Mstr("テスト画面"); };
    WindowFacts facts;
    bool soundRunning = false;
    game->onFrame = [&](TestGame&, int frame)
    {
        if (frame == 0)
        {
            facts = AskWindow();
            soundRunning =
                Vexa::CSingleWindowAppWindows::GetSingleWindowApp()->GetSoundCore().IsThreadRunning();
        }
    };
    ASSERT_TRUE(win::SetInputScript("120 close\n"));

    EXPECT_EQ(0, Run());

    EXPECT_TRUE(facts.exists);
    EXPECT_EQ(800, facts.width);
    EXPECT_EQ(600, facts.height);
    EXPECT_EQ("テスト画面", facts.caption);
    EXPECT_TRUE(soundRunning);
    EXPECT_TRUE(game->initialized);
    EXPECT_TRUE(game->finalized);
    // The close of frame 120 is seen in that frame's pass, which still updates once.
    ASSERT_EQ(121, game->frames);
    for (int k = 0; k < game->frames; ++k)
        EXPECT_EQ(static_cast<unsigned int>(k * 1000 / 60), game->frameTimes[k]) << "frame " << k;
    ASSERT_FALSE(game->events.empty());
    EXPECT_EQ("close", game->events.back());
    EXPECT_EQ(120, game->eventFrames.back());

    EXPECT_TRUE(executor->IsInitialized());
    EXPECT_TRUE(executor->IsFinalized());
    EXPECT_EQ(800, executor->GetScreenMode().width);
    EXPECT_EQ(2, executor->GetScreenMode().mode);
    EXPECT_NE(0u, executor->GetWindow());
    // The last executed frame is the one after the game ended (an empty list at the latest).
    EXPECT_GE(executor->GetFrameCount(), 2);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ApplicationTest, SetupThatAsksToEndCreatesNothing)
{
    game->onSetup = [this](TestGame::DEFAULTCONFIG&) { game->SetExitRequest(true); };
    bool soundStarted = true;
    afterRun = [&](Vexa::CSingleWindowAppWindows& app)
    { soundStarted = app.GetSoundCore().IsThreadRunning() || app.GetMainWindow().GetHandle() != 0; };

    EXPECT_EQ(0, Run());

    EXPECT_FALSE(soundStarted);
    EXPECT_FALSE(game->initialized);
    EXPECT_FALSE(game->finalized);
    EXPECT_FALSE(executor->IsInitialized());
    EXPECT_EQ(0, executor->GetFrameCount());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ApplicationTest, FailureInUpdateFrameIsLoggedOnceShownOnceAndEndsWithoutAFinalFrame)
{
    vexatest::CapturedWarnings warnings;
    game->onFrame = [this](TestGame&, int frame)
    {
        // Each frame waits for the previous one to be executed, so none is dropped or left pending.
        while (executor->GetFrameCount() < frame)
            std::this_thread::yield();
        if (frame == 5)
        {
            throw Vexa::CException(".\\Game\\CTest", Vexa::Mstr("テスト失敗"), 12);
        }
    };

    EXPECT_EQ(1, Run()); // an error ends the program with a failing exit code

    const std::vector<std::string> lines = warnings.Lines();
    EXPECT_EQ(1, CountStartingWith(lines, Vexa::Sjis("例外発生:")));
    EXPECT_EQ(1, CountStartingWith(lines, Vexa::Sjis("ライブラリ例外:")));
    EXPECT_EQ(1, CountStartingWith(lines, Vexa::Sjis("ライブラリ例外:テスト失敗")));
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("エラーが発生しました。アプリケーションを終了します\nテスト失敗", boxes[0].first);
    EXPECT_EQ("execption", boxes[0].second);
    EXPECT_EQ(5, executor->GetFrameCount());
    EXPECT_FALSE(game->finalized);
}

TEST_F(ApplicationTest, FailureInSetupTakesTheFailureRoadWithoutAWindow)
{
    vexatest::CapturedWarnings warnings;
    game->onSetup = [](TestGame::DEFAULTCONFIG&)
    { throw Vexa::CException(".\\Game\\CTest", Vexa::Mstr("設定失敗"), 3); };

    EXPECT_EQ(1, Run());

    const std::vector<std::string> lines = warnings.Lines();
    EXPECT_EQ(1, CountStartingWith(lines, Vexa::Sjis("例外発生:")));
    EXPECT_EQ(1, CountStartingWith(lines, Vexa::Sjis("ライブラリ例外:設定失敗")));
    EXPECT_EQ(1u, boxes.size());
    EXPECT_FALSE(executor->IsInitialized());
    EXPECT_FALSE(game->initialized);
}

// An executor whose device cannot be made.
class FailingDevice : public Vexa::CRecordingFrameExecutor
{
public:
    void InitializeDevice(Vexa::HWND, const Vexa::SCREENMODE&) override
    {
        throw Vexa::CException(".\\Graphic\\Core\\Test", Vexa::Mstr("デバイス作成失敗"), 7);
    }
};

TEST_F(ApplicationTest, FailureAfterTheHandShakeReleasesTheGameThreadWithoutStartingTheGame)
{
    vexatest::CapturedWarnings warnings;
    EXPECT_EQ(1, Run(boost::make_shared<FailingDevice>()));

    EXPECT_FALSE(game->initialized);
    EXPECT_EQ(0, game->frames);
    EXPECT_EQ(1, CountStartingWith(warnings.Lines(), Vexa::Sjis("ライブラリ例外:デバイス作成失敗")));
    EXPECT_EQ(1u, boxes.size());
}

// An executor that fails on its second frame, while the game keeps posting must-run frames.
class FailingFrame : public Vexa::CRecordingFrameExecutor
{
public:
    void ExecuteFrame(Vexa::ReturnMessageList& returns) override
    {
        if (GetFrameCount() == 1)
            throw Vexa::CException(".\\Graphic\\Core\\Test", Vexa::Mstr("描画失敗"), 9);
        CRecordingFrameExecutor::ExecuteFrame(returns);
    }
};

TEST_F(ApplicationTest, MustRunFramesStopWaitingWhenTheWindowThreadFails)
{
    vexatest::CapturedWarnings warnings;
    game->onFrame = [](TestGame& g, int)
    { g.Record(TestGame::Message(Vexa::RenderMessage::MESSAGETYPE_REGISTTEXTURE)); };

    EXPECT_EQ(1, Run(boost::make_shared<FailingFrame>()));

    // Reaching this line is the point: the game thread was released and closed.
    EXPECT_EQ(1, CountStartingWith(warnings.Lines(), Vexa::Sjis("ライブラリ例外:描画失敗")));
    EXPECT_EQ(1u, boxes.size());
}

TEST_F(ApplicationTest, TestModeHandsOverEveryDrawingFrame)
{
    // A slow window side would make the hand-over drop drawing frames; the repeatable test mode waits.
    executor->SetFrameHook([](const Vexa::RenderMessageList&, Vexa::ReturnMessageList&)
                           { std::this_thread::sleep_for(std::chrono::milliseconds(3)); });
    game->onFrame = [](TestGame& g, int frame)
    {
        if (frame == 20)
            g.SetExitRequest(true);
    };
    EXPECT_EQ(0, Run());
    // Frames 0 to 20 each posted one frame; none was dropped (the last may still be pending at exit).
    EXPECT_GE(executor->GetFrameCount(), 20);
}

TEST_F(ApplicationTest, DrawingFramesAreDroppedWhilePendingAndMustRunFramesWait)
{
    platform::system::TestOptions options = platform::system::GetTestOptions();
    options.deliverEveryFrame = false;
    platform::system::SetTestOptions(options);
    using Vexa::RenderMessage::MESSAGETYPE_CLEARCOLOR;
    using Vexa::RenderMessage::MESSAGETYPE_REGISTTEXTURE;
    const auto a = TestGame::Message(MESSAGETYPE_CLEARCOLOR);
    const auto b = TestGame::Message(MESSAGETYPE_CLEARCOLOR);
    const auto c = TestGame::Message(MESSAGETYPE_REGISTTEXTURE);
    std::size_t returnsAfterB = 99, returnsAfterC = 99;
    bool recordEmptyAfterB = false, recordEmptyAfterC = false;
    // Each executed frame answers with one return message.
    executor->SetFrameHook(
        [](const Vexa::RenderMessageList&, Vexa::ReturnMessageList& returns)
        {
            returns.push_back(boost::make_shared<Vexa::ReturnMessage::Base>(
                Vexa::ReturnMessage::Base{Vexa::ReturnMessage::MESSAGETYPE_DRIVERCAPS}));
        });
    game->postFrames = false;
    game->onFrame = [&](TestGame& g, int frame)
    {
        if (frame != 0)
            return;
        // Keep the window thread busy outside the application lock while the frames are posted.
        std::atomic<bool> busy{false}, release{false};
        std::thread holder(
            [&]
            {
                win::RunOnWindowThread(
                    [&]
                    {
                        busy = true;
                        while (!release)
                            std::this_thread::yield();
                    });
            });
        while (!busy)
            std::this_thread::yield();

        g.Record(a);
        g.EndFrame(); // delivered: nothing was pending
        g.Record(b);
        g.EndFrame(); // dropped: a is pending and b only draws
        returnsAfterB = g.lastReturns.size();
        recordEmptyAfterB = g.frame->messages.empty() && !g.frame->mustRun;
        // Let the window thread go on a little later; c waits for a (or finds it executed).
        std::thread releaser(
            [&]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                release = true;
            });
        g.Record(c);
        g.EndFrame();
        returnsAfterC = g.lastReturns.size();
        recordEmptyAfterC = g.frame->messages.empty() && !g.frame->mustRun;
        releaser.join();
        holder.join();
        g.SetExitRequest(true);
    };

    EXPECT_EQ(0, Run());

    const auto frames = executor->GetFrames();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(std::vector<const Vexa::RenderMessage::Base*>{a.get()}, frames[0]);
    EXPECT_EQ(std::vector<const Vexa::RenderMessage::Base*>{c.get()}, frames[1]);
    for (const auto& f : frames)
    {
        for (const auto* m : f)
            EXPECT_NE(b.get(), m);
    }
    EXPECT_EQ(0u, returnsAfterB);
    EXPECT_EQ(1u, returnsAfterC); // the answer of frame a
    EXPECT_TRUE(recordEmptyAfterB);
    EXPECT_TRUE(recordEmptyAfterC);
}

TEST_F(ApplicationTest, MessagesQueuedBeforeTheGameStartsArriveInOrderAtItsFirstPass)
{
    beforeRun = [](Vexa::CSingleWindowAppWindows& app)
    {
        app.PostWindowMessage(boost::make_shared<Vexa::SingleWindowMessage::Base>(
            Vexa::SingleWindowMessage::MESSAGETYPE_PAINT));
        app.PostWindowMessage(boost::make_shared<Vexa::SingleWindowMessage::Activate>(false));
    };
    ASSERT_TRUE(win::SetInputScript("1 close\n"));

    EXPECT_EQ(0, Run());

    // The activation of showing the window follows the two posted before Run.
    ASSERT_GE(game->events.size(), 3u);
    EXPECT_EQ("paint", game->events[0]);
    EXPECT_EQ("activate 0", game->events[1]);
    EXPECT_EQ("activate 1", game->events[2]);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(0, game->eventFrames[k]);
}

// Sends one window message on the window thread.
void Send(Vexa::UINT message, Vexa::WPARAM wParam)
{
    win::RunOnWindowThread(
        [&]
        {
            const Vexa::HWND handle =
                Vexa::CSingleWindowAppWindows::GetSingleWindowApp()->GetMainWindow().GetHandle();
            win::SendMessage(handle, message, wParam, 0);
        });
}

TEST_F(ApplicationTest, WindowEventsBecomeGameMessages)
{
    bool windowKeptAfterClose = false;
    game->onFrame = [&](TestGame& g, int frame)
    {
        switch (frame)
        {
        case 1:
            g.events.clear();
            g.eventFrames.clear();
            Send(Vexa::WM_ACTIVATE, Vexa::WA_ACTIVE | (1u << 16)); // restored from minimised: nothing
            Send(Vexa::WM_ACTIVATE, Vexa::WA_CLICKACTIVE);
            Send(Vexa::WM_ACTIVATE, Vexa::WA_INACTIVE);
            Send(Vexa::WM_SYSCOMMAND, Vexa::SC_MAXIMIZE);
            Send(Vexa::WM_SYSCOMMAND, Vexa::SC_MAXIMIZE + 2); // not exactly SC_MAXIMIZE
            Send(Vexa::WM_NCLBUTTONDBLCLK, Vexa::HTCAPTION);
            Send(Vexa::WM_CLOSE, 0);
            break;
        case 2:
            windowKeptAfterClose = AskWindow().exists;
            g.SetExitRequest(true);
            break;
        default:
            break;
        }
    };

    EXPECT_EQ(0, Run());

    // The window system's own paint of the shown window may arrive in between; it is not looked at here.
    std::vector<std::string> seen;
    for (const auto& e : game->events)
    {
        if (e != "paint")
            seen.push_back(e);
    }
    EXPECT_EQ((std::vector<std::string>{"activate 1", "activate 0", "maximize", "close"}), seen);
    EXPECT_TRUE(windowKeptAfterClose);
}

TEST_F(ApplicationTest, WorkPostedDuringSetupRunsOnTheWindowThread)
{
    bool ranOnWindowThread = false;
    bool served = false;
    game->onSetup = [&](TestGame::DEFAULTCONFIG&)
    {
        served = win::RunOnWindowThread([&] { ranOnWindowThread = win::IsWindowThread(); });
        game->SetExitRequest(true);
    };

    EXPECT_EQ(0, Run());

    EXPECT_TRUE(served);
    EXPECT_TRUE(ranOnWindowThread);
}

} // namespace

TEST_F(ApplicationTest, TestModeAnswersOfAFrameReachTheGameAtTheNextHandOverHoweverTheThreadsAreTimed)
{
    // Each executed frame answers with its own number. The game gets the answers of frame k from the
    // hand-over of frame k + 1, whether the window thread is quick, slow or uneven, or the game is slow.
    struct CASE
    {
        const char* name;
        int windowMs; // the window thread's time for each frame
        bool uneven;  // odd frames take the window thread twice as long
        int gameMs;   // the game thread's own time for each frame
    };
    const CASE cases[] = {{"both quick", 0, false, 0},
                          {"slow window", 4, false, 0},
                          {"uneven window", 3, true, 0},
                          {"slow game", 0, false, 4}};
    constexpr int FRAMES = 30;
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        game = boost::make_shared<TestGame>();
        executor = boost::make_shared<Vexa::CRecordingFrameExecutor>();
        auto executed = std::make_shared<std::atomic<int>>(0);
        executor->SetFrameHook(
            [c, executed](const Vexa::RenderMessageList&, Vexa::ReturnMessageList& returns)
            {
                const int n = (*executed)++;
                const int ms = c.uneven && n % 2 == 1 ? 2 * c.windowMs : c.windowMs;
                if (ms > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                auto answer = boost::make_shared<Vexa::ReturnMessage::DriverCaps>();
                answer->text = Vexa::String::FromInt(n);
                returns.push_back(answer);
            });
        std::vector<std::vector<std::string>> seen;
        game->onFrame = [&](TestGame& g, int frame)
        {
            // What the hand-over at the end of the frame before gave.
            std::vector<std::string> texts;
            for (const auto& r : g.lastReturns)
                texts.push_back(
                    Vexa::String::ToSJIS(static_cast<const Vexa::ReturnMessage::DriverCaps&>(*r).text));
            seen.push_back(texts);
            if (c.gameMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(c.gameMs));
            if (frame == FRAMES)
                g.SetExitRequest(true);
        };
        ASSERT_EQ(0, Run());
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(FRAMES + 1));
        for (int k = 0; k <= FRAMES; ++k)
        {
            // The hand-over of frame k - 1 gives the answers of frame k - 2.
            const std::vector<std::string> want =
                k < 2 ? std::vector<std::string>{} : std::vector<std::string>{std::to_string(k - 2)};
            EXPECT_EQ(seen[k], want) << "frame " << k;
        }
    }
}
