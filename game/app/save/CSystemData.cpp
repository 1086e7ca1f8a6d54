/*
 * Keeps the settings and progress record in memory as the very bytes of its file, so loading and
 * saving are plain block copies with no field-by-field conversion. Bytes taken from outside pass
 * through MendValues before use, and when they cannot be taken the defaults stand in. The
 * read-text bits and the font name are reached through methods that check bounds, because both
 * live in fixed arrays inside the record.
 */
#include "game/app/save/CSystemData.h"

#include "game/app/save/SavePaths.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/FileIO/CFileRead.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace Vexa;

namespace
{
void Clamp(std::int32_t& value, int low, int high)
{
    value = std::clamp<std::int32_t>(value, low, high);
}
void Flag(std::uint8_t& value)
{
    value = value != 0 ? 1 : 0;
}
} // namespace

void CSystemData::SetDefaults()
{
    // Clears the reserved fields, read flags and unlocks too, and supplies the NUL that ends the
    // font name, since the copy below brings only the name's own bytes.
    std::memset(&m_Record, 0, sizeof(m_Record));
    RECORD& r = m_Record;
    r.isSoftwareTnL = 1;
    r.isVSyncWait = 1;
    r.isSupportReport = 1;
    r.screenMode = DEFAULT_SCREEN_MODE;
    r.masterVolume = r.bgmVolume = r.seVolume = r.voiceVolume = 5000;
    r.isMasterOn = r.isBGMOn = r.isSEOn = r.isVoiceOn = 1;
    r.isVoiceAOn = r.isVoiceBOn = 1;
    r.fieldSlowWalk = 1;
    r.textSpeed = 5;
    r.autoWait = 10;
    r.windowAlpha = 200;
    const std::string& font = Sjis("ＭＳ ゴシック");
    std::memcpy(r.fontName, font.data(), font.size());
    r.lastSlot = -1;
}

bool CSystemData::FromBytes(const unsigned char* bytes, std::size_t size)
{
    // Surplus bytes are accepted and ignored; only the first RECORD_SIZE are copied.
    if (size < static_cast<std::size_t>(RECORD_SIZE))
        return false;
    std::memcpy(&m_Record, bytes, RECORD_SIZE);
    MendValues();
    return true;
}

// Choices and positions out of range fall back to a default, while amounts move to the nearest
// limit: a screenMode of 7 becomes 1, not 2, but a volume of 12000 becomes 10000. Any nonzero flag
// byte becomes 1.
void CSystemData::MendValues()
{
    RECORD& r = m_Record;
    if (r.screenMode < 0 || r.screenMode > 2)
        r.screenMode = DEFAULT_SCREEN_MODE;
    if (r.lastSlot < -1 || r.lastSlot > 20)
        r.lastSlot = -1;
    if (r.lastPage < 0 || r.lastPage > 9)
        r.lastPage = 0;
    for (std::int32_t* volume : {&r.masterVolume, &r.bgmVolume, &r.seVolume, &r.voiceVolume})
        Clamp(*volume, 0, 10000);
    Clamp(r.textSpeed, 0, 50);
    Clamp(r.autoWait, 0, 20);
    Clamp(r.windowAlpha, 0, 255);
    for (std::uint8_t* flag :
         {&r.isSoftwareTnL, &r.isVSyncWait, &r.is16BitTexture, &r.isSupportReport, &r.isKeepAspect,
          &r.isPixelFix, &r.isMasterOn, &r.isBGMOn, &r.isSEOn, &r.isVoiceOn, &r.isVoiceAOn, &r.isVoiceBOn,
          &r.fieldSlowWalk, &r.isSkipUnread, &r.isAutoSkipRead})
        Flag(*flag);
    // Ends the name even when the file filled all 256 bytes without a NUL.
    r.fontName[FONT_NAME_SIZE - 1] = 0;
}

void CSystemData::Read()
{
    const mstring path = GetSystemDataPath();
    if (!CFileRead::IsExist(path))
    {
        SetDefaults();
        return;
    }
    std::vector<unsigned char> bytes;
    bool readable = true;
    try
    {
        // The whole record straight into place; anything shorter is read again for the copy below.
        CFileRead file;
        file.Open(path);
        if (file.GetSize() >= RECORD_SIZE && file.Read(&m_Record, RECORD_SIZE) == RECORD_SIZE)
        {
            MendValues();
            return;
        }
        // Closed first because ReadFileAll opens the same path again.
        file.Close();
        ReadFileAll(bytes, path);
    }
    catch (const CException&)
    {
        readable = false;
    }
    // The direct read may have overwritten part of the record before it fell short or threw, so
    // all of it is set again.
    SetDefaults();
    // Keep what was there: the defaults are written over "system.dat" at start-up.
    const mstring broken = path + String::FromASCII(".broken");
    // When the file could not be read, the copy is not attempted and the warning goes out without
    // the second sentence.
    const bool kept = readable && WriteFileAll(broken, static_cast<int>(bytes.size()), bytes.data()) ==
                                      static_cast<int>(bytes.size());
    CWarning(".\\app\\save\\CSystemData", __LINE__)
        << Sjis("設定ファイルが壊れています ") << path
        << (kept ? Sjis(" 元のファイルを残しました ") + String::ToSJIS(broken) : std::string());
}

bool CSystemData::Write()
{
    m_Record.zero = 0;
    return WriteFileAll(GetSystemDataPath(), RECORD_SIZE, &m_Record) == RECORD_SIZE;
}

bool CSystemData::IsTextRead(int text, int scriptNo) const
{
    // Tested before the text number, so a script from 2200 up counts as read whatever the text.
    // SetTextRead ignores such scripts.
    if (scriptNo >= SCRIPT_COUNT)
        return true;
    if (scriptNo < 0 || text < 0 || text >= TEXTS_PER_SCRIPT)
        return false;
    // Eight texts share a byte, lowest bit first: text 13 is bit 5 of byte 1, and text 4095 is bit
    // 7 of byte 511.
    return (m_Record.readFlags[scriptNo][text / 8] >> (text % 8)) & 1;
}

void CSystemData::SetTextRead(int text, int scriptNo)
{
    if (scriptNo < 0 || scriptNo >= SCRIPT_COUNT || text < 0 || text >= TEXTS_PER_SCRIPT)
        return;
    m_Record.readFlags[scriptNo][text / 8] |= static_cast<std::uint8_t>(1u << (text % 8));
}

mstring CSystemData::GetFontName() const
{
    // The length is bounded by the field, so a name without a NUL cannot run on into the read
    // flags.
    const std::size_t length = strnlen(m_Record.fontName, FONT_NAME_SIZE);
    return String::FromSJIS(std::string(m_Record.fontName, length));
}

void CSystemData::SetFontName(const mstring& name)
{
    std::string bytes;
    for (const mchar unit : name)
    {
        if (unit == 0)
            break;
        const std::string one = String::CodeToSJIS(unit);
        // Stops at the first character that has no bytes or does not fit whole. With 254 bytes
        // gathered, a two-byte character would make 256 and ends the name, though a one-byte one
        // would still fit.
        if (one.empty() || bytes.size() + one.size() > static_cast<std::size_t>(FONT_NAME_SIZE - 1))
            break;
        bytes += one;
    }
    // Clearing the whole field removes the tail of a longer earlier name and leaves the closing
    // NUL, as at most 255 bytes follow.
    std::memset(m_Record.fontName, 0, FONT_NAME_SIZE);
    std::memcpy(m_Record.fontName, bytes.data(), bytes.size());
}
