#pragma once
// The whole demo data set: every file the game's screens open, written as the game's pack archives, as a
// loose tree and, for the pictures with regions, as region sheets.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace content
{

enum class Kind
{
    Picture,
    Animation,
    Wave,
    Music,
    DataFile,
    SpriteFile,
    MoviePicture,
    HitMap,
    Script,
};

const char* KindName(Kind kind);

struct ManifestEntry
{
    std::string path; // game path, '\' between folders
    Kind kind = Kind::Picture;
    int width = 0, height = 0; // pictures only
};

// A file written by one of the generator's parts, with its manifest line.
struct GeneratedFile
{
    ManifestEntry entry;
    std::string bytes;
};

// The archives the game mounts at its root at start-up, and the movie's own.
const std::vector<std::string>& ArchiveStems();
inline constexpr const char* MOVIE_ARCHIVE = "opening";

// One music track of "system\BGMDATA.txt".
struct MusicTrack
{
    int number;
    int seconds;
    int loopSeconds;
};
const std::vector<MusicTrack>& MusicTracks();

struct Options
{
    std::filesystem::path gameDir;               // the archives
    std::filesystem::path demoDir;               // loose/, sheets/ and manifest.txt
    int threads = 0;                             // 0: as many as the machine has, at most 8
    std::function<void(const std::string&)> log; // one line a finished stage, when given
};

// Writes the set; returns the manifest (also written as demoDir/manifest.txt). Throws std::runtime_error.
std::vector<ManifestEntry> Generate(const Options& options);

class MovieRenderer;
// The movie's picture n as JPEG bytes.
std::string EncodeMoviePicture(const MovieRenderer& movie, int n);
// The game path of the movie's picture n ("opening\no%07d.jpg").
std::string MoviePictureName(int n);

} // namespace content
