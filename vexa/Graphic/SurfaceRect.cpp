/*
 * Cuts rectangles to surfaces one axis at a time, either alone or as a pair that must lose the
 * same strips. An axis left with nothing gets length 0, not a negative one, and IsEmpty recognises
 * it.
 */
#include "vexa/Graphic/SurfaceRect.h"

#include <algorithm>
#include <cstdint>

namespace Vexa::SurfaceRect
{

namespace
{
// Cuts one axis [pos, pos + len) to [0, limit), in 64 bits so that no sum overflows.
void ClipAxis(int& pos, int& len, int limit)
{
    std::int64_t begin = pos, end = std::int64_t{pos} + len;
    begin = std::max<std::int64_t>(begin, 0);
    end = std::min<std::int64_t>(end, limit);
    pos = static_cast<int>(std::min<std::int64_t>(begin, limit));
    len = end > begin ? static_cast<int>(end - begin) : 0;
}

// The start that lies further below zero decides the cut for both. With dPos -2, sPos 1, len 5 and
// limits 10 and 5, the cut is 2: the starts become 0 and 3, and len becomes 2.
void ClipAxisTogether(int& dPos, int dLimit, int& sPos, int sLimit, int& len)
{
    std::int64_t d = dPos, s = sPos, n = len;
    const std::int64_t cut = std::max<std::int64_t>({0, -d, -s});
    d += cut, s += cut, n -= cut;
    n = std::min({n, dLimit - d, sLimit - s});
    dPos = static_cast<int>(std::min<std::int64_t>(d, dLimit));
    sPos = static_cast<int>(std::min<std::int64_t>(s, sLimit));
    len = n > 0 ? static_cast<int>(n) : 0;
}
} // namespace

void ClipToSurface(RECT2DI& r, int w, int h)
{
    ClipAxis(r.x, r.w, w);
    ClipAxis(r.y, r.h, h);
}

void ClipTogether(RECT2DI& dst, int dstW, int dstH, RECT2DI& src, int srcW, int srcH)
{
    ClipAxisTogether(dst.x, dstW, src.x, srcW, dst.w);
    ClipAxisTogether(dst.y, dstH, src.y, srcH, dst.h);
    src.w = dst.w;
    src.h = dst.h;
}

} // namespace Vexa::SurfaceRect
