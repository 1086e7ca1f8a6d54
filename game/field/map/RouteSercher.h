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
#include <vector>

class NodeManager;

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
        unsigned char used = 0; // prepared since the last reset
        int heapPosition = -1;  // where the node sits in the open list, -1 when it is not in it
    };

    class MapChekerBase
    {
    public:
        virtual ~MapChekerBase() = default;
        virtual bool IsBlocked(int index) = 0;
        // The cost of the step from `node` into the adjacent cell `index`.
        virtual float GetCost(const NODE& node, int index) = 0;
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
    void VisitNeighbour(NODE& node, int index);
    void PushOpen(NODE& node);
    NODE* PopOpen();
    void SiftUp(NODE* node, int position);
    void Place(NODE* node, int position);

    boost::shared_ptr<MapChekerBase> m_Checker;
    boost::shared_ptr<NodeManager> m_Nodes;
    int m_Width = 0;
    int m_Height = 0;
    // The open list of one search, a binary heap with the lowest cost first. Kept between searches only
    // so that its storage is reused.
    std::vector<NODE*> m_Open;
};
