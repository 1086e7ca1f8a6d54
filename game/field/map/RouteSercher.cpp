#include "game/field/map/RouteSercher.h"

#include "game/field/map/NodeManagerVector.h"

namespace
{
// The checker's two operations through its virtual calls.
struct VirtualChecker
{
    RouteSercher::MapChekerBase* checker;
    bool IsBlocked(int index) const { return checker->IsBlocked(index); }
    float GetCost(const RouteSercher::NODE& node, int index) const { return checker->GetCost(node, index); }
};

// The same two answers for a checker that described itself as blocking bytes with the turn cost.
struct TurnCostChecker
{
    const std::uint8_t* cells;
    bool IsBlocked(int index) const { return cells[index] != 0; }
    float GetCost(const RouteSercher::NODE& node, int index) const
    {
        if (node.parent == nullptr)
            return 1;
        return node.index - node.parent->index == index - node.index ? 1.0f : 10.0f;
    }
};
} // namespace

void RouteSercher::Setup(const boost::shared_ptr<MapChekerBase>& checker, int width, int height)
{
    m_Checker = checker;
    const int w = width > 0 && height > 0 ? width : 0;
    const int h = width > 0 && height > 0 ? height : 0;
    // A map of the same size keeps its records (a search starts a new generation of them anyway), unless
    // a copy of this searcher shares them.
    const bool keep = m_Vector != nullptr && m_Nodes.use_count() == 1 && w * h == m_Width * m_Height;
    m_Width = w;
    m_Height = h;
    if (keep)
        return;
    m_Nodes.reset();
    m_Vector = new NodeManagerVector(m_Width * m_Height);
    m_Nodes.reset(m_Vector);
}

bool RouteSercher::Search(Vexa::POINT2DI goal, Vexa::POINT2DI start, std::vector<Vexa::POINT2DI>& path)
{
    const auto onGrid = [this](Vexa::POINT2DI cell)
    { return cell.x >= 0 && cell.y >= 0 && cell.x < m_Width && cell.y < m_Height; };
    if (!m_Nodes || !m_Checker || !onGrid(goal) || !onGrid(start) || (goal.x == start.x && goal.y == start.y))
        return false;
    const int goalIndex = goal.y * m_Width + goal.x;
    const int startIndex = start.y * m_Width + start.x;
    if (const std::uint8_t* cells = m_Checker->GetTurnCostCells())
    {
        TurnCostChecker checker{cells};
        return Run(checker, goalIndex, startIndex, path);
    }
    VirtualChecker checker{m_Checker.get()};
    return Run(checker, goalIndex, startIndex, path);
}

template <class Checker> inline void RouteSercher::VisitNeighbour(Checker& checker, NODE& node, int index)
{
    if (node.parent != nullptr && node.parent->index == index)
        return;
    if (checker.IsBlocked(index))
        return;
    const float cost = checker.GetCost(node, index) + node.cost;
    NODE& next = m_Vector->Get(index);
    if (next.open != 0 && next.cost < cost)
        return;
    if (next.closed != 0 && next.cost < cost)
        return;
    next.cost = cost;
    next.closed = 0;
    next.parent = &node;
    PushOpen(next);
}

inline void RouteSercher::Place(ENTRY entry, int position)
{
    m_Open[static_cast<std::size_t>(position)] = entry;
    entry.node->heapPosition = position;
}

inline void RouteSercher::SiftUp(ENTRY entry, int position)
{
    while (position > 0)
    {
        const ENTRY& parent = m_Open[static_cast<std::size_t>((position - 1) / 2)];
        if (!(entry.cost < parent.cost))
            break;
        Place(parent, position);
        position = (position - 1) / 2;
    }
    Place(entry, position);
}

inline void RouteSercher::PushOpen(NODE& node)
{
    if (node.open == 0)
    {
        m_Open.push_back(ENTRY{node.cost, &node});
        SiftUp(ENTRY{node.cost, &node}, static_cast<int>(m_Open.size()) - 1);
        node.open = 1;
        return;
    }
    // A node enters the open list once a search (its open flag stays set), so once taken out it stays
    // out even when its cost falls later.
    if (node.heapPosition >= 0)
        SiftUp(ENTRY{node.cost, &node}, node.heapPosition);
}

RouteSercher::NODE* RouteSercher::PopOpen()
{
    NODE* top = m_Open.front().node;
    top->heapPosition = -1;
    if (m_Open.size() > 1)
    {
        const ENTRY last = m_Open.back();
        const int n = static_cast<int>(m_Open.size()) - 1;
        int hole = 0;
        int child = 2;
        while (child < n)
        {
            // On equal costs the second child moves up.
            const int taken = m_Open[static_cast<std::size_t>(child - 1)].cost <
                                      m_Open[static_cast<std::size_t>(child)].cost
                                  ? child - 1
                                  : child;
            Place(m_Open[static_cast<std::size_t>(taken)], hole);
            hole = taken;
            child = 2 * hole + 2;
        }
        if (child == n)
        {
            Place(m_Open[static_cast<std::size_t>(n - 1)], hole);
            hole = n - 1;
        }
        SiftUp(last, hole);
    }
    m_Open.pop_back();
    return top;
}

template <class Checker>
bool RouteSercher::Run(Checker& checker, int goalIndex, int startIndex, std::vector<Vexa::POINT2DI>& path)
{
    m_Nodes->Reset();
    path.clear();
    // A blocked goal is never reached: the full search would expand every reachable cell to say so.
    if (checker.IsBlocked(goalIndex))
        return false;

    m_Open.clear();
    NODE& first = m_Vector->Get(startIndex);
    first.parent = nullptr;
    first.cost = 0;
    PushOpen(first);
    while (!m_Open.empty())
    {
        NODE* node = PopOpen();
        if (node->index == goalIndex)
        {
            // A parent chain never loops (every step costs more than nothing); the bound only guards it.
            std::size_t limit = static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height);
            for (const NODE* n = node; n->parent != nullptr && limit-- > 0; n = n->parent)
                path.push_back(Vexa::POINT2DI{n->index % m_Width, n->index / m_Width});
            m_Open.clear();
            return true;
        }
        const int y = node->index / m_Width;
        const int x = node->index - y * m_Width;
        if (x >= 1)
            VisitNeighbour(checker, *node, node->index - 1);
        if (x <= m_Width - 2)
            VisitNeighbour(checker, *node, node->index + 1);
        if (y >= 1)
            VisitNeighbour(checker, *node, node->index - m_Width);
        if (y <= m_Height - 2)
            VisitNeighbour(checker, *node, node->index + m_Width);
        node->closed = 1;
    }
    return false;
}
