/*
 * Scans the C++ sources of a tree for includes that cross the layers in the wrong direction, and
 * returns a record for each broken rule. CheckTree gathers and sorts the files, then CheckFile
 * reads the include lines of each, resolves the names to paths below the root and tests includer
 * against target. Files below game/ also get a floor number from the closest matching pattern, and
 * a target's floor must not be higher than the includer's. Paths are text relative to the root
 * with forward slashes, which the prefix and pattern tests rely on.
 */
#include "tools/layercheck/LayerCheck.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace layercheck
{

namespace fs = std::filesystem;

namespace
{

// Headers of the libraries and of the operating system that only platform/ may include, by the
// start of the name.
struct SystemHeader
{
    // Compared with the start of the include name, so "SDL" covers "SDL.h" as well as
    // "SDL2/SDL.h", and an entry ending in a slash covers a whole folder.
    const char* prefix;
    const char* what;
};

const SystemHeader SYSTEM_HEADERS[] = {
    {"SDL", "SDL"},
    {"ft2build.h", "FreeType"},
    {"freetype/", "FreeType"},
    {"FT_", "FreeType"}, // #include FT_FREETYPE_H and the other FreeType header macros
    {"fontconfig/", "fontconfig"},
    {"iconv.h", "iconv"},
    {"unistd.h", "POSIX"},
    {"sys/", "POSIX"},
    {"pthread.h", "POSIX"},
    {"dlfcn.h", "POSIX"},
    {"fcntl.h", "POSIX"},
    {"dirent.h", "POSIX"},
    {"poll.h", "POSIX"},
    {"semaphore.h", "POSIX"},
    {"sched.h", "POSIX"},
    {"termios.h", "POSIX"},
    {"pwd.h", "POSIX"},
    {"grp.h", "POSIX"},
    {"glob.h", "POSIX"},
    {"fnmatch.h", "POSIX"},
    {"spawn.h", "POSIX"},
    {"syslog.h", "POSIX"},
    {"libgen.h", "POSIX"},
    {"strings.h", "POSIX"},
    {"netdb.h", "POSIX"},
    {"netinet/", "POSIX"},
    {"arpa/", "POSIX"},
    {"net/", "POSIX"},
    {"utime.h", "POSIX"},
    {"wordexp.h", "POSIX"},
    {"langinfo.h", "POSIX"},
    {"aio.h", "POSIX"},
    {"mqueue.h", "POSIX"},
    {"regex.h", "POSIX"},
    {"ftw.h", "POSIX"},
    {"linux/", "Linux"},
    {"asm/", "Linux"},
    {"X11/", "X11"},
};

// The platform headers the game may use directly: the system time and paths, the font list and the
// text helpers. Everything else of platform/ stays behind the engine.
const char* const GAME_PLATFORM_HEADERS[] = {
    "platform/system/Clock.h",  "platform/system/Paths.h",  "platform/gdi/FontCatalog.h",
    "platform/text/ShiftJis.h", "platform/text/FileName.h",
};

// The closing slash is part of the match: without it a name such as "gamepad/x.h" would count as
// game/.
const char* const TOP_FOLDERS[] = {"vexa/", "game/", "platform/", "tools/", "tests/"};

// compare stops at the end of a shorter text, so a text shorter than the prefix is simply no
// match.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsSource(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".inl" || ext == ".cpp" || ext == ".cc";
}

bool Matches(const std::string& path, const std::string& pattern)
{
    if (pattern.size() >= 3 && pattern.compare(pattern.size() - 3, 3, "/**") == 0)
        return StartsWith(path, pattern.substr(0, pattern.size() - 2));
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, "/*") == 0)
    {
        const std::string folder = pattern.substr(0, pattern.size() - 1);
        return StartsWith(path, folder) && path.find('/', folder.size()) == std::string::npos;
    }
    return path == pattern;
}

// How closely a pattern names a path: one file closest, then the deeper folder, then the files
// directly in a folder before everything below it.
std::size_t Specificity(const std::string& pattern)
{
    if (pattern.size() >= 3 && pattern.compare(pattern.size() - 3, 3, "/**") == 0)
        return 2 * (pattern.size() - 3);
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, "/*") == 0)
        return 2 * (pattern.size() - 2) + 1;
    return SIZE_MAX;
}

struct Include
{
    int line;
    std::string name;
    bool quoted; // "x" rather than <x> or a macro
};

