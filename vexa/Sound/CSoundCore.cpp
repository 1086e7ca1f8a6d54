/*
 * Runs the sound thread and holds the driver and timer for as long as it lives. Initialize stores
 * its arguments before starting the thread, and the destructor closes the thread before releasing
 * them, so neither disappears under it. The thread loops in short sleeps until an exit is
 * requested.
 */
#include "vexa/Sound/CSoundCore.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"

#include "platform/system/Clock.h"

#include <boost/bind/bind.hpp>

namespace Vexa
{

namespace
{
CSoundCore* g_Global = nullptr;
}

CSoundCore::CSoundCore()
{
    g_Global = this;
}

CSoundCore::~CSoundCore()
{
    // An exception leaving a destructor would end the program, so none gets past here.
    try
    {
        m_Thread.Close();
    }
    catch (const CException& e)
    {
        CWarning(".\\Sound\\CSoundCore", __LINE__) << e.GetMessage();
    }
    catch (...)
    {
    }
    m_Driver.reset();
    m_Timer.reset();
    if (g_Global == this)
        g_Global = nullptr;
}

CSoundCore* CSoundCore::GetGlobal()
{
    return g_Global;
}

void CSoundCore::Initialize(const boost::shared_ptr<ISoundCardDriver>& driver,
                            const boost::shared_ptr<ITimer>& timer, const PCMFORMAT& format)
{
    m_Driver = driver;
    m_Timer = timer;
    m_Format = format;
    m_Thread.Start(boost::bind(&CSoundCore::SoundThread, this, boost::placeholders::_1));
}

unsigned int CSoundCore::SoundThread(CThreadController::BRIGEDATA& bridge)
{
    while (!bridge.exitRequest.load(std::memory_order_acquire))
        platform::system::Sleep(5);
    return 0;
}

} // namespace Vexa
