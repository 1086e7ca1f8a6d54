#pragma once
// The adventure engine's three resource lists (pictures with their offsets, offsets of standing
// pictures, sounds) and the rules that turn picture, sound and voice numbers into file names.

#include "vexa/Auxiliary/mstring.h"

#include <map>
#include <string>

// A picture's file name and the picture pixel that the layer places at its position.
struct AdvImageInfo
{
    Vexa::mstring fileName;
    int offsetX = 0;
    int offsetY = 0;
};

struct AdvOffset
{
    int x = 0;
    int y = 0;
};

using AdvImageList = std::map<int, AdvImageInfo>;
// Keyed by the Shift-JIS bytes of the key, compared case-sensitively.
using AdvOffsetList = std::map<std::string, AdvOffset>;
using AdvSoundList = std::map<int, Vexa::mstring>;

// Each reads one data file (plain or packed) into the list; a later row with the same key replaces
// the earlier one. A file that cannot be read throws Vexa::CException.
void LoadImageList(const Vexa::mstring& path, AdvImageList& list);
void LoadOffsetList(const Vexa::mstring& path, AdvOffsetList& list);
void LoadSoundList(const Vexa::mstring& path, AdvSoundList& list);

// Whether a file exists on disk or in a mounted archive, asked once per name and remembered.
class CFileExistCache
{
public:
    bool IsExist(const Vexa::mstring& name);
    void Clear() { m_Known.clear(); }

private:
    std::map<Vexa::mstring, bool> m_Known;
};

// The picture of a number: a listed picture as listed, else a background (up to 99999), an event
// picture (up to 9999999) or a standing picture by the naming rules.
AdvImageInfo GetImageInfo(const AdvImageList& images, const AdvOffsetList& offsets, CFileExistCache& files,
                          int number);
// The offset-list key of a standing picture's file name: "s1234XXXX" and the variant digit.
std::string MakeStandOffsetKey(const Vexa::mstring& fileName);
// The sound list's file name, empty for an unlisted number.
Vexa::mstring GetSoundName(const AdvSoundList& sounds, int number);
// "voice\<folder>\v%09d" with ".ogg" when that file exists, else ".wav".
Vexa::mstring GetVoiceFileName(CFileExistCache& files, int number);
// The text of a Text or Name tag: what follows its last blank, without the closing bracket.
Vexa::mstring GetTagText(const Vexa::mstring& tag);
