#pragma once
// A warning is written as a temporary: stream the pieces of the message into a CWarning and let it go
// out of scope; its destruction appends one line to "warning.txt".

#include <ostream>
#include <streambuf>
#include <string>

namespace Vexa
{

class CWarning : public std::basic_ostream<char>
{
public:
    CWarning(const char* sourcePath, int line);
    ~CWarning() override;

    CWarning(const CWarning&) = delete;
    CWarning& operator=(const CWarning&) = delete;

    class StreamBuf : public std::basic_streambuf<char>
    {
    public:
        StreamBuf(const char* sourcePath, int line);
        ~StreamBuf() override;

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;

    private:
        std::string m_SourcePath;
        int m_Line;
        std::string m_Text;
    };

private:
    StreamBuf m_Buffer;
};

} // namespace Vexa
