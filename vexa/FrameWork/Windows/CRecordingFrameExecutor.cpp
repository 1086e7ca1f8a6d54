/*
 * Keeps the message addresses of each frame, not the messages. Emptying the list gives up its hold
 * on them, so recorded pointers serve to compare identity and order, not to be read through.
 */
#include "vexa/FrameWork/Windows/CRecordingFrameExecutor.h"

namespace Vexa
{

void CRecordingFrameExecutor::InitializeDevice(HWND window, const SCREENMODE& mode)
{
    m_Window = window;
    m_Mode = mode;
    m_Initialized = true;
}

void CRecordingFrameExecutor::ExecuteFrame(ReturnMessageList& returnMessages)
{
    std::vector<const RenderMessage::Base*> frame;
    frame.reserve(m_List.size());
    for (const auto& message : m_List)
        frame.push_back(message.get());
    // Runs without m_Lock, so the hook may call GetFrames, which does not include this frame yet.
    if (m_Hook)
        m_Hook(m_List, returnMessages);
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Frames.push_back(std::move(frame));
    }
    // Counted after storing, so a reader that sees n finds at least n frames.
    ++m_FrameCount;
    m_List.clear();
}

void CRecordingFrameExecutor::Finalize()
{
    m_Finalized = true;
}

void CRecordingFrameExecutor::SetFrameHook(
    std::function<void(const RenderMessageList&, ReturnMessageList&)> hook)
{
    m_Hook = std::move(hook);
}

std::vector<std::vector<const RenderMessage::Base*>> CRecordingFrameExecutor::GetFrames() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Frames;
}

} // namespace Vexa
