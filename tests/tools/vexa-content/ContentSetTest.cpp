// The generated data set as the game opens it: generated twice (byte for byte the same), mounted at the
// root as the game mounts its archives, and every file read by the engine's own readers.

#include "fixtures/TestSupport.h"
#include "game/adv/resource/ResourceLists.h"
#include "game/app/ContentNames.h"
#include "game/field/object/CharaObject.h"
#include "tools/vexa-content/AdvEngineContent.h"
#include "tools/vexa-content/AdvScript.h"
#include "tools/vexa-content/Animations.h"
#include "tools/vexa-content/Content.h"
#include "tools/vexa-content/FieldContent.h"
#include "tools/vexa-content/FieldSceneContent.h"
#include "tools/vexa-content/LayerCommandContent.h"
#include "tools/vexa-content/LayerDrawContent.h"
#include "tools/vexa-content/Movie.h"
#include "tools/vexa-content/ShooterAiContent.h"
#include "tools/vexa-content/StoryScriptContent.h"
#include "tools/vexa-pack/PackCommand.h"
#include "vexa/Auxiliary/CDataFileParser.h"
#include "vexa/Auxiliary/FileIO/CPackFileManager.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/WarningLog.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Graphic/CSSAFile.h"
#include "vexa/Graphic/LoadLWO.h"
#include "vexa/Graphic/SSAEvaluation.h"
#include "vexa/Sound/CBGMPlayer.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CJPEGLoader.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/CSoundDecoderOggVorbis.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/CSoundDecoderWave.h"

#include <gtest/gtest.h>

#include "platform/text/ShiftJis.h"

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace
{

// An engine string of a game path as the manifest lists it (UTF-8).
Vexa::mstring A(const std::string& text)
{
    return Vexa::String::FromSJIS(platform::text::Utf8ToSjis(text));
}
namespace fs = std::filesystem;

std::uint64_t Hash(const std::string& bytes)
{
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : bytes)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

// Every file below root, by its path relative to root, with the hash of its bytes.
std::map<std::string, std::uint64_t> Hashes(const fs::path& root)
{
    std::map<std::string, std::uint64_t> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            out[fs::relative(e.path(), root).generic_string()] = Hash(vexatest::ReadFile(e.path()));
    return out;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The set the build wrote: the archives beside the game program, the loose tree and the manifest.
const fs::path GAME_DIR = VEXA_CONTENT_GAME_DIR;
const fs::path DEMO_DIR = VEXA_CONTENT_DEMO_DIR;

std::vector<content::ManifestEntry> ReadManifest()
{
    const std::map<std::string, content::Kind> kinds = {
        {"picture", content::Kind::Picture},    {"animation", content::Kind::Animation},
        {"wave", content::Kind::Wave},          {"music", content::Kind::Music},
        {"datafile", content::Kind::DataFile},  {"spritefile", content::Kind::SpriteFile},
        {"movie", content::Kind::MoviePicture}, {"hitmap", content::Kind::HitMap},
        {"script", content::Kind::Script}};
    std::vector<content::ManifestEntry> out;
    std::istringstream lines(vexatest::ReadFile(DEMO_DIR / "manifest.txt"));
    for (std::string kind, path; lines >> kind >> path;)
    {
        content::ManifestEntry e;
        e.path = path;
        e.kind = kinds.at(kind);
        lines >> e.width >> e.height;
        out.push_back(e);
    }
    return out;
}

class ContentSet : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_Manifest = ReadManifest(); }
    static std::vector<content::ManifestEntry> s_Manifest;
};

std::vector<content::ManifestEntry> ContentSet::s_Manifest;

