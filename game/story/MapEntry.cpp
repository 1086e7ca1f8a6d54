// Entering a map: its walkability map, the characters who stand on it at the story's time, and the hero
// placed at a point of the story or at the map's entry point.

#include "game/story/CGameRoutine.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <utility>

using namespace Vexa;

namespace
{
const char SOURCE[] = ".\\story\\MapEntry";

struct ENTRYPOINT
{
    int map;
    int x, y, direction;
};

// Most are cell corners; they are used as they stand.
const ENTRYPOINT ENTRY_POINTS[] = {
    {0, 0, 0, 0},        {1, 1312, 720, 0},  {31, 1312, 720, 0}, {2, 1032, 384, 3},  {7, 1032, 384, 3},
    {10, 1032, 384, 3},  {3, 1288, 776, 0},  {22, 1288, 776, 0}, {4, 776, 712, 2},   {34, 776, 712, 2},
    {5, 1192, 616, 0},   {6, 984, 1480, 1},  {8, 1120, 1032, 0}, {9, 400, 1184, 2},  {11, 1236, 732, 3},
    {41, 1236, 732, 3},  {12, 980, 1508, 1}, {13, 1164, 732, 0}, {14, 1316, 828, 0}, {15, 708, 868, 2},
    {16, 876, 1564, 1},  {17, 660, 1012, 2}, {18, 684, 1076, 2}, {19, 948, 1540, 1}, {20, 668, 1636, 1},
    {21, 1260, 1500, 1}, {42, 640, 720, 0},
};
} // namespace

bool CGameRoutineImpl::GetEntryPoint(int mapIndex, POINT2DI& point, int& direction)
{
    for (const ENTRYPOINT& e : ENTRY_POINTS)
        if (e.map == mapIndex)
        {
            point = POINT2DI{e.x, e.y};
            direction = e.direction;
            return true;
        }
    return false;
}

void CGameRoutineImpl::PlaceHero(int mapIndex, POINT2DI point, int direction)
{
    // The walkability map first: a map that cannot be loaded leaves the hero and the map as they were.
    LoadHitMap(mapIndex);
    std::vector<int> party;
    for (const CCharaParty& member : m_Hero.GetParty())
        party.push_back(member.m_Info.m_CharaId);
    m_Hero.Place(point, direction);
    for (const int id : party)
        m_Hero.AddPartyMember(id);
    PopulateMap(mapIndex);
}

void CGameRoutineImpl::PlaceHeroAtEntry(int mapIndex)
{
    POINT2DI point;
    int direction = 0;
    if (!GetEntryPoint(mapIndex, point, direction))
        throw CException(SOURCE, Mstr("入口のないマップです ") + String::FromInt(mapIndex), __LINE__);
    PlaceHero(mapIndex, point, direction);
}

void CGameRoutineImpl::LoadHitMap(int mapIndex)
{
    auto found = m_HitMapFiles.find(mapIndex);
    if (found == m_HitMapFiles.end())
    {
        CQuarterMapFile file;
        CQuarterMap::ReadFile(mapIndex, file);
        found = m_HitMapFiles.emplace(mapIndex, std::move(file)).first;
    }
    m_HitMap.Assign(found->second);
}

void CGameRoutineImpl::EnterMap(int mapIndex)
{
    LoadHitMap(mapIndex);
    PopulateMap(mapIndex);
}

void CGameRoutineImpl::PopulateMap(int mapIndex)
{
    PlaceNpcs(mapIndex);
    m_MapIndex = mapIndex;
    m_HitMap.AddOccupant(m_Hero.m_Info.GetPoint());
    for (const CCharaNpc& npc : m_NpcList)
        m_HitMap.AddOccupant(npc.m_Info.GetPoint());
}

void CGameRoutineImpl::PlaceNpcs(int mapIndex)
{
    m_NpcList.clear();
    std::vector<NPCINFO> records;
    AppendNpcsOfMap(mapIndex, records);
    for (const NPCINFO& record : records)
        AppendNpc(record);
}

void CGameRoutineImpl::AppendNpcsOfMap(int mapIndex, std::vector<NPCINFO>& out) const
{
    Placement::AppendRecords(*m_pPlacement, mapIndex, View(), out);
}
