#pragma once
// Checks that includes point down the layers: game -> vexa -> platform. The engine and the game reach
// the operating system and the libraries (SDL, FreeType, fontconfig, iconv, POSIX) only through
// platform/; the game uses only a few platform helpers directly; and inside game/ each floor includes
// only its own floor and the floors below it.

#include <filesystem>
#include <string>
#include <vector>

namespace layercheck
{

// One include that breaks a rule.
struct Violation
{
    std::string file;    // the including file, relative to the root, "/"-separated
    int line = 0;        // 1-based
    std::string include; // the name as written between the quotes or brackets
    std::string rule;    // what it breaks, in words
};

// The floors of game/, bottom up. A pattern names paths relative to the root: "dir/**" everything
// below dir, "dir/*" the files directly in dir, anything else one file. A file belongs to the floor of
// the closest pattern that matches it (one file before a folder, a deeper folder before its parent),
// so a file or a subfolder can sit on another floor than its folder. A file of game/ that no pattern
// names is itself a violation, so a new folder is placed on a floor when it is made.
struct Floor
{
    std::string name;
    std::vector<std::string> patterns;
};

// The floor table of this game, bottom up.
const std::vector<Floor>& GameFloors();

// Which floor (index into floors) a path belongs to; -1 when none.
int FloorOf(const std::string& path, const std::vector<Floor>& floors);

// Checks the C++ sources (.h .hpp .inl .cpp .cc) below root/vexa, root/game and root/platform.
std::vector<Violation> CheckTree(const std::filesystem::path& root, const std::vector<Floor>& floors);

// "file:line: #include <x>: rule"
std::string Describe(const Violation& violation);

} // namespace layercheck
