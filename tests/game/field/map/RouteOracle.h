/*
 * Finds a route between two cells of a grid whose walls and step costs come from callbacks. Search
 * keeps reached nodes in a binary min-heap, filled by PushOpen and emptied by PopOpen, which both
 * place nodes through SiftUp. How these treat equal costs decides which of several equal routes
 * comes out, so the comparisons and the order of neighbours are part of the result. Both cells
 * must lie on the grid, as nothing here checks them.
 */
#pragma once
// The grid route search written out plainly, step by step as the search is defined (a block clear of all
// nodes per search, a linear scan of the open list, no early answers): the oracle that the production
// searcher must match cell for cell.

#include "vexa/Auxiliary/Geometry.h"

#include <functional>
#include <vector>

namespace oracle
{

// The open flag stays set after a node is popped, so a node enters the heap at most once in a
// search.
struct Node
{
    int index = 0;
    Node* parent = nullptr;
    float cost = 0;
    bool open = false, closed = false, used = false;
};

struct Grid
{
    int width = 0, height = 0;
    std::function<bool(int)> blocked;
    std::function<float(const Node&, int)> cost;
};

// Slot k is treated as a hole and overwritten. The strict comparison leaves x below a parent of
// equal cost.
inline void SiftUp(std::vector<Node*>& heap, Node* x, int k)
{
    while (k > 0 && x->cost < heap[(k - 1) / 2]->cost)
    {
        heap[k] = heap[(k - 1) / 2];
        k = (k - 1) / 2;
    }
    heap[k] = x;
}

inline void PushOpen(std::vector<Node*>& heap, Node* x)
{
    if (!x->open)
    {
        heap.push_back(x);
        SiftUp(heap, x, static_cast<int>(heap.size()) - 1);
        x->open = true;
        return;
    }
    for (int k = 0; k < static_cast<int>(heap.size()); ++k)
        if (heap[k]->index == x->index)
        {
            SiftUp(heap, x, k);
            return;
        }
}

inline Node* PopOpen(std::vector<Node*>& heap)
{
    Node* result = heap[0];
    if (heap.size() > 1)
    {
        Node* last = heap.back();
        const int n = static_cast<int>(heap.size()) - 1;
        int hole = 0, c = 2;
        while (c < n)
        {
            // On a tie the right child c moves up.
            const int taken = heap[c - 1]->cost < heap[c]->cost ? c - 1 : c;
            heap[hole] = heap[taken];
            hole = taken;
            c = 2 * hole + 2;
        }
        // Here the hole has only a left child, n - 1, because slot n holds `last`. With three
        // entries n is 2, so heap[1] moves to the root.
        if (c == n)
        {
            heap[hole] = heap[n - 1];
            hole = n - 1;
        }
        SiftUp(heap, last, hole);
    }
    heap.pop_back();
    return result;
}

inline bool Search(const Grid& grid, Vexa::POINT2DI goal, Vexa::POINT2DI start,
                   std::vector<Vexa::POINT2DI>& path)
{
    if (goal.x == start.x && goal.y == start.y)
        return false;
    std::vector<Node> nodes(static_cast<std::size_t>(grid.width * grid.height));
    path.clear();
    auto get = [&](int index) -> Node&
    {
        Node& n = nodes[static_cast<std::size_t>(index)];
        if (!n.used)
        {
            n.index = index;
            n.cost = 0;
            n.open = n.closed = false;
            n.used = true;
        }
        return n;
    };
    std::vector<Node*> heap;
    Node& s = get(start.y * grid.width + start.x);
    s.parent = nullptr;
    s.cost = 0;
    PushOpen(heap, &s);
    const int goalIndex = goal.y * grid.width + goal.x;
    auto visit = [&](Node& n, int m)
    {
        if (n.parent != nullptr && n.parent->index == m)
            return;
        if (grid.blocked(m))
            return;
        const float cost = grid.cost(n, m) + n.cost;
        Node& next = get(m);
        // An equal cost passes, so the later parent wins: on an open grid at unit cost from (0,0),
        // cell (1,1) is reached from (1,0) at cost 2, then from (0,1) at cost 2, and keeps (0,1).
        if (next.open && next.cost < cost)
            return;
        if (next.closed && next.cost < cost)
            return;
        next.cost = cost;
        next.closed = false;
        next.parent = &n;
        PushOpen(heap, &next);
    };
    for (;;)
    {
        if (heap.empty())
            return false;
        Node* n = PopOpen(heap);
        if (n->index == goalIndex)
        {
            for (Node* p = n; p->parent != nullptr; p = p->parent)
                path.push_back(Vexa::POINT2DI{p->index % grid.width, p->index / grid.width});
            return true;
        }
        const int x = n->index % grid.width, y = n->index / grid.width;
        // Without the edge tests, index - 1 at x = 0 would land at the end of the row above.
        if (x >= 1)
            visit(*n, n->index - 1);
        if (x <= grid.width - 2)
            visit(*n, n->index + 1);
        if (y >= 1)
            visit(*n, n->index - grid.width);
        if (y <= grid.height - 2)
            visit(*n, n->index + grid.width);
        n->closed = true;
    }
}

// The walkability map's step cost: 1 for the first step, then 1 straight on and 10 on a turn.
inline float TurnCost(const Node& n, int m)
{
    if (n.parent == nullptr)
        return 1;
    return n.index - n.parent->index == m - n.index ? 1.0f : 10.0f;
}

} // namespace oracle
