// The walkability map: hit maps read from 8-bit BMP files (and refused when they are anything else),
// occupancy blocks at the edges, routes in map units, and a failed load that keeps the place before.

#include "game/field/map/CQuarterMap.h"
#include "fixtures/HitMapFixture.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "game/field/map/HitMapFiles.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CSurfaceBufferMemory.h"
#include "vexa/Graphic/ScopedSurfaceLock.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CBitmapSaver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Path = std::vector<Vexa::POINT2DI>;

using Bmp = vexatest::HitMapBmp;
using vexatest::WriteHitMap;

Bmp Open(int width, int height)
{
    return vexatest::OpenHitMap(width, height);
}

std::string Show(const Path& path)
{
    std::string text;
    for (const auto& p : path)
        text.append("(").append(std::to_string(p.x)).append(",").append(std::to_string(p.y)).append(")");
    return text;
}

class QuarterMapTest : public ::testing::Test
{
protected:
    vexatest::ScopedWorkingDir m_Dir;
};

TEST_F(QuarterMapTest, RoutesOnAnOpenMapRunFromTheGoalBackToTheCellAfterTheStart)
{
    WriteHitMap(1, Open(40, 40).Bytes());
    CQuarterMap map;
    map.Load(1);
    struct Case
    {
        Vexa::POINT2DI start, goal;
        bool found;
        std::string path;
    };
    // Cells are 8 units wide and a route gives cell centres, 8 * c + 4. From (4,4) to (20,20) is
    // cell (0,0) to cell (2,2), so the expected cells (2,2), (1,2), (0,2), (0,1) appear as
    // (20,20), (12,20), (4,20), (4,12). The map is 40 cells high, so y = 320 is the first row past
    // the bottom.
    const Case cases[] = {
        {{4, 4}, {20, 20}, true, "(20,20)(12,20)(4,20)(4,12)"},
        {{4, 4}, {28, 12}, true, "(28,12)(20,12)(12,12)(4,12)"},
        {{7, 1}, {23, 19}, true, "(20,20)(12,20)(4,20)(4,12)"}, // any point of a cell means its centre
        {{4, 4}, {5, 6}, false, "(99,99)"},                     // the same cell
        {{4, 4}, {-1, 4}, false, "(99,99)"},                    // off the map to the left
        {{4, 4}, {4, 320}, false, "(99,99)"},                   // off the map below
        {{-9, 4}, {20, 20}, false, "(99,99)"},                  // a start off the map
    };
    for (const Case& c : cases)
    {
        // The marker point shows whether a call touched the path: the refused cases must leave it
        // there, not merely find nothing.
        Path path{{99, 99}};
        EXPECT_EQ(map.FindRoute(c.goal, c.start, path), c.found) << Show({c.start}) << Show({c.goal});
        EXPECT_EQ(Show(path), c.path) << Show({c.start}) << Show({c.goal});
    }

    // A goal within another character's block cannot be reached.
    map.AddOccupant({100, 100});
    // The occupant stands in cell (12,12) and blocks cells 10 to 14 both ways; the goal (92,108)
    // is cell (11,13), inside that block. Both ends are on the map, so the search does run and the
    // path comes back empty, where the refused cases above kept the marker.
    Path path{{99, 99}};
    EXPECT_FALSE(map.FindRoute({92, 108}, {4, 4}, path));
    EXPECT_TRUE(path.empty());
    map.RemoveOccupant({100, 100});
    EXPECT_TRUE(map.FindRoute({92, 108}, {4, 4}, path));
}

TEST_F(QuarterMapTest, AnEmptyMapFindsNoRouteAndLeavesThePath)
{
    // With nothing loaded, even a small point such as (4,4) must count as blocked, and the search
    // must answer before it clears the path.
    CQuarterMap map;
    Path path{{1, 2}};
    EXPECT_FALSE(map.FindRoute({20, 20}, {4, 4}, path));
    EXPECT_EQ(Show(path), "(1,2)");
    EXPECT_TRUE(map.IsBlocked({4, 4}));
}

