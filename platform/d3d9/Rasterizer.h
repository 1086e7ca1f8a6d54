#pragma once
// Triangle setup and coverage. Pixel centres sit on integer coordinates; vertices are snapped to
// 1/256 pixel and coverage is decided by exact 64-bit edge functions with the top-left rule, so a
// pixel on an edge shared by two triangles belongs to exactly one of them. Each covered row is
// handed on as one span [x0, x1).

#include "platform/d3d9/PipelineTypes.h"
#include "platform/d3d9/Types.h"

#include <algorithm>
#include <cstdint>

namespace platform::d3d9
{

constexpr int kSubPixelBits = 8;
// Vertices farther out than this many pixels are refused by the setup; the clipper keeps
// transformed geometry inside.
constexpr float kMaxCoordinate = 1048576.0f;

// An attribute as a function of the pixel centre: value = c + dx * x + dy * y.
struct Plane
{
    double c, dx, dy;
    double At(double x, double y) const { return c + dx * x + dy * y; }
};

// A screen coordinate in pixels to fixed point (kSubPixelBits), rounded to nearest with halves away from
// zero, as std::llround(double(v) * 256) gives; |v| at most kMaxCoordinate.
inline std::int64_t SnapCoordinate(float v)
{
    const double x = double(v) * double(1 << kSubPixelBits);
    const std::int64_t t = std::int64_t(x); // towards zero
    const double rest = x - double(t);
    return t + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
}

struct Edge
{
    std::int64_t dx, dy; // vertex b minus vertex a, fixed point
    std::int64_t xa, ya; // vertex a, fixed point
    std::int64_t bias;   // 0 for top and left edges (pixels on them are covered), else 1
};

struct Triangle
{
    Edge edges[3];
    int minY, maxY; // rows to visit, inclusive, already inside the clip rectangle
    int clipX0, clipX1;
    bool clockwise; // winding on the screen before the setup made it positive
    Plane z, invW;
    Plane a[kAttrCount];
    int attrCount;
    // An axis-aligned rectangle [rectX0, rectX1) x [minY, maxY] instead of the edges.
    bool rectangle = false;
    int rectX0 = 0, rectX1 = 0;
    // Set by the caller when all three vertices have the same diffuse colour (kAttrDiffuse .. +3).
    bool flatDiffuse = false;
    float diffuse[4] = {};
};

// Sets up the triangle; returns false when it covers no pixel centre for sure (degenerate, culled,
// non-finite or outside the clip rectangle). Cull is a D3DCULL value, judged by the winding on the
// screen (y pointing down): D3DCULL_CW drops clockwise triangles, D3DCULL_CCW counter-clockwise ones.
// flatDiffuse: the caller shades the diffuse colour from the vertices' one value (Triangle::flatDiffuse),
// so its planes are left at zero instead of made.
bool SetupTriangle(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2, DWORD cull,
                   int attrCount, const PixelRect& clip, Triangle& out, bool flatDiffuse = false);

// Sets up the rectangle a two-triangle strip covers when its corners v0 (top left), v1, v2, v3 lie on
// the axes: the same pixels as the two triangles, with the attribute planes of the first one. Returns
// false when the corners do not form such a rectangle; a culled or clipped-away one comes back empty
// (minY > maxY).
bool SetupRectangle(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2,
                    const ScreenVertex& v3, DWORD cull, int attrCount, const PixelRect& clip, Triangle& out);

// The covered columns [x0, x1) of row y, clipped; x0 >= x1 when the row is empty.
void RowSpan(const Triangle& tri, int y, int& x0, int& x1);

// The same spans row after row from tri.minY, with the edge divisions replaced by exact
// quotient-and-remainder stepping.
class SpanWalker
{
public:
    explicit SpanWalker(const Triangle& tri);
    void Span(int& x0, int& x1) const;
    void Next();
    // The same as rows calls of Next.
    void Skip(int rows);

    // Which bound slots the edges fill: two lower bounds and one upper, one lower and two upper, or one
    // of each beside a horizontal edge; kAny for a rectangle. SpanOf and NextOf of the walker's shape
    // look at and step only those slots, giving the same spans as Span and Next (whose other slots
    // never change).
    enum class Shape
    {
        kAny,
        kTwoLower,
        kTwoUpper,
        kFlat
    };
    Shape EdgeShape() const { return m_Shape; }
    template <Shape S> void SpanOf(int& x0, int& x1) const;
    template <Shape S> void NextOf();

