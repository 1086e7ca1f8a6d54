/*
 * Turns a script file into tags and tags into tokens. Load reads and decodes the file, ReadTag
 * then hands out one bracketed tag a call and moves the reader on, and the splitting functions cut
 * such a tag up. They expect the brackets to be present, so their tokens lie between index 1 and
 * the last unit.
 */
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
    // The line break in front ends a commentary line that the file leaves open, so that the exit
    // tag is still read.
    static const Vexa::mstring EXIT = Vexa::String::FromASCII("\r\n<exit>");
    Vexa::mstring text = Vexa::String::FromSJIS(bytes);
    text += EXIT;
    return std::make_shared<const Vexa::mstring>(std::move(text));
}

void Load(const Vexa::mstring& fileName, CScriptReader& reader)
{
    std::string bytes;
    Vexa::ReadFileAllToString(fileName, bytes);
    // The limit is tested on the bytes, before decoding. The reader is not touched until the test
    // has passed.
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
        // Any unit above 255 outside a tag starts commentary as ';' does, so a tag after it on the
        // same line is not read. Inside a tag neither matters, as the search goes straight to '>'.
        if (c == ';' || c > 255)
        {
            // The rest of the line is commentary, its line feed included.
            const std::size_t lf = text.find(static_cast<Vexa::mchar>('\n'), pos);
            pos = lf == Vexa::mstring::npos ? end : lf + 1;
            continue;
        }
        ++pos;
    }
    // Later calls return empty too, and tagStart is left as it was.
    reader.position = static_cast<int>(end);
    return Vexa::mstring();
}

void SplitTokens(const Vexa::mstring& tag, std::size_t from, std::vector<Vexa::mstring>& tokens)
{
    // Keeps size() - 1 from wrapping round on an empty tag. Tokens are added to the vector without
    // clearing it.
    if (tag.size() < 2)
        return;
    const std::size_t end = tag.size() - 1;
    std::size_t i = from;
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
}

std::vector<Vexa::mstring> SplitTag(const Vexa::mstring& tag)
{
    std::vector<Vexa::mstring> tokens;
    SplitTokens(tag, 1, tokens);
    return tokens;
}

// The view points into the tag, which must outlive it.
mstring_view FirstToken(const Vexa::mstring& tag, std::size_t& after)
{
    after = tag.size();
    if (tag.size() < 2)
        return mstring_view();
    const std::size_t end = tag.size() - 1;
    std::size_t i = 1;
    while (i < end && IsTokenSeparator(tag[i]))
        ++i;
    const std::size_t begin = i;
    while (i < end && !IsTokenSeparator(tag[i]))
        ++i;
    after = i;
    return mstring_view(tag.data() + begin, i - begin);
}

// Leading separators are not skipped: "< if>" gives an empty name here, while FirstToken gives
// "if".
mstring_view RawTagName(const Vexa::mstring& tag)
{
    std::size_t i = 1;
    while (i < tag.size() && !IsTokenSeparator(tag[i]) && tag[i] != '>')
        ++i;
    return tag.size() < 2 ? mstring_view() : mstring_view(tag.data() + 1, i - 1);
}

} // namespace ScriptText
