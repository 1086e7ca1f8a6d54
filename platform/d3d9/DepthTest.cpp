#include "platform/d3d9/DepthTest.h"

namespace platform::d3d9
{

int DepthTestSpan(DWORD func, bool write, const std::uint32_t* z, std::uint32_t* stored, std::uint8_t* mask,
                  int n)
{
    int passed = 0;
    for (int i = 0; i < n; ++i)
    {
        if (!mask[i])
            continue;
        if (DepthPasses(func, z[i], stored[i]))
        {
            ++passed;
            if (write)
                stored[i] = z[i];
        }
        else
        {
            mask[i] = 0;
        }
    }
    return passed;
}

} // namespace platform::d3d9
