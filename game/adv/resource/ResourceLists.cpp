/*
 * Loads the picture, offset and sound lists from data files and turns picture, sound and voice
 * numbers into file names. The loaders share one row loop and fill maps owned by the caller. A
 * picture number is looked up in the list first; only an unlisted one is split into its decimal
 * digits to build a path, with the number's size choosing between background, event and standing
 * picture. Existence checks go through the caller's cache, so repeated lookups do not ask the file
 * system again.
 */
#include "game/adv/resource/ResourceLists.h"

#include "game/adv/resource/FolderTables.h"

#include "vexa/Auxiliary/CDataFileParser.h"
#include "vexa/Auxiliary/FileIO/CFileRead.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <cstdio>

namespace
{
using Vexa::mstring;

// A value read as a number: 0 when it is a string or missing.
int IntAt(const Vexa::CDataTag& tag, int index)
{
    return tag.GetInt(index);
}

// A value read as a string: empty when it is a number or missing.
mstring StringAt(const Vexa::CDataTag& tag, int index)
{
    return tag.GetString(index, mstring());
}

// Hands the rows over one at a time in file order, until the parser returns a null tag. That order
// is what lets a later row win in the loaders below.
template <class Row> void ForEachRow(const mstring& path, Row row)
{
    Vexa::CDataFileParser parser;
    parser.Load(path);
    while (const boost::shared_ptr<Vexa::CDataTag> tag = parser.GetNextTag())
        row(*tag);
}

mstring Format(const char* format, int a)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), format, a);
    return Vexa::String::FromSJIS(buffer);
}

// The first of base + ".png", ".bmp", ".jpg" that exists, else empty.
mstring FirstExisting(CFileExistCache& files, const mstring& base)
{
    // The order is the priority: when a picture exists both as .png and .jpg, the .png is taken.
    static const char* const EXTENSIONS[] = {".png", ".bmp", ".jpg"};
    for (const char* extension : EXTENSIONS)
    {
        mstring name = base + Vexa::String::FromASCII(extension);
        if (files.IsExist(name))
            return name;
    }
    return mstring();
}

// The number without its last seven digits is the folder. For example 12340005 gives folder 1 and
// the file s012340005.png, inside the folder of row 1.
mstring StandFileName(int number)
{
    const int folder = number / 10000000;
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%09d", number);
    const mstring file =
        Vexa::String::FromASCII("s") + Vexa::String::FromASCII(digits) + Vexa::String::FromASCII(".png");
    const mstring separator = Vexa::String::FromASCII("\\");
    if (folder >= 1 && folder < AdvFolders::STAND_FOLDER_ROWS)
        return Vexa::String::FromASCII("std\\") + AdvFolders::StandFolder(folder) + separator + file;
    const std::string_view format = AdvFolders::StandFormatUtf8(folder);
    if (!format.empty())
    {
        // The format's Shift-JIS bytes hold no '%' other than its own: trail bytes start at 0x40.
        char buffer[256];
        // Here the format holds the whole path, so the number is its one argument: 850000001
        // selects folder 85 and ends in s850000001.png.
        std::snprintf(buffer, sizeof(buffer), Vexa::Sjis(format).c_str(), number);
        return Vexa::String::FromSJIS(buffer);
    }
    return Vexa::String::FromASCII("std\\") + Vexa::Mstr(AdvFolders::OTHER_STAND_FOLDER) + separator + file;
}
} // namespace

void LoadImageList(const mstring& path, AdvImageList& list)
{
    ForEachRow(path,
               [&list](const Vexa::CDataTag& tag)
               {
                   AdvImageInfo info;
                   info.fileName = StringAt(tag, 1);
                   // A row of three values or fewer places the picture by its top-left pixel.
                   if (tag.GetCount() >= 4)
                   {
                       info.offsetX = IntAt(tag, 2);
                       info.offsetY = IntAt(tag, 3);
                   }
                   list[IntAt(tag, 0)] = info;
               });
}

void LoadOffsetList(const mstring& path, AdvOffsetList& list)
{
    ForEachRow(path,
               [&list](const Vexa::CDataTag& tag) {
                   // The key is stored as Shift-JIS bytes because MakeStandOffsetKey returns its
                   // result in the same form; the two have to match byte for byte.
                   list[Vexa::String::ToSJIS(StringAt(tag, 0))] = AdvOffset{IntAt(tag, 1), IntAt(tag, 2)};
               });
}

void LoadSoundList(const mstring& path, AdvSoundList& list)
{
    ForEachRow(path, [&list](const Vexa::CDataTag& tag) { list[IntAt(tag, 0)] = StringAt(tag, 1); });
}

