/*
 * Decides who stands where in a stage and moves each member afterwards. MakePlacements turns a
 * mode and a place into records: random candidates on the place's grid, in mode 2 some fixed
 * characters, and the target last. WALKERINFO::Setup takes one such record, and Step then
 * alternates between waiting for a goal and walking a route cell by cell. The tables indexed by
 * place must keep their rows in one order. Walkers hold the map as a plain pointer, so it must
 * outlive them.
 */
#include "game/minigame/sasaki/SasakiCrowd.h"

#include "game/field/map/CQuarterMap.h"

#include "vexa/Auxiliary/Random.h"

#include <algorithm>
#include <array>

using Vexa::POINT2DI;

namespace
{
struct LINE
{
    int fixed; // the x of a column or the y of a row
    int from, to;
};

void AddColumns(std::vector<POINT2DI>& grid, std::initializer_list<LINE> columns)
{
    for (const LINE& c : columns)
        for (int y = c.from; y <= c.to; y += 80)
            grid.push_back({c.fixed, y});
}

std::vector<POINT2DI> FrontYardGrid()
{
    std::vector<POINT2DI> grid;
    // Five rows of eight points less one: (884, 948) stays free, as it is one of the target's own
    // starting points. With the columns and the two single points below, the grid has 59 points.
    for (const int y : {788, 868, 948, 1028, 1108})
        for (int x = 564; x <= 1124; x += 80)
            if (!(x == 884 && y == 948))
                grid.push_back({x, y});
    AddColumns(grid, {{1260, 524, 844}, {1340, 524, 764}, {1268, 1052, 1372}, {1348, 1132, 1372}});
    grid.push_back({1212, 1164});
    grid.push_back({1172, 652});
    return grid;
}

std::vector<POINT2DI> ForestGrid()
{
    std::vector<POINT2DI> grid;
    AddColumns(grid, {{1012, 724, 1284},
                      {932, 748, 1308},
                      {852, 788, 1348},
                      {1236, 748, 1308},
                      {1180, 564, 1044},
                      {1428, 652, 1372},
                      {692, 652, 812},
                      {836, 1444, 1604}});
    return grid;
}

std::vector<POINT2DI> ColumnGrid(std::initializer_list<int> xs, int from, int to)
{
    std::vector<POINT2DI> grid;
    for (const int x : xs)
        AddColumns(grid, {{x, from, to}});
    return grid;
}

// Indexed by mode, then place. Neither target id, 20 or 544, may appear here or in
// FixedCharacters, because the search tells the target by its id alone.
const int CANDIDATE_IDS[Sasaki::MODES][SASAKIPLACES][Sasaki::CANDIDATES] = {
    {{30, 31, 34, 35, 36}, {30, 31, 34, 35, 36}, {30, 31, 34, 35, 36}, {30, 31, 34, 35, 36}},
    {{30, 31, 34, 35, 526}, {30, 31, 34, 35, 36}, {30, 31, 527, 35, 528}, {30, 31, 34, 35, 36}},
    {{11, 18, 23, 29, 13}, {30, 31, 34, 35, 36}, {30, 31, 34, 35, 36}, {30, 31, 34, 35, 36}},
};

const POINT2DI TARGETS[SASAKIPLACES][Sasaki::TARGET_POINTS] = {
    {{652, 1044}, {1060, 1116}, {1212, 676}, {884, 948}},
    {{844, 820}, {908, 1228}, {1329, 964}, {1244, 1164}},
    {{988, 940}, {724, 1108}, {812, 1340}, {1036, 1412}},
    {{1116, 972}, {916, 1292}, {1124, 1236}, {956, 996}},
};

bool IsPlace(int place)
{
    return place >= 0 && place < SASAKIPLACES;
}

NPCINFO Record(POINT2DI point, int charaId)
{
    return NPCINFO(point, 0, charaId, 0, 0, 0, 8);
}
} // namespace

namespace Sasaki
{

int TargetId(int mode)
{
    return mode == 2 ? 544 : 20;
}

// The grids are built on the first call and kept, so the returned reference stays valid; an
// unknown place gives an empty list.
const std::vector<POINT2DI>& CrowdGrid(int place)
{
    static const std::array<std::vector<POINT2DI>, SASAKIPLACES> grids = {
        FrontYardGrid(),
        ForestGrid(),
        ColumnGrid({1116, 1036, 956, 876, 796, 716, 636}, 796, 1516),
        ColumnGrid({1196, 1116, 1036, 956, 876}, 748, 1628),
    };
    static const std::vector<POINT2DI> none;
    return IsPlace(place) ? grids[static_cast<std::size_t>(place)] : none;
}

const int* Candidates(int mode, int place)
{
    if (mode < 0 || mode >= MODES || !IsPlace(place))
        return nullptr;
    return CANDIDATE_IDS[mode][place];
}

std::vector<FIXEDCHARA> FixedCharacters(int place)
{
    switch (place)
    {
    case SASAKIPLACE_FOREST:
        return {{26, {1012, 1124}}, {1, {852, 1348}}, {5, {1180, 564}}, {6, {1428, 1132}}, {21, {836, 1524}}};
    case SASAKIPLACE_ROOFTOP:
        return {{11, {1116, 876}}, {18, {956, 1516}}, {23, {796, 1196}}, {29, {716, 956}}, {13, {636, 1436}}};
    case SASAKIPLACE_ROAD:
        return {
            {3, {1196, 1308}}, {12, {1116, 828}}, {28, {1036, 1628}}, {16, {956, 1388}}, {15, {876, 1148}}};
    default:
        return {};
    }
}

const POINT2DI* TargetPoints(int place)
{
    return IsPlace(place) ? TARGETS[place] : nullptr;
}

} // namespace Sasaki