TEST_F(ContentSet, TheManifestNamesEveryKindOfFile)
{
    std::map<content::Kind, int> count, games;
    for (const auto& e : s_Manifest)
        ++count[e.kind];
    // The shooting gallery's and the road game's animations and sounds.
    for (const auto& f : content::ShooterAndAiFiles())
        ++games[f.entry.kind];
    // The field scenes' clouds and the field map's footstep, hover and talk sounds.
    std::map<content::Kind, int> fieldScenes;
    for (const auto& f : content::FieldSceneFiles())
        ++fieldScenes[f.kind];
    EXPECT_EQ(fieldScenes[content::Kind::Animation], 1);
    EXPECT_EQ(fieldScenes[content::Kind::Wave], 3);
    EXPECT_EQ(count[content::Kind::MoviePicture], content::MOVIE_PICTURES);
    // The tracks and the adventure demos' voices.
    EXPECT_EQ(count[content::Kind::Music], 46 + static_cast<int>(content::EngineDemoVoices().size()));
    // The field's: two balloons and every character's pattern files; the climbing game's four.
    std::set<std::string> patterns;
    for (int id = 0; id <= content::FIELD_LAST_CHARACTER_ID; ++id)
        for (int sprite = 0; sprite < CharaObject::GetSpriteCount(id); ++sprite)
            patterns.insert(Vexa::String::ToSJIS(CharaObject::GetPatternName(id, sprite)));
    // Then Batting's two animations and Bomber's six, the hammer thrower's spin and release, the tile
    // game's jump and the adventure layers' sprite.
    EXPECT_EQ(count[content::Kind::Animation], 4 + 2 + static_cast<int>(patterns.size()) + 2 + 6 + 4 + 2 + 1 +
                                                   games[content::Kind::Animation] +
                                                   fieldScenes[content::Kind::Animation] + 1);
    // The track list, the gallery list, the adventure's picture, sound and offset lists and the field's
    // object files, the slope game's boulder model, the tile game's nine models, the adventure layers'
    // model and the travelling effect's model.
    EXPECT_EQ(count[content::Kind::DataFile],
              5 + static_cast<int>(content::FieldObjectFilePlaces().size()) + 1 + 9 + 1 + 1);
    // The command demos, the engine's demos, the sub-task file, the adventure scene's demo and the story's
    // scenario scripts, and the layer command demos.
    EXPECT_EQ(count[content::Kind::Script],
              static_cast<int>(content::ScriptDemos().size() + content::EngineScriptDemos().size()) + 1 + 1 +
                  static_cast<int>(content::StoryScriptFiles().size()) +
                  static_cast<int>(content::LayerCommandScriptDemos().size()));
    EXPECT_EQ(count[content::Kind::SpriteFile], 1);
    // Ten system effects, the mini-game frame's four jingles, the voice sample, six title and six start
    // calls, the chorus and the front yard's ambience; Batting's five effects and Bomber's three; the
    // climbing game's five fall sounds and thunder; the hammer throw's five, the slope game's three and the
    // tile game's five effects; the crowd search's two.
    EXPECT_EQ(count[content::Kind::Wave], 10 + 4 + 1 + 6 + 6 + 1 + 1 + 5 + 3 + 6 + 5 + 3 + 5 + 2 +
                                              games[content::Kind::Wave] + fieldScenes[content::Kind::Wave]);
    EXPECT_EQ(games[content::Kind::Animation], 8);
    EXPECT_EQ(games[content::Kind::Wave], 9);
    EXPECT_GT(count[content::Kind::Picture], 140 + 13 + 6);
}

TEST_F(ContentSet, EveryPictureTheLayerDemosNameIsInTheSet)
{
    std::set<std::string> paths;
    for (const auto& e : s_Manifest)
        paths.insert(e.path);
    // The rows of the layer command demos and of the layer drawables' pictures they also show.
    std::map<int, std::string> rows;
    for (const content::ImageRow& row : content::LayerCommandImageRows())
        rows[row.number] = row.file;
    for (const content::LayerDemoRow& row : content::LayerDrawImageRows())
        rows[row.number] = row.text;
    for (const auto& [number, file] : rows)
        EXPECT_EQ(paths.count(file), 1u) << number << " " << file;
    // The picture numbers of the picture, mask, sprite and model commands (a mask of -1 releases it).
    const std::map<std::string, std::vector<int>> pictureArguments = {
        {"LoadBG", {1}},    {"LoadBG2", {1}},   {"SetBGMask", {1}},
        {"EraseMask", {1}}, {"Sprite", {1, 2}}, {"LoadModel", {1, 2}}};
    int named = 0;
    for (const content::ScriptDemo& demo : content::LayerCommandScriptDemos())
    {
        std::istringstream text(demo.text);
        for (std::string line; std::getline(text, line);)
        {
            if (line.empty() || line[0] != '<')
                continue;
            const std::size_t blank = line.find(' '), end = line.find('>');
            const auto it = pictureArguments.find(line.substr(1, blank - 1));
            if (it == pictureArguments.end() || blank == std::string::npos)
                continue;
            std::vector<std::string> args;
            std::istringstream list(line.substr(blank + 1, end - blank - 1));
            for (std::string arg; std::getline(list, arg, ',');)
                args.push_back(arg);
            for (const int at : it->second)
            {
                ASSERT_LT(static_cast<std::size_t>(at), args.size()) << line;
                const int number = std::stoi(args[static_cast<std::size_t>(at)]);
                if (number == -1 && it->first == "SetBGMask")
                    continue;
                EXPECT_EQ(rows.count(number), 1u) << demo.number << ": " << line;
                ++named;
            }
        }
    }
    EXPECT_GT(named, 20);
}

