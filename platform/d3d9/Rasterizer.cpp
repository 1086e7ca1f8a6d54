#include "platform/d3d9/Rasterizer.h"

#include <emmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

namespace platform::d3d9
{
namespace
{
constexpr std::int64_t kOne = std::int64_t(1) << kSubPixelBits;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) // b > 0
{
    std::int64_t q = a / b;
    if ((a % b) != 0 && (a < 0))
        --q;
    return q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) // b > 0
{
    return -FloorDiv(-a, b);
}

std::int64_t Snap(float v)
{
    return SnapCoordinate(v);
}

Edge MakeEdge(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb)
{
    Edge e{xb - xa, yb - ya, xa, ya, 1};
    // With the triangle oriented clockwise on the screen (y down), a top edge runs horizontally to
    // the right and a left edge runs upwards.
    if ((e.dy == 0 && e.dx > 0) || e.dy < 0)
        e.bias = 0;
    return e;
}

// Two floats from p (8 bytes, any alignment) as two doubles.
inline __m128d LoadPair(const float* p)
{
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

// The planes of count attributes (values a0[k], a1[k], a2[k] at the three vertices, as floats), two
// at a time:
//   dx = ((a1 - a0) * (y2 - y0) - (a2 - a0) * (y1 - y0)) / area,
//   dy = ((a2 - a0) * (x1 - x0) - (a1 - a0) * (x2 - x0)) / area,
//   c = a0 - dx * x0 - dy * y0,
// each lane in exactly these double operations. An odd count reads the float after the last one
// (which must be readable) into a lane that is not stored.
void MakePlanes(const double* px, const double* py, const float* a0, const float* a1, const float* a2,
                int count, double area, Plane* out)
{
    static_assert(sizeof(Plane) == 3 * sizeof(double), "planes are three doubles, packed");
    const __m128d x0 = _mm_set1_pd(px[0]), y0 = _mm_set1_pd(py[0]);
    const __m128d x10 = _mm_set1_pd(px[1] - px[0]), x20 = _mm_set1_pd(px[2] - px[0]);
    const __m128d y10 = _mm_set1_pd(py[1] - py[0]), y20 = _mm_set1_pd(py[2] - py[0]);
    const __m128d vArea = _mm_set1_pd(area);
    for (int k = 0; k < count; k += 2)
    {
        const __m128d v0 = LoadPair(a0 + k), d1 = _mm_sub_pd(LoadPair(a1 + k), v0),
                      d2 = _mm_sub_pd(LoadPair(a2 + k), v0);
        const __m128d dx = _mm_div_pd(_mm_sub_pd(_mm_mul_pd(d1, y20), _mm_mul_pd(d2, y10)), vArea);
        const __m128d dy = _mm_div_pd(_mm_sub_pd(_mm_mul_pd(d2, x10), _mm_mul_pd(d1, x20)), vArea);
        const __m128d c = _mm_sub_pd(_mm_sub_pd(v0, _mm_mul_pd(dx, x0)), _mm_mul_pd(dy, y0));
        // Lane 0 is plane k (c, dx, dy), lane 1 plane k + 1, which follows it in memory.
        double* o = &out[k].c;
        _mm_storeu_pd(o, _mm_unpacklo_pd(c, dx));
        if (k + 1 < count)
        {
            _mm_storeu_pd(o + 2, _mm_shuffle_pd(dy, c, 2));
            _mm_storeu_pd(o + 4, _mm_unpackhi_pd(dx, dy));
        }
        else
        {
            _mm_storel_pd(o + 2, dy);
        }
    }
}
} // namespace

bool SetupTriangle(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2, DWORD cull,
                   int attrCount, const PixelRect& clip, Triangle& out, bool flatDiffuse)
{
    // Positions inside the coordinate range, depth and 1/w finite: |x|, |y| <= kMaxCoordinate and
    // |z|, |1/w| <= the largest float, NaN failing every comparison.
    static_assert(offsetof(ScreenVertex, y) == 4 && offsetof(ScreenVertex, z) == 8 &&
                      offsetof(ScreenVertex, invW) == 12,
                  "x, y, z and 1/w lead the vertex");
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 limits = _mm_setr_ps(kMaxCoordinate, kMaxCoordinate, FLT_MAX, FLT_MAX);
    const __m128 head0 = _mm_loadu_ps(&v0.x), head1 = _mm_loadu_ps(&v1.x), head2 = _mm_loadu_ps(&v2.x);
    const __m128 inside = _mm_and_ps(_mm_and_ps(_mm_cmple_ps(_mm_andnot_ps(sign, head0), limits),
                                                _mm_cmple_ps(_mm_andnot_ps(sign, head1), limits)),
                                     _mm_cmple_ps(_mm_andnot_ps(sign, head2), limits));
    if (_mm_movemask_ps(inside) != 15)
        return false;
    // Snapped positions (as SnapCoordinate), x and y of a vertex side by side; within the range they
    // fit 32 bits.
    std::int64_t x[3], y[3];
    double px[3], py[3]; // the same in pixels
    const __m128 heads[3] = {head0, head1, head2};
    for (int i = 0; i < 3; ++i)
    {
        const __m128d scaled = _mm_mul_pd(_mm_cvtps_pd(heads[i]), _mm_set1_pd(double(1 << kSubPixelBits)));
        const __m128i towardsZero = _mm_cvttpd_epi32(scaled);
        const __m128d rest = _mm_sub_pd(scaled, _mm_cvtepi32_pd(towardsZero));
        // All ones (-1) where the rest rounds up or down, the 64-bit masks' low halves in lanes 0, 1.
        const __m128i up = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(rest, _mm_set1_pd(0.5))),
                                             _MM_SHUFFLE(3, 3, 2, 0));
        const __m128i down = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmple_pd(rest, _mm_set1_pd(-0.5))),
                                               _MM_SHUFFLE(3, 3, 2, 0));
        const __m128i snapped = _mm_add_epi32(_mm_sub_epi32(towardsZero, up), down);
        x[i] = _mm_cvtsi128_si32(snapped);
        y[i] = _mm_cvtsi128_si32(_mm_srli_si128(snapped, 4));
        const __m128d pixels = _mm_mul_pd(_mm_cvtepi32_pd(snapped), _mm_set1_pd(1.0 / double(kOne)));
        _mm_storel_pd(px + i, pixels);
        _mm_storeh_pd(py + i, pixels);
    }
    const std::int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (area == 0)
        return false;
    const bool clockwise = area > 0;
    if ((cull == D3DCULL_CW && clockwise) || (cull == D3DCULL_CCW && !clockwise))
        return false;
    int i0 = 0, i1 = 1, i2 = 2;
    if (!clockwise)
        std::swap(i1, i2);
    out.edges[0] = MakeEdge(x[i0], y[i0], x[i1], y[i1]);
    out.edges[1] = MakeEdge(x[i1], y[i1], x[i2], y[i2]);
    out.edges[2] = MakeEdge(x[i2], y[i2], x[i0], y[i0]);
    out.clockwise = clockwise;

    const std::int64_t minYf = std::min({y[0], y[1], y[2]});
    const std::int64_t maxYf = std::max({y[0], y[1], y[2]});
    // Rounded up and down to whole rows: by the one (a power of two), as CeilDiv and FloorDiv would.
    static_assert(kOne == 1 << kSubPixelBits, "a pixel is a power of two of sub-pixels");
    out.minY = int(std::max<std::int64_t>((minYf + kOne - 1) >> kSubPixelBits, clip.y0));
    out.maxY = int(std::min<std::int64_t>(maxYf >> kSubPixelBits, clip.y1 - 1));
    out.clipX0 = clip.x0;
    out.clipX1 = clip.x1;
    if (out.minY > out.maxY || clip.x0 >= clip.x1)
        return false;

    // Attribute planes from the snapped positions, in pixels.
    const double areaPx = double(area) / double(kOne * kOne);
    // Depth and 1/w as one pair of planes, then the attributes straight into the triangle.
    static_assert(offsetof(ScreenVertex, invW) == offsetof(ScreenVertex, z) + sizeof(float),
                  "z and 1/w are a pair");
    static_assert(offsetof(Triangle, invW) == offsetof(Triangle, z) + sizeof(Plane), "the planes are a pair");
    MakePlanes(px, py, &v0.z, &v1.z, &v2.z, 2, areaPx, &out.z);
    out.attrCount = attrCount;
    // The diffuse colour's planes only where they are read.
    static_assert(kAttrDiffuse == 0, "the diffuse colour leads the attributes");
    const int first = flatDiffuse ? std::min(attrCount, 4) : 0;
    for (int k = 0; k < first; ++k)
        out.a[k] = Plane{0, 0, 0};
    // An odd count's spare lane reads the next attribute (the vertex holds an even number).
    static_assert(kAttrCount % 2 == 0, "an odd count is followed by a readable attribute");
    MakePlanes(px, py, v0.a + first, v1.a + first, v2.a + first, attrCount - first, areaPx, out.a + first);
    for (int k = attrCount; k < kAttrCount; ++k)
        out.a[k] = Plane{0, 0, 0}; // not read; set so that copies of the triangle copy values
    return true;
}

