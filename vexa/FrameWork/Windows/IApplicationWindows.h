#pragma once
// The application on the window thread: Run is the whole life of the program (working folder, random
// seed, arguments, Initialize, the message loop with OnLoop, Finalize) and reports a failure in
// "warning.txt" and a message box.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/FrameWork/Windows/CMessageHookMap.h"
#include "vexa/FrameWork/Windows/IApplication.h"

#include <vector>

namespace Vexa
{

class IApplicationWindows : public IApplication
{
public:
    IApplicationWindows();
    ~IApplicationWindows() override;
    IApplicationWindows(const IApplicationWindows&) = delete;
    IApplicationWindows& operator=(const IApplicationWindows&) = delete;

    // The process-wide application, null while none exists.
    static IApplicationWindows* GetApplication();
    static const char* GetWindowClassName() { return "Vexa_application"; }

    // The program's arguments as main received them; returns the exit code.
    int Run(int argc, char** argv);

    bool PumpMessage() override;
    void Quit() override;

    const std::vector<mstring>& GetArguments() const { return m_Arguments; }
    int GetExitCode() const { return m_ExitCode; }
    CMessageHookMap& GetHookMap() { return m_HookMap; }

protected:
    virtual void Initialize() = 0;
    virtual void OnLoop() = 0;
    virtual void Finalize() = 0;

private:
    void RunSteps(int argc, char** argv);

    std::vector<mstring> m_Arguments;
    CMessageHookMap m_HookMap;
    int m_ExitCode = 0;
};

} // namespace Vexa
