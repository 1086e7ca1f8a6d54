/*
 * Listens to window messages from Initialize on and calls the stored function from within
 * OnMessage, on the thread that delivers the message.
 */
#pragma once
// Passes the code of every WM_CHAR to its function.

#include "vexa/FrameWork/Windows/IMessageHook.h"
#include "vexa/Input/ICharCodeDriver.h"

namespace Vexa
{

class CCharCodeDriverWindows : public IMessageHook, public ICharCodeDriver
{
public:
    void Initialize() override { RegisterHook(0); }
    void Finalize() override {}
    void SetFunction(const boost::function<void(unsigned int)>& function) override { m_Function = function; }

    bool OnMessage(CWindowsMessage& message) override
    {
        // Calling an empty boost::function throws, so characters that arrive before SetFunction
        // are dropped.
        if (message.message == WM_CHAR && m_Function)
            m_Function(static_cast<unsigned int>(message.wParam));
        return true;
    }

private:
    boost::function<void(unsigned int)> m_Function;
};

} // namespace Vexa