TEST_F(ContentSet, ASecondGenerationGivesTheSameBytes)
{
    // The build made the first; this one splits the work differently.
    vexatest::TempDir other;
    content::Options options;
    options.gameDir = other / "game";
    options.demoDir = other / "demo";
    options.threads = 3;
    const auto manifest = content::Generate(options);
    EXPECT_EQ(manifest.size(), s_Manifest.size());
    std::map<std::string, std::uint64_t> first;
    for (const std::string& stem : content::ArchiveStems())
        first[stem + ".dat"] = Hash(vexatest::ReadFile(GAME_DIR / (stem + ".dat")));
    first["opening.dat"] = Hash(vexatest::ReadFile(GAME_DIR / "opening.dat"));
    std::map<std::string, std::uint64_t> second;
    for (const auto& [name, hash] : first)
        second[name] = Hash(vexatest::ReadFile(other / "game" / name));
    EXPECT_EQ(first, second);
    const auto a = Hashes(DEMO_DIR);
    const auto b = Hashes(other / "demo");
    EXPECT_EQ(a.size(), b.size());
    std::size_t different = 0;
    for (const auto& [path, hash] : a)
    {
        const auto it = b.find(path);
        if (it == b.end() || it->second != hash)
        {
            ADD_FAILURE() << "differs: " << path;
            if (++different > 10)
                break;
        }
    }
}

TEST_F(ContentSet, EveryArchiveIsWrittenAndHoldsTheLooseTree)
{
    // The loose tree, by archive: the first folder names the archive, the rest (lower case) is the entry.
    std::map<std::string, std::set<std::string>> loose;
    const fs::path tree = DEMO_DIR / "loose";
    for (const auto& e : fs::recursive_directory_iterator(tree))
        if (e.is_regular_file())
        {
            const std::string rel = fs::relative(e.path(), tree).generic_string();
            std::string rest = Lower(rel.substr(rel.find('/') + 1));
            std::replace(rest.begin(), rest.end(), '/', '\\');
            loose[Lower(rel.substr(0, rel.find('/')))].insert(rest);
        }
    std::vector<std::string> stems = content::ArchiveStems();
    stems.push_back(content::MOVIE_ARCHIVE);
    for (const std::string& stem : stems)
    {
        std::ostringstream out, err;
        ASSERT_EQ(VexaPack::RunCommand({"list", (GAME_DIR / (stem + ".dat")).string()}, out, err), 0)
            << stem << ": " << err.str();
        std::set<std::string> listed;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                listed.insert(line.substr(line.find_last_of("\t ") + 1));
        EXPECT_EQ(listed, loose[stem]) << stem;
    }
    EXPECT_EQ(loose["opening"].size(), static_cast<std::size_t>(content::MOVIE_PICTURES));
}

// A skipped or late picture shows: no two pictures of the movie are the same.
TEST_F(ContentSet, EveryMoviePictureDiffersFromEveryOther)
{
    std::set<std::uint64_t> hashes;
    for (int n = 0; n < content::MOVIE_PICTURES; ++n)
    {
        std::string path = content::MoviePictureName(n);
        std::replace(path.begin(), path.end(), '\\', '/');
        hashes.insert(Hash(vexatest::ReadFile(DEMO_DIR / "loose" / path)));
    }
    EXPECT_EQ(hashes.size(), static_cast<std::size_t>(content::MOVIE_PICTURES));
}

