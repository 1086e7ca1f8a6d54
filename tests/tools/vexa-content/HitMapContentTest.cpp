// The field's hit maps of the demo set, read as the game reads them: every place's file from the archives
// mounted at the root and from the loose tree, its free cells one walkable region holding an exit (map 0
// a small square without one).

#include "fixtures/TestSupport.h"
#include "game/field/chara/CCharaNpc.h"
#include "game/field/chara/IFieldContext.h"
#include "game/field/map/CQuarterMap.h"
#include "game/field/map/HitMapFiles.h"
#include "tools/vexa-content/HitMaps.h"
#include "vexa/Auxiliary/FileIO/CPackFileManager.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/WarningLog.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>

namespace
{

namespace fs = std::filesystem;
// Loads hit maps through the game's own reader and tests them in three ways: a flood fill over
// every place, a probe of fixed points on map 42, and a run of backdrop characters moving on that
// same map. The fixture sends the warning log to a temporary file and requires it to be absent or
// empty at the end, so a logged warning fails a test whose other checks pass. It also restores the
// log path and the working directory, which the tests change.
const fs::path GAME_DIR = VEXA_CONTENT_GAME_DIR;
const fs::path DEMO_DIR = VEXA_CONTENT_DEMO_DIR;

// Free cells of one map: how many, how many the first one reaches, and how many of those are exits.
struct Region
{
    int free = 0, reached = 0, exits = 0;
};

// Counts the free cells in one scan, then spreads from the first of them. The map is one region
// exactly when reached equals free. Cells are numbered row by row: at width 4, cell 6 is x 2, y 1.
Region Walk(const CQuarterMap& map)
{
    const int width = map.GetWidth(), height = map.GetHeight();
    Region region;
    int first = -1;
    for (int i = 0; i < width * height; ++i)
        if (map.GetCount(i) == 0)
        {
            ++region.free;
            if (first < 0)
                first = i;
        }
    // With no free cell there is no start, and first would index the vector at -1. The zeros
    // returned here fail the caller's check on free.
    if (first < 0)
        return region;
    std::vector<char> seen(static_cast<std::size_t>(width * height), 0);
    std::deque<int> queue{first};
    // Cells are marked when queued, not when taken out, so a cell with several free neighbours
    // enters the queue once and is counted once.
    seen[static_cast<std::size_t>(first)] = 1;
    while (!queue.empty())
    {
        const int i = queue.front();
        queue.pop_front();
        ++region.reached;
        region.exits += map.GetHitMap().IsExit({i % width, i / width});
        const int x = i % width, y = i / width;
        // Only the four sides connect; two free cells that touch at a corner are separate.
        const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : next)
        {
            // The coordinates are tested before they are joined into an index. At width 4, x -1 on
            // row 1 would otherwise become cell 3, the end of row 0.
            if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height)
                continue;
            const int j = n[1] * width + n[0];
            if (!seen[static_cast<std::size_t>(j)] && map.GetCount(j) == 0)
            {
                seen[static_cast<std::size_t>(j)] = 1;
                queue.push_back(j);
            }
        }
    }
    return region;
}

// A map that fails to load ends this function only, so the remaining maps of that pass are skipped
// but the caller goes on to its next pass.
void ExpectPlaces(const char* where)
{
    for (const int index : Field::GetHitMapIndices())
    {
        CQuarterMap map;
        ASSERT_NO_THROW(map.Load(index)) << where << " map " << index;
        EXPECT_EQ(map.GetWidth(), content::HIT_MAP_CELLS) << where << " map " << index;
        const Region region = Walk(map);
        EXPECT_GT(region.free, 0) << where << " map " << index;
        EXPECT_EQ(region.reached, region.free)
            << where << " map " << index << ": free cells not all connected";
        if (index == 0)
            EXPECT_EQ(region.exits, 0) << where;
        else
            EXPECT_GT(region.exits, 0) << where << " map " << index;
    }
}

class HitMapContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldDir = fs::current_path();
        m_OldWarnings = Vexa::WarningLog::GetPath();
        Vexa::WarningLog::SetPath((m_Warnings / "warning.txt").string());
    }
    void TearDown() override
    {
        const fs::path warnings = m_Warnings / "warning.txt";
        EXPECT_TRUE(!fs::exists(warnings) || fs::file_size(warnings) == 0) << vexatest::ReadFile(warnings);
        Vexa::WarningLog::SetPath(m_OldWarnings);
        fs::current_path(m_OldDir);
    }

    vexatest::TempDir m_Warnings;
    fs::path m_OldDir;
    std::string m_OldWarnings;
};

