#include "game/field/map/MapCheker.h"

#include "game/field/map/CQuarterMap.h"

bool MapCheker::IsBlocked(int index)
{
    return m_Map->GetCount(index) != 0;
}

float MapCheker::GetCost(const RouteSercher::NODE& node, int index)
{
    if (node.parent == nullptr)
        return 1;
    // A step's direction is its index difference: -1 left, +1 right, -width up, +width down.
    return node.index - node.parent->index == index - node.index ? 1.0f : 10.0f;
}

const std::uint8_t* MapCheker::GetTurnCostCells() const
{
    return m_Map->GetCounts();
}