// The engine side of the walk: archives mounted at the root as the game mounts them, the storage thread
// with its texture and SSA functions, a graphics front end for the cursor's picture.
class GameReads : public ContentSet
{
protected:
    void SetUp() override
    {
        // The game works in its own folder: the archives are mounted by their names there.
        m_OldDir = fs::current_path();
        fs::current_path(GAME_DIR);
        m_OldWarnings = Vexa::WarningLog::GetPath();
        Vexa::WarningLog::SetPath((m_Warnings / "warning.txt").string());
        for (const std::string& stem : content::ArchiveStems())
            Vexa::CPackFileManager::GetInstance().Mount(A(stem + ".dat"), A(""));
        storage.RegisterFunction(Vexa::STORAGEFUNCTION_LOADTEXTURE, &Vexa::LoadTexture);
        storage.Initialize();
        graphic.Initialize(Vexa::SCREENMODE{2, 800, 600, 60, false, true, true}, &frame, {});
    }
    void TearDown() override
    {
        for (const std::string& stem : content::ArchiveStems())
            Vexa::CPackFileManager::GetInstance().Unmount(A(stem + ".dat"));
        Vexa::CPackFileManager::GetInstance().Unmount(A("opening.dat"));
        // Nothing the game read from the set left a warning line.
        const fs::path warnings = m_Warnings / "warning.txt";
        EXPECT_TRUE(!fs::exists(warnings) || fs::file_size(warnings) == 0) << vexatest::ReadFile(warnings);
        Vexa::WarningLog::SetPath(m_OldWarnings);
        fs::current_path(m_OldDir);
    }

    // Files are read from the archives only: no folder of the set lies loose beside the game.
    // No loose copy of a generated file beside the game program (its folder is also the build folder
    // of the game's libraries, so folders such as "adv" may exist there).
    static bool OnlyArchivesBesideTheGame()
    {
        for (const auto& e : s_Manifest)
        {
            std::string path = e.path;
            std::replace(path.begin(), path.end(), '\\', '/');
            if (fs::exists(GAME_DIR / path))
                return false;
        }
        return true;
    }

    vexatest::TempDir m_Warnings;
    fs::path m_OldDir;
    std::string m_OldWarnings;

    Vexa::CStorageCore storage;
    Vexa::RENDERFRAME frame;
    Vexa::CGraphic graphic;
};

TEST_F(GameReads, EveryPictureOpensThroughTheTextureLoaderAtItsSize)
{
    ASSERT_TRUE(OnlyArchivesBesideTheGame());
    int pictures = 0;
    for (const auto& e : s_Manifest)
    {
        if (e.kind != content::Kind::Picture)
            continue;
        ++pictures;
        const auto result = Vexa::LoadTexture(A(e.path), nullptr);
        const auto* loaded = dynamic_cast<const Vexa::LoadTextureReturn*>(result.get());
        ASSERT_TRUE(loaded && loaded->m_Texture) << e.path;
        const Vexa::SIZE2DI size = loaded->m_Texture->GetSize();
        EXPECT_GE(size.w, e.width) << e.path;
        EXPECT_GE(size.h, e.height) << e.path;
    }
    // The cards, the gaiji, the CG pictures and the screens' parts are all among them.
    EXPECT_GT(pictures, 140 + 13 + 6);
}

