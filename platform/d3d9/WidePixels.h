#pragma once
// Shared steps of the AVX2 pixel loops (the callers choose them at run time).

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace platform::d3d9
{

// Eight pixels given as 32-bit channels, two pixels a register (pixels 0 and 1 in p01, and so on):
// packed to bytes, put back in order and or-ed with alphaOr.
__attribute__((target("avx2"))) inline __m256i PackEightAvx2(__m256i p01, __m256i p23, __m256i p45,
                                                             __m256i p67, std::uint32_t alphaOr)
{
    const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(p01, p23), _mm256_packs_epi32(p45, p67));
    // Packing leaves pixels 0 2 4 6 in the low lane and 1 3 5 7 in the high one.
    const __m256i ordered = _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    return _mm256_or_si256(ordered, _mm256_set1_epi32(int(alphaOr)));
}

// The same stored to out.
__attribute__((target("avx2"))) inline void StoreEightAvx2(__m256i p01, __m256i p23, __m256i p45, __m256i p67,
                                                           std::uint32_t alphaOr, std::uint32_t* out)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), PackEightAvx2(p01, p23, p45, p67, alphaOr));
}

// The first count (1 to 8) of eight mask bytes stored, in pieces of four, two and one.
inline void StoreMaskBytes(std::uint64_t bytes, std::uint8_t* mask, int count)
{
    if (count == 8)
    {
        std::memcpy(mask, &bytes, 8);
        return;
    }
    int k = 0;
    if (count & 4)
    {
        std::memcpy(mask, &bytes, 4);
        bytes >>= 32;
        k = 4;
    }
    if (count & 2)
    {
        std::memcpy(mask + k, &bytes, 2);
        bytes >>= 16;
        k += 2;
    }
    if (count & 1)
        mask[k] = std::uint8_t(bytes);
}

// The first count (1 to 8) of eight mask bytes loaded, lane 0 in the lowest byte and the rest zero,
// in pieces of four, two and one.
inline std::uint64_t LoadMaskBytes(const std::uint8_t* mask, int count)
{
    std::uint64_t bytes = 0;
    if (count == 8)
    {
        std::memcpy(&bytes, mask, 8);
        return bytes;
    }
    int k = 0;
    if (count & 4)
    {
        std::uint32_t four;
        std::memcpy(&four, mask, 4);
        bytes = four;
        k = 4;
    }
    if (count & 2)
    {
        std::uint16_t two;
        std::memcpy(&two, mask + k, 2);
        bytes |= std::uint64_t(two) << (8 * k);
        k += 2;
    }
    if (count & 1)
        bytes |= std::uint64_t(mask[k]) << (8 * k);
    return bytes;
}

} // namespace platform::d3d9
#endif
