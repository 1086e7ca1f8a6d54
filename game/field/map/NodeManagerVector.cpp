#include "game/field/map/NodeManagerVector.h"

#include <algorithm>

NodeManagerVector::NodeManagerVector(int count)
    : m_Nodes(static_cast<std::size_t>(std::max(count, 0))), m_Generation(m_Nodes.size(), 0)
{
}

RouteSercher::NODE& NodeManagerVector::GetNode(int index)
{
    const auto i = static_cast<std::size_t>(index);
    RouteSercher::NODE& node = m_Nodes[i];
    if (m_Generation[i] != m_Current)
    {
        m_Generation[i] = m_Current;
        node = RouteSercher::NODE();
        node.index = index;
        node.used = 1;
    }
    return node;
}

void NodeManagerVector::Reset()
{
    if (++m_Current == 0)
    {
        // After 2^32 resets the stamps start again from a clean slate.
        std::fill(m_Generation.begin(), m_Generation.end(), 0);
        m_Current = 1;
    }
}