bool SetupRectangle(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2,
                    const ScreenVertex& v3, DWORD cull, int attrCount, const PixelRect& clip, Triangle& out)
{
    const ScreenVertex* v[4] = {&v0, &v1, &v2, &v3};
    for (const ScreenVertex* p : v)
    {
        if (!(std::fabs(p->x) <= kMaxCoordinate && std::fabs(p->y) <= kMaxCoordinate))
            return false;
    }
    const std::int64_t x0 = Snap(v0.x), x1 = Snap(v1.x), y0 = Snap(v0.y), y2 = Snap(v2.y);
    if (Snap(v1.y) != y0 || Snap(v2.x) != x0 || Snap(v3.x) != x1 || Snap(v3.y) != y2 || x0 == x1 || y0 == y2)
        return false;
    // The first triangle's setup gives the winding, the culling and the planes; when it is culled or
    // outside, so is the second, and the rectangle is empty.
    if (!SetupTriangle(v0, v1, v2, cull, attrCount, clip, out))
    {
        out.rectangle = true;
        out.rectX0 = out.rectX1 = 0;
        out.minY = 1;
        out.maxY = 0;
        return true;
    }
    // Pixel centres inside, the left and top edges included.
    const std::int64_t left = std::min(x0, x1), right = std::max(x0, x1);
    const std::int64_t top = std::min(y0, y2), bottom = std::max(y0, y2);
    out.rectangle = true;
    out.rectX0 = int(std::max<std::int64_t>(CeilDiv(left, kOne), clip.x0));
    out.rectX1 = int(std::min<std::int64_t>(CeilDiv(right, kOne), clip.x1));
    out.minY = int(std::max<std::int64_t>(CeilDiv(top, kOne), clip.y0));
    out.maxY = int(std::min<std::int64_t>(CeilDiv(bottom, kOne) - 1, clip.y1 - 1));
    if (out.rectX0 >= out.rectX1)
        out.maxY = out.minY - 1;
    return true;
}