TEST_F(QuarterMapTest, HitBytesMarkWallsAndExitsAndTheirCountsStartAtTheWalls)
{
    // Bit 0x80 means wall and bit 0x40 exit, each tested by itself: 0x3F sets all the other bits
    // and must give neither, 0xC0 must give both.
    Bmp bmp = Open(3, 2);
    // Row 0: wall, exit, other bits only; row 1: wall and exit, free, free.
    const std::uint8_t bytes[2][3] = {{0x80, 0x40, 0x3F}, {0xC0, 0x00, 0x00}};
    bmp.byte = [&](int x, int y) { return bytes[y][x]; };
    WriteHitMap(3, bmp.Bytes());
    CQuarterMap map;
    map.Load(3);
    const CQuarterMapFile& hit = map.GetHitMap();
    ASSERT_EQ(map.GetWidth(), 3);
    ASSERT_EQ(map.GetHeight(), 2);
    EXPECT_TRUE(hit.IsWall({0, 0}));
    EXPECT_FALSE(hit.IsExit({0, 0}));
    EXPECT_TRUE(hit.IsExit({1, 0}));
    EXPECT_FALSE(hit.IsWall({1, 0}));
    EXPECT_FALSE(hit.IsWall({2, 0}));
    EXPECT_FALSE(hit.IsExit({2, 0}));
    EXPECT_TRUE(hit.IsWall({0, 1}));
    EXPECT_TRUE(hit.IsExit({0, 1}));
    // Outside: a wall and no exit.
    for (const Vexa::POINT2DI cell : {Vexa::POINT2DI{-1, 0}, {0, -1}, {3, 0}, {0, 2}})
    {
        EXPECT_TRUE(hit.IsWall(cell));
        EXPECT_FALSE(hit.IsExit(cell));
    }
    // Indices run row by row, so with 3 columns index 3 is cell (0,1). An index before or after
    // the 6 cells gives 191 = 0xBF, which has the wall bit set and the exit bit clear, in
    // agreement with the cells outside.
    EXPECT_EQ(hit.GetHitByte(-1), 191);
    EXPECT_EQ(hit.GetHitByte(6), 191);
    EXPECT_EQ(hit.GetHitByte(3), 0xC0);
    // A wall starts at 1 and a cell with only the exit bit at 0, so exits stay walkable. Cell
    // (0,1) has both bits and still counts once.
    const std::uint8_t counts[6] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(map.GetCount(i), counts[i]) << i;
    EXPECT_TRUE(map.IsBlocked({0, 0}));
    EXPECT_FALSE(map.IsBlocked({8, 0}));
    EXPECT_TRUE(map.IsBlocked({-1, 0})); // off the map counts as blocked
    EXPECT_TRUE(map.IsBlocked({24, 0}));
}

// The cells whose count is `count` after the given occupants, as a picture of rows.
std::vector<std::string> CountPicture(const CQuarterMap& map)
{
    std::vector<std::string> rows;
    for (int y = 0; y < map.GetHeight(); ++y)
    {
        std::string row;
        for (int x = 0; x < map.GetWidth(); ++x)
            row += static_cast<char>('0' + map.GetCount(y * map.GetWidth() + x));
        rows.push_back(row);
    }
    return rows;
}

TEST_F(QuarterMapTest, OccupantBlocksAreShiftedAtTheLeftAndTopAndCutAtTheRightAndBottom)
{
    WriteHitMap(2, Open(8, 7).Bytes());
    CQuarterMap map;
    map.Load(2);
    struct Case
    {
        const char* name;
        Vexa::POINT2DI point;
        std::vector<std::string> counts;
    };
    // A block is 5 x 5 cells, two to each side of the occupant's cell: (36,28) is cell (4,3) and
    // covers columns 2 to 6 and rows 1 to 5. At the left and top its first column and row are held
    // at 0 and the size stays 5, so cells (0,0) and (2,2) give the same picture. At the right and
    // bottom it loses what lies outside: cell (7,6) would cover columns 5 to 9 and rows 4 to 8 and
    // keeps 3 x 3.
    const std::vector<Case> cases = {
        {"cell (0,0)",
         {4, 4},
         {"11111000", "11111000", "11111000", "11111000", "11111000", "00000000", "00000000"}},
        {"cell (2,2)",
         {20, 20},
         {"11111000", "11111000", "11111000", "11111000", "11111000", "00000000", "00000000"}},
        {"cell (4,3)",
         {36, 28},
         {"00000000", "00111110", "00111110", "00111110", "00111110", "00111110", "00000000"}},
        {"last cell",
         {63, 55},
         {"00000000", "00000000", "00000000", "00000000", "00000111", "00000111", "00000111"}},
        {"far off left and top",
         {-500, -500},
         {"11111000", "11111000", "11111000", "11111000", "11111000", "00000000", "00000000"}},
        {"far off right",
         {5000, 20},
         {"00000000", "00000000", "00000000", "00000000", "00000000", "00000000", "00000000"}},
        {"far off bottom",
         {20, 5000},
         {"00000000", "00000000", "00000000", "00000000", "00000000", "00000000", "00000000"}},
    };
    const auto empty = CountPicture(map);
    for (const Case& c : cases)
    {
        map.AddOccupant(c.point);
        EXPECT_EQ(CountPicture(map), c.counts) << c.name;
        // The remove works out the block again from the point, so it must shift and cut it just as
        // the add did, or counts would be left behind for the next case.
        map.RemoveOccupant(c.point);
        EXPECT_EQ(CountPicture(map), empty) << c.name << " removed";
    }
    // Two on one point: one leaving keeps the cells blocked.
    map.AddOccupant({4, 4});
    map.AddOccupant({4, 4});
    EXPECT_EQ(map.GetCount(0), 2);
    map.RemoveOccupant({4, 4});
    EXPECT_TRUE(map.IsBlocked({4, 4}));
    map.RemoveOccupant({4, 4});
    EXPECT_FALSE(map.IsBlocked({4, 4}));
}

