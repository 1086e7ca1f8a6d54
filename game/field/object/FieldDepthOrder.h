#pragma once
// The depth order of one field frame: the place's objects and the characters, drawn back to front
// (smaller y first, on one row smaller x first). Objects with equal drawing points are all kept and
// drawn in the order they were inserted, so a character standing on the point of a map piece or of
// another character never vanishes. Built anew for every frame; the storage is kept between frames.

#include "game/field/object/IFieldObject.h"

#include <cstdint>
#include <vector>

// True when a's drawing point has the smaller y, or the same y and the smaller x.
bool FieldObjectLess(IFieldObject* a, IFieldObject* b);

class CFieldDepthOrder
{
public:
    // Empties the order, keeping its storage.
    void Clear() { m_Entries.clear(); }
    void Insert(IFieldObject* object);
    template <class Range> void InsertAll(const Range& objects)
    {
        for (auto* object : objects)
            Insert(object);
    }
    // The objects from the smallest key up; equal keys in insertion order.
    const std::vector<IFieldObject*>& GetSorted();
    // Draws every object in order with the scroll point.
    void Draw(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll);

private:
    struct ENTRY
    {
        std::int64_t key;
        IFieldObject* object;
    };
    std::vector<ENTRY> m_Entries;
    std::vector<ENTRY> m_Buffer;
    std::vector<IFieldObject*> m_Sorted;
};

// Inserting into the draw set of a frame.
inline void InsertFieldObject(CFieldDepthOrder& order, IFieldObject* object)
{
    order.Insert(object);
}
