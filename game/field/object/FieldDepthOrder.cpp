#include "game/field/object/FieldDepthOrder.h"

#include <algorithm>

namespace
{
// y in the high half, x in the low half with its sign bit flipped, so that one signed comparison orders
// by y, then by x.
std::int64_t SortKey(const Vexa::POINT2DI& p)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(p.y)) << 32 |
                                     (static_cast<std::uint32_t>(p.x) ^ 0x80000000u));
}
} // namespace

bool FieldObjectLess(IFieldObject* a, IFieldObject* b)
{
    const Vexa::POINT2DI pa = a->GetPosition();
    const Vexa::POINT2DI pb = b->GetPosition();
    return pa.y < pb.y || (pa.y == pb.y && pa.x < pb.x);
}

void CFieldDepthOrder::Insert(IFieldObject* object)
{
    if (object)
        m_Entries.push_back(ENTRY{SortKey(object->GetPosition()), object});
}

const std::vector<IFieldObject*>& CFieldDepthOrder::GetSorted()
{
    // A merge sort of the keyed entries: stable, and each object's position is asked for once.
    const std::size_t n = m_Entries.size();
    m_Buffer.resize(n);
    // Short runs by insertion sort, then merges of doubling width between the two buffers.
    constexpr std::size_t RUN = 16;
    for (std::size_t begin = 0; begin < n; begin += RUN)
    {
        const std::size_t end = std::min(n, begin + RUN);
        for (std::size_t i = begin + 1; i < end; ++i)
        {
            const ENTRY e = m_Entries[i];
            std::size_t j = i;
            for (; j > begin && e.key < m_Entries[j - 1].key; --j)
                m_Entries[j] = m_Entries[j - 1];
            m_Entries[j] = e;
        }
    }
    std::vector<ENTRY>* from = &m_Entries;
    std::vector<ENTRY>* to = &m_Buffer;
    for (std::size_t width = RUN; width < n; width *= 2)
    {
        for (std::size_t begin = 0; begin < n; begin += 2 * width)
        {
            const std::size_t middle = std::min(n, begin + width);
            const std::size_t end = std::min(n, begin + 2 * width);
            std::size_t i = begin, j = middle, k = begin;
            while (i < middle && j < end)
                (*to)[k++] = (*from)[j].key < (*from)[i].key ? (*from)[j++] : (*from)[i++];
            while (i < middle)
                (*to)[k++] = (*from)[i++];
            while (j < end)
                (*to)[k++] = (*from)[j++];
        }
        std::swap(from, to);
    }
    if (from != &m_Entries)
        m_Entries.swap(m_Buffer);
    m_Sorted.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        m_Sorted[i] = m_Entries[i].object;
    return m_Sorted;
}

void CFieldDepthOrder::Draw(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll)
{
    for (IFieldObject* object : GetSorted())
        object->Draw(graphic, scroll);
}
