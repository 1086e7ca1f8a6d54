/*
 * Wraps the game's Local steps in public calls and turns a window close into an exit request.
 */
#include "vexa/FrameWork/Windows/IGameThread.h"

#include "vexa/Auxiliary/String.h"

namespace Vexa
{

void IGameThread::Setup()
{
    m_Config = DEFAULTCONFIG();
    m_Config.caption = String::FromASCII("window");
    // Cleared before LocalSetup, so that a request made there is kept.
    SetExitRequest(false);
    LocalSetup(m_Config);
}

void IGameThread::Initialize(const DEFAULTDRIVER& drivers)
{
    LocalInitialize(drivers);
}

void IGameThread::UpdateFrame()
{
    LocalUpdateFrame();
}

void IGameThread::Finalize()
{
    LocalFinalize();
}

void IGameThread::OnClose()
{
    SetExitRequest(true);
}

} // namespace Vexa