// The name of an "#include" line (comments already removed); false for any other line.
bool ParseInclude(const std::string& code, Include& include)
{
    // Blanks are skipped before the hash, after it and after the word, so "  #  include <x>" and
    // "#include<x>" are both read.
    std::size_t i = code.find_first_not_of(" \t");
    if (i == std::string::npos || code[i] != '#')
        return false;
    i = code.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || code.compare(i, 7, "include") != 0)
        return false;
    i = code.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos)
        return false;
    if (code[i] == '<' || code[i] == '"')
    {
        // The closing mark must be of the same kind as the opening one. Without it the line is not
        // taken as an include.
        const std::size_t end = code.find(code[i] == '<' ? '>' : '"', i + 1);
        if (end == std::string::npos)
            return false;
        include.name = code.substr(i + 1, end - i - 1);
        include.quoted = code[i] == '"';
        return true;
    }
    // A macro naming the header, as FreeType's FT_FREETYPE_H.
    const std::size_t end =
        code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_", i);
    include.name = code.substr(i, end == std::string::npos ? std::string::npos : end - i);
    include.quoted = false;
    // Empty when the text after "include" does not start with an identifier character.
    return !include.name.empty();
}

// The #include lines of a source, outside comments.
std::vector<Include> ReadIncludes(const fs::path& file)
{
    std::vector<Include> includes;
    std::ifstream in(file, std::ios::binary);
    std::string raw;
    // Lives outside the line loop, because a block comment can run over several lines.
    bool inBlock = false;
    int number = 0;
    while (std::getline(in, raw))
    {
        ++number;
        // Drop comments, keeping the code around them.
        std::string code;
        for (std::size_t i = 0; i < raw.size(); ++i)
        {
            if (inBlock)
            {
                if (raw.compare(i, 2, "*/") == 0)
                {
                    inBlock = false;
                    // Steps over the second character of the mark, as the loop itself moves by
                    // one.
                    ++i;
                }
                continue;
            }
            if (raw.compare(i, 2, "/*") == 0)
            {
                inBlock = true;
                ++i;
                // A comment counts as one space, as in the language, so the words on its two sides
                // do not join.
                code += ' ';
                continue;
            }
            if (raw.compare(i, 2, "//") == 0)
                break;
            code += raw[i];
        }
        Include include{number, "", false};
        if (ParseInclude(code, include))
            includes.push_back(include);
    }
    return includes;
}

// The included file relative to the root when it is one of the repository's own; "" otherwise.
std::string Resolve(const fs::path& root, const std::string& includer, const Include& include)
{
    // A name that starts with a top folder counts as the repository's own in quotes or brackets,
    // and whether the file exists is not tested. Normalising folds "game/adv/../story/A.h" into
    // "game/story/A.h", so a detour cannot change the floor it is matched to.
    for (const char* top : TOP_FOLDERS)
        if (StartsWith(include.name, top))
            return fs::path(include.name).lexically_normal().generic_string();
    if (!include.quoted)
        return "";
    // Other quoted names are tried beside the including file: "../map/A.h" in
    // "game/field/chara/B.cpp" becomes "game/field/map/A.h". If nothing is there, the name counts
    // as external.
    const fs::path beside = fs::path(includer).parent_path() / include.name;
    if (!fs::exists(root / beside))
        return "";
    return beside.lexically_normal().generic_string();
}

// Returns the first entry whose prefix fits, as a pointer into the static table, or null when none
// does.
const SystemHeader* FindSystemHeader(const std::string& name)
{
    for (const SystemHeader& header : SYSTEM_HEADERS)
        if (StartsWith(name, header.prefix))
            return &header;
    return nullptr;
}

std::string TopOf(const std::string& path)
{
    for (const char* top : TOP_FOLDERS)
        if (StartsWith(path, top))
            return top;
    return "";
}

