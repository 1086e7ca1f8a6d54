#pragma once
// The one exception type of the engine and the game: a message and the place of the throw.

#include "vexa/Auxiliary/mstring.h"

namespace Vexa
{

class CException
{
public:
    // sourcePath is the Shift-JIS relative path of the throwing file, as ".\Auxiliary\xml\CXMLDocument".
    CException(const char* sourcePath, const mstring& message, int line);

    const mstring& GetMessage() const { return m_Message; }
    const mstring& GetSourcePath() const { return m_SourcePath; }
    int GetLine() const { return m_Line; }

private:
    mstring m_Message;
    mstring m_SourcePath;
    int m_Line;
};

// Appends "例外発生: <message> <line>行目 <source>" to "warning.txt".
void LogException(const CException& e);

} // namespace Vexa