bool CFileExistCache::IsExist(const mstring& name)
{
    // A negative answer is remembered as well, so a file that appears later stays unknown until
    // Clear is called.
    auto it = m_Known.find(name);
    if (it == m_Known.end())
        it = m_Known.emplace(name, Vexa::CFileRead::IsExist(name)).first;
    return it->second;
}

// Reduces a file name to the key shared by related pictures. With directory and extension gone,
// s012340005 has its characters 5 to 8 masked and its last digit 5 reduced to 2, giving
// s0123XXXX2.
std::string MakeStandOffsetKey(const mstring& fileName)
{
    mstring key = Vexa::String::GetFileName(fileName);
    // The four characters cut off are the extension with its dot; a shorter name becomes an empty
    // key instead of wrapping the unsigned size.
    key.resize(key.size() >= 4 ? key.size() - 4 : 0);
    for (std::size_t i = 5; i <= 8 && i < key.size(); ++i)
        key[i] = 'X';
    // Three variants of a picture share one row: the last digit's remainder by 3 names the row, and
    // a 9 stays a 9.
    if (key.size() > 9 && key[9] >= '0' && key[9] <= '8')
        key[9] = '0' + (key[9] - '0') % 3;
    return Vexa::String::ToSJIS(key);
}

AdvImageInfo GetImageInfo(const AdvImageList& images, const AdvOffsetList& offsets, CFileExistCache& files,
                          int number)
{
    const auto listed = images.find(number);
    // A listed picture keeps the offsets of its own row; the offset list is not consulted for it.
    if (listed != images.end())
        return listed->second;
    AdvImageInfo info;
    if (number <= 99999)
    {
        char base[64];
        // The last two digits are the second part of the name: 12304 gives bg_123_04.
        std::snprintf(base, sizeof(base), "adv\\bg\\bg_%03d_%02d", number / 100, number % 100);
        info.fileName = FirstExisting(files, Vexa::String::FromASCII(base));
        info.offsetX = 450;
        info.offsetY = 350;
    }
    else if (number <= 9999999)
    {
        // Numbers from 100000 to 9999999 give groups 1 to 99. 1234567 splits into group 12, then
        // 345 and 67, which makes e12_345_67 in folder 12; 6012345 takes the h form, h60_123_45.
        const int group = number / 100000;
        const char* format =
            group == 60 ? "adv\\event\\%02d\\h%02d_%03d_%02d" : "adv\\event\\%02d\\e%02d_%03d_%02d";
        char base[64];
        std::snprintf(base, sizeof(base), format, group, group, number / 100 % 1000, number % 100);
        info.fileName = FirstExisting(files, Vexa::String::FromASCII(base));
        info.offsetX = 400;
        info.offsetY = 300;
    }
    else
    {
        info.fileName = StandFileName(number);
        // The standing picture's name is not checked for existence. Without a matching offset row
        // the offsets stay 0, which places the picture by its top-left pixel.
        const auto offset = offsets.find(MakeStandOffsetKey(info.fileName));
        if (offset != offsets.end())
        {
            info.offsetX = offset->second.x;
            info.offsetY = offset->second.y;
        }
    }
    return info;
}

mstring GetSoundName(const AdvSoundList& sounds, int number)
{
    const auto it = sounds.find(number);
    return it == sounds.end() ? mstring() : it->second;
}

mstring GetVoiceFileName(CFileExistCache& files, int number)
{
    // Negative numbers have no row, also those whose quotient truncates to 0.
    const int row = number < 0 ? -1 : number / 1000000;
    // 5000012 has row 5 and the file name v005000012; a row past the table or a negative number
    // goes to the shared folder.
    const mstring folder = row >= 0 && row < AdvFolders::VOICE_FOLDER_ROWS
                               ? AdvFolders::VoiceFolder(row)
                               : Vexa::Mstr(AdvFolders::OTHER_VOICE_FOLDER);
    const mstring path =
        Vexa::String::FromASCII("voice\\") + folder + Vexa::String::FromASCII("\\") + Format("v%09d", number);
    const mstring ogg = path + Vexa::String::FromASCII(".ogg");
    if (files.IsExist(ogg))
        return ogg;
    // The .wav name is returned unchecked, so a result does not prove that the voice exists.
    return path + Vexa::String::FromASCII(".wav");
}

mstring GetTagText(const mstring& tag)
{
    // In "[Name Foo]" the last blank is at 5 and the size is 10, so three characters from 6 on are
    // taken: "Foo". A tag without a blank, or with nothing after it, gives an empty text.
    const std::size_t blank = tag.rfind(static_cast<Vexa::mchar>(' '));
    if (blank == mstring::npos || blank + 2 > tag.size())
        return mstring();
    return tag.substr(blank + 1, tag.size() - blank - 2);
}
