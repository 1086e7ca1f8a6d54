/*
 * Builds the demo data set in memory and writes it out in several forms. Generate gathers the
 * files as path, kind and bytes in one list: pictures, sounds and movie pictures are made on
 * worker threads through Parallel, into slots allotted beforehand, and the rest is added in turn.
 * The list is sorted by path, and from it come the loose tree, the manifest and one archive for
 * each first folder. Region sheets are kept apart, matched to the picture table by index. Failures
 * in the workers surface as exceptions from Generate.
 */
#include "tools/vexa-content/Content.h"

#include "game/app/ContentNames.h"
#include "tools/vexa-content/AdvEngineContent.h"
#include "tools/vexa-content/AdvSceneContent.h"
#include "tools/vexa-content/AdvScript.h"
#include "tools/vexa-content/Animations.h"
#include "tools/vexa-content/Audio.h"
#include "tools/vexa-content/BattingBomberContent.h"
#include "tools/vexa-content/ClimberContent.h"
#include "tools/vexa-content/Codec.h"
#include "tools/vexa-content/FieldContent.h"
#include "tools/vexa-content/FieldSceneContent.h"
#include "tools/vexa-content/HitMaps.h"
#include "tools/vexa-content/KawarawariContent.h"
#include "tools/vexa-content/LayerDrawContent.h"
#include "tools/vexa-content/MinigameContent.h"
#include "tools/vexa-content/Movie.h"
#include "tools/vexa-content/Pictures.h"
#include "tools/vexa-content/Regions.h"
#include "tools/vexa-content/SasakiContent.h"
#include "tools/vexa-content/ShooterAiContent.h"
#include "tools/vexa-content/StoryScriptContent.h"
#include "tools/vexa-content/ThrowSlopeContent.h"
#include "tools/vexa-pack/PackWriter.h"
#include "vexa/Auxiliary/CDataFileParser.h"
#include "vexa/Auxiliary/String.h"

#include <boost/make_shared.hpp>

