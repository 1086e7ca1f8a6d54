/*
 * Decodes the Shift-JIS path of an exception once, when it is built, and encodes message and path
 * back to Shift-JIS when LogException writes the log line.
 */
#include "vexa/Auxiliary/CException.h"

#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/WarningLog.h"

namespace Vexa
{

CException::CException(const char* sourcePath, const mstring& message, int line)
    : m_Message(message), m_SourcePath(String::FromSJIS(sourcePath ? sourcePath : "")), m_Line(line)
{
}

void LogException(const CException& e)
{
    WarningLog::AppendLine(Sjis("例外発生: ") + String::ToSJIS(e.GetMessage()), e.GetLine(),
                           String::ToSJIS(e.GetSourcePath()));
}

} // namespace Vexa
