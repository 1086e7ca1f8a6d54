#pragma once
// The mixin through which engine objects reach the one registered instance of an engine class (the
// graphics object, the storage core, the sound cores). The instance registers itself when it is
// constructed and clears the pointer when it is destroyed; reading it while none exists gives null.

#include <atomic>

namespace Vexa
{

template <class T>
class GlobalPointer
{
public:
    static T* GetGlobalPointer() { return Pointer().load(std::memory_order_acquire); }

protected:
    static void RegisterGlobalPointer(T* instance) { Pointer().store(instance, std::memory_order_release); }
    // Clears the pointer only while it still names this instance.
    static void UnregisterGlobalPointer(T* instance)
    {
        T* expected = instance;
        Pointer().compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    }

private:
    static std::atomic<T*>& Pointer()
    {
        static std::atomic<T*> pointer{nullptr};
        return pointer;
    }
};

} // namespace Vexa
