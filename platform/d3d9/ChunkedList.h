#pragma once
// A list whose elements never move: they live in chunks allocated on first use and kept when the list
// is cleared, so that a list filled and emptied once a flush allocates nothing after the first ones.
// Other threads may read elements below a count the owner published (with release order) while the
// owner appends further ones: appending writes only new elements and chunk slots no reader uses.
// The count, which the owner writes at every append, lies on a cache line of its own, apart from the
// chunk pointers those readers look up and from whatever lies next to the list: a reader's look-up
// does not take the line away from the owner between two appends.

#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace platform::d3d9
{

inline constexpr std::size_t kCacheLine = 64;

template <class T, std::size_t kChunk, std::size_t kChunks> class alignas(kCacheLine) ChunkedList
{
    static_assert(std::is_trivially_destructible_v<T>, "cleared without running destructors");

public:
    static constexpr std::size_t kCapacity = kChunk * kChunks;

    ChunkedList() = default;
    ChunkedList(const ChunkedList&) = delete;
    ChunkedList& operator=(const ChunkedList&) = delete;

    std::size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    bool full() const { return m_Size == kCapacity; }
    T& operator[](std::size_t i)
    {
        return *std::launder(reinterpret_cast<T*>(&m_Chunks[i / kChunk][i % kChunk]));
    }
    const T& operator[](std::size_t i) const
    {
        return *std::launder(reinterpret_cast<const T*>(&m_Chunks[i / kChunk][i % kChunk]));
    }
    T& back() { return (*this)[m_Size - 1]; }

    // Builds the element after the last one (default-initialised) without counting it yet: Prepared
    // gives it again, Commit adds it to the list, and the next Prepare or emplace_back builds over it
    // when it is not committed. Not when full.
    T& Prepare() { return *::new (Raw()) T; }
    T& Prepared() { return *std::launder(reinterpret_cast<T*>(&m_Chunks[m_Size / kChunk][m_Size % kChunk])); }
    void Commit() { ++m_Size; }
    template <class... Args> T& emplace_back(Args&&... args)
    {
        T& t = *::new (Raw()) T(std::forward<Args>(args)...);
        Commit();
        return t;
    }
    void pop_back() { --m_Size; }
    void clear() { m_Size = 0; }

private:
    void* Raw()
    {
        std::unique_ptr<Slot[]>& chunk = m_Chunks[m_Size / kChunk];
        if (!chunk)
            chunk = std::make_unique<Slot[]>(kChunk);
        return &chunk[m_Size % kChunk];
    }
    struct Slot
    {
        alignas(T) unsigned char bytes[sizeof(T)];
    };
    alignas(kCacheLine) std::array<std::unique_ptr<Slot[]>, kChunks> m_Chunks;
    alignas(kCacheLine) std::size_t m_Size = 0;
};

} // namespace platform::d3d9
