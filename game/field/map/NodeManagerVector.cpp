#include "game/field/map/NodeManagerVector.h"

#include <algorithm>

NodeManagerVector::NodeManagerVector(int count) : m_Nodes(static_cast<std::size_t>(std::max(count, 0))) {}

void NodeManagerVector::Reset()
{
    if (++m_Current == 0)
    {
        // After 2^32 resets the stamps start again from a clean slate.
        for (RouteSercher::NODE& node : m_Nodes)
            node.generation = 0;
        m_Current = 1;
    }
}