#include "platform/text/ShiftJis.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace content
{
namespace
{

// Runs f(0) to f(count - 1) on the given number of threads; the first failure is rethrown.
template <typename F> void Parallel(int count, int threads, F f)
{
    // The calling thread works too, so threads - 1 are started and a thread count of 1 or less
    // runs everything here. A worker takes the next free index when it is done with its last,
    // which balances jobs of unequal length; f therefore has to touch only what belongs to its own
    // i, or lock.
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex lock;
    const auto work = [&]
    {
        for (;;)
        {
            const int i = next++;
            if (i >= count)
                return;
            try
            {
                f(i);
            }
            catch (...)
            {
                // Only the first failure is kept. Setting next to count hands out no further
                // indices, while jobs already running finish. Further down failure is read without
                // the lock, after the threads have been joined.
                std::lock_guard<std::mutex> guard(lock);
                if (!failure)
                    failure = std::current_exception();
                next = count;
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (auto& thread : pool)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

struct File
{
    ManifestEntry entry;
    std::string bytes;
};

// Leaves width and height at 0; the caller sets them afterwards where the kind has a size, as for
// the hit maps.
void Add(std::vector<File>& files, const std::string& path, Kind kind, std::string bytes)
{
    File f;
    f.entry.path = path;
    f.entry.kind = kind;
    f.bytes = std::move(bytes);
    files.push_back(std::move(f));
}

// The layer drawables' backgrounds, masks and frame animations.
void AddLayerDrawDemo(std::vector<File>& files)
{
    for (ContentFile& f : LayerDrawDemoFiles())
        Add(files, f.path, f.kind, std::move(f.bytes));
}

std::string EncodePicture(const PictureSpec& spec, const Image& image)
{
    switch (spec.format)
    {
    case Format::PngRGBA:
        return EncodePNG(image, true);
    case Format::PngRGB:
        return EncodePNG(image, false);
    case Format::Bmp24:
        return EncodeBMP(image, 24);
    case Format::Jpeg:
        return EncodeJPEG(image, 90);
    }
    throw std::runtime_error("unknown picture format");
}

// Game paths separate folders with backslashes, which are ordinary name characters outside
// Windows; without the exchange the whole path would become one file name there.
std::filesystem::path DiskPath(const std::filesystem::path& root, const std::string& gamePath)
{
    std::string path = gamePath;
    std::replace(path.begin(), path.end(), '\\', '/');
    return root / path;
}

void Write(const std::filesystem::path& path, const std::string& bytes)
{
    if (!WriteBytes(path, bytes))
        throw std::runtime_error("cannot write " + path.string());
}

// 32-bit FNV-1a hash of the archive's name, wrapping modulo 2^32. The cast keeps bytes above 127
// from being sign-extended. The hash is case-sensitive, so the stem has to be in the lower case
// Generate uses for its map keys.
std::uint32_t ArchiveKey(const std::string& stem)
{
    std::uint32_t h = 2166136261u;
    for (const char c : stem)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// Changes only A to Z, so the bytes of UTF-8 characters beyond ASCII pass through and the locale
// plays no part.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string BgmList()
{
    // One record a track: number, an unused value, the loop position in ms, the file.
    Vexa::CDataFileParser list;
    for (const MusicTrack& t : MusicTracks())
    {
        const auto tag = boost::make_shared<Vexa::CDataTag>();
        tag->SetName(Vexa::String::FromASCII("bgm"));
        tag->AddInt(t.number);
        tag->AddInt(0);
        tag->AddInt(t.loopSeconds * 1000);
        tag->AddString(Vexa::String::FromASCII(ContentNames::MusicFile(t.number).c_str()));
        list.AddTag(tag);
    }
    return Vexa::String::ToSJIS(list.MakeText());
}

} // namespace

// These words begin the manifest's lines. A Kind added without a case here would show up as "?".
const char* KindName(Kind kind)
{
    switch (kind)
    {
    case Kind::Picture:
        return "picture";
    case Kind::Animation:
        return "animation";
    case Kind::Wave:
        return "wave";
    case Kind::Music:
        return "music";
    case Kind::DataFile:
        return "datafile";
    case Kind::SpriteFile:
        return "spritefile";
    case Kind::MoviePicture:
        return "movie";
    case Kind::HitMap:
        return "hitmap";
    case Kind::Script:
        return "script";
    }
    return "?";
}

// Lower case, as Generate looks up the lowered first folder of a path among them; a folder not
// listed here, other than the movie's, stops the run.
const std::vector<std::string>& ArchiveStems()
{
    static const std::vector<std::string> stems = {"adv", "bgm", "field", "mini",   "script",
                                                   "se",  "sec", "std",   "system", "voice"};
    return stems;
}

const std::vector<MusicTrack>& MusicTracks()
{
    static const std::vector<MusicTrack> tracks = []
    {
        std::vector<MusicTrack> t;
        // Adds the tracks from..to inclusive with one length and loop point, so add(1, 22, 8, 2)
        // makes 22 tracks of 8 seconds with the loop position at second 2. The list is built once,
        // on the first call, and holds 46 tracks in rising order of number.
        const auto add = [&](int from, int to, int seconds, int loop)
        {
            for (int n = from; n <= to; ++n)
                t.push_back({n, seconds, loop});
        };
        add(1, 22, 8, 2);
        add(30, 37, 8, 2);
        add(50, 58, 8, 2);
        add(98, 98, 8, 2);
        // The movie's music plays once, as long as the movie.
        add(99, 99, 100, 0);
        for (const int jingle : {103, 104, 105, 109, 150})
            add(jingle, jingle, 4, 0);
        return t;
    }();
    return tracks;
}

// Called from several threads at once on one shared, constant renderer. The size has to agree with
// the 800 x 600 Generate puts in the manifest.
std::string EncodeMoviePicture(const MovieRenderer& movie, int n)
{
    imagewriter::JpegLayout layout;
    layout.width = 800;
    layout.height = 600;
    layout.quality = MOVIE_JPEG_QUALITY;
    // One picture buffer per thread, reused from picture to picture.
    thread_local std::vector<std::uint8_t> rgb;
    movie.Frame(n, rgb);
    return imagewriter::EncodeJPEGPixels(layout, rgb);
}

// Picture 12 is "opening\no0000012.jpg". The zero padding makes the sort by path follow the
// picture order, and the first folder is the name of the movie's archive.
std::string MoviePictureName(int n)
{
    char name[32];
    std::snprintf(name, sizeof name, "opening\\no%07d.jpg", n);
    return name;
}

std::vector<ManifestEntry> Generate(const Options& options)
{
    // hardware_concurrency may return 0 when it cannot tell, which the clamp lifts to 1; a machine
    // reporting 16 gives 8.
    const int threads = options.threads > 0
                            ? options.threads
                            : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::vector<File> files;
    auto stageStart = std::chrono::steady_clock::now();
    // Logs the time since the previous stage ended, so work between two calls counts towards the
    // later one: the animations and data files are part of "sounds".
    const auto stage = [&](const char* name)
    {
        const auto now = std::chrono::steady_clock::now();
        if (options.log)
        {
            char line[96];
            std::snprintf(line, sizeof line, "%s: %.1f s", name,
                          std::chrono::duration<double>(now - stageStart).count());
            options.log(line);
        }
        stageStart = now;
    };

    // Pictures: painted and encoded in parallel (text drawing and the event pictures take their own locks).
    const std::vector<PictureSpec> pictures = PictureTable();
    // One slot per picture, sized before the threads start, so a job writes its own without a lock
    // and the order is that of the table.
    std::vector<File> pictureFiles(pictures.size());
    std::vector<std::string> sheets(pictures.size());
    Parallel(static_cast<int>(pictures.size()), threads,
             [&](int i)
             {
                 const PictureSpec& spec = pictures[static_cast<std::size_t>(i)];
                 const Image image = Paint(spec);
                 File& f = pictureFiles[static_cast<std::size_t>(i)];
                 f.entry = {spec.path, Kind::Picture, spec.width, spec.height};
                 f.bytes = EncodePicture(spec, image);
                 // A picture without regions leaves its sheet empty, and the writing step further
                 // down skips it.
                 if (!spec.regions.empty())
                     sheets[static_cast<std::size_t>(i)] = EncodePNG(Sheet(spec, image), true);
             });
    for (auto& f : pictureFiles)
        files.push_back(std::move(f));
    stage("pictures");

    // Animations and data files.
    Add(files, "system\\tittle\\tittle_omakeoff.ssa", Kind::Animation, TitleIntroAnimation());
    Add(files, ContentNames::TITLE_CHARACTER_ANIMATION, Kind::Animation, TitleCharacterAnimation());
    Add(files, "system\\NowLoading.ssa", Kind::Animation, LoadingAnimation(0));
    Add(files, "system\\NowLoading2.ssa", Kind::Animation, LoadingAnimation(1));
    Add(files, "system\\mouse.xml", Kind::SpriteFile, CursorSpriteFile());
    Add(files, "system\\BGMDATA.txt", Kind::DataFile, BgmList());
    Add(files, "system\\cg\\thumb.txt", Kind::DataFile, GalleryList());
    for (GeneratedFile& f : FieldFiles(threads))
        files.push_back({std::move(f.entry), std::move(f.bytes)});
    for (HitMapFile& hit : HitMapFiles())
    {
        Add(files, hit.path, Kind::HitMap, std::move(hit.bytes));
        // Add left the size at 0; back() is the hit map just added, a square of cells.
        files.back().entry.width = files.back().entry.height = HIT_MAP_CELLS;
    }

    // The adventure engine's lists, its sub-task file and the command demo scripts.
    Add(files, "system\\imagelist.txt", Kind::DataFile, AdvImageList());
    Add(files, "system\\soundlist.txt", Kind::DataFile, AdvSoundList());
    Add(files, "system\\adv\\OffsetList.txt", Kind::DataFile, AdvOffsetList());
    Add(files, "adv\\subtask.txt", Kind::Script, SubTaskScript());
    for (const ScriptDemo& demo : ScriptDemos())
        Add(files, ScriptPath(demo.number), Kind::Script, ScriptBytes(demo));
    for (GeneratedFile& f : BattingBomberFiles())
        files.push_back({f.entry, std::move(f.bytes)});
    for (ContentFile& f : EngineDemoFiles())
        Add(files, f.path, f.kind, std::move(f.bytes));
    for (ContentFile& f : ThrowSlopeFiles())
        Add(files, f.path, f.kind, std::move(f.bytes));
    AddLayerDrawDemo(files);
    for (ContentFile& f : KawarawariFiles())
        Add(files, f.path, f.kind, std::move(f.bytes));
    for (ContentFile& f : FieldSceneFiles())
        Add(files, f.path, f.kind, std::move(f.bytes));
    for (ContentFile& f : SasakiFiles())
        Add(files, f.path, f.kind, std::move(f.bytes));
    for (ContentFile& f : AdvSceneDemoFiles())
        Add(files, f.path, f.kind, std::move(f.bytes));
    for (ContentFile& f : StoryScriptFiles())
        Add(files, f.path, f.kind, std::move(f.bytes));

    // Sounds: effects, voices and music.
    struct SoundJob
    {
        std::string path;
        Kind kind;
        // Makes the bytes only when called, so the synthesis and encoding run on the workers and
        // not while the list is being built.
        std::function<std::string()> make;
    };
    // The jobs run after the loops below have ended, so their lambdas hold copies: stem is a
    // pointer to a string literal, which outlives the loop, and a jingle's sound is copied whole.
    std::vector<SoundJob> sounds;
    for (const char* stem : {"se0102000", "se0100300", "se0100400", "sys02", "se0146600", "se0717200",
                             "se0709200", "se1504800", "se0716850", "se1121300"})
        sounds.push_back({std::string("se\\system\\") + stem + ".wav", Kind::Wave,
                          [stem] { return EncodeWAVE(Effect(stem)); }});
    sounds.push_back(
        {"se\\mini\\minigame\\se0120700.wav", Kind::Wave, [] { return EncodeWAVE(Effect("se0120700")); }});
    for (const MinigameSound& jingle : MinigameJingles())
        sounds.push_back({jingle.path, Kind::Wave, [sound = jingle.sound] { return EncodeWAVE(sound); }});
    sounds.push_back({"se\\system\\v001010180.wav", Kind::Wave, [] { return EncodeWAVE(Voice(0, 4, 101)); }});
    for (int c = 0; c < 6; ++c)
    {
        sounds.push_back(
            {ContentNames::TitleCall(c), Kind::Wave, [c] { return EncodeWAVE(Voice(c, 6, 11)); }});
        sounds.push_back(
            {ContentNames::StartCall(c), Kind::Wave, [c] { return EncodeWAVE(Voice(c, 4, 23)); }});
    }
    sounds.push_back({ContentNames::TITLE_CALL_ALL, Kind::Wave, [] { return EncodeWAVE(Chorus(6, 11)); }});
    for (const MusicTrack& t : MusicTracks())
        sounds.push_back({ContentNames::MusicFile(t.number), Kind::Music,
                          [t]
                          {
                              OggOptions ogg;
                              // Each track gets its own stream number, 1099 for track 99, which
                              // stays the same from run to run.
                              ogg.serial = 1000 + t.number;
                              return EncodeOgg(Music(t.number, t.seconds, t.loopSeconds), ogg);
                          }});
    // The long track first, so it does not finish last on its own.
    std::stable_sort(sounds.begin(), sounds.end(),
                     [](const SoundJob& a, const SoundJob& b) {
                         // Track 99 goes before the other jobs and, the sort being stable, the
                         // rest keep their order. This affects only when a job starts, since the
                         // files are sorted by path later.
                         return a.path == ContentNames::MusicFile(99) &&
                                b.path != ContentNames::MusicFile(99);
                     });
    std::vector<File> soundFiles(sounds.size());
    Parallel(static_cast<int>(sounds.size()), threads,
             [&](int i)
             {
                 const SoundJob& job = sounds[static_cast<std::size_t>(i)];
                 File& f = soundFiles[static_cast<std::size_t>(i)];
                 f.entry.path = job.path;
                 f.entry.kind = job.kind;
                 f.bytes = job.make();
             });
    for (auto& f : soundFiles)
        files.push_back(std::move(f));
    stage("sounds");
    for (ClimberFile& f : ClimberFiles())
        files.push_back({f.entry, std::move(f.bytes)});
    for (GeneratedFile& f : ShooterAndAiFiles())
        files.push_back({f.entry, std::move(f.bytes)});

    // The movie.
    const MovieRenderer movie;
    std::vector<File> movieFiles(MOVIE_PICTURES);
    Parallel(MOVIE_PICTURES, threads,
             [&](int n)
             {
                 File& f = movieFiles[static_cast<std::size_t>(n)];
                 f.entry = {MoviePictureName(n), Kind::MoviePicture, 800, 600};
                 f.bytes = EncodeMoviePicture(movie, n);
             });
    for (auto& f : movieFiles)
        files.push_back(std::move(f));
    stage("movie");

    std::sort(files.begin(), files.end(),
              [](const File& a, const File& b) { return a.entry.path < b.entry.path; });
    for (std::size_t i = 1; i < files.size(); ++i)
        if (Lower(files[i].entry.path) == Lower(files[i - 1].entry.path))
            throw std::runtime_error("two files named " + files[i].entry.path);

    // The loose tree, the sheets and the manifest.
    const std::filesystem::path loose = options.demoDir / "loose";
    // Cleared first, so that files an earlier run wrote and this one does not make are gone; a
    // folder that does not exist is no error.
    std::filesystem::remove_all(loose);
    std::filesystem::remove_all(options.demoDir / "sheets");
    Parallel(static_cast<int>(files.size()), threads,
             [&](int i)
             {
                 const File& f = files[static_cast<std::size_t>(i)];
                 Write(DiskPath(loose, f.entry.path), f.bytes);
             });
    for (std::size_t i = 0; i < pictures.size(); ++i)
        if (!sheets[i].empty())
        {
            // The folders are folded into the name and the extension replaced, as a sheet is a PNG
            // whatever its picture is: "field\a\m00.bmp" would become "field_a_m00.png".
            std::string name = pictures[i].path;
            std::replace(name.begin(), name.end(), '\\', '_');
            Write(options.demoDir / "sheets" / (name.substr(0, name.rfind('.')) + ".png"), sheets[i]);
        }
    std::string manifest;
    std::vector<ManifestEntry> entries;
    for (const File& f : files)
    {
        entries.push_back(f.entry);
        // One line a file, such as "movie opening\no0000012.jpg 800 600"; files without a size end
        // in "0 0".
        manifest += std::string(KindName(f.entry.kind)) + " " + f.entry.path + " " +
                    std::to_string(f.entry.width) + " " + std::to_string(f.entry.height) + "\n";
    }
    Write(options.demoDir / "manifest.txt", manifest);
    stage("loose tree and sheets");

    // The archives: each file in the archive of its first folder, keyed by the rest of its path.
    std::map<std::string, std::vector<VexaPack::Entry>> archives;
    // Merely naming the key creates an empty list, so that a stem gets its archive even when no
    // file falls into it.
    for (const std::string& stem : ArchiveStems())
        archives[stem];
    archives[MOVIE_ARCHIVE];
    for (const File& f : files)
    {
        // Splits at the first backslash: "se\system\sys02.wav" goes to the archive "se" under
        // "system\sys02.wav".
        const std::size_t slash = f.entry.path.find('\\');
        const std::string stem = Lower(f.entry.path.substr(0, slash));
        if (archives.find(stem) == archives.end())
            throw std::runtime_error("no archive holds " + f.entry.path);
        VexaPack::Entry e;
        // Game paths are UTF-8 here (the loose tree's names); the archive keys them in Shift-JIS.
        e.name = VexaPack::ArchiveName(platform::text::Utf8ToSjis(f.entry.path.substr(slash + 1)));
        e.data = f.bytes;
        const std::string ext = Lower(f.entry.path.substr(f.entry.path.rfind('.') + 1));
        // Compressed formats are stored as they are.
        if (ext == "png" || ext == "jpg" || ext == "ogg")
            e.storage = VexaPack::Storage::Stored;
        archives[stem].push_back(std::move(e));
    }
    // Unlike the loose tree and the sheets, this folder is not emptied first.
    std::filesystem::create_directories(options.gameDir);
    std::vector<std::pair<std::string, std::vector<VexaPack::Entry>*>> jobs;
    for (auto& [stem, list] : archives)
    {
        std::sort(list.begin(), list.end(),
                  [](const VexaPack::Entry& a, const VexaPack::Entry& b) { return a.name < b.name; });
        // The pointer stays good because std::map does not move its elements and nothing is added
        // to the map after this.
        jobs.push_back({stem, &list});
    }
    Parallel(static_cast<int>(jobs.size()), threads,
             [&](int i)
             {
                 const auto& [stem, list] = jobs[static_cast<std::size_t>(i)];
                 VexaPack::Options pack;
                 pack.key = ArchiveKey(stem);
                 std::string error;
                 // WriteArchive reports failure through its result and error; the throw lets
                 // Parallel stop handing out jobs and pass the message on.
                 if (!VexaPack::WriteArchive(options.gameDir / (stem + ".dat"), *list, pack, error))
                     throw std::runtime_error(error);
             });
    stage("archives");
    return entries;
}

} // namespace content
