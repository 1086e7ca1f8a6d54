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

void CThreadController::ThreadEntry()
{
    unsigned int result = 0;
    try
    {
        result = m_Function(m_Bridge);
    }
    catch (const CException& e)
    {
        LogException(e);
        m_Bridge.errorText = e.GetMessage();
        m_Bridge.error.store(true, std::memory_order_release);
        result = 0;
    }
    catch (const std::exception& e)
    {
        // Any other failure is logged and kept like an engine exception, so the owner hears of it.
        const mstring text = Mstr("システム例外") + String::FromASCII(" ") + String::FromSJIS(e.what());
        try
        {
            CWarning(SOURCE, __LINE__) << text;
        }
        catch (...)
        {
        }
        m_Bridge.errorText = text;
        m_Bridge.error.store(true, std::memory_order_release);
        result = 0;
    }
    catch (...)
    {
        const mstring text = Mstr("システム例外");
        try
        {
            CWarning(SOURCE, __LINE__) << text;
        }
        catch (...)
        {
        }
        m_Bridge.errorText = text;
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