TEST_F(QuarterMapTest, ARemoveWithoutItsAddStopsATestBuild)
{
#if defined(VEXA_FIELD_CHECKS)
    WriteHitMap(2, Open(8, 8).Bytes());
    CQuarterMap map;
    map.Load(2);
    // No occupant was added, so the remove would take counts of 0 lower. EXPECT_DEATH runs it in a
    // child process and looks for the text in that process's error output, so the test program
    // itself goes on.
    EXPECT_DEATH(map.RemoveOccupant({20, 20}), "below 0");
#else
    GTEST_SKIP() << "count checks are on in the sanitizer build only";
#endif
}

TEST_F(QuarterMapTest, HitMapFilesAreReadAsTheBitmapReaderReadsThem)
{
    // A diagonal of walls and an exit in the last column tell rows and columns apart.
    const auto pattern = [](int x, int y) { return std::uint8_t(x == y ? 0x80 : (x == 4 ? 0x40 : 0x01)); };
    struct Case
    {
        const char* name;
        std::function<void(Bmp&)> change;
    };
    const std::vector<Case> cases = {
        {"bottom-up", [](Bmp&) {}},
        {"top-down", [](Bmp& b) { b.topDown = true; }},
        {"short palette", [](Bmp& b) { b.paletteEntries = 2; }},
        {"gap before the pixels", [](Bmp& b) { b.gap = 37; }},
    };
    for (const Case& c : cases)
    {
        Bmp bmp = Open(5, 3); // 5 wide: three bytes of row padding
        bmp.byte = pattern;
        c.change(bmp);
        WriteHitMap(4, bmp.Bytes());
        CQuarterMap map;
        map.Load(4);
        ASSERT_EQ(map.GetWidth(), 5) << c.name;
        ASSERT_EQ(map.GetHeight(), 3) << c.name;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(map.GetHitMap().GetHitByte(y * 5 + x), pattern(x, y))
                    << c.name << " " << x << "," << y;
    }
}

TEST_F(QuarterMapTest, AHitMapSavedByTheEngineLoads)
{
    Vexa::CSurfaceBufferMemory surface;
    surface.Create(Vexa::SIZE2DI{7, 5}, Vexa::PIXELFORMAT_P8X8R8G8B8);
    {
        Vexa::ScopedSurfaceLock lock(surface);
        // Row 0 is the only row that is all wall, so a picture loaded upside down would turn cell
        // (2,4) into a wall and cell (6,0) into a free one.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                lock.View()->GetLinePointer(y)[x] = static_cast<std::uint8_t>(x == 3 || y == 0 ? 0x80 : 0);
    }
    const Vexa::mstring name = Field::GetHitMapFileName(5);
    std::filesystem::create_directories(vexatest::GamePathOnDisk(name).parent_path());
    Vexa::SaveBitmapImage(surface, name);
    CQuarterMap map;
    map.Load(5);
    ASSERT_EQ(map.GetWidth(), 7);
    EXPECT_TRUE(map.GetHitMap().IsWall({3, 4}));
    EXPECT_TRUE(map.GetHitMap().IsWall({6, 0}));
    EXPECT_FALSE(map.GetHitMap().IsWall({2, 4}));
    Path path;
    EXPECT_FALSE(map.FindRoute({44, 20}, {4, 20}, path)) << "the wall in column 3 splits the place";
}

