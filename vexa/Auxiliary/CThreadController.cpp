#include "vexa/Auxiliary/CThreadController.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <exception>

namespace Vexa
{

namespace
{
const char* const SOURCE = ".\\Auxiliary\\CThreadController";
}

CThreadController::~CThreadController()
{
    try
    {
        Close();
    }
    catch (const CException& e)
    {
        CWarning(SOURCE, __LINE__) << e.GetMessage();
    }
    catch (...)
    {
    }
}

void CThreadController::Start(const ThreadFunction& function)
{
    Close();
    m_Function = function;
    m_ExitCode.store(0, std::memory_order_release);
    m_Bridge.running.store(true, std::memory_order_release);
    m_Thread = std::thread([this] { ThreadEntry(); });
}

namespace
{
// A failure that is not an engine exception is written as a warning line; the text is kept like an
// engine exception's, so the owner hears of it.
mstring LogSystemException(const char* what)
{
    mstring text = Mstr("システム例外");
    if (what)
        text += String::FromASCII(" ") + String::FromSJIS(what);
    try
    {
        CWarning(SOURCE, __LINE__) << text;
    }
    catch (...)
    {
    }
    return text;
}
} // namespace

void CThreadController::ThreadEntry()
{
    unsigned int result = 0;
    mstring failure;
    bool failed = true;
    try
    {
        result = m_Function(m_Bridge);
        failed = false;
    }
    catch (const CException& e)
    {
        LogException(e);
        failure = e.GetMessage();
    }
    catch (const std::exception& e)
    {
        failure = LogSystemException(e.what());
    }
    catch (...)
    {
        failure = LogSystemException(nullptr);
    }
    if (failed)
    {
        m_Bridge.errorText = failure;
        m_Bridge.error.store(true, std::memory_order_release);
        result = 0;
    }
    m_ExitCode.store(result, std::memory_order_release);
    m_Bridge.running.store(false, std::memory_order_release);
}

void CThreadController::Close()
{
    if (m_Thread.joinable())
    {
        m_Bridge.exitRequest.store(true, std::memory_order_release);
        // The wait has no limit: a function that never looks at the exit request keeps Close waiting.
        m_Thread.join();
    }
    m_Bridge.exitRequest.store(false, std::memory_order_release);
    m_Bridge.running.store(false, std::memory_order_release);
    m_Bridge.error.store(false, std::memory_order_release);

    mstring text;
    text.swap(m_Bridge.errorText);
    if (!text.empty())
        throw CException("", text, 0);
}

} // namespace Vexa
