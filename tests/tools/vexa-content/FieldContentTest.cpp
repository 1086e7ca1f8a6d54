// The field's files of the demo set, walked as the field opens them: the factory's places and the object
// files they read, every picture those files name, the yards' and the title's pictures, the ambient
// sound, the balloons, the parts sheet and every character's picture and patterns; each found in the
// archives mounted at the root and in the loose tree.

#include "tools/vexa-content/FieldContent.h"
#include "fixtures/TestSupport.h"
#include "game/field/location/CFieldMapDefault.h"
#include "game/field/location/CFieldMapFade.h"
#include "game/field/location/CFieldMapFrontYard.h"
#include "game/field/location/CreateFieldMap.h"
#include "game/field/object/CMapObjectFile.h"
#include "game/field/object/CharaObject.h"
#include "tools/vexa-content/Content.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/CPackFileManager.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include "platform/text/ShiftJis.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace
{
namespace fs = std::filesystem;
// Checks run through a fixture that saves the working directory and restores it, because the
// relative game paths depend on it. FieldPaths asks the field's own classes for the names they
// would open, and ExpectEveryFile then opens each name and gathers the failures into a single
// expectation. The first test does this twice, once with the archives mounted and once in the
// loose tree after unmounting them. The second test looks only at the leading bytes of the front
// yard's loose pictures.
const fs::path GAME_DIR = VEXA_CONTENT_GAME_DIR;
const fs::path DEMO_DIR = VEXA_CONTENT_DEMO_DIR;

// Converts by way of Shift-JIS, giving the form used for the manifest's keys, for messages and for
// fs::u8path.
std::string Utf8(const Vexa::mstring& path)
{
    return platform::text::SjisToUtf8(Vexa::String::ToSJIS(path));
}

// The picture sizes the manifest lists, by UTF-8 game path.
std::map<std::string, std::pair<int, int>> PictureSizes()
{
    std::map<std::string, std::pair<int, int>> sizes;
    std::istringstream lines(vexatest::ReadFile(DEMO_DIR / "manifest.txt"));
    // A record is four fields split by whitespace, so a path holding a space would shift the
    // fields after it. The kind is read only to step over it. A size that does not parse stops the
    // loop after that record has been stored with zeros for what was not read.
    for (std::string kind, path; lines >> kind >> path;)
    {
        int w = 0, h = 0;
        lines >> w >> h;
        sizes[path] = {w, h};
    }
    return sizes;
}

// An empty file counts as not opening. Only the engine's own exception means "missing"; any other
// type escapes and fails the test.
bool Opens(const Vexa::mstring& path)
{
    try
    {
        std::vector<unsigned char> bytes;
        Vexa::ReadFileAll(bytes, path);
        return !bytes.empty();
    }
    catch (const Vexa::CException&)
    {
        return false;
    }
}

class FieldContent : public ::testing::Test
{
protected:
    void SetUp() override { m_OldDir = fs::current_path(); }
    void TearDown() override { fs::current_path(m_OldDir); }

    // Every file the field opens, reading the object files where they lie now.
    std::set<Vexa::mstring> FieldPaths(std::vector<std::string>& problems)
    {
        // A set, because places share pictures and each path needs opening only once.
        std::set<Vexa::mstring> paths;
        const auto sizes = PictureSizes();
        // An index that gives no map, or a map of none of the kinds below, leaves the file name
        // empty and is passed over. The casts accept a null pointer and return null. A front yard
        // has no object file here, so it adds its pictures directly and is passed over too.
        for (int index = -1; index <= 50; ++index)
        {
            const boost::shared_ptr<CFieldMapBase> map = CreateFieldMap(index);
            Vexa::mstring file;
            if (const auto* place = dynamic_cast<const CFieldMapDefault*>(map.get()))
                file = place->GetPath();
            else if (const auto* fade = dynamic_cast<const CFieldMapFade*>(map.get()))
                file = fade->GetPath();
            else if (const auto* yard = dynamic_cast<const CFieldMapFrontYard*>(map.get()))
                for (int slot = 0; slot < CFieldMapFrontYard::SLOTS; ++slot)
                    paths.insert(yard->GetPictureName(slot));
            if (file.empty())
                continue;
            // Added before the load, so a file that cannot be read is also tried by Opens. Its
            // pictures stay unknown in that case, and the list of missing files may then be
            // incomplete.
            paths.insert(file);
            CMapObjectFile objects;
            try
            {
                objects.Load(file);
            }
            catch (const Vexa::CException&)
            {
                problems.push_back("cannot read " + Utf8(file));
                continue;
            }
            // An empty name is no fault by itself; it is reported below only if a piece uses its
            // number.
            for (const Vexa::mstring& name : objects.m_TextureNames)
                if (!name.empty())
                    paths.insert(name);
            // Every texture number a piece uses names a picture.
            const auto named = [&](int n)
            {
                // The sign is tested before the cast, since a negative number would turn into a
                // huge index, and the size before the element is read.
                return n >= 0 && static_cast<std::size_t>(n) < objects.m_TextureNames.size() &&
                       !objects.m_TextureNames[static_cast<std::size_t>(n)].empty();
            };
            std::vector<int> used;
            for (const auto& f : objects.m_Fields)
                used.push_back(f.texture);
            for (const auto* list : {&objects.m_Objects, &objects.m_LastDraws})
                for (const auto& o : *list)
                {
                    if (!o.rect && !o.polygon)
                        problems.push_back(Utf8(file) + ": a piece of no kind");
                    // A piece of neither kind, already reported above, counts as using texture 0,
                    // so neither null pointer is followed.
                    used.push_back(o.rect ? o.rect->texture : o.polygon ? o.polygon->texture : 0);
                }
            for (int n : used)
                if (!named(n))
                    problems.push_back(Utf8(file) + ": texture " + std::to_string(n) + " names no picture");
            EXPECT_FALSE(objects.m_Fields.empty() || objects.m_Objects.empty() || objects.m_LastDraws.empty())
                << Utf8(file);
            // The effects' pictures are large enough for the areas they cut.
            struct NEED
            {
                int index, texture, w, h;
            };
            // Each entry applies to one place. For index 15, texture 6 must be listed with at
            // least 1024 by 848: a larger picture passes, while 1024 by 847 is reported.
            for (const NEED& need : {NEED{4, 8, 1016, 1006}, NEED{21, 8, 1016, 1006}, NEED{16, 8, 800, 570},
                                     NEED{15, 6, 1024, 848}})
            {
                if (need.index != index)
                    continue;
                // This check also guards the indexing of the names just below.
                if (!named(need.texture))
                {
                    problems.push_back(Utf8(file) + ": no effect texture");
                    continue;
                }
                const auto size =
                    sizes.find(Utf8(objects.m_TextureNames[static_cast<std::size_t>(need.texture)]));
                // A picture the manifest does not list is reported as too small as well.
                if (size == sizes.end() || size->second.first < need.w || size->second.second < need.h)
                    problems.push_back(Utf8(file) + ": effect texture too small");
            }
        }
        CFieldMapTittle title;
        for (int slot = 0; slot < CFieldMapFrontYard::SLOTS; ++slot)
            paths.insert(title.GetPictureName(slot));
        for (const char* file : {"se\\system\\se0502901.wav", "field\\Fukidashi.png", "field\\Fukidashi1.ssa",
                                 "field\\Fukidashi2.ssa", "system\\FieldMap\\Parts01.png"})
            paths.insert(Vexa::Mstr(file));
        // The last id is included. A character with no sprites still adds its picture.
        for (int id = 0; id <= content::FIELD_LAST_CHARACTER_ID; ++id)
        {
            paths.insert(CharaObject::GetCharaPictureName(id));
            for (int sprite = 0; sprite < CharaObject::GetSpriteCount(id); ++sprite)
                paths.insert(CharaObject::GetPatternName(id, sprite));
        }
        return paths;
    }

    // Call it with the working directory already set, because FieldPaths reads the object files
    // from there as well. The lower bound on the count keeps a nearly empty list from passing
    // unnoticed.
    void ExpectEveryFile(const char* where)
    {
        std::vector<std::string> problems;
        const std::set<Vexa::mstring> paths = FieldPaths(problems);
        EXPECT_GT(paths.size(), 1000u);
        for (const Vexa::mstring& path : paths)
            if (!Opens(path))
                problems.push_back("missing " + Utf8(path));
        EXPECT_TRUE(problems.empty()) << where << ": " << problems.size() << " problems, first "
                                      << (problems.empty() ? "" : problems.front());
    }

    fs::path m_OldDir;
};

TEST_F(FieldContent, EveryFileTheFieldOpensIsInTheArchivesAndTheLooseTree)
{
    // The directory is changed before mounting because the archive names are relative.
    fs::current_path(GAME_DIR);
    for (const std::string& stem : content::ArchiveStems())
        Vexa::CPackFileManager::GetInstance().Mount(Vexa::String::FromASCII((stem + ".dat").c_str()),
                                                    Vexa::String::FromASCII(""));
    ExpectEveryFile("archives");
    // Unmounted before the second pass, so that an archive cannot supply a file the loose tree
    // lacks.
    for (const std::string& stem : content::ArchiveStems())
        Vexa::CPackFileManager::GetInstance().Unmount(Vexa::String::FromASCII((stem + ".dat").c_str()));
    fs::current_path(DEMO_DIR / "loose");
    ExpectEveryFile("loose");
}

TEST_F(FieldContent, TheFrontYardsDayTilesAreBitmaps)
{
    CFieldMap01 day;
    for (int slot = 0; slot < CFieldMapFrontYard::SLOTS; ++slot)
    {
        std::string name = Utf8(day.GetPictureName(slot));
        // The game's backslashes become slashes so the path also splits into folders where a
        // backslash is an ordinary character.
        std::replace(name.begin(), name.end(), '\\', '/');
        // Slots 0 to 5 must start with "BM", the bitmap signature, and the later ones with byte
        // 0x89 and "P", the start of a PNG. The hex escape ends before the P because P is not a
        // hex digit.
        EXPECT_EQ(vexatest::ReadFile(DEMO_DIR / "loose" / fs::u8path(name)).substr(0, 2),
                  slot <= 5 ? "BM" : "\x89P")
            << slot;
    }
}

} // namespace
