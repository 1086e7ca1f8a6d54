#pragma once
// The host of the game: one window on the window thread (the main thread), the game thread that runs
// all game code, the window-to-game message queue and the hand-over of each recorded frame, which the
// window thread executes. One lock (the application lock) guards the queue, the hand-over record, the
// return messages, the executor's list and the frame-pending flag.

#include "vexa/Auxiliary/CCriticalSection.h"
#include "vexa/Auxiliary/CThreadController.h"
#include "vexa/FrameWork/Windows/CWindow.h"
#include "vexa/FrameWork/Windows/IApplicationWindows.h"
#include "vexa/FrameWork/Windows/IFrameExecutor.h"
#include "vexa/FrameWork/Windows/IFrameSink.h"
#include "vexa/FrameWork/Windows/IGameThread.h"
#include "vexa/FrameWork/Windows/SingleWindowMessage.h"
#include "vexa/Input/ICharCodeDriver.h"
#include "vexa/Input/IInputMethodDriver.h"
#include "vexa/Input/IKeybordDriver.h"
#include "vexa/Input/IMouseDriver.h"
#include "vexa/Sound/Core/CSoundCore.h"

#include "platform/system/Event.h"

#include <atomic>
#include <boost/shared_ptr.hpp>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace Vexa
{

class CSingleWindowAppWindows : public IApplicationWindows, public IFrameSink
{
public:
    explicit CSingleWindowAppWindows(const boost::shared_ptr<IGameThread>& game);
    // With the window-thread side of the frame hand-over given (tests).
    CSingleWindowAppWindows(const boost::shared_ptr<IGameThread>& game,
                            const boost::shared_ptr<IFrameExecutor>& executor);
    ~CSingleWindowAppWindows() override;

    // The process-wide application of this kind, null while none exists.
    static CSingleWindowAppWindows* GetSingleWindowApp();

    // Window thread: queues a message for the game thread.
    void PostWindowMessage(const boost::shared_ptr<SingleWindowMessage::Base>& message);
    // Game thread: hands the recorded frame over (or drops it) and gives back in returnMessages the
    // answers of the frame executed last. The game's CGraphic gets the application as its sink
    // (DEFAULTDRIVER::frameSink).
    void PostFrame(ReturnMessageList& returnMessages) override;

    // An icon handle for the window, 0 for none.
    virtual void* GetIcon() { return nullptr; }

    const CWindow& GetMainWindow() const { return m_Window; }
    CSoundCore& GetSoundCore() { return m_SoundCore; }
    bool IsDevicesReady() const { return m_DevicesReady.load(); }
    // The desktop's size, read on the window thread when the window is made; 800 x 600 without a
    // display.
    int GetDesktopWidth() const { return m_DesktopWidth.load(); }
    int GetDesktopHeight() const { return m_DesktopHeight.load(); }
    // Whether the program runs in the headless test mode (virtual clock, scripted input).
    static bool IsTestMode();
    // Adds lines of the test mode's input script to the one in use (or starts one); a game-thread caller
    // gives input for the next pass. False, adding nothing, when a line cannot be understood.
    static bool AppendScriptedInput(const std::string& lines);

protected:
    void Initialize() override;
    void OnLoop() override;
    void Finalize() override;

private:
    void InitializeDevices();
    unsigned int GameThread(CThreadController::BRIGEDATA& bridge);
    void RunGame(CThreadController::BRIGEDATA& bridge, const boost::shared_ptr<IGameThread>& game);
    void DispatchWindowMessages();
    void ExecuteFrame();
    // Wakes the threads waiting on the hand-over after m_FramePending or m_FramesStopped changed.
    void NotifyFrameChange();
    // Waits at most the time of one window-loop turn until m_FramePending reads `pending` (or, waiting
    // for the frame to be taken, until the window thread no longer executes frames).
    void WaitForFrameState(bool pending);
    void UpdateCursor();
    boost::shared_ptr<IGameThread> GetGame();
    void ReleaseGame();

    CWindow::CALLBACKCODE OnWindowClose(CWindowsMessage& message);
    CWindow::CALLBACKCODE OnWindowActivate(CWindowsMessage& message);
    CWindow::CALLBACKCODE OnWindowCaptionDoubleClick(CWindowsMessage& message);
    CWindow::CALLBACKCODE OnWindowSysCommand(CWindowsMessage& message);
    CWindow::CALLBACKCODE OnWindowPaint(CWindowsMessage& message);
    void OnCharCodeInput(unsigned int code);
    void OnImeResultString(const mstring& text);

    platform::system::ManualResetEvent m_SetupDoneEvent;
    platform::system::ManualResetEvent m_DevicesReadyEvent;
    std::atomic<bool> m_DevicesReady{false};
    std::atomic<int> m_DesktopWidth{800};
    std::atomic<int> m_DesktopHeight{600};
    // Read by the window thread outside the lock to decide whether to take it.
    std::atomic<bool> m_FramePending{false};
    // Set once the window thread no longer executes frames, so that a must-run hand-over stops waiting.
    std::atomic<bool> m_FramesStopped{false};
    // Set when the window thread's start-up failed after the hand-shake.
    std::atomic<bool> m_InitializeFailed{false};
    CCriticalSection m_Lock;
    // The hand-over's waits sleep on this signal instead of polling: the window thread until a frame is
    // posted, the game thread until its previous frame is taken.
    std::mutex m_FrameSignalLock;
    std::condition_variable m_FrameSignal;
    std::vector<boost::shared_ptr<SingleWindowMessage::Base>> m_MessageQueue;
    RENDERFRAME m_Frame;
    ReturnMessageList m_ReturnMessages;
    CWindow m_Window;
    boost::shared_ptr<IFrameExecutor> m_Executor;
    CSoundCore m_SoundCore;
    // Released before the sound core.
    boost::shared_ptr<IKeybordDriver> m_KeybordDriver;
    boost::shared_ptr<IMouseDriver> m_MouseDriver;
    boost::shared_ptr<ICharCodeDriver> m_CharCodeDriver;
    boost::shared_ptr<IInputMethodDriver> m_InputMethodDriver;
    CThreadController m_GameController;
    // The game thread releases it when it ends; the window thread reads it during start-up.
    std::mutex m_GameLock;
    boost::shared_ptr<IGameThread> m_Game;
};

} // namespace Vexa
