#pragma once
// The window thread's side of the frame hand-over: what the application needs of the graphics core.
// The graphics core implements it; CRecordingFrameExecutor records the frames for tests.

#include "vexa/FrameWork/Windows/RENDERFRAME.h"
#include "vexa/FrameWork/Windows/WindowsTypes.h"
#include "vexa/Graphic/SCREENMODE.h"

namespace Vexa
{

class IFrameExecutor
{
public:
    virtual ~IFrameExecutor() = default;

    // Window thread, during start-up: makes the video driver on the window and initialises it with the
    // screen mode.
    virtual void InitializeDevice(HWND window, const SCREENMODE& mode) = 0;
    // The list the next ExecuteFrame runs; the hand-over swaps the recorded frame into it under the
    // application lock.
    virtual RenderMessageList& GetMessageList() = 0;
    // Window thread, under the application lock: runs the list, presents, empties the list and appends
    // the answers to the return list.
    virtual void ExecuteFrame(ReturnMessageList& returnMessages) = 0;
    // Window thread: releases the video driver.
    virtual void Finalize() = 0;
};

} // namespace Vexa
