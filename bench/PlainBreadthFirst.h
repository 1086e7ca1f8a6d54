#pragma once
// The plain reference of the field's route search: breadth-first search over a square grid of walls
// (a std::vector queue and a parent array) from the start until the goal is taken out.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace benchsupport
{

// Cells are y * size + x; the number of cells put on the queue.
inline int BreadthFirst(const std::vector<std::uint8_t>& wall, int size, int start, int goal,
                        std::vector<int>& queue, std::vector<int>& parent)
{
    std::fill(parent.begin(), parent.end(), -1);
    queue.clear();
    queue.push_back(start);
    parent[static_cast<std::size_t>(start)] = start;
    for (std::size_t head = 0; head < queue.size(); ++head)
    {
        const int i = queue[head];
        if (i == goal)
            break;
        const int x = i % size, y = i / size;
        const int next[4] = {x > 0 ? i - 1 : -1, x < size - 1 ? i + 1 : -1, y > 0 ? i - size : -1,
                             y < size - 1 ? i + size : -1};
        for (int n : next)
            if (n >= 0 && parent[static_cast<std::size_t>(n)] < 0 && !wall[static_cast<std::size_t>(n)])
            {
                parent[static_cast<std::size_t>(n)] = i;
                queue.push_back(n);
            }
    }
    return static_cast<int>(queue.size());
}

} // namespace benchsupport
