#pragma once
// The settings and progress record: launch options, volumes, text options and font, the read-text bits
// of every script, the new-game count, the unlocked recollection scenes, CG pictures and music tracks,
// and the last save slot and page. "system.dat" in the save folder is this record's bytes, nothing
// else, little-endian, exactly RECORD_SIZE bytes.

#include "vexa/Auxiliary/mstring.h"

#include <cstdint>

class CSystemData
{
public:
    static constexpr int RECORD_SIZE = 1134148;
    static constexpr int SCRIPT_COUNT = 2200;     // scripts 0 to 2199 own read-text bits
    static constexpr int TEXTS_PER_SCRIPT = 4096; // 512 bytes of bits a script
    static constexpr int FONT_NAME_SIZE = 256;
    static constexpr int DEFAULT_SCREEN_MODE = 1;

    CSystemData() { SetDefaults(); }

    // The whole record to 0, then the defaults.
    void SetDefaults();
    // Reads "system.dat" of the save folder. A missing file gives the defaults silently; a short or
    // unreadable one gives the defaults and is kept as "system.dat.broken" with a warning line, so
    // the write that follows at start-up does not lose it. Values out of their range are mended.
    void Read();
    // Writes the whole record to "system.dat"; false (and a warning line) when the write failed.
    bool Write();

    // The record from bytes as the file holds them: false (record untouched) when too few.
    bool FromBytes(const unsigned char* bytes, std::size_t size);
    const unsigned char* Bytes() const { return reinterpret_cast<const unsigned char*>(&m_Record); }
    // Brings every field back into the values the game uses.
    void MendValues();

    // Scripts above 2199 count as read; a negative script or a text outside 0..4095 has no bit.
    bool IsTextRead(int text, int scriptNo) const;
    void SetTextRead(int text, int scriptNo);

    Vexa::mstring GetFontName() const;
    // At most 255 bytes of Shift-JIS are kept, cut on a whole character, then NUL.
    void SetFontName(const Vexa::mstring& name);

    // The record's fields, in file order (offsets in the comments).
    struct RECORD
    {
        std::int32_t zero;             // 0: always 0
        std::uint8_t isSoftwareTnL;    // 4
        std::uint8_t isVSyncWait;      // 5
        std::uint8_t is16BitTexture;   // 6
        std::uint8_t isSupportReport;  // 7
        std::int32_t screenMode;       // 8: 0 full (speed), 1 full (quality), 2 window
        std::uint8_t isKeepAspect;     // 12
        std::uint8_t isPixelFix;       // 13
        std::uint8_t reserved14[2];    // 14
        std::int32_t masterVolume;     // 16
        std::int32_t bgmVolume;        // 20
        std::int32_t seVolume;         // 24
        std::int32_t voiceVolume;      // 28
        std::uint8_t isMasterOn;       // 32
        std::uint8_t isBGMOn;          // 33
        std::uint8_t isSEOn;           // 34
        std::uint8_t isVoiceOn;        // 35
        std::uint8_t isVoiceAOn;       // 36
        std::uint8_t isVoiceBOn;       // 37
        std::uint8_t fieldSlowWalk;    // 38
        std::uint8_t isSkipUnread;     // 39
        std::uint8_t isAutoSkipRead;   // 40
        std::uint8_t reserved41[3];    // 41
        std::int32_t textSpeed;        // 44
        std::int32_t autoWait;         // 48
        std::int32_t windowAlpha;      // 52
        char fontName[FONT_NAME_SIZE]; // 56
        std::uint8_t readFlags[SCRIPT_COUNT][TEXTS_PER_SCRIPT / 8]; // 312
        std::int32_t newGameCount;                                  // 1,126,712
        std::int32_t storyFlagA;                                    // 1,126,716
        std::int32_t storyFlagB;                                    // 1,126,720
        std::int32_t reserved1126724[509];                          // 1,126,724
        std::int32_t lastSlot;          // 1,128,760: -1 none, 0..19 on the page, 20 quick save
        std::int32_t lastPage;          // 1,128,764
        std::int32_t reserved1128768;   // 1,128,768
        std::uint8_t kaisouUnlock[128]; // 1,128,772
        std::uint32_t cgSeenMask[1024]; // 1,128,900
        std::uint8_t bgmHeard[1152];    // 1,132,996
    };

    RECORD m_Record;
};

static_assert(sizeof(CSystemData::RECORD) == CSystemData::RECORD_SIZE);