TEST_F(QuarterMapTest, BadHitMapsThrowNamingTheFileAndKeepThePlaceBefore)
{
    WriteHitMap(1, Open(10, 10).Bytes());
    CQuarterMap map;
    map.Load(1);
    // The occupant is part of what must survive a failed load. It stands in cell (5,5) and blocks
    // cells 3 to 7 both ways, which leaves a way round it from cell (0,0) to cell (9,9).
    map.AddOccupant({40, 40});
    struct Case
    {
        const char* name;
        std::function<void(Bmp&)> change;
    };
    // The file is otherwise a plain 6 x 6 map, so a refusal comes from the named change. Top-down
    // order alone is accepted, as the layout test above shows, so in the last case it is the
    // height that must be refused.
    const std::vector<Case> cases = {
        {"24-bit", [](Bmp& b) { b.bitCount = 24; }},
        {"RLE", [](Bmp& b) { b.compression = 1; }},
        {"rows cut short", [](Bmp& b) { b.cut = 9; }},
        {"0 x 0", [](Bmp& b) { b.width = b.height = 0; }},
        {"513 wide", [](Bmp& b) { b.width = 513; }},
        {"513 high top-down",
         [](Bmp& b)
         {
             b.height = 513;
             b.topDown = true;
         }},
    };
    for (const Case& c : cases)
    {
        Bmp bmp = Open(6, 6);
        c.change(bmp);
        WriteHitMap(6, bmp.Bytes());
        try
        {
            map.Load(6);
            ADD_FAILURE() << c.name << " was taken";
        }
        catch (const Vexa::CException& e)
        {
            const std::string text = Vexa::String::ToSJIS(e.GetMessage());
            EXPECT_NE(text.find(Vexa::Sjis("map06体育館内_hit.bmp")), std::string::npos) << c.name;
        }
        // Checked after every failure: the size, the counts and the search must all still belong
        // to map 1.
        EXPECT_EQ(map.GetWidth(), 10) << c.name;
        EXPECT_TRUE(map.IsBlocked({40, 40})) << c.name;
        Path path;
        EXPECT_TRUE(map.FindRoute({76, 76}, {4, 4}, path)) << c.name;
    }
    EXPECT_THROW(map.Load(23), Vexa::CException); // no hit map for that index
    EXPECT_EQ(map.GetWidth(), 10);
    EXPECT_TRUE(map.IsBlocked({40, 40}));
}

TEST_F(QuarterMapTest, TheTitlePlaceWalksTheFrontYardAndMap21UsesTheCorridorsName)
{
    Bmp yard = Open(4, 4);
    yard.byte = [](int x, int) { return std::uint8_t(x == 1 ? 0x80 : 0); };
    WriteHitMap(1, yard.Bytes());
    WriteHitMap(21, Open(9, 2).Bytes());
    CQuarterMap map;
    // Only the files for 1 and 21 were written, so a width of 4 shows that place 42 read the file
    // of map 1.
    map.Load(42);
    EXPECT_EQ(map.GetWidth(), 4);
    EXPECT_TRUE(map.GetHitMap().IsWall({1, 3}));
    map.Load(21);
    EXPECT_EQ(map.GetWidth(), 9);
    EXPECT_EQ(Vexa::String::ToSJIS(Field::GetHitMapFileName(21)),
              Vexa::Sjis("field\\21廊下2F_script421\\map04廊下2F_hit.bmp"));
    EXPECT_EQ(Field::GetHitMapIndices().size(), 27u);
}

TEST_F(QuarterMapTest, ACopySearchesItsOwnCounts)
{
    WriteHitMap(1, Open(10, 3).Bytes());
    CQuarterMap map;
    map.Load(1);
    // Taken before the occupant is added, so its way must stay open. A copy whose search still
    // read the original's counts would find no route below.
    CQuarterMap copy(map);
    map.AddOccupant({36, 12}); // blocks every row of columns 2 to 6 of the original only
    Path path;
    EXPECT_FALSE(map.FindRoute({76, 12}, {4, 12}, path));
    EXPECT_TRUE(copy.FindRoute({76, 12}, {4, 12}, path));
    // Assignment brings the occupant's counts along, so the way is now shut in the copy as well.
    copy = map;
    EXPECT_FALSE(copy.FindRoute({76, 12}, {4, 12}, path));
}

} // namespace
