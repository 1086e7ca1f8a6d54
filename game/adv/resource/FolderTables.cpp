/*
 * Maps character folder numbers to folder names for standing pictures and voices, and a short run
 * of further numbers to complete file-name formats. The table index is the folder number itself,
 * so an empty row 0 keeps the first character at 1. The Utf8 lookups do the range checks and
 * return an empty view outside the tables; the mstring lookups build on them and turn that empty
 * view into one shared empty string.
 */
#include "game/adv/resource/FolderTables.h"

#include "vexa/Auxiliary/Literal.h"

#include <array>

namespace AdvFolders
{

namespace
{
// The characters are placeholders ("人物" and the row number) until the story's cast is named.
const std::array<std::string_view, STAND_FOLDER_ROWS> STAND_FOLDERS = {
    "",
    "s001_人物01",
    "s002_人物02",
    "s003_人物03",
    "s004_人物04",
    "s005_人物05",
    "s006_人物06",
    "s007_人物07",
    "s008_人物08",
    "s009_人物09",
    "s010_人物10",
    "s011_人物11",
    "s012_人物12",
    "s013_人物13",
    "s014_人物14",
    "s015_人物15",
    "s016_人物16",
    "s017_人物17",
    "s018_人物18",
    "s019_人物19",
    "s020_人物20",
    "s021_人物21",
    "s022_人物22",
    "s023_人物23",
    "s024_人物24",
    "s025_人物25",
    "s026_人物26",
    "s027_人物27",
    "s028_人物28",
    "s029_人物29",
    "s030_人物30",
    "s031_人物31",
    "s032_人物32",
    "s033_人物33",
    "s034_人物34",
    "s035_人物35",
    "s036_人物36",
    "s037_人物37",
    "s038_人物38",
    "s039_人物39",
    "s040_人物40",
    "s041_人物41",
    "s042_人物42",
    "s043_人物43",
    "s044_人物44",
    "s045_人物45",
    "s046_人物46",
    "s047_人物47",
    "s048_人物48",
};

// Position decides the number, so a name inserted in the middle shifts the voices of the
// characters after it. Too many entries fail to compile, but too few leave empty names at the end
// without an error.
const std::array<std::string_view, VOICE_FOLDER_ROWS> VOICE_FOLDERS = {
    "",
    "v001_人物01",
    "v002_人物02",
    "v003_人物03",
    "v004_人物04",
    "v005_人物05",
    "v006_人物06",
    "v007_人物07",
    "v008_人物08",
    "v009_人物09",
    "v010_人物10",
    "v011_人物11",
    "v012_人物12",
    "v013_人物13",
    "v014_人物14",
    "v015_人物15",
    "v016_人物16",
    "v017_人物17",
    "v018_人物18",
    "v019_人物19",
    "v020_人物20",
    "v021_人物21",
    "v022_人物22",
    "v023_人物23",
    "v024_人物24",
    "v025_人物25",
    "v026_人物26",
    "v027_人物27",
    "v028_人物28",
    "v029_人物29",
    "v030_人物30",
    "v031_人物31",
    "v032_人物32",
    "v033_人物33",
    "v034_人物34",
    "v035_人物35",
    "v036_人物36",
    "v037_人物37",
    "v038_人物38",
    "v039_人物39",
    "v040_人物40",
    "v041_人物41",
    "v042_人物42",
    "v043_人物43",
    "v044_人物44",
};

// Generic pupils, by clothing and its colour.
const std::array<std::string_view, STAND_FORMAT_LAST - STAND_FORMAT_FIRST + 1> STAND_FORMATS = {
    "std\\s085_生徒\\s%09d.png",         "std\\s086_男子制服紺\\s%09d.png",
    "std\\s087_女子制服紺\\s%09d.png",   "std\\s088_男子体操服白\\s%09d.png",
    "std\\s089_女子体操服白\\s%09d.png", "std\\s090_男子私服茶\\s%09d.png",
    "std\\s091_女子私服赤\\s%09d.png",
};

// Returned by reference for rows without a name, so it has to live as long as the program; a local
// string would dangle.
const Vexa::mstring EMPTY;
} // namespace

std::string_view StandFolderUtf8(int row)
{
    return row >= 0 && row < STAND_FOLDER_ROWS ? STAND_FOLDERS[static_cast<std::size_t>(row)]
                                               : std::string_view();
}

std::string_view VoiceFolderUtf8(int row)
{
    return row >= 0 && row < VOICE_FOLDER_ROWS ? VOICE_FOLDERS[static_cast<std::size_t>(row)]
                                               : std::string_view();
}

std::string_view StandFormatUtf8(int folder)
{
    // The bounds are checked before the subtraction, because a smaller number would become a huge
    // index in the unsigned cast. Folder 87 gives index 2.
    if (folder < STAND_FORMAT_FIRST || folder > STAND_FORMAT_LAST)
        return {};
    return STAND_FORMATS[static_cast<std::size_t>(folder - STAND_FORMAT_FIRST)];
}

const Vexa::mstring& StandFolder(int row)
{
    const std::string_view name = StandFolderUtf8(row);
    // Row 0 and rows outside the table both end in EMPTY, so a caller cannot tell them apart by
    // the result.
    return name.empty() ? EMPTY : Vexa::Mstr(name);
}

const Vexa::mstring& VoiceFolder(int row)
{
    const std::string_view name = VoiceFolderUtf8(row);
    return name.empty() ? EMPTY : Vexa::Mstr(name);
}

} // namespace AdvFolders
