#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CTimer_timeGetTime.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/ThreadCheck.h"
#include "vexa/Auxiliary/Windows/CShell.h"
#include "vexa/Graphic/Core/CGraphicCore.h"
#include "vexa/Graphic/Core/Driver/Windows/CFontDriverWindows.h"
#include "vexa/Input/CInputDriverWindowsMSG.h"
#include "vexa/Input/CInputMethodDriverWindows.h"
#include "vexa/Sound/Core/Driver/DirectSound8/CSoundCardDriverDS8.h"

#include "platform/system/Clock.h"
#include "platform/system/TestMode.h"
#include "platform/window/FramePresenter.h"
#include "platform/window/InputScript.h"
#include "platform/window/Window.h"
#include "platform/window/WindowThread.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <chrono>

namespace Vexa
{

namespace
{
const char* const SOURCE = ".\\FrameWork\\Windows\\CSingleWindowAppWindows";
CSingleWindowAppWindows* g_App = nullptr;

// The window thread's side of the hand-over: the graphics core, which executes the frames on the
// video driver.
boost::shared_ptr<IFrameExecutor> CreateFrameExecutor()
{
    return boost::make_shared<CGraphicCore>();
}

// How long one wait of a start-up hand-shake lasts before it looks whether its peer has stopped.
constexpr std::uint32_t HANDSHAKE_POLL_MS = 2;
} // namespace

CSingleWindowAppWindows::CSingleWindowAppWindows(const boost::shared_ptr<IGameThread>& game)
    : CSingleWindowAppWindows(game, CreateFrameExecutor())
{
}

CSingleWindowAppWindows::CSingleWindowAppWindows(const boost::shared_ptr<IGameThread>& game,
                                                 const boost::shared_ptr<IFrameExecutor>& executor)
    : m_Executor(executor), m_Game(game)
{
    CShell::InitializeCOM();
    g_App = this;
}

CSingleWindowAppWindows::~CSingleWindowAppWindows()
{
    // The game thread is stopped before the game object goes, since it may still be using it (after a
    // failure Run returns without Finalize). Closing never throws out of here.
    m_FramesStopped = true;
    NotifyFrameChange();
    try
    {
        m_GameController.Close();
    }
    catch (const CException& e)
    {
        CWarning(SOURCE, __LINE__) << e.GetMessage();
    }
    catch (...)
    {
    }
    ReleaseGame();
    if (g_App == this)
        g_App = nullptr;
}

CSingleWindowAppWindows* CSingleWindowAppWindows::GetSingleWindowApp()
{
    return g_App;
}

bool CSingleWindowAppWindows::IsTestMode()
{
    return platform::system::GetTestOptions().enabled;
}

bool CSingleWindowAppWindows::AppendScriptedInput(const std::string& lines)
{
    return platform::window::AppendInputScript(lines);
}

boost::shared_ptr<IGameThread> CSingleWindowAppWindows::GetGame()
{
    std::lock_guard<std::mutex> guard(m_GameLock);
    return m_Game;
}

void CSingleWindowAppWindows::ReleaseGame()
{
    boost::shared_ptr<IGameThread> last;
    {
        std::lock_guard<std::mutex> guard(m_GameLock);
        last.swap(m_Game);
    }
    // The game object is destroyed here, outside the lock, normally on the game thread.
}

void CSingleWindowAppWindows::Initialize()
{
    m_SetupDoneEvent.Reset();
    m_DevicesReadyEvent.Reset();
    m_FramesStopped = false;
    m_InitializeFailed = false;
    m_GameController.Start(boost::bind(&CSingleWindowAppWindows::GameThread, this, boost::placeholders::_1));

    // The game's setup may need the window thread (its launch dialog), so the wait keeps serving it. A
    // game thread that ends before signalling (its setup failed) ends the wait too; Finalize reports it.
    while (!m_SetupDoneEvent.Wait(HANDSHAKE_POLL_MS))
    {
        platform::window::RunPendingWork();
        if (!m_GameController.IsRunning() && !m_SetupDoneEvent.IsSet())
        {
            Quit();
            return;
        }
    }
    const boost::shared_ptr<IGameThread> game = GetGame();
    if (!game || game->IsExitRequest())
    {
        Quit();
        return;
    }
    try
    {
        InitializeDevices();
    }
    catch (...)
    {
        // The game thread waits for the devices: release it and tell it to stop without starting.
        m_InitializeFailed = true;
        m_FramesStopped = true;
        NotifyFrameChange();
        game->SetExitRequest(true);
        m_DevicesReadyEvent.Set();
        throw;
    }
}

void CSingleWindowAppWindows::InitializeDevices()
{
    const IGameThread::DEFAULTCONFIG& config = GetGame()->GetConfig();
    using boost::placeholders::_1;
    m_Window.AddHandler(WM_ACTIVATE, boost::bind(&CSingleWindowAppWindows::OnWindowActivate, this, _1));
    m_Window.AddHandler(WM_NCLBUTTONDBLCLK,
                        boost::bind(&CSingleWindowAppWindows::OnWindowCaptionDoubleClick, this, _1));
    m_Window.AddHandler(WM_SYSCOMMAND, boost::bind(&CSingleWindowAppWindows::OnWindowSysCommand, this, _1));
    m_Window.AddHandler(WM_PAINT, boost::bind(&CSingleWindowAppWindows::OnWindowPaint, this, _1));
    m_Window.AddHandler(WM_CLOSE, boost::bind(&CSingleWindowAppWindows::OnWindowClose, this, _1));

    m_Window.SetClientSize(SIZE2DI{config.screen.width, config.screen.height});
    m_Window.SetCaption(config.caption);
    m_Window.SetStyle(0);
    m_Window.Create();
    int desktopWidth = 0, desktopHeight = 0;
    if (platform::window::GetDesktopSize(desktopWidth, desktopHeight) && desktopWidth > 0 &&
        desktopHeight > 0)
    {
        m_DesktopWidth = desktopWidth;
        m_DesktopHeight = desktopHeight;
    }

    platform::window::ShowWindow(m_Window.GetHandle());
    m_Window.SetShown(true);
    platform::window::SetForegroundWindow(m_Window.GetHandle());

    const boost::shared_ptr<ITimer> timer = boost::make_shared<CTimer_timeGetTime>();
    m_Executor->InitializeDevice(m_Window.GetHandle(), config.screen);

    // The device opens on the sound thread. Headless test runs use the null sink stepped by the game
    // thread once a frame, so sounds play out on the virtual clock like the frames.
    const bool stepped = platform::system::GetTestOptions().enabled;
    const platform::dsound::OutputKind output =
        stepped ? platform::dsound::OutputKind::SteppedNull : platform::dsound::OutputKind::Sdl;
    const boost::shared_ptr<ISoundCardDriver> soundDriver(new CSoundCardDriverDS8(output));
    PCMFORMAT format;
    format.channels = config.channels;
    format.samplesPerSecond = config.samplesPerSecond;
    format.bitsPerSample = config.bitsPerSample;
    m_SoundCore.Initialize(soundDriver, timer, format,
                           stepped ? CSoundCore::PACING_STEPPED : CSoundCore::PACING_REALTIME);

    CInputDriverWindowsMSG input(m_Window.GetHandle());
    m_KeybordDriver = input.CreateKeybordDriver();
    m_MouseDriver = input.CreateMouseDriver();
    m_CharCodeDriver = input.CreateCharCodeDriver();
    m_KeybordDriver->Initialize();
    m_MouseDriver->Initialize();
    m_CharCodeDriver->Initialize();
    m_CharCodeDriver->SetFunction(boost::bind(&CSingleWindowAppWindows::OnCharCodeInput, this, _1));

    const auto inputMethod = boost::make_shared<CInputMethodDriverWindows>();
    inputMethod->Attach(m_Window.GetHandle());
    inputMethod->SetResultFunction(boost::bind(&CSingleWindowAppWindows::OnImeResultString, this, _1));
    m_InputMethodDriver = inputMethod;

    const std::string& script = platform::system::GetTestOptions().inputScript;
    if (!script.empty() && !platform::window::LoadInputScript(script))
        throw CException(SOURCE, String::FromASCII("input script cannot be read"), __LINE__);

    m_FramePending = false;
    m_DevicesReady = true;
    m_DevicesReadyEvent.Set();
}

unsigned int CSingleWindowAppWindows::GameThread(CThreadController::BRIGEDATA& bridge)
{
    const platform::system::ThreadRoleScope role(platform::system::ThreadRole::Game);
    if (platform::system::GetTestOptions().enabled)
        platform::system::SetClockThread();
    boost::shared_ptr<IGameThread> game = GetGame();
    if (!game)
        return 0;
    game->Setup();
    if (game->IsExitRequest())
    {
        m_SetupDoneEvent.Set();
        return 0;
    }
    m_DevicesReadyEvent.Reset();
    m_SetupDoneEvent.Set();
    while (!m_DevicesReadyEvent.Wait(HANDSHAKE_POLL_MS))
    {
        if (bridge.exitRequest.load(std::memory_order_acquire))
            return 0;
    }
    if (m_InitializeFailed || bridge.exitRequest.load(std::memory_order_acquire))
        return 0;
    RunGame(bridge, game);
    // The game object normally goes here, on the game thread; what it recorded while finalising
    // (device-object releases) still reaches the window thread.
    game.reset();
    ReleaseGame();
    ReturnMessageList discarded;
    PostFrame(discarded);
    return 0;
}

void CSingleWindowAppWindows::RunGame(CThreadController::BRIGEDATA& bridge,
                                      const boost::shared_ptr<IGameThread>& game)
{
    {
        IGameThread::DEFAULTDRIVER drivers;
        drivers.frame = &m_Frame;
        drivers.frameSink = this;
        drivers.font = boost::make_shared<CFontDriverWindows>();
        drivers.keybord = m_KeybordDriver;
        drivers.mouse = m_MouseDriver;
        drivers.charCode = m_CharCodeDriver;
        drivers.inputMethod = m_InputMethodDriver;
        game->Initialize(drivers);
    }
    for (int frame = 0; !bridge.exitRequest.load(std::memory_order_acquire) && !game->IsExitRequest();
         ++frame)
    {
        // Scripted input of this frame goes through the window thread's hooks before the frame reads it;
        // the game may start a script of its own later (AppendScriptedInput).
        if (platform::window::HasInputScript() && platform::window::HasScriptedInput(frame))
            platform::window::RunOnWindowThread([frame] { platform::window::ApplyScriptedInput(frame); });
        DispatchWindowMessages();
        game->UpdateFrame();
        // Stepped sound: what the frame played, stopped or let end takes effect before the next frame.
        m_SoundCore.Step();
    }
    game->Finalize();
}

void CSingleWindowAppWindows::DispatchWindowMessages()
{
    const boost::shared_ptr<IGameThread> game = GetGame();
    if (!game)
        return;
    std::vector<boost::shared_ptr<SingleWindowMessage::Base>> taken;
    {
        CCriticalSectionLocker lock(m_Lock);
        taken.swap(m_MessageQueue);
    }
    for (const auto& message : taken)
    {
        switch (message->type)
        {
        case SingleWindowMessage::MESSAGETYPE_CLOSE:
            game->OnClose();
            break;
        case SingleWindowMessage::MESSAGETYPE_MAXIMIZE:
            game->OnMaximize();
            break;
        case SingleWindowMessage::MESSAGETYPE_PAINT:
            game->OnPaint();
            break;
        case SingleWindowMessage::MESSAGETYPE_CHARCODE:
            game->OnCharCode(static_cast<const SingleWindowMessage::CharCode&>(*message).code);
            break;
        case SingleWindowMessage::MESSAGETYPE_IMERESULT:
            game->OnImeResult(static_cast<const SingleWindowMessage::ImeResult&>(*message).text);
            break;
        case SingleWindowMessage::MESSAGETYPE_ACTIVATE:
            game->OnActivate(static_cast<const SingleWindowMessage::Activate&>(*message).active);
            break;
        default:
            break;
        }
    }
}

void CSingleWindowAppWindows::PostFrame(ReturnMessageList& returnMessages)
{
    VEXA_EXPECT_THREAD(Game);
    CCriticalSectionLocker lock(m_Lock);
    bool deliver = true;
    // Repeatable test runs hand over every frame, so a frame that only draws waits like a must-run one.
    const platform::system::TestOptions& test = platform::system::GetTestOptions();
    const bool waitForTurn = m_Frame.mustRun || (test.enabled && test.deliverEveryFrame);
    if (m_FramePending && !waitForTurn)
        deliver = false;
    else if (m_FramePending)
    {
        // A must-run frame waits for its turn; the wait also ends when the window thread no longer
        // executes frames or the thread is told to stop, and the frame is then dropped.
        CThreadController::BRIGEDATA& bridge = m_GameController.GetBridge();
        while (m_FramePending)
        {
            if (m_FramesStopped || bridge.exitRequest.load(std::memory_order_acquire))
            {
                deliver = false;
                break;
            }
            m_Lock.Leave();
            WaitForFrameState(false);
            m_Lock.Enter();
        }
    }
    if (deliver)
        m_Executor->GetMessageList().swap(m_Frame.messages);
    returnMessages.swap(m_ReturnMessages);
    m_Frame.messages.clear();
    m_Frame.mustRun = false;
    m_FramePending = true;
    NotifyFrameChange();
}

void CSingleWindowAppWindows::NotifyFrameChange()
{
    // Taking the signal's lock between the change and the wake-up means a waiter that has just found
    // the old state is already waiting when the wake-up comes.
    {
        std::lock_guard<std::mutex> guard(m_FrameSignalLock);
    }
    m_FrameSignal.notify_all();
}

void CSingleWindowAppWindows::WaitForFrameState(bool pending)
{
    // Bounded like the window loop's turn, so that stop requests nobody signals are still seen.
    std::unique_lock<std::mutex> guard(m_FrameSignalLock);
    m_FrameSignal.wait_for(guard, std::chrono::milliseconds(1),
                           [&] { return m_FramePending == pending || (!pending && m_FramesStopped); });
}

void CSingleWindowAppWindows::ExecuteFrame()
{
    CCriticalSectionLocker lock(m_Lock);
    try
    {
        m_Executor->ExecuteFrame(m_ReturnMessages);
    }
    catch (...)
    {
        m_FramesStopped = true;
        NotifyFrameChange();
        throw;
    }
    m_FramePending = false;
    NotifyFrameChange();
    // The test mode captures presented frames in the video driver (platform/capture).
}

void CSingleWindowAppWindows::OnLoop()
{
    UpdateCursor();
    if (m_GameController.IsRunning())
    {
        if (m_FramePending)
            ExecuteFrame();
        else
            WaitForFrameState(true);
        return;
    }
    // The game thread has ended: its last frame is shown only when it ended without a failure.
    if (!m_GameController.IsError())
        ExecuteFrame();
    m_FramesStopped = true;
    NotifyFrameChange();
    Quit();
}

void CSingleWindowAppWindows::UpdateCursor()
{
    if (!m_MouseDriver || m_Window.GetHandle() == 0)
        return;
    std::vector<int> positions;
    MouseButtonBits buttons;
    m_MouseDriver->GetState(positions, buttons);
    int width = 0, height = 0;
    platform::window::GetClientSize(m_Window.GetHandle(), width, height);
    const bool inside = positions.size() >= 2 && positions[0] >= 0 && positions[0] < width &&
                        positions[1] >= 0 && positions[1] < height;
    // The game draws its own cursor inside the window.
    if (inside && m_MouseDriver->IsCursorVisible())
        m_MouseDriver->SetCursorVisible(false);
    else if (!inside && !m_MouseDriver->IsCursorVisible())
        m_MouseDriver->SetCursorVisible(true);
}

void CSingleWindowAppWindows::Finalize()
{
    m_FramesStopped = true;
    NotifyFrameChange();
    m_GameController.Close();
    m_Executor->Finalize();
    m_DevicesReady = false;
}

void CSingleWindowAppWindows::PostWindowMessage(const boost::shared_ptr<SingleWindowMessage::Base>& message)
{
    VEXA_EXPECT_THREAD(Window);
    CCriticalSectionLocker lock(m_Lock);
    m_MessageQueue.push_back(message);
}

CWindow::CALLBACKCODE CSingleWindowAppWindows::OnWindowClose(CWindowsMessage&)
{
    PostWindowMessage(boost::make_shared<SingleWindowMessage::Base>(SingleWindowMessage::MESSAGETYPE_CLOSE));
    return CWindow::CALLBACKCODE_HANDLED;
}

CWindow::CALLBACKCODE CSingleWindowAppWindows::OnWindowActivate(CWindowsMessage& message)
{
    const WPARAM state = message.wParam & 0xFFFF;
    const WPARAM minimised = (message.wParam >> 16) & 0xFFFF;
    if (state == WA_ACTIVE || state == WA_CLICKACTIVE)
    {
        // Restoring a minimised window activates it first while it is still minimised: not reported.
        if (minimised == 0)
            PostWindowMessage(boost::make_shared<SingleWindowMessage::Activate>(true));
    }
    else
        PostWindowMessage(boost::make_shared<SingleWindowMessage::Activate>(false));
    return CWindow::CALLBACKCODE_CONTINUE;
}

CWindow::CALLBACKCODE CSingleWindowAppWindows::OnWindowCaptionDoubleClick(CWindowsMessage& message)
{
    if (m_DevicesReady && message.wParam == HTCAPTION)
        return CWindow::CALLBACKCODE_HANDLED;
    return CWindow::CALLBACKCODE_CONTINUE;
}

CWindow::CALLBACKCODE CSingleWindowAppWindows::OnWindowSysCommand(CWindowsMessage& message)
{
    if (m_DevicesReady && message.wParam == SC_MAXIMIZE)
    {
        PostWindowMessage(
            boost::make_shared<SingleWindowMessage::Base>(SingleWindowMessage::MESSAGETYPE_MAXIMIZE));
        return CWindow::CALLBACKCODE_HANDLED;
    }
    return CWindow::CALLBACKCODE_CONTINUE;
}

CWindow::CALLBACKCODE CSingleWindowAppWindows::OnWindowPaint(CWindowsMessage& message)
{
    if (!m_DevicesReady)
        return CWindow::CALLBACKCODE_CONTINUE;
    int width = 0, height = 0;
    if (platform::window::BeginPaint(message.window, width, height) && width != 0 && height != 0)
        PostWindowMessage(
            boost::make_shared<SingleWindowMessage::Base>(SingleWindowMessage::MESSAGETYPE_PAINT));
    return CWindow::CALLBACKCODE_CONTINUE;
}

void CSingleWindowAppWindows::OnCharCodeInput(unsigned int code)
{
    PostWindowMessage(boost::make_shared<SingleWindowMessage::CharCode>(code));
}

void CSingleWindowAppWindows::OnImeResultString(const mstring& text)
{
    PostWindowMessage(boost::make_shared<SingleWindowMessage::ImeResult>(text));
}

} // namespace Vexa
