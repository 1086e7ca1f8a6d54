/*
 * Drives the program from start to exit code on the calling thread. Run binds that thread as the
 * window thread and calls RunSteps, which prepares folder, random seed and arguments, installs the
 * window procedure and then alternates PumpMessage and OnLoop until the quit message arrives. The
 * quit code ends up in m_ExitCode, which Run returns.
 */
#include "vexa/FrameWork/Windows/IApplicationWindows.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/Windows/CShell.h"
#include "vexa/FrameWork/Windows/CommandLine.h"

#include "platform/system/Clock.h"
#include "platform/system/MessageBox.h"
#include "platform/system/Paths.h"
#include "platform/system/TestMode.h"
#include "platform/text/FileName.h"
#include "platform/text/ShiftJis.h"
#include "platform/window/Window.h"
#include "platform/window/WindowThread.h"

namespace Vexa
{

namespace
{
const char* const SOURCE = ".\\FrameWork\\Windows\\CApplicationWindows";
IApplicationWindows* g_Application = nullptr;

// The window thread serves "run this on the window thread" for as long as Run runs.
struct WindowThreadScope
{
    WindowThreadScope() { platform::window::BindWindowThread(); }
    ~WindowThreadScope()
    {
        platform::window::UnbindWindowThread();
        platform::window::SetWindowProc(nullptr);
    }
};
} // namespace

IApplicationWindows::IApplicationWindows()
{
    g_Application = this;
}

IApplicationWindows::~IApplicationWindows()
{
    // Clears the pointer only if it still names this object, so a newer application stays
    // registered.
    if (g_Application == this)
        g_Application = nullptr;
}

IApplicationWindows* IApplicationWindows::GetApplication()
{
    return g_Application;
}

int IApplicationWindows::Run(int argc, char** argv)
{
    try
    {
        // Declared inside the try block, so on an exception the thread is unbound and the window
        // procedure removed before a handler below runs.
        WindowThreadScope scope;
        RunSteps(argc, argv);
    }
    catch (const CException& e)
    {
        CWarning(SOURCE, 198) << Mstr("ライブラリ例外:") << e.GetMessage();
        const std::string text =
            Sjis("エラーが発生しました。アプリケーションを終了します\n") + String::ToSJIS(e.GetMessage());
        platform::system::ShowMessageBox(platform::text::SjisToUtf8(text), "execption");
        // The program ends on an error: never report it to the caller as success.
        return m_ExitCode != 0 ? m_ExitCode : 1;
    }
    catch (...)
    {
        CWarning(SOURCE, 206) << Mstr("システム例外");
        throw;
    }
    return m_ExitCode;
}

void IApplicationWindows::RunSteps(int argc, char** argv)
{
    // Relative asset paths resolve beside the program.
    const mstring directory = String::GetDirectory(CShell::GetModulePath());
    if (!directory.empty())
        platform::system::SetCurrentFolder(platform::text::SjisToFileName(String::ToSJIS(directory)));

    const platform::system::TestOptions& test = platform::system::GetTestOptions();
    // Test mode uses its configured seed, so that runs can be repeated; otherwise the tick count
    // varies it.
    SeedRandom(test.enabled ? test.randomSeed : platform::system::GetTickCount());

    std::vector<mstring> given;
    for (int i = 0; i < argc; ++i)
        given.push_back(String::FromSJIS(platform::text::FileNameToSjis(argv[i] != nullptr ? argv[i] : "")));
    m_Arguments = CommandLine::Split(CommandLine::Join(given));

    // There is no window class to register; every message of the window goes to the hook registry.
    platform::window::ResetMessageQueue();
    // Installed before Initialize, so that a window made there already has its messages delivered
    // to the hooks.
    platform::window::SetWindowProc(
        [](platform::window::WindowMessage& m)
        { return ApplicationWindowProc(m.window, m.message, m.wParam, m.lParam); });

    Initialize();
    // Messages are pumped before each OnLoop, and no OnLoop follows the quit message. An exception
    // from Initialize or the loop skips Finalize.
    while (PumpMessage())
        OnLoop();
    Finalize();
}

bool IApplicationWindows::PumpMessage()
{
    int code = 0;
    if (platform::window::PumpMessages(code))
        return true;
    // The code is stored only when the pump reports quit; until then m_ExitCode stays 0, which Run
    // turns into 1 on a CException.
    m_ExitCode = code;
    return false;
}

void IApplicationWindows::Quit()
{
    platform::window::PostQuitMessage(0);
}

} // namespace Vexa
