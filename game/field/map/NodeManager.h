#pragma once
// One search record per cell of the route searcher's grid.

#include "game/field/map/RouteSercher.h"

class NodeManager
{
public:
    virtual ~NodeManager() = default;
    // The record of a cell, prepared on its first use since the last reset: index set, cost 0, flags
    // clear except used, no parent.
    virtual RouteSercher::NODE& GetNode(int index) = 0;
    // Forgets every record.
    virtual void Reset() = 0;
};
