#include "game/field/map/CQuarterMap.h"

#include "game/field/map/FieldGeometry.h"
#include "game/field/map/HitMapFiles.h"
#include "game/field/map/MapCheker.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace
{
constexpr const char* SOURCE = ".\\field\\CQuarterMap";

// A count below 0 or above 255 means a remove without its add (or the reverse): an invisible wall or a
// hole in one. Builds with checks on stop there; others saturate.
void CountFault(const char* what)
{
#if defined(VEXA_FIELD_CHECKS)
    std::fprintf(stderr, "CQuarterMap: occupancy count %s\n", what);
    std::abort();
#else
    (void)what;
#endif
}

int FloorDiv(int value, int divisor)
{
    const int q = value / divisor;
    return (value % divisor != 0 && value < 0) ? q - 1 : q;
}
} // namespace

CQuarterMap::CQuarterMap(const CQuarterMap& other) : m_HitMap(other.m_HitMap), m_Counts(other.m_Counts)
{
    SetUpSearcher();
}

CQuarterMap& CQuarterMap::operator=(const CQuarterMap& other)
{
    if (this != &other)
    {
        m_HitMap = other.m_HitMap;
        m_Counts = other.m_Counts;
        SetUpSearcher();
    }
    return *this;
}

void CQuarterMap::SetUpSearcher()
{
    if (m_HitMap.GetWidth() > 0)
        m_Searcher.Setup(boost::shared_ptr<RouteSercher::MapChekerBase>(new MapCheker(this)),
                         m_HitMap.GetWidth(), m_HitMap.GetHeight());
    else
        m_Searcher = RouteSercher();
}

void CQuarterMap::ReadFile(int mapIndex, CQuarterMapFile& out)
{
    const Vexa::mstring name = Field::GetHitMapFileName(mapIndex);
    if (name.empty())
        throw Vexa::CException(SOURCE,
                               Vexa::Mstr("当たり判定マップがありません ") +
                                   Vexa::String::FromASCII(std::to_string(mapIndex).c_str()),
                               __LINE__);
    out.Load(name);
}

void CQuarterMap::Load(int mapIndex)
{
    // The file is read aside first, so a failure leaves the place that was loaded.
    CQuarterMapFile hitMap;
    ReadFile(mapIndex, hitMap);
    m_HitMap = std::move(hitMap);
    CountWalls();
    SetUpSearcher();
}

void CQuarterMap::Assign(const CQuarterMapFile& hitMap)
{
    // Copied into the storage already held: entering maps of one size again allocates nothing.
    m_HitMap = hitMap;
    CountWalls();
    SetUpSearcher();
}

void CQuarterMap::CountWalls()
{
    const std::vector<std::uint8_t>& bytes = m_HitMap.GetHitBytes();
    m_Counts.resize(static_cast<std::size_t>(m_HitMap.GetWidth()) *
                    static_cast<std::size_t>(m_HitMap.GetHeight()));
    const std::size_t read = std::min(bytes.size(), m_Counts.size());
    // Through plain pointers: a byte store through the vector could alias its own members, which keeps
    // the compiler from running the loop on whole vectors at once.
    const std::uint8_t* in = bytes.data();
    std::uint8_t* out = m_Counts.data();
    for (std::size_t i = 0; i < read; ++i)
        out[i] = (in[i] & CQuarterMapFile::WALL_BIT) != 0 ? 1 : 0;
    std::fill(m_Counts.begin() + static_cast<std::ptrdiff_t>(read), m_Counts.end(), std::uint8_t{1});
}

std::uint8_t CQuarterMap::GetCount(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_Counts.size())
        return 255;
    return m_Counts[static_cast<std::size_t>(index)];
}

bool CQuarterMap::IsBlocked(Vexa::POINT2DI point) const
{
    const Vexa::POINT2DI cell = Field::CellOf(point);
    if (point.x < 0 || point.y < 0 || cell.x >= GetWidth() || cell.y >= GetHeight())
        return true;
    return GetCount(cell.y * GetWidth() + cell.x) != 0;
}

void CQuarterMap::AddToBlock(Vexa::POINT2DI point, int delta)
{
    const Vexa::POINT2DI cell = Field::CellOf(point);
    const int width = GetWidth(), height = GetHeight();
    // Five cells from the first column: shifted at the left and top edges, cut at the right and bottom.
    const int x0 = std::max(cell.x - 2, 0), x1 = std::min(x0 + 5, width);
    const int y0 = std::max(cell.y - 2, 0), y1 = std::min(y0 + 5, height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            std::uint8_t& count = m_Counts[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                           static_cast<std::size_t>(x)];
            if (delta > 0)
            {
                if (count == 255)
                    CountFault("above 255");
                else
                    ++count;
            }
            else
            {
                if (count == 0)
                    CountFault("below 0");
                else
                    --count;
            }
        }
}

void CQuarterMap::AddOccupant(Vexa::POINT2DI point)
{
    AddToBlock(point, 1);
}

void CQuarterMap::RemoveOccupant(Vexa::POINT2DI point)
{
    AddToBlock(point, -1);
}

bool CQuarterMap::FindRoute(Vexa::POINT2DI goal, Vexa::POINT2DI start, std::vector<Vexa::POINT2DI>& path)
{
    // The route search divides rounding down, unlike the rest of the field.
    const Vexa::POINT2DI goalCell{FloorDiv(goal.x, Field::CELL_SIZE), FloorDiv(goal.y, Field::CELL_SIZE)};
    const Vexa::POINT2DI startCell{FloorDiv(start.x, Field::CELL_SIZE), FloorDiv(start.y, Field::CELL_SIZE)};
    // Callers aim at points off the map at times (wanderers, fixed walks on another place): no route.
    if (!m_Searcher.Search(goalCell, startCell, path))
        return false;
    for (Vexa::POINT2DI& cell : path)
        cell = Vexa::POINT2DI{cell.x * Field::CELL_SIZE + Field::CELL_SIZE / 2,
                              cell.y * Field::CELL_SIZE + Field::CELL_SIZE / 2};
    return true;
}