    // A bound of the covered columns, q + r / d with 0 <= r < d, stepped by qd + rd / d a row.
    struct Bound
    {
        std::int64_t q, r, d, qd, rd;
        void Next()
        {
            q += qd;
            r += rd;
            if (r >= d)
            {
                ++q;
                r -= d;
            }
        }
    };
    // The bounds of the current row, for walkers that step several rows at once (see WideRows.h).
    const Bound& Lower(int i) const { return m_Lower[i]; }
    const Bound& Upper(int i) const { return m_Upper[i]; }
    std::int64_t Flat() const { return m_Flat; }
    std::int64_t FlatStep() const { return m_FlatStep; }
    int ClipX0() const { return m_ClipX0; }
    int ClipX1() const { return m_ClipX1; }

private:
    // The columns x >= each lower bound (rounded up) and x <= each upper one. A triangle's edges give
    // one or two of each; a slot no edge fills holds a bound that never binds, so that every row
    // takes the same steps.
    Bound m_Lower[2], m_Upper[2];
    // A horizontal edge: the whole row is in while m_Flat >= 0 (0 and 0 when there is none).
    std::int64_t m_Flat = 0, m_FlatStep = 0;
    int m_ClipX0, m_ClipX1;
    bool m_Rectangle;
    Shape m_Shape = Shape::kAny;
};

// Span and Next run once a row of every triangle: inline, without branches on the edges.
inline void SpanWalker::Span(int& x0, int& x1) const
{
    if (m_Rectangle)
    {
        x0 = m_ClipX0;
        x1 = m_ClipX1;
        return;
    }
    const std::int64_t lo = std::max({std::int64_t(m_ClipX0), m_Lower[0].q + (m_Lower[0].r != 0 ? 1 : 0),
                                      m_Lower[1].q + (m_Lower[1].r != 0 ? 1 : 0)});
    const std::int64_t hi = std::min({std::int64_t(m_ClipX1) - 1, m_Upper[0].q, m_Upper[1].q});
    if (m_Flat < 0 || lo > hi)
    {
        x0 = x1 = 0;
        return;
    }
    x0 = int(lo);
    x1 = int(hi + 1);
}

inline void SpanWalker::Next()
{
    if (m_Rectangle)
        return;
    m_Lower[0].Next();
    m_Lower[1].Next();
    m_Upper[0].Next();
    m_Upper[1].Next();
    m_Flat += m_FlatStep;
}

template <SpanWalker::Shape S> inline void SpanWalker::SpanOf(int& x0, int& x1) const
{
    if constexpr (S == Shape::kAny)
    {
        Span(x0, x1);
    }
    else
    {
        std::int64_t lo = std::max(std::int64_t(m_ClipX0), m_Lower[0].q + (m_Lower[0].r != 0 ? 1 : 0));
        if constexpr (S == Shape::kTwoLower)
            lo = std::max(lo, m_Lower[1].q + (m_Lower[1].r != 0 ? 1 : 0));
        std::int64_t hi = std::min(std::int64_t(m_ClipX1) - 1, m_Upper[0].q);
        if constexpr (S == Shape::kTwoUpper)
            hi = std::min(hi, m_Upper[1].q);
        bool empty = lo > hi;
        if constexpr (S == Shape::kFlat)
            empty = empty || m_Flat < 0;
        x0 = empty ? 0 : int(lo);
        x1 = empty ? 0 : int(hi + 1);
    }
}

template <SpanWalker::Shape S> inline void SpanWalker::NextOf()
{
    if constexpr (S == Shape::kAny)
    {
        Next();
    }
    else
    {
        m_Lower[0].Next();
        m_Upper[0].Next();
        if constexpr (S == Shape::kTwoLower)
            m_Lower[1].Next();
        if constexpr (S == Shape::kTwoUpper)
            m_Upper[1].Next();
        if constexpr (S == Shape::kFlat)
            m_Flat += m_FlatStep;
    }
}

} // namespace platform::d3d9
