/*
 * Gathers the streamed pieces of a warning in a string; the stream buffer's destructor drops one
 * trailing newline and passes the text to the warning log.
 */
#include "vexa/Auxiliary/CWarning.h"

#include "vexa/Auxiliary/WarningLog.h"

namespace Vexa
{

CWarning::CWarning(const char* sourcePath, int line)
    : std::basic_ostream<char>(nullptr), m_Buffer(sourcePath, line)
{
    // The base stream is built before m_Buffer and so starts with a null buffer and the bad state
    // set; rdbuf attaches the buffer and clears that state.
    rdbuf(&m_Buffer);
}

CWarning::~CWarning() = default;

CWarning::StreamBuf::StreamBuf(const char* sourcePath, int line)
    : m_SourcePath(sourcePath ? sourcePath : ""), m_Line(line)
{
}

CWarning::StreamBuf::~StreamBuf()
{
    try
    {
        std::string text = m_Text;
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        WarningLog::AppendLine(text, m_Line, m_SourcePath);
    }
    catch (...)
    {
        // The warning log is the last resort of error reporting: it never throws.
    }
}

CWarning::StreamBuf::int_type CWarning::StreamBuf::overflow(int_type c)
{
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        m_Text.push_back(traits_type::to_char_type(c));
    return c;
}

std::streamsize CWarning::StreamBuf::xsputn(const char* s, std::streamsize n)
{
    m_Text.append(s, static_cast<std::size_t>(n));
    return n;
}

} // namespace Vexa
