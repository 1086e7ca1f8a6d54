#pragma once
// STAND-IN for the sound core until it exists: only its life cycle as the application uses it. Built
// with the application object (no thread yet); Initialize keeps the driver, the timer and the format
// and starts the sound thread; destruction stops the thread, then releases the driver and the timer.
// The sound core replaces this file pair.

#include "vexa/Auxiliary/CThreadController.h"
#include "vexa/Auxiliary/ITimer.h"

#include <boost/shared_ptr.hpp>

namespace Vexa
{

class ISoundCardDriver;

struct PCMFORMAT
{
    int channels = 2;
    int samplesPerSecond = 44100;
    int bitsPerSample = 16;
};

class CSoundCore
{
public:
    CSoundCore();
    ~CSoundCore();
    CSoundCore(const CSoundCore&) = delete;
    CSoundCore& operator=(const CSoundCore&) = delete;

    // The one sound core of the process, null while none exists.
    static CSoundCore* GetGlobal();

    void Initialize(const boost::shared_ptr<ISoundCardDriver>& driver, const boost::shared_ptr<ITimer>& timer,
                    const PCMFORMAT& format);

    bool IsThreadRunning() const { return m_Thread.IsRunning(); }
    const PCMFORMAT& GetFormat() const { return m_Format; }

private:
    unsigned int SoundThread(CThreadController::BRIGEDATA& bridge);

    boost::shared_ptr<ISoundCardDriver> m_Driver;
    boost::shared_ptr<ITimer> m_Timer;
    PCMFORMAT m_Format;
    CThreadController m_Thread;
};

} // namespace Vexa
