#pragma once
// The node manager of the route searcher: width x height records held by value. A reset does not clear
// the records one by one: it starts a new generation, and a record of an older generation is prepared
// when it is first asked for, which is the same as a cleared record prepared then.

#include "game/field/map/NodeManager.h"

#include <cstdint>
#include <vector>

class NodeManagerVector : public NodeManager
{
public:
    explicit NodeManagerVector(int count);

    RouteSercher::NODE& GetNode(int index) override { return Get(index); }
    void Reset() override;

    // GetNode without the virtual call, for the searcher's inner loop.
    RouteSercher::NODE& Get(int index)
    {
        RouteSercher::NODE& node = m_Nodes[static_cast<std::size_t>(index)];
        if (node.generation != m_Current)
        {
            node = RouteSercher::NODE();
            node.index = index;
            node.used = 1;
            node.generation = m_Current;
        }
        return node;
    }

private:
    std::vector<RouteSercher::NODE> m_Nodes;
    std::uint32_t m_Current = 1;
};