void MakePlacements(int mode, int place, std::vector<NPCINFO>& out)
{
    const int* candidates = Sasaki::Candidates(mode, place);
    if (!candidates)
        return;
    const std::vector<Sasaki::FIXEDCHARA> fixed =
        mode == 2 ? Sasaki::FixedCharacters(place) : std::vector<Sasaki::FIXEDCHARA>();
    for (const POINT2DI& point : Sasaki::CrowdGrid(place))
    {
        // Fixed characters stand on grid points, which are skipped here so that nobody shares one.
        // In mode 2 the rooftop's 70 points give 65 random members and 5 fixed ones, and the
        // target makes 71.
        const bool taken = std::any_of(fixed.begin(), fixed.end(),
                                       [&](const Sasaki::FIXEDCHARA& f)
                                       { return f.point.x == point.x && f.point.y == point.y; });
        if (taken)
            continue;
        out.push_back(Record(point, candidates[Vexa::GetRandom32() % Sasaki::CANDIDATES]));
    }
    for (const Sasaki::FIXEDCHARA& f : fixed)
        out.push_back(Record(f.point, f.charaId));
    // The mask gives 0 to 3, which fits a table of four points. TargetPoints can't return null
    // here, since Candidates has already checked the place.
    const POINT2DI target = Sasaki::TargetPoints(place)[Vexa::GetRandom32() & 3u];
    out.push_back(Record(target, Sasaki::TargetId(mode)));
}

void WALKERINFO::Setup(const NPCINFO& record, CQuarterMap* map)
{
    m_Chara = CHARAINFO();
    SetFromRecord(m_Chara, record);
    m_pMap = map;
    m_Path.clear();
    m_Wait = static_cast<int>(Vexa::GetRandom32() % 60u);
    m_IsChoosing = 1;
}

void WALKERINFO::Step()
{
    const POINT2DI p = m_Chara.GetPoint();
    if (m_IsChoosing)
    {
        if (m_Wait > 0)
        {
            --m_Wait;
            return;
        }
        // The offset is drawn between 100 and 150 on each axis and gets a random sign: from (1012,
        // 724), 120 and -130 lead to the goal (1132, 594).
        int dx = Vexa::GetRandomRange(150, 100);
        int dy = Vexa::GetRandomRange(150, 100);
        if ((Vexa::GetRandom32() & 1u) == 0)
            dx = -dx;
        if ((Vexa::GetRandom32() & 1u) == 0)
            dy = -dy;
        const POINT2DI goal{p.x + dx, p.y + dy};
        // A goal off the grid or behind walls gives no route: the member draws another on the next frame.
        if (m_pMap && m_pMap->FindRoute(goal, p, m_Path))
        {
            m_Chara.m_Pattern = 1;
            m_Chara.m_Direction = GetStepDirection(goal, p);
            m_IsChoosing = 0;
        }
        return;
    }

    ++m_Chara.m_X.nowstep;
    ++m_Chara.m_Y.nowstep;
    // A counter with step 0 has no move to finish, so it doesn't hold the member back from its
    // next cell.
    const auto between = [](const Vexa::CLinearCounter<int>& c) { return c.step != 0 && c.nowstep < c.step; };
    if (between(m_Chara.m_X) || between(m_Chara.m_Y))
        return;
    if (m_Path.empty())
    {
        m_Chara.m_Pattern = 0;
        m_Wait = Vexa::GetRandomRange(180, 0);
        m_IsChoosing = 1;
        return;
    }
    // The route is read from its end: the next cell is the last element, and it is removed only
    // once the move to it has begun.
    const POINT2DI next = m_Path.back();
    const POINT2DI here = m_Chara.GetPoint();
    // Set before the block test, so a member that is held up already faces the cell it waits for.
    m_Chara.m_Direction = GetStepDirection(next, here);
    if (!m_pMap || m_pMap->IsBlocked(next))
        return; // stands still and tries the same cell again on the next frame
    m_Chara.StartMove(next);
    m_Path.pop_back();
}
