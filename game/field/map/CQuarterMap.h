#pragma once
// The walkability map of a place: its hit map, a count per cell of what stands there (a wall counts 1
// from the load, every standing character 1 on each cell of a 5 x 5 block around it) and the route search
// over the cells whose count is 0. Game thread only.

#include "game/field/map/CQuarterMapFile.h"
#include "game/field/map/RouteSercher.h"

#include <cstdint>
#include <vector>

class CQuarterMap
{
public:
    CQuarterMap() = default;

    // Loads the hit map of a map index. A failure (no hit map for the index, a file refused) throws a
    // Vexa::CException and leaves the map, its counts and its searcher as they were.
    void Load(int mapIndex);
    // Reads the hit-map file of a map index as Load does, with the same errors, into a file of its own.
    static void ReadFile(int mapIndex, CQuarterMapFile& out);
    // Takes a hit map read before (by ReadFile) as Load takes the one it reads: the walls counted again,
    // every occupant gone, the searcher set up for its size.
    void Assign(const CQuarterMapFile& hitMap);

    // Points are in map units. A point off the map is blocked.
    bool IsBlocked(Vexa::POINT2DI point) const;
    void AddOccupant(Vexa::POINT2DI point);
    // Undoes the AddOccupant at the same point.
    void RemoveOccupant(Vexa::POINT2DI point);

    // A walking route from start to goal: on true the path holds the centres of the cells to walk through,
    // from the goal back to the first cell after the start. False with an empty path when there is no
    // route; false with the path as passed when the goal's cell is the start's, no map is loaded or either
    // point lies off the map.
    bool FindRoute(Vexa::POINT2DI goal, Vexa::POINT2DI start, std::vector<Vexa::POINT2DI>& path);

    const CQuarterMapFile& GetHitMap() const { return m_HitMap; }
    int GetWidth() const { return m_HitMap.GetWidth(); }
    int GetHeight() const { return m_HitMap.GetHeight(); }
    // The occupancy count of a cell index; cells outside count 255.
    std::uint8_t GetCount(int index) const;
    // The counts of every cell, row by row (null before the first load).
    const std::uint8_t* GetCounts() const { return m_Counts.empty() ? nullptr : m_Counts.data(); }

    // A copy has its own searcher, whose checker reads the copy's counts.
    CQuarterMap(const CQuarterMap& other);
    CQuarterMap& operator=(const CQuarterMap& other);

private:
    void AddToBlock(Vexa::POINT2DI point, int delta);
    // Every cell's count from the hit map alone: 1 on a wall (or a cell the file has no byte for), else 0.
    void CountWalls();
    void SetUpSearcher();

    CQuarterMapFile m_HitMap;
    std::vector<std::uint8_t> m_Counts;
    RouteSercher m_Searcher;
};
