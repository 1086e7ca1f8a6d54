#pragma once

namespace Vexa
{

class IApplication
{
public:
    virtual ~IApplication() = default;
    // Dispatches every waiting message; false once the quit message is taken.
    virtual bool PumpMessage() = 0;
    // Ends the message loop: the pump stops at the quit message.
    virtual void Quit() = 0;
};

} // namespace Vexa
