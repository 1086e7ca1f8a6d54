#include "game/adv/script/ScriptReader.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

namespace ScriptText
{

namespace
{
const char* const SOURCE = ".\\adv\\script\\ScriptReader";

inline bool IsTokenSeparator(Vexa::mchar c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ',';
}
} // namespace

std::shared_ptr<const Vexa::mstring> Decode(const std::string& bytes)
{
    Vexa::mstring text = Vexa::String::FromSJIS(bytes);
    text += Vexa::String::FromASCII("\r\n<exit>");
    return std::make_shared<const Vexa::mstring>(std::move(text));
}

void Load(const Vexa::mstring& fileName, CScriptReader& reader)
{
    std::string bytes;
    Vexa::ReadFileAllToString(fileName, bytes);
    if (bytes.size() > MAX_SCRIPT_BYTES)
        throw Vexa::CException(SOURCE, Vexa::Mstr("スクリプトが大きすぎます ") + fileName, __LINE__);
    reader.fileName = fileName;
    reader.text = Decode(bytes);
    reader.position = 0;
}

Vexa::mstring ReadTag(CScriptReader& reader, int* tagStart)
{
    if (!reader.text)
        return Vexa::mstring();
    const Vexa::mstring& text = *reader.text;
    const std::size_t end = text.size();
    std::size_t pos = reader.position < 0 ? 0 : static_cast<std::size_t>(reader.position);
    while (pos < end)
    {
        const Vexa::mchar c = text[pos];
        if (c == '<')
        {
            const std::size_t close = text.find(static_cast<Vexa::mchar>('>'), pos + 1);
            if (close == Vexa::mstring::npos)
                break;
            if (tagStart)
                *tagStart = static_cast<int>(pos);
            reader.position = static_cast<int>(close + 1);
            return text.substr(pos, close + 1 - pos);
        }
        if (c == ';' || c > 255)
        {
            // The rest of the line is commentary, its line feed included.
            const std::size_t lf = text.find(static_cast<Vexa::mchar>('\n'), pos);
            pos = lf == Vexa::mstring::npos ? end : lf + 1;
            continue;
        }
        ++pos;
    }
    reader.position = static_cast<int>(end);
    return Vexa::mstring();
}

std::vector<Vexa::mstring> SplitTag(const Vexa::mstring& tag)
{
    std::vector<Vexa::mstring> tokens;
    if (tag.size() < 2)
        return tokens;
    const std::size_t end = tag.size() - 1;
    std::size_t i = 1;
    while (i < end)
    {
        while (i < end && IsTokenSeparator(tag[i]))
            ++i;
        const std::size_t begin = i;
        while (i < end && !IsTokenSeparator(tag[i]))
            ++i;
        if (i > begin)
            tokens.emplace_back(tag, begin, i - begin);
    }
    return tokens;
}

Vexa::mstring RawTagName(const Vexa::mstring& tag)
{
    Vexa::mstring name;
    for (std::size_t i = 1; i < tag.size(); ++i)
    {
        const Vexa::mchar c = tag[i];
        if (IsTokenSeparator(c) || c == '>')
            break;
        name.push_back(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return name;
}

} // namespace ScriptText