void CheckFile(const fs::path& root, const std::string& file, const std::vector<Floor>& floors,
               std::vector<Violation>& out)
{
    const std::string top = TopOf(file);
    const bool isGame = top == "game/";
    // -1 stands for no floor, both for files outside game/ and for game files that no pattern
    // names.
    const int floor = isGame ? FloorOf(file, floors) : -1;
    // This concerns the file and not one of its includes, so the line is 0 and the include name
    // empty. The loop still runs, and the other rules apply to the file.
    if (isGame && floor < 0)
        out.push_back({file, 0, "", "the file is on no floor of game/: add its folder to the floor table"});

    for (const Include& include : ReadIncludes(root / file))
    {
        auto report = [&](const std::string& rule) {
            out.push_back({file, include.line, include.name, rule});
        };
        const std::string target = Resolve(root, file, include);
        // An empty target is an external header. platform/ may include any of these; elsewhere the
        // name is looked up in the table, so <sys/stat.h> in vexa/ is reported as POSIX.
        if (target.empty())
        {
            if (top == "platform/")
                continue;
            if (const SystemHeader* header = FindSystemHeader(include.name))
                report(std::string(header->what) + " headers are included only by platform/");
            continue;
        }
        const std::string targetTop = TopOf(target);
        if (targetTop == "tools/" || targetTop == "tests/")
        {
            report("the engine, the platform and the game never include " + targetTop);
            continue;
        }
        if (top == "platform/" && (targetTop == "vexa/" || targetTop == "game/"))
        {
            report("platform/ includes neither vexa/ nor game/");
            continue;
        }
        if (top == "vexa/" && targetTop == "game/")
        {
            report("vexa/ never includes game/");
            continue;
        }
        // The rules for vexa/ and platform/ end here, so vexa/ including platform/ passes.
        if (!isGame)
            continue;
        if (targetTop == "platform/")
        {
            // The whole normalised path must equal an entry; these are not prefixes.
            const bool allowed =
                std::any_of(std::begin(GAME_PLATFORM_HEADERS), std::end(GAME_PLATFORM_HEADERS),
                            [&](const char* name) { return target == name; });
            if (allowed)
                continue;
            if (StartsWith(target, "platform/d3d9/") || StartsWith(target, "platform/dsound/") ||
                StartsWith(target, "platform/window/"))
                report("game/ reaches the device, the sound and the window only through the engine");
            else
                report(
                    "game/ includes from platform/ only the system time and paths, the font list and text");
            continue;
        }
        if (targetTop == "game/" && floor >= 0)
        {
            const int targetFloor = FloorOf(target, floors);
            // An equal floor is allowed. A target on no floor gives -1, which is never higher, so
            // nothing is reported at the include.
            if (targetFloor > floor)
                report("floor \"" + floors[floor].name + "\" includes the higher floor \"" +
                       floors[targetFloor].name + "\"");
        }
    }
}

} // namespace

const std::vector<Floor>& GameFloors()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The position in the list is the floor number, so moving an entry changes what may
    // include what.
    static const std::vector<Floor> floors = {
        // The names of data files the screens and the demo data set share are data only, so every floor
        // may read them.
        {"records and interfaces",
         {"game/app/scene/**", "game/app/save/**", "game/story/records/**", "game/app/ContentNames.h"}},
        {"engines",
         {"game/adv/layer/**", "game/adv/script/**", "game/adv/ui/**", "game/adv/resource/**",
          "game/adv/engine/**", "game/field/map/**", "game/field/chara/**", "game/field/object/**",
          "game/minigame/*"}},
        {"story", {"game/story/**"}},
        {"scenes",
         {"game/system/**", "game/app/launch/**", "game/adv/*", "game/adv/command/**",
          "game/field/location/**", "game/field/*", "game/minigame/**",
          // The adventure scene.
          "game/adv/scene/**"}},
        // The field's scenes: the field select draws its thumbnail as the field map does.
        {"field scenes", {"game/field/scene/**", "game/field/select/**"}},
        {"composition root", {"game/app/scene/SceneFactory.cpp", "game/app/*"}},
    };
    return floors;
}

int FloorOf(const std::string& path, const std::vector<Floor>& floors)
{
    int found = -1;
    std::size_t best = 0;
    for (std::size_t f = 0; f < floors.size(); ++f)
        for (const std::string& pattern : floors[f].patterns)
        {
            if (!Matches(path, pattern))
                continue;
            const std::size_t specificity = Specificity(pattern);
            // The found < 0 test lets a first match with specificity 0 count. The comparison is
            // strict, so on a tie the lower floor stays.
            if (found < 0 || specificity > best)
            {
                found = static_cast<int>(f);
                best = specificity;
            }
        }
    return found;
}

std::vector<Violation> CheckTree(const fs::path& root, const std::vector<Floor>& floors)
{
    std::vector<std::string> files;
    for (const char* top : {"vexa", "game", "platform"})
    {
        // A missing folder is skipped, since iterating over it would throw.
        if (!fs::is_directory(root / top))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top))
            if (entry.is_regular_file() && IsSource(entry.path()))
                files.push_back(entry.path().lexically_relative(root).generic_string());
    }
    // The order of directory iteration is unspecified, so sorting gives the same report for the
    // same tree.
    std::sort(files.begin(), files.end());
    std::vector<Violation> violations;
    for (const std::string& file : files)
        CheckFile(root, file, floors, violations);
    return violations;
}

std::string Describe(const Violation& violation)
{
    std::string text = violation.file + ":" + std::to_string(violation.line) + ": ";
    // Left out for a violation of the file itself, giving "game/new/A.cpp:0: " followed directly
    // by the rule.
    if (!violation.include.empty())
        text += "#include " + violation.include + ": ";
    return text + violation.rule;
}

} // namespace layercheck
