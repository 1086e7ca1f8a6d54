#pragma once
// The spans of four rows of a triangle at once (AVX2, chosen when HasAvx2 says so): the walker's bounds
// of four consecutive rows side by side in 64-bit lanes, stepped four rows at a time by exact quotient
// and remainder steps, so that each lane holds the span SpanWalker gives its row. Small triangles walk
// their rows so with a quarter of the work a row.

#include "platform/d3d9/Rasterizer.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VEXA_D3D9_AVX2 1

namespace platform::d3d9
{

// One bound of the walker for four rows: lane k holds the bound of the k-th row from the first.
struct WideBound
{
    __m256i q = {}, r = {}, dLess1 = {}, d = {}, qd = {}, rd = {}; // qd, rd: four rows' step, 0 <= rd < d

    // From the bound of the first row. Without branches, whose carries no predictor foresees, and
    // without a trip through memory, which would stall the loads of the lanes.
    __attribute__((target("avx2"))) void Set(const SpanWalker::Bound& b)
    {
        std::int64_t lq[4], lr[4];
        lq[0] = b.q;
        lr[0] = b.r;
        for (int k = 1; k < 4; ++k)
        {
            // Bound::Next: the remainder carries at most once.
            const std::int64_t sum = lr[k - 1] + b.rd, carry = sum >= b.d ? 1 : 0;
            lq[k] = lq[k - 1] + b.qd + carry;
            lr[k] = sum - (b.d & -carry);
        }
        // Four rows' step: four remainders carry up to three times.
        const std::int64_t rd4 = 4 * b.rd;
        const std::int64_t carries =
            (rd4 >= b.d ? 1 : 0) + (rd4 >= 2 * b.d ? 1 : 0) + (rd4 >= 3 * b.d ? 1 : 0);
        q = _mm256_setr_epi64x(lq[0], lq[1], lq[2], lq[3]);
        r = _mm256_setr_epi64x(lr[0], lr[1], lr[2], lr[3]);
        d = _mm256_set1_epi64x(b.d);
        dLess1 = _mm256_set1_epi64x(b.d - 1);
        qd = _mm256_set1_epi64x(4 * b.qd + carries);
        rd = _mm256_set1_epi64x(rd4 - carries * b.d);
    }

    // Four rows on: the remainder carries at most once, as in Bound::Next.
    __attribute__((target("avx2"), always_inline)) void Next()
    {
        q = _mm256_add_epi64(q, qd);
        r = _mm256_add_epi64(r, rd);
        const __m256i carry = _mm256_cmpgt_epi64(r, dLess1);
        q = _mm256_sub_epi64(q, carry);
        r = _mm256_sub_epi64(r, _mm256_and_si256(d, carry));
    }
    // The lowest column at or above the bound, q rounded up by the remainder.
    __attribute__((target("avx2"), always_inline)) __m256i Ceiling() const
    {
        return _mm256_add_epi64(_mm256_add_epi64(q, _mm256_set1_epi64x(1)),
                                _mm256_cmpeq_epi64(r, _mm256_setzero_si256()));
    }
};

__attribute__((target("avx2"), always_inline)) inline __m256i Max64Avx2(__m256i a, __m256i b)
{
    return _mm256_blendv_epi8(a, b, _mm256_cmpgt_epi64(b, a));
}

__attribute__((target("avx2"), always_inline)) inline __m256i Min64Avx2(__m256i a, __m256i b)
{
    return _mm256_blendv_epi8(a, b, _mm256_cmpgt_epi64(a, b));
}

// The spans of four rows from the walker's current one, for the walker's edge shape S (not kAny).
template <SpanWalker::Shape S> class WideRows
{
public:
    __attribute__((target("avx2"))) explicit WideRows(const SpanWalker& w)
        : m_ClipX0(_mm256_set1_epi64x(w.ClipX0())), m_ClipX1Less1(_mm256_set1_epi64x(w.ClipX1() - 1))
    {
        static_assert(S != SpanWalker::Shape::kAny, "a rectangle's spans need no walking");
        m_Lower[0].Set(w.Lower(0));
        m_Upper[0].Set(w.Upper(0));
        if constexpr (S == SpanWalker::Shape::kTwoLower)
            m_Lower[1].Set(w.Lower(1));
        if constexpr (S == SpanWalker::Shape::kTwoUpper)
            m_Upper[1].Set(w.Upper(1));
        if constexpr (S == SpanWalker::Shape::kFlat)
        {
            const std::int64_t f = w.Flat(), step = w.FlatStep();
            m_Flat = _mm256_setr_epi64x(f, f + step, f + 2 * step, f + 3 * step);
            m_FlatStep = _mm256_set1_epi64x(w.FlatStep() * 4);
        }
    }

    // The four rows' spans: their first columns and pixel counts (32 bits a lane), and a bit for each row
    // (bit k for the k-th) whose span is not empty. An empty row's column and count mean nothing.
    __attribute__((target("avx2"), always_inline)) int Spans(__m128i& x0, __m128i& n) const
    {
        __m256i lo = Max64Avx2(m_ClipX0, m_Lower[0].Ceiling());
        if constexpr (S == SpanWalker::Shape::kTwoLower)
            lo = Max64Avx2(lo, m_Lower[1].Ceiling());
        __m256i hi = Min64Avx2(m_ClipX1Less1, m_Upper[0].q);
        if constexpr (S == SpanWalker::Shape::kTwoUpper)
            hi = Min64Avx2(hi, m_Upper[1].q);
        __m256i empty = _mm256_cmpgt_epi64(lo, hi);
        if constexpr (S == SpanWalker::Shape::kFlat)
            empty = _mm256_or_si256(empty, _mm256_cmpgt_epi64(_mm256_setzero_si256(), m_Flat));
        // A row with a span has both ends inside the clip columns, which fit 32 bits.
        const __m256i low = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
        x0 = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(lo, low));
        const __m128i last = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(hi, low));
        n = _mm_add_epi32(_mm_sub_epi32(last, x0), _mm_set1_epi32(1));
        return ~_mm256_movemask_pd(_mm256_castsi256_pd(empty)) & 15;
    }

    __attribute__((target("avx2"), always_inline)) void Next()
    {
        m_Lower[0].Next();
        if constexpr (S == SpanWalker::Shape::kTwoLower)
            m_Lower[1].Next();
        m_Upper[0].Next();
        if constexpr (S == SpanWalker::Shape::kTwoUpper)
            m_Upper[1].Next();
        if constexpr (S == SpanWalker::Shape::kFlat)
            m_Flat = _mm256_add_epi64(m_Flat, m_FlatStep);
    }

private:
    // The slots the shape uses; the others are never set.
    WideBound m_Lower[2], m_Upper[2];
    __m256i m_ClipX0, m_ClipX1Less1;
    __m256i m_Flat = {}, m_FlatStep = {};
};

} // namespace platform::d3d9
#endif
