#pragma once
// Names of data files and picture areas that the game and its demo data set agree on, where the game's
// screens name a file only by its role (the title character, the music of a track, the CG pictures, the
// cursor picture, the loading indicator's area of "system\system.png"). Game paths use '\' between folders.

#include <array>
#include <cstdio>
#include <string>

namespace ContentNames
{

// The six title characters, in the fixed order of the title calls ("se\system\TittleCall" + name + ".wav")
// and the start calls ("se\system\StartCall" + name + ".wav").
inline constexpr std::array<const char*, 6> TITLE_CHARACTERS = {"Chara01", "Chara02", "Chara03",
                                                                "Chara04", "Chara05", "Chara06"};
inline constexpr const char* TITLE_CALL_PREFIX = "se\\system\\TittleCall";
inline constexpr const char* START_CALL_PREFIX = "se\\system\\StartCall";
inline constexpr const char* TITLE_CALL_ALL = "se\\system\\TittleCallAll.wav";

inline std::string TitleCall(int character)
{
    return std::string(TITLE_CALL_PREFIX) + TITLE_CHARACTERS.at(static_cast<std::size_t>(character)) + ".wav";
}

inline std::string StartCall(int character)
{
    return std::string(START_CALL_PREFIX) + TITLE_CHARACTERS.at(static_cast<std::size_t>(character)) + ".wav";
}

// The title character's animation: its parts are taken from "system\tittle\Parts02.png".
inline constexpr const char* TITLE_CHARACTER_ANIMATION = "system\\tittle\\Chara01.ssa";

// The mouse cursor's picture, named by "system\mouse.xml" relative to its folder.
inline constexpr const char* CURSOR_PICTURE = "system\\cursor.png";

// The music of BGM track n, as "system\BGMDATA.txt" lists it.
inline std::string MusicFile(int track)
{
    char name[32];
    std::snprintf(name, sizeof name, "bgm\\bgm%03d.ogg", track);
    return name;
}

// The event pictures the CG gallery composes ("system\cg\thumb.txt" names them); the adventure shows them
// under the same names.
inline constexpr const char* CG_BACKGROUND_0 = "adv\\event\\01\\e01_001_00.png";
inline constexpr const char* CG_PIECE_0A = "adv\\event\\01\\e01_001_01.png";
inline constexpr const char* CG_PIECE_0B = "adv\\event\\01\\e01_001_02.png";
inline constexpr const char* CG_PICTURE_1 = "adv\\event\\01\\e01_002_00.png";
inline constexpr const char* CG_WIDE_2 = "adv\\event\\01\\e01_003_00.png";
inline constexpr const char* CG_PICTURE_24 = "adv\\event\\01\\e01_004_00.png";

// Where in "system\system.png" the loading indicator's parts lie: {x, y, width, height}.
struct Area
{
    int x, y, w, h;
};
inline constexpr Area LOADING_PARTS = {256, 352, 256, 96};

// The heroine's three animations of the road mini-game: her walk, the walk while she still moves up
// the screen, and her fall.
inline constexpr const char* AIGET_HEROINE_WALK = "mini\\aiget\\AiWalk.ssa";
inline constexpr const char* AIGET_HEROINE_WALK2 = "mini\\aiget\\AiWalk2.ssa";
inline constexpr const char* AIGET_HEROINE_DOWN = "mini\\aiget\\AiDown.ssa";

} // namespace ContentNames
