/*
 * Swaps the reserved characters for references on output and back on input, both driven by one
 * table so that the two directions stay inverse. Each makes a single pass from left to right and
 * does not look again at what it has produced.
 */
#include "vexa/Auxiliary/xml/XMLEntity.h"

#include <string_view>

namespace Vexa::XMLEntity
{

namespace
{
struct Reference
{
    mchar character;
    std::string_view text;
};

const Reference REFERENCES[] = {{'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'&', "&amp;"}};

void AppendAscii(mstring& out, std::string_view text)
{
    for (const char c : text)
        out.push_back(static_cast<unsigned char>(c));
}

bool StartsWith(const mstring& text, std::size_t at, std::string_view prefix)
{
    // at must not exceed the size, or the unsigned subtraction wraps. In "a&lt" at 1, 3 units
    // remain against 4, so there is no match and the '&' stays text.
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
    {
        if (text[at + i] != static_cast<unsigned char>(prefix[i]))
            return false;
    }
    return true;
}
} // namespace

void AppendEscaped(mstring& out, const mstring& text)
{
    for (const mchar unit : text)
    {
        const Reference* reference = nullptr;
        for (const Reference& r : REFERENCES)
        {
            if (r.character == unit)
                reference = &r;
        }
        if (reference)
            AppendAscii(out, reference->text);
        else
            out.push_back(unit);
    }
}

mstring Decode(const mstring& text)
{
    if (text.find('&') == mstring::npos)
        return text;
    mstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        const Reference* reference = nullptr;
        if (text[i] == '&')
        {
            for (const Reference& r : REFERENCES)
            {
                if (StartsWith(text, i, r.text))
                    reference = &r;
            }
        }
        if (reference)
        {
            out.push_back(reference->character);
            // Skipping the whole reference keeps its result from being decoded again: "&amp;lt;"
            // gives '&', moves i to 5 and ends as "&lt;".
            i += reference->text.size();
        }
        else
        {
            out.push_back(text[i++]);
        }
    }
    return out;
}

} // namespace Vexa::XMLEntity
