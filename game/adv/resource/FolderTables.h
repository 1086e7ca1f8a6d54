#pragma once
// The character folders of the standing pictures and the voices. They are content data: the game
// builds file names from them and the demo content generator writes its files under the same names,
// so both read this one table.

#include "vexa/Auxiliary/mstring.h"

#include <string_view>

namespace AdvFolders
{

// Rows 1 to 48 of the standing-picture folders ("s001_..."); row 0 is empty.
inline constexpr int STAND_FOLDER_ROWS = 49;
// Rows 1 to 44 of the voice folders ("v001_..."); row 0 is empty.
inline constexpr int VOICE_FOLDER_ROWS = 45;
// The folder numbers with a whole file-name format of their own.
inline constexpr int STAND_FORMAT_FIRST = 85;
inline constexpr int STAND_FORMAT_LAST = 91;

// UTF-8 folder name of a row, empty outside the table.
std::string_view StandFolderUtf8(int row);
std::string_view VoiceFolderUtf8(int row);
// UTF-8 format ("std\s085_...\s%09d.png") of a folder number 85 to 91, empty otherwise.
std::string_view StandFormatUtf8(int folder);

// The same as engine strings (Shift-JIS units), converted once.
const Vexa::mstring& StandFolder(int row);
const Vexa::mstring& VoiceFolder(int row);

// The folders of numbers outside the tables.
inline constexpr std::string_view OTHER_STAND_FOLDER = "sxxx_その他";
inline constexpr std::string_view OTHER_VOICE_FOLDER = "vxxx_その他";

} // namespace AdvFolders
