/*
 * Replaces the global operator new and delete with malloc and free and adds one to a shared
 * counter for each call that reaches this operator new.
 */
#include "CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> g_Allocations{0};
}

long storytest::AllocationCount()
{
    return g_Allocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for zero bytes, which would be taken for a failure here, so size 0
    // asks for one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