TEST_F(GameReads, AnimationsLoadWithTheirLengthsAndRestWhereTheScreensShowThem)
{
    for (const auto& e : s_Manifest)
        if (e.kind == content::Kind::Animation)
        {
            Vexa::CSSAFile file;
            file.Load(A(e.path));
            EXPECT_GT(file.m_FrameRate, 0) << e.path;
            EXPECT_FALSE(file.m_Parts.empty()) << e.path;
        }
    Vexa::CSSAFile intro;
    intro.Load(A("system\\tittle\\tittle_omakeoff.ssa"));
    EXPECT_EQ(Vexa::GetSSALength(intro), 1020);

    // Each animation's parts at rest (the title holds its last keys from the menu on, frame 4000), drawn at
    // the screen's position: their centres, and whether any part shows.
    struct Case
    {
        const char* path;
        int ticks;
        float drawX, drawY;
        content::Rect screenArea; // where every shown part's centre lies
    };
    const Case cases[] = {
        {"system\\tittle\\tittle_omakeoff.ssa", 4000, 0, 0, {0, 0, 800, 330}},
        {ContentNames::TITLE_CHARACTER_ANIMATION, 4000, 0, 0, {400, 0, 400, 600}},
        // The loading mark, drawn at (-20, offset - 20) with the offset at rest (0): the bottom-right corner.
        {"system\\NowLoading.ssa", 300, -20, -20, {480, 500, 320, 100}},
        {"system\\NowLoading2.ssa", 300, -20, -20, {480, 500, 320, 100}},
    };
    for (const Case& c : cases)
    {
        Vexa::CSSAFile file;
        file.Load(A(c.path));
        Vexa::SSAPARTSTATELIST parts;
        Vexa::EvaluateSSAFrame(file, Vexa::GetSSAFrameAtTime(file, c.ticks), parts, false);
        int shown = 0;
        for (const auto& p : parts)
        {
            if (p.hidden || p.alpha <= 0)
                continue;
            ++shown;
            const float x = p.matrix.m[3][0] + c.drawX, y = p.matrix.m[3][1] + c.drawY;
            EXPECT_TRUE(x >= c.screenArea.x && x < c.screenArea.Right() && y >= c.screenArea.y &&
                        y < c.screenArea.Bottom())
                << c.path << " part at " << x << "," << y;
        }
        EXPECT_GT(shown, 0) << c.path;
    }
    // Before the menu the intro shows nothing at its first frame (the screen is dark, the logo not yet in).
    Vexa::SSAPARTSTATELIST first;
    Vexa::EvaluateSSAFrame(intro, 0, first, false);
    for (const auto& p : first)
        EXPECT_EQ(p.alpha, 0.0f);
}

TEST_F(GameReads, EverySoundDecodes)
{
    for (const auto& e : s_Manifest)
    {
        if (e.kind != content::Kind::Wave && e.kind != content::Kind::Music)
            continue;
        std::unique_ptr<Vexa::ISoundDecoder> decoder;
        if (e.kind == content::Kind::Wave)
            decoder = std::make_unique<Vexa::CSoundDecoderWave>();
        else
            decoder = std::make_unique<Vexa::CSoundDecoderOggVorbis>();
        // Manifest paths are UTF-8: the voices' folders have Japanese names.
        decoder->Open(Vexa::Mstr(e.path));
        EXPECT_EQ(decoder->GetBitsPerSample(), 16) << e.path;
        EXPECT_GT(decoder->GetLength(), 0) << e.path;
        EXPECT_EQ(decoder->GetSamplesPerSecond(), 44100) << e.path;
        decoder->Close();
    }
}

TEST_F(GameReads, TheTrackListNamesEveryTrackOfTheMusicRoomWithItsLoopInside)
{
    Vexa::CBGMPlayer player;
    player.Initialize(A("system\\BGMDATA.txt"));
    const auto& list = player.GetTrackList();
    std::vector<int> tracks;
    for (int n = 1; n <= 22; ++n)
        tracks.push_back(n);
    for (int n = 30; n <= 37; ++n)
        tracks.push_back(n);
    for (int n = 50; n <= 58; ++n)
        tracks.push_back(n);
    for (const int n : {98, 99, 103, 104, 105, 109, 150})
        tracks.push_back(n);
    ASSERT_EQ(tracks.size(), 46u);
    for (const int n : tracks)
    {
        ASSERT_LT(static_cast<std::size_t>(n), list.size()) << n;
        const auto& info = list[static_cast<std::size_t>(n)];
        ASSERT_FALSE(info.fileName.empty()) << "track " << n;
        EXPECT_EQ(Vexa::String::ToSJIS(info.fileName), ContentNames::MusicFile(n));
        Vexa::CSoundDecoderOggVorbis decoder;
        decoder.Open(info.fileName);
        const long long bytesPerSecond = static_cast<long long>(decoder.GetSamplesPerSecond()) *
                                         decoder.GetChannels() * decoder.GetBitsPerSample() / 8;
        const long long lengthMs = decoder.GetLength() * 1000LL / bytesPerSecond;
        // Loop points fall on whole seconds, strictly inside the music.
        EXPECT_EQ(info.loopPosition % 1000, 0) << "track " << n;
        EXPECT_LT(info.loopPosition, lengthMs) << "track " << n;
        if (n == 99)
        {
            EXPECT_GE(lengthMs, 99300) << "the movie's music lasts as long as its 2,385 pictures";
        }
    }
}

