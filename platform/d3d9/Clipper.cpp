/*
 * Cuts a convex polygon against seven planes in turn, the output of one being the input of the
 * next (Sutherland-Hodgman). Distance is linear in x, y, z and w, so ClipPolygon finds an edge's
 * crossing from its two end values, and Lerp builds the vertex there, attributes included.
 * InsideAllPlanes applies the same test without cutting.
 */
#include "platform/d3d9/Clipper.h"

namespace platform::d3d9
{
namespace
{
constexpr float kMinW = 1e-6f;
constexpr int kPlanes = 7;

// Signed distance to plane p; inside when >= 0.
float Distance(const ClipVertex& v, int p, const ClipLimits& l)
{
    switch (p)
    {
    case 0:
        return v.z;
    case 1:
        return v.w - v.z;
    case 2:
        return v.w - kMinW;
    case 3:
        return l.guardX * v.w - v.x;
    case 4:
        return l.guardX * v.w + v.x;
    case 5:
        return l.guardY * v.w - v.y;
    default:
        return l.guardY * v.w + v.y;
    }
}

ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, float t)
{
    ClipVertex r;
    r.x = a.x + (b.x - a.x) * t;
    r.y = a.y + (b.y - a.y) * t;
    r.z = a.z + (b.z - a.z) * t;
    r.w = a.w + (b.w - a.w) * t;
    for (int i = 0; i < kAttrCount; ++i)
        r.a[i] = a.a[i] + (b.a[i] - a.a[i]) * t;
    return r;
}
} // namespace

bool InsideAllPlanes(const ClipVertex* v, int count, const ClipLimits& limits)
{
    for (int i = 0; i < count; ++i)
    {
        for (int p = 0; p < kPlanes; ++p)
        {
            // Written so that NaN counts as outside.
            if (!(Distance(v[i], p, limits) >= 0.0f))
                return false;
        }
    }
    return true;
}

// Cutting a convex polygon by a plane adds at most one vertex, so a triangle stays within
// kMaxClipVertices through all seven.
int ClipPolygon(const ClipVertex* in, int count, const ClipLimits& limits, ClipVertex* out)
{
    ClipVertex bufA[kMaxClipVertices];
    ClipVertex bufB[kMaxClipVertices];
    const ClipVertex* src = in;
    ClipVertex* dst = bufA;
    int n = count;
    for (int p = 0; p < kPlanes && n > 0; ++p)
    {
        int m = 0;
        for (int i = 0; i < n; ++i)
        {
            const ClipVertex& a = src[i];
            const ClipVertex& b = src[(i + 1) % n];
            const float da = Distance(a, p, limits);
            const float db = Distance(b, p, limits);
            const bool ina = da >= 0.0f;
            const bool inb = db >= 0.0f;
            if (ina && m < kMaxClipVertices)
                dst[m++] = a;
            // The new vertex goes where the distance reaches 0: da = 3 and db = -1 give t = 0.75.
            // One distance is >= 0 and the other is not, so the divisor cannot be zero; the
            // self-comparisons drop NaN.
            if (ina != inb && m < kMaxClipVertices && (da == da) && (db == db))
                dst[m++] = Lerp(a, b, da / (da - db));
        }
        n = m;
        src = dst;
        dst = (dst == bufA) ? bufB : bufA;
    }
    for (int i = 0; i < n; ++i)
        out[i] = src[i];
    return n < 3 ? 0 : n;
}

} // namespace platform::d3d9
