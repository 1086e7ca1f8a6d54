#pragma once
// A small game for the application tests: records what reaches it on the game thread, posts one render
// message per frame through the hand-over, and paces itself with the engine's frame-rate controller.

#include "vexa/Auxiliary/CFrameRateController.h"
#include "vexa/Auxiliary/CTimer_timeGetTime.h"
#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"

#include <boost/make_shared.hpp>
#include <functional>
#include <string>
#include <vector>

namespace vexatest
{

class TestGame : public Vexa::IGameThread
{
public:
    std::function<void(DEFAULTCONFIG&)> onSetup;
    std::function<void(TestGame&)> onInitialize;
    // Called in each UpdateFrame before the frame is handed over; the frame number starts at 0.
    std::function<void(TestGame&, int)> onFrame;
    bool postFrames = true;

    // Game-thread records.
    std::vector<std::string> events;
    std::vector<unsigned int> frameTimes;
    std::vector<int> eventFrames; // the frame at which each event arrived
    bool initialized = false;
    bool finalized = false;
    int frames = 0;
    Vexa::RENDERFRAME* frame = nullptr;
    Vexa::ReturnMessageList lastReturns;

    static boost::shared_ptr<Vexa::RenderMessage::Base> Message(Vexa::RenderMessage::MESSAGETYPE type)
    {
        return boost::make_shared<Vexa::RenderMessage::Base>(Vexa::RenderMessage::Base{type});
    }

    // Appends a message to the frame being recorded; must-run kinds mark the frame.
    void Record(const boost::shared_ptr<Vexa::RenderMessage::Base>& message)
    {
        frame->messages.push_back(message);
        if (message->type <= Vexa::RenderMessage::MESSAGETYPE_DELETEPIXELSHADER ||
            message->type >= Vexa::RenderMessage::MESSAGETYPE_COPYSURFACE)
            frame->mustRun = true;
    }

    void EndFrame()
    {
        lastReturns.clear();
        Vexa::CSingleWindowAppWindows::GetSingleWindowApp()->PostFrame(lastReturns);
    }

    void OnClose() override
    {
        Note("close");
        IGameThread::OnClose();
    }
    void OnMaximize() override { Note("maximize"); }
    void OnPaint() override { Note("paint"); }
    void OnActivate(bool active) override { Note(active ? "activate 1" : "activate 0"); }
    void OnCharCode(unsigned int code) override { Note("char " + std::to_string(code)); }
    void OnImeResult(const Vexa::mstring& text) override { Note("ime " + std::to_string(text.size())); }

protected:
    void LocalSetup(DEFAULTCONFIG& config) override
    {
        if (onSetup)
            onSetup(config);
    }
    void LocalInitialize(const DEFAULTDRIVER& drivers) override
    {
        initialized = true;
        frame = drivers.frame;
        m_Pacing.SetTimer(boost::make_shared<Vexa::CTimer_timeGetTime>());
        m_Pacing.Reset();
        if (onInitialize)
            onInitialize(*this);
    }
    void LocalUpdateFrame() override
    {
        frameTimes.push_back(CurrentTime());
        if (onFrame)
            onFrame(*this, frames);
        if (postFrames)
        {
            // A real message record: the application's own executor (the graphics core) runs it.
            Record(boost::make_shared<Vexa::RenderMessage::ClearColor>());
            EndFrame();
        }
        ++frames;
        m_Pacing.Wait();
    }
    void LocalFinalize() override { finalized = true; }

private:
    static unsigned int CurrentTime();
    void Note(const std::string& text)
    {
        events.push_back(text);
        eventFrames.push_back(frames);
    }

    Vexa::CFrameRateController m_Pacing;
};

} // namespace vexatest
