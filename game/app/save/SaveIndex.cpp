#include "game/app/save/SaveIndex.h"

#include "game/app/save/SavePaths.h"

#include "vexa/Auxiliary/CDataFileParser.h"
#include "vexa/Auxiliary/CDataTag.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/CFileRead.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <boost/make_shared.hpp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace Vexa;

namespace
{
// A local static is built on first use, so the clock can be set or read even while other globals
// are being constructed.
SaveClock& Clock()
{
    static SaveClock clock;
    return clock;
}

// A number value of the tag, 0 when missing or a string.
int IntAt(const CDataTag& tag, int i)
{
    return tag.GetInt(i);
}

// Low byte first whatever the machine's own order: 0x1234 goes out as 34 12.
void Put16(std::vector<unsigned char>& out, unsigned v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
} // namespace

void ReadSaveIndex(SaveIndexMap& index)
{
    ReadSaveIndexFrom(index, GetSaveIndexPath());
}

void ReadSaveIndexFrom(SaveIndexMap& index, const mstring& path)
{
    // Emptied before anything can fail, so a missing or damaged file leaves no old records behind.
    index.clear();
    if (!CFileRead::IsExist(path))
        return;
    CDataFileParser parser;
    try
    {
        parser.Load(path);
    }
    catch (const CException& e)
    {
        // A damaged index loses the list, never the saves themselves.
        LogException(e);
        return;
    }
    const mstring name = String::FromASCII("savedataindex");
    while (const boost::shared_ptr<CDataTag> tag = parser.GetNextTag())
    {
        if (tag->GetName() != name)
            continue;
        // If a slot appears twice, the later tag overwrites the earlier one's fields.
        SAVEDATAINDEX& record = index[IntAt(*tag, 0)];
        record.episode = IntAt(*tag, 1);
        record.protect = IntAt(*tag, 2);
        record.date = tag->GetString(3, mstring());
        record.comment = tag->GetString(4, mstring());
        record.thumbnail = IntAt(*tag, 5);
    }
}

void WriteSaveIndex(const SaveIndexMap& index)
{
    WriteSaveIndexTo(index, GetSaveIndexPath());
}

void WriteSaveIndexTo(const SaveIndexMap& index, const mstring& path)
{
    CDataFileParser parser;
    for (const auto& [slot, record] : index)
    {
        const auto tag = boost::make_shared<CDataTag>();
        tag->SetName(String::FromASCII("savedataindex"));
        // The order of these values is the positions 0 to 5 that ReadSaveIndexFrom takes them
        // from.
        tag->AddInt(slot);
        tag->AddInt(record.episode);
        tag->AddInt(record.protect);
        tag->AddString(record.date);
        tag->AddString(record.comment);
        tag->AddInt(record.thumbnail);
        parser.AddTag(tag);
    }
    parser.Save(path);
}

mstring GetEpisodeCaption(int episode)
{
    // Indexed by episode, not by chapter: several episodes share a chapter, so 6, 9 and 12 all
    // give the same caption.
    static const char* const CAPTIONS[] = {
        "お試し版です", "第１話", "第２話", "第３話", "第４話", "第５話", "第６話", "第７話",
        "第８話",       "第６話", "第４話", "第５話", "第６話", "第７話", "第８話", "第８話",
        "第４話",       "第５話", "第６話", "第７話", "第８話", "第９話",
    };
    if (episode < 0 || episode >= static_cast<int>(std::size(CAPTIONS)))
        return mstring();
    return Mstr(CAPTIONS[episode]);
}

mstring FormatSaveDate(const platform::system::LocalTime& t)
{
    char text[32];
    // The second modulo brings a negative remainder back into 0 to 99: year -1 gives 99, and 2005
    // gives 05.
    std::snprintf(text, sizeof(text), "%02d/%02d/%02d %02d:%02d", ((t.year % 100) + 100) % 100, t.month % 100,
                  t.day % 100, t.hour % 100, t.minute % 100);
    return String::FromASCII(text);
}

void SetSaveClock(const SaveClock& clock)
{
    Clock() = clock;
}

platform::system::LocalTime GetSaveTime()
{
    // An empty clock function counts as false, so setting one brings back the system's local time.
    return Clock() ? Clock()() : platform::system::GetLocalTime();
}

bool WriteBlackThumbnail(const mstring& path)
{
    // BMP rows are padded to a multiple of 4 bytes. A width of 97 would give 291 and need one byte
    // more per row, which this code does not add.
    constexpr int W = 96, H = 72, ROW = W * 3; // 288: already a multiple of 4
    constexpr std::uint32_t PIXELS = ROW * H;
    std::vector<unsigned char> file;
    file.push_back('B');
    file.push_back('M');
    // The 14-byte file header and 40-byte info header make 54; with 288 × 72 = 20,736 pixel bytes
    // the file is 20,790.
    Put32(file, 54 + PIXELS);
    Put32(file, 0);
    Put32(file, 54);
    Put32(file, 40);
    Put32(file, W);
    Put32(file, H);
    Put16(file, 1);
    Put16(file, 24);
    Put32(file, 0);
    Put32(file, PIXELS);
    Put32(file, 2835);
    Put32(file, 2835);
    Put32(file, 0);
    Put32(file, 0);
    // Zero bytes are black in 24-bit colour, so extending the vector is all the drawing needed.
    file.resize(file.size() + PIXELS, 0);
    return WriteFileAll(path, static_cast<int>(file.size()), file.data()) == static_cast<int>(file.size());
}
