#pragma once
// The grid route search: a uniform-cost search (no distance estimate) over a rectangular grid of cells
// numbered row by row (index = y * width + x), in single steps left, right, up and down. A checker says
// which cells may not be entered and what a step costs; a node manager holds one record per cell.
//
// Among routes of equal cost the neighbour order (left, right, up, down), the strict cost comparisons,
// the second child winning on equal costs when the heap's top is taken out and the later parent winning
// on equal cost decide which route is returned: which way a character walks depends on them.

#include "vexa/Auxiliary/Geometry.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

class NodeManager;
class NodeManagerVector;

class RouteSercher
{
public:
    struct NODE
    {
        int index = 0;          // the cell
        NODE* parent = nullptr; // where the cell was last reached from; none for the start
        float cost = 0;         // the step costs from the start along the parent chain
        unsigned char open = 0; // put into the open list in this search (stays set once taken out)
        unsigned char closed = 0;
        unsigned char used = 0;       // prepared since the last reset
        int heapPosition = -1;        // where the node sits in the open list, -1 when it is not in it
        std::uint32_t generation = 0; // the node manager's reset count when the record was prepared
    };

    class MapChekerBase
    {
    public:
        virtual ~MapChekerBase() = default;
        virtual bool IsBlocked(int index) = 0;
        // The cost of the step from `node` into the adjacent cell `index`.
        virtual float GetCost(const NODE& node, int index) = 0;
        // A checker whose cells are blocked exactly where these bytes (one a cell) are not 0, and whose step
        // costs 1 for the first step, then 1 straight on and 10 on a turn, may say so: the search then reads
        // the bytes itself instead of calling the two operations above for every cell.
        virtual const std::uint8_t* GetTurnCostCells() const { return nullptr; }
    };

    // Keeps the checker and makes a new node manager of width x height nodes.
    void Setup(const boost::shared_ptr<MapChekerBase>& checker, int width, int height);

    // True when a route was found: the path then holds the cells from the goal back to the cell after the
    // start. False with an empty path when there is no route; false with the path as passed when the
    // searcher is not set up, the goal is the start or either cell lies off the grid.
    bool Search(Vexa::POINT2DI goal, Vexa::POINT2DI start, std::vector<Vexa::POINT2DI>& path);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

private:
    // An open-list entry keeps a copy of its node's cost, so the heap compares without reaching the node.
    struct ENTRY
    {
        float cost;
        NODE* node;
    };

    template <class Checker>
    bool Run(Checker& checker, int goalIndex, int startIndex, std::vector<Vexa::POINT2DI>& path);
    template <class Checker> void VisitNeighbour(Checker& checker, NODE& node, int index);
    void PushOpen(NODE& node);
    NODE* PopOpen();
    void SiftUp(ENTRY entry, int position);
    void Place(ENTRY entry, int position);

    boost::shared_ptr<MapChekerBase> m_Checker;
    boost::shared_ptr<NodeManager> m_Nodes;
    NodeManagerVector* m_Vector = nullptr; // m_Nodes itself, for its records without a virtual call
    int m_Width = 0;
    int m_Height = 0;
    // The open list of one search, a binary heap with the lowest cost first. Kept between searches only
    // so that its storage is reused.
    std::vector<ENTRY> m_Open;
};
