/*
 * Asks the processor once whether it runs AVX2; other builds answer false.
 */
#include "platform/d3d9/Cpu.h"

namespace platform::d3d9
{

bool HasAvx2()
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool has = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

} // namespace platform::d3d9
