#pragma once
// The checker the walkability map installs in its route searcher: a cell is blocked while its occupancy
// count is not 0 (walls and standing characters); a step costs 1 straight on and 10 on a turn, the first
// step of a route 1.

#include "game/field/map/RouteSercher.h"

class CQuarterMap;

class MapCheker : public RouteSercher::MapChekerBase
{
public:
    explicit MapCheker(const CQuarterMap* map) : m_Map(map) {}

    bool IsBlocked(int index) override;
    float GetCost(const RouteSercher::NODE& node, int index) override;
    // Exactly the two rules above, so the search may read the counts itself.
    const std::uint8_t* GetTurnCostCells() const override;

private:
    const CQuarterMap* m_Map; // not owned: the map owns the searcher that holds this checker
};
