#pragma once
// The process-wide pointer to the one registered instance of T: the instance sets it when it is
// constructed and clears it when destroyed; classes that need the instance derive from this base
// to reach it. Reading it while no instance exists gives null.

#include <atomic>

namespace Vexa
{

template <class T> class GlobalPointer
{
public:
    static T* GetGlobalPointer() { return s_Pointer.load(std::memory_order_acquire); }

protected:
    static void SetGlobalPointer(T* pointer) { s_Pointer.store(pointer, std::memory_order_release); }

private:
    static inline std::atomic<T*> s_Pointer{nullptr};
};

} // namespace Vexa