void RowSpan(const Triangle& tri, int y, int& x0, int& x1)
{
    if (tri.rectangle)
    {
        x0 = tri.rectX0;
        x1 = tri.rectX1;
        return;
    }
    std::int64_t lo = tri.clipX0;
    std::int64_t hi = std::int64_t(tri.clipX1) - 1;
    const std::int64_t py = std::int64_t(y) * kOne;
    for (const Edge& e : tri.edges)
    {
        // E(i) = dx * (py - ya) - dy * (i * one - xa); covered where E(i) >= bias.
        const std::int64_t c = e.dx * (py - e.ya) + e.dy * e.xa;
        const std::int64_t step = e.dy * kOne;
        if (step == 0)
        {
            if (c < e.bias)
            {
                x0 = x1 = 0;
                return;
            }
        }
        else if (step < 0)
        {
            lo = std::max(lo, CeilDiv(e.bias - c, -step));
        }
        else
        {
            hi = std::min(hi, FloorDiv(c - e.bias, step));
        }
    }
    if (lo > hi)
    {
        x0 = x1 = 0;
        return;
    }
    x0 = int(lo);
    x1 = int(hi + 1);
}

SpanWalker::SpanWalker(const Triangle& tri)
    : m_ClipX0(tri.rectangle ? tri.rectX0 : tri.clipX0), m_ClipX1(tri.rectangle ? tri.rectX1 : tri.clipX1),
      m_Rectangle(tri.rectangle)
{
    if (m_Rectangle)
        return;
    // Far outside any column, and still after a row step of the edges: a bound that never binds.
    constexpr std::int64_t kFar = std::int64_t(1) << 60;
    m_Lower[0] = m_Lower[1] = Bound{-kFar, 0, 1, 0, 0};
    m_Upper[0] = m_Upper[1] = Bound{kFar, 0, 1, 0, 0};
    int lowers = 0, uppers = 0, flats = 0;
    const std::int64_t py = std::int64_t(tri.minY) * kOne;
    for (const Edge& e : tri.edges)
    {
        const std::int64_t c = e.dx * (py - e.ya) + e.dy * e.xa;
        const std::int64_t step = e.dy * kOne;
        const std::int64_t rowStep = e.dx * kOne;
        if (step == 0)
        {
            // Only whether c >= bias matters: c - bias, stepped without division. A triangle of any
            // area has at most one such edge.
            m_Flat = c - e.bias;
            m_FlatStep = rowStep;
            ++flats;
            continue;
        }
        // The edges' row steps of y sum to zero: at most two of them point each way.
        std::int64_t n, dn, d;
        Bound* b;
        if (step < 0)
        {
            b = &m_Lower[std::min(lowers++, 1)];
            d = -step;
            n = e.bias - c;
            dn = -rowStep;
        }
        else
        {
            b = &m_Upper[std::min(uppers++, 1)];
            d = step;
            n = c - e.bias;
            dn = rowStep;
        }
        b->d = d;
        b->q = FloorDiv(n, d);
        b->r = n - b->q * d;
        b->qd = FloorDiv(dn, d);
        b->rd = dn - b->qd * d;
    }
    if (lowers == 2 && uppers == 1 && flats == 0)
        m_Shape = Shape::kTwoLower;
    else if (lowers == 1 && uppers == 2 && flats == 0)
        m_Shape = Shape::kTwoUpper;
    else if (lowers == 1 && uppers == 1 && flats == 1)
        m_Shape = Shape::kFlat;
}

void SpanWalker::Skip(int rows)
{
    if (m_Rectangle || rows <= 0)
        return;
    // A few rows (the gap between a thread's thin bands) step faster than they divide.
    if (rows <= 16)
    {
        for (int i = 0; i < rows; ++i)
            Next();
        return;
    }
    m_Flat += m_FlatStep * rows;
    for (Bound* b : {&m_Lower[0], &m_Lower[1], &m_Upper[0], &m_Upper[1]})
    {
        b->q += b->qd * rows;
        // 0 <= r, rd < d: the remainders of the rows carry into the quotient.
        const std::int64_t r = b->r + b->rd * rows;
        b->q += r / b->d;
        b->r = r % b->d;
    }
}

} // namespace platform::d3d9