TEST_F(GameReads, TheCursorLoadsWithItsPicture)
{
    Vexa::CMouseCursor cursor;
    cursor.LoadFile(A("system\\mouse.xml"));
    const auto& file = cursor.m_File.GetFile();
    ASSERT_TRUE(file);
    for (int i = 0; i < 10000 && file->texture.IsLoading(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(file->texture.IsLoading());
    EXPECT_EQ(Vexa::String::ToSJIS(file->texture.GetFileName()), ContentNames::CURSOR_PICTURE);
    // Animation 0 on the ground, 1 over a wall or an exit not to be used, 2 over a usable exit: each
    // draws cells of its own, inside the picture.
    ASSERT_GE(file->animations.size(), 3u);
    const auto size = file->texture.GetSize();
    std::set<int> seen;
    for (int animation = 0; animation < 3; ++animation)
    {
        SCOPED_TRACE(animation);
        cursor.SetAnimation(animation);
        std::set<int> cells;
        for (int frame = 0; frame < 400; ++frame, cursor.UpdateFrame())
        {
            const auto* parts = cursor.GetCurrentParts();
            ASSERT_NE(parts, nullptr);
            ASSERT_FALSE(parts->empty());
            for (const Vexa::SPRITEPART& part : *parts)
            {
                const Vexa::RECT2DI cell = file->cells.at(static_cast<std::size_t>(part.cellno));
                EXPECT_GT(cell.w, 0);
                EXPECT_GT(cell.h, 0);
                EXPECT_TRUE(cell.x >= 0 && cell.y >= 0 && cell.x + cell.w <= size.w &&
                            cell.y + cell.h <= size.h);
                cells.insert(part.cellno);
            }
        }
        for (const int cell : cells)
            EXPECT_TRUE(seen.insert(cell).second) << "cell " << cell << " is shown by another animation too";
    }
    cursor.m_File.Release();
}

TEST_F(GameReads, TheGalleryListNamesPicturesThatExist)
{
    Vexa::CDataFileParser parser;
    parser.Load(A("system\\cg\\thumb.txt"));
    std::map<int, std::set<int>> variants;
    int cg = -1, variant = -1, images = 0;
    while (const auto tag = parser.GetNextTag())
    {
        const std::string name = Vexa::String::ToSJIS(tag->GetName());
        if (name == "thumb")
        {
            cg = tag->GetInt(0);
            variant = tag->GetInt(1);
            variants[cg].insert(variant);
        }
        else if (name == "image")
        {
            ASSERT_GE(variant, 0);
            ++images;
            const Vexa::mstring file = tag->GetString(4, A(""));
            EXPECT_TRUE(Vexa::CPackFileManager::GetInstance().IsExist(file)) << Vexa::String::ToSJIS(file);
        }
    }
    // The cells the gallery shows (CGs 0, 1 and 2 on page 0, 24 on page 1); CG 0 has three variants.
    EXPECT_EQ(variants, (std::map<int, std::set<int>>{{0, {0, 1, 2}}, {1, {0}}, {2, {0}}, {24, {0}}}));
    EXPECT_GE(images, 7);
    // The full view's picture is twice the screen's width.
    const auto wide = Vexa::LoadTexture(A(ContentNames::CG_WIDE_2), nullptr);
    const auto size = dynamic_cast<const Vexa::LoadTextureReturn&>(*wide).m_Texture->GetSize();
    EXPECT_EQ(size.w, 1600);
    EXPECT_EQ(size.h, 600);
}

TEST_F(GameReads, TheLayerPicturesAreFoundByTheirNumbers)
{
    AdvImageList images;
    AdvOffsetList offsets;
    LoadImageList(A("system\\imagelist.txt"), images);
    LoadOffsetList(A("system\\adv\\OffsetList.txt"), offsets);
    CFileExistCache files;
    struct CASE
    {
        int number;
        int w, h; // the picture's size
        int x, y; // its offset
    };
    const CASE cases[] = {
        {content::LAYERDEMO_BG_WIDE, 900, 700, 450, 350},
        {content::LAYERDEMO_BG_BMP, 800, 600, 400, 300},
        {content::LAYERDEMO_BG_JPG, 800, 600, 400, 300},
        {content::LAYERDEMO_EVENT, 800, 600, 400, 300},
        {content::LAYERDEMO_EVENT_JPG, 800, 600, 400, 300},
        {content::LAYERDEMO_STAND_FIRST, 320, 560, 160, 560},
        {content::LAYERDEMO_STAND_FIRST + 2, 320, 560, 120, 560},
        {content::LAYERDEMO_MASK_RADIAL, 256, 256, 128, 128},
        {content::LAYERDEMO_MASK_LINEAR, 1024, 1024, 512, 512},
        {content::LAYERDEMO_SPRITE_PICTURE, 64, 64, 32, 32},
        {content::LAYERDEMO_MODEL_TONE, 256, 16, 0, 0},
    };
    for (const CASE& c : cases)
    {
        const AdvImageInfo info = GetImageInfo(images, offsets, files, c.number);
        SCOPED_TRACE(Vexa::String::ToSJIS(info.fileName));
        EXPECT_EQ(info.offsetX, c.x) << c.number;
        EXPECT_EQ(info.offsetY, c.y) << c.number;
        const auto result = Vexa::LoadTexture(info.fileName, nullptr);
        const auto* loaded = dynamic_cast<const Vexa::LoadTextureReturn*>(result.get());
        ASSERT_TRUE(loaded && loaded->m_Texture) << c.number;
        // Its texture, sides rounded up to a power of two at most.
        const Vexa::SIZE2DI size = loaded->m_Texture->GetSize();
        EXPECT_GE(size.w, c.w) << c.number;
        EXPECT_LT(size.w, 2 * c.w) << c.number;
        EXPECT_GE(size.h, c.h) << c.number;
        EXPECT_LT(size.h, 2 * c.h) << c.number;
    }
    // The listed rows name the files the game's own rules give, so unlisted numbers find them too: the
    // event picture by its number and a standing picture's variant by its offset-list row (digit 3 reads as
    // variant 0, 5 as 2).
    AdvImageList none;
    EXPECT_EQ(GetImageInfo(none, offsets, files, content::LAYERDEMO_EVENT).fileName,
              images.at(content::LAYERDEMO_EVENT).fileName);
    EXPECT_EQ(GetImageInfo(none, offsets, files, content::LAYERDEMO_EVENT_JPG).fileName,
              images.at(content::LAYERDEMO_EVENT_JPG).fileName);
    for (int i = 0; i < content::LAYERDEMO_STANDS; ++i)
    {
        const int number = content::LAYERDEMO_STAND_FIRST + i;
        const AdvImageInfo built = GetImageInfo(none, offsets, files, number), listed = images.at(number);
        EXPECT_EQ(built.fileName, listed.fileName) << number;
        EXPECT_EQ(built.offsetX, listed.offsetX) << number;
        EXPECT_EQ(built.offsetY, listed.offsetY) << number;
    }
    EXPECT_EQ(GetImageInfo(none, offsets, files, content::LAYERDEMO_STAND_FIRST + 3).offsetX, 160);
    EXPECT_EQ(GetImageInfo(none, offsets, files, content::LAYERDEMO_STAND_FIRST + 5).offsetX, 120);

    // The sprite's animation and the model with its picture read back.
    Vexa::CSSAFile sprite;
    sprite.Load(A(content::LAYERDEMO_SPRITE_SSA));
    EXPECT_EQ(Vexa::GetSSALength(sprite), 120); // two seconds of 60 ticks
    const auto model = Vexa::LoadLWO(A(content::LAYERDEMO_MODEL_LWO), nullptr);
    const auto* lwo = dynamic_cast<const Vexa::LoadLWOReturn*>(model.get());
    ASSERT_NE(lwo, nullptr);
    ASSERT_EQ(lwo->clips.size(), 1u);
    EXPECT_TRUE(Vexa::CPackFileManager::GetInstance().IsExist(A("adv\\model\\layerdemo_ball_skin.png")));
}

TEST_F(GameReads, TheMoviePicturesOpenOnceTheMovieArchiveIsMounted)
{
    Vexa::CPackFileManager::GetInstance().Mount(A("opening.dat"), A("opening"));
    for (const int n : {0, 1, 1192, 2384})
    {
        Vexa::CTextureBufferMemory texture;
        Vexa::LoadJPEGImage(A(content::MoviePictureName(n)), texture);
        EXPECT_EQ(texture.GetSize().w, 800) << n;
        EXPECT_EQ(texture.GetSize().h, 600) << n;
    }
    EXPECT_FALSE(Vexa::CPackFileManager::GetInstance().IsExist(A(content::MoviePictureName(2385))));
}

} // namespace
