#pragma once
// An executor for tests and benchmarks of the hand-over: executes nothing, but records every frame it
// was given (the message pointers in order). The application's own executor is the graphics core.

#include "vexa/FrameWork/Windows/IFrameExecutor.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace Vexa
{

class CRecordingFrameExecutor : public IFrameExecutor
{
public:
    void InitializeDevice(HWND window, const SCREENMODE& mode) override;
    RenderMessageList& GetMessageList() override { return m_List; }
    void ExecuteFrame(ReturnMessageList& returnMessages) override;
    void Finalize() override;

    // Called inside ExecuteFrame, before the list is emptied (tests: to hold the window thread or to add
    // answers).
    void SetFrameHook(std::function<void(const RenderMessageList&, ReturnMessageList&)> hook);

    // The frames executed so far (each the list of message pointers it held).
    std::vector<std::vector<const RenderMessage::Base*>> GetFrames() const;
    int GetFrameCount() const { return m_FrameCount.load(); }
    HWND GetWindow() const { return m_Window; }
    const SCREENMODE& GetScreenMode() const { return m_Mode; }
    bool IsInitialized() const { return m_Initialized; }
    bool IsFinalized() const { return m_Finalized; }

private:
    RenderMessageList m_List;
    std::function<void(const RenderMessageList&, ReturnMessageList&)> m_Hook;
    mutable std::mutex m_Lock;
    std::vector<std::vector<const RenderMessage::Base*>> m_Frames;
    std::atomic<int> m_FrameCount{0};
    HWND m_Window = 0;
    SCREENMODE m_Mode;
    bool m_Initialized = false;
    bool m_Finalized = false;
};

} // namespace Vexa