TEST_F(HitMapContentTest, EveryPlaceIsOneWalkableRegionWithAnExitInTheArchiveAndLoose)
{
    // A fixed count, so a place dropped from the content list is noticed even though the maps that
    // remain pass.
    EXPECT_EQ(content::HitMapFiles().size(), 26u);
    fs::current_path(GAME_DIR);
    Vexa::CPackFileManager::GetInstance().Mount(Vexa::String::FromASCII("field.dat"),
                                                Vexa::String::FromASCII(""));
    ExpectPlaces("archive");
    // Without this the loose pass could still be answered from the archive.
    Vexa::CPackFileManager::GetInstance().Unmount(Vexa::String::FromASCII("field.dat"));
    fs::current_path(DEMO_DIR / "loose");
    ExpectPlaces("loose");
}

TEST_F(HitMapContentTest, TheStoryPointsOfTheFrontYardAndTheTitlePlaceAreFree)
{
    fs::current_path(DEMO_DIR / "loose");
    CQuarterMap map;
    map.Load(42);
    // The hero's entry, the title's hero, the seven backdrop characters and their places on x = 1244.
    const Vexa::POINT2DI points[] = {{1312, 720}, {640, 720},   {1244, 932}, {1364, 404},  {1636, 628},
                                     {1636, 996}, {1292, 1364}, {628, 1060}, {628, 804},   {1244, 884},
                                     {1244, 980}, {1244, 1028}, {1244, 828}, {1244, 1084}, {1244, 780}};
    // The coordinates are printed on failure, so one blocked point can be told from the others.
    for (const Vexa::POINT2DI p : points)
        EXPECT_FALSE(map.IsBlocked(p)) << p.x << "," << p.y;
}

} // namespace

namespace
{

// The game routine as the characters of the title's backdrop see it: the front yard's demo hit map.
class BackdropField : public IFieldContext
{
public:
    // Hands out the same map object the test fills, so the characters and the test share one set
    // of occupants. The other answers are fixed: the hero stands still, no other character is
    // found, there is no script and scene changes are ignored.
    CQuarterMap& GetHitMap() override { return map; }
    Vexa::POINT2DI GetHeroPoint() override { return {640, 720}; }
    ICharaObject* FindNpc(int) override { return nullptr; }
    int GetTalkScript(int) override { return -1; }
    void SetNextSceneADV(int) override {}
    CQuarterMap map;
};

TEST_F(HitMapContentTest, TheBackdropCharactersEndAsSlowWanderers)
{
    fs::current_path(DEMO_DIR / "loose");
    // A fixed seed makes the random choices repeat from run to run.
    Vexa::SeedRandom(1);
    BackdropField field;
    field.map.Load(42);
    field.map.AddOccupant({640, 720}); // the hero
    // The title backdrop's fixed list: point, pattern, id, balloon, direction, routine, frames per cell.
    const int list[7][8] = {{1244, 932, 0, 525, 1, 0, 16, 2}, {1364, 404, -1, 4, 0, 3, 20, 2},
                            {1636, 628, -1, 1, 0, 0, 17, 2},  {1636, 996, -1, 2, 0, 3, 18, 2},
                            {1292, 1364, -1, 3, 0, 3, 19, 2}, {628, 1060, -1, 5, 0, 3, 21, 2},
                            {628, 804, -1, 6, 0, 3, 22, 2}};
    // Declared after the field, so the characters are destroyed before the field they point to.
    std::vector<std::unique_ptr<CCharaNpc>> npcs;
    for (const auto& r : list)
    {
        npcs.push_back(std::make_unique<CCharaNpc>(&field));
        CHARAINFO& info = npcs.back()->m_Info;
        info.SetPoint({r[0], r[1]});
        info.m_Pattern = r[2];
        info.m_CharaId = r[3];
        info.m_Fukidashi = r[4];
        info.m_Direction = r[5];
        info.m_Routine = r[6];
        info.m_FramesPerCell = r[7];
        // All starting places are registered before the first update, so no character moves on a
        // map that lacks the others.
        field.map.AddOccupant({r[0], r[1]});
    }
    // The characters take turns within a frame, in list order, so each one moves on a map that
    // already holds the steps of those before it.
    for (int frame = 0; frame < 3000; ++frame)
        for (auto& npc : npcs)
            npc->Update();
    for (const auto& npc : npcs)
    {
        // Whatever routine a character began with, it must have reached routine 2, slowed from 2
        // frames per cell to 8, and replaced a pattern of -1 with a real one. The id in the
        // message tells which character did not.
        EXPECT_EQ(npc->m_Info.m_Routine, 2) << npc->m_Info.m_CharaId;
        EXPECT_EQ(npc->m_Info.m_FramesPerCell, 8) << npc->m_Info.m_CharaId;
        EXPECT_GE(npc->m_Info.m_Pattern, 0) << npc->m_Info.m_CharaId;
    }
}

} // namespace
