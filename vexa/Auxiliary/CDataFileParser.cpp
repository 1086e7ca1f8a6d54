/*
 * Turns data-file text into a list of records and back. Loading unpacks the bytes if they carry
 * the header, cuts the text at its first zero byte, decodes it from Shift-JIS and hands it to
 * Parse, which rebuilds the list and puts the cursor at its start. GetNextTag then walks the
 * records once, while AddTag appends to the same list. Saving goes the other way, from MakeText
 * through Shift-JIS to a packed or plain file.
 */
#include "vexa/Auxiliary/CDataFileParser.h"

#include "vexa/Auxiliary/FileIO/CCompressZlib.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/String.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cstring>

namespace Vexa
{

namespace
{
const char MAGIC[8] = {'D', 'F', 'P', 'F', 'i', 'l', 'e', '\0'};
// The full-width closing quote (81 68) stands in for a double quote inside a saved string value.
const mchar FULL_WIDTH_QUOTE = 0x8168;
// A deflate stream cannot unpack to more than about 1032 times its size.
const std::uint64_t MAX_INFLATE_RATIO = 1032;

// Commas count the same as blanks and runs of them collapse, so 1,,2 gives two values; an empty
// value has to be written as a pair of quotes.
inline bool IsSeparator(mchar c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ',';
}
} // namespace

void CDataFileParser::Load(const mstring& path)
{
    std::vector<unsigned char> bytes;
    ReadFileAll(bytes, path);
    LoadFromBytes(bytes);
}

void CDataFileParser::LoadFromBytes(const std::vector<unsigned char>& bytes)
{
    std::vector<unsigned char> unpacked;
    const std::vector<unsigned char>* text = &bytes;
    // The size must exceed the header, so bytes 8 to 11 are there to read and at least one packed
    // byte follows. Anything else is taken as plain text.
    if (bytes.size() > static_cast<std::size_t>(HEADER_SIZE) && std::memcmp(bytes.data(), MAGIC, 8) == 0)
    {
        const std::uint32_t size =
            static_cast<std::uint32_t>(bytes[8]) | static_cast<std::uint32_t>(bytes[9]) << 8 |
            static_cast<std::uint32_t>(bytes[10]) << 16 | static_cast<std::uint32_t>(bytes[11]) << 24;
        const std::size_t packed = bytes.size() - HEADER_SIZE;
        // A header that asks for more than the stream could hold, or than any data file needs, gets the
        // room the stream can really fill; only the bytes produced are used.
        const std::uint64_t capacity =
            std::min<std::uint64_t>({size, MAX_TEXT_SIZE, packed * MAX_INFLATE_RATIO + 1024});
        // For 100 packed bytes the room is at most 100 * 1032 + 1024 = 104224 bytes, whatever size
        // the header claims.
        unpacked.resize(static_cast<std::size_t>(capacity));
        CCompressZlib zlib;
        const int produced = zlib.Decode(bytes.data() + HEADER_SIZE, static_cast<int>(packed),
                                         unpacked.data(), static_cast<int>(unpacked.size()));
        // A negative result from Decode becomes an empty text, which yields no records.
        unpacked.resize(static_cast<std::size_t>(std::max(produced, 0)));
        text = &unpacked;
    }
    const auto end = std::find(text->begin(), text->end(), 0);
    Parse(String::FromSJIS(std::string(text->begin(), end)));
}

void CDataFileParser::Parse(const mstring& text)
{
    m_Tags.clear();
    boost::shared_ptr<CDataTag> current;
    const std::size_t n = text.size();
    std::size_t pos = 0;
    for (;;)
    {
        while (pos < n && IsSeparator(text[pos]))
            ++pos;
        if (pos >= n)
            break;
        const std::size_t start = pos;
        if (text[pos] == '"')
        {
            const std::size_t close = text.find('"', pos + 1);
            pos = close == mstring::npos ? n : close + 1;
        }
        else
        {
            // A ';' ends the token and belongs to it.
            while (pos < n && !IsSeparator(text[pos]))
            {
                if (text[pos++] == ';')
                    break;
            }
        }
        const std::size_t length = pos - start;
        const mchar first = text[start];
        if (first == ';')
        {
            // A token that starts with ';' drops the rest of its line; values after the line feed
            // still join the current record.
            const std::size_t lineFeed = text.find('\n', pos);
            pos = lineFeed == mstring::npos ? n : lineFeed + 1;
            continue;
        }
        if (first == '#')
        {
            current = boost::make_shared<CDataTag>();
            current->SetName(text.substr(start + 1, length - 1));
            m_Tags.push_back(current);
            continue;
        }
        // Values before the first record end the reading: the file yields no records.
        if (!current)
            break;
        // The first character alone decides the type: -5 is a number, +5 a string. The line #Pos
        // 3,"a b" gives the record pos with the number 3 and the string a b.
        if (first == '"')
            current->AddData(CData{length >= 2 ? text.substr(start + 1, length - 2) : mstring(), 0});
        else if ((first >= '0' && first <= '9') || first == '-')
            current->AddData(CData{text.substr(start, length), 1});
        else
            current->AddData(CData{text.substr(start, length), 0});
    }
    m_Cursor = m_Tags.begin();
}

boost::shared_ptr<CDataTag> CDataFileParser::GetNextTag()
{
    if (m_Cursor == m_Tags.end())
        return boost::shared_ptr<CDataTag>();
    return *m_Cursor++;
}

void CDataFileParser::AddTag(const boost::shared_ptr<CDataTag>& tag)
{
    // Appending to a std::list leaves iterators valid, and one at the end stays there. So the
    // cursor moves only for the first record of an empty list; after a finished walk, GetNextTag
    // does not return records added later.
    const bool atEnd = m_Cursor == m_Tags.end();
    m_Tags.push_back(tag);
    if (atEnd && m_Tags.size() == 1)
        m_Cursor = m_Tags.begin();
}

mstring CDataFileParser::MakeText() const
{
    mstring text;
    for (const boost::shared_ptr<CDataTag>& tag : m_Tags)
    {
        text.push_back('#');
        text += tag->GetName();
        text.push_back(' ');
        const std::vector<CData>& values = tag->GetData();
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            if (i != 0)
                text.push_back(',');
            if (values[i].number)
            {
                text += values[i].text;
                continue;
            }
            text.push_back('"');
            // Parse knows no escape, so a double quote would end the value early. Its full-width
            // replacement is not turned back on loading.
            for (const mchar unit : values[i].text)
                text.push_back(unit == '"' ? FULL_WIDTH_QUOTE : unit);
            text.push_back('"');
        }
        text.push_back('\n');
    }
    return text;
}

bool CDataFileParser::Save(const mstring& path)
{
    const std::string text = String::ToSJIS(MakeText());
    const int n = static_cast<int>(text.size());
    if (n == 0)
    {
        return WriteFileEmpty(path);
    }
    std::string file(static_cast<std::size_t>(HEADER_SIZE + n), '\0');
    CCompressZlib zlib;
    const int packed = zlib.Encode(text.data(), n, file.data() + HEADER_SIZE, n);
    if (packed < n)
    {
        std::memcpy(file.data(), MAGIC, 8);
        // Low byte first, as LoadFromBytes reads it: 300 is stored as 2C 01 00 00. The rest of the
        // header stays zero from the string's fill.
        for (int i = 0; i < 4; ++i)
            file[8 + i] = static_cast<char>((static_cast<std::uint32_t>(n) >> (8 * i)) & 0xFF);
        file.resize(static_cast<std::size_t>(HEADER_SIZE + packed));
        return WriteFileAll(path, static_cast<int>(file.size()), file.data()) ==
               static_cast<int>(file.size());
    }
    return WriteFileAll(path, n, text.data()) == n;
}

} // namespace Vexa
