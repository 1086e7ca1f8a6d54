/*
 * Produces 32-bit random numbers from a 624-word state in file globals. SeedRandom fills the state
 * and marks it used up, so the next draw renews it through GenerateRandomAll; GetRandom32 then
 * hands out one word at a time. The ranged functions reduce such a draw by modulo.
 */
#include "vexa/Auxiliary/Random.h"

#include <cstdint>

namespace Vexa
{

namespace
{
// The published SFMT-19937 parameter set.
constexpr int N = 156;
constexpr int N32 = N * 4;
constexpr int POS1 = 122;
// SL1 and SR1 shift each 32-bit word by bits; SL2 and SR2 shift the whole 128-bit value by bytes.
constexpr int SL1 = 18;
constexpr int SL2 = 1;
constexpr int SR1 = 11;
constexpr int SR2 = 1;
constexpr std::uint32_t MSK[4] = {0xdfffffefU, 0xddfecb7fU, 0xbffaffffU, 0xbffffff6U};
constexpr std::uint32_t PARITY[4] = {0x00000001U, 0x00000000U, 0x00000000U, 0x13c9e684U};

struct W128
{
    std::uint32_t u[4];
};

// Seeding must come before the first draw, since an all-zero state renews to zeros.
W128 g_State[N];
int g_Index = N32;

std::uint32_t& Word(int i)
{
    return g_State[i / 4].u[i % 4];
}

// Shifts of the 128-bit value made of four little-endian 32-bit words, by whole bytes.
W128 LeftShift128(const W128& in, int bytes)
{
    // The bits leaving the low half are carried into the high half. The byte count must be 1 to 7,
    // because 0 would make the carry a shift by 64, which is undefined.
    const std::uint64_t th = (static_cast<std::uint64_t>(in.u[3]) << 32) | in.u[2];
    const std::uint64_t tl = (static_cast<std::uint64_t>(in.u[1]) << 32) | in.u[0];
    std::uint64_t oh = th << (bytes * 8);
    const std::uint64_t ol = tl << (bytes * 8);
    oh |= tl >> (64 - bytes * 8);
    return W128{{static_cast<std::uint32_t>(ol), static_cast<std::uint32_t>(ol >> 32),
                 static_cast<std::uint32_t>(oh), static_cast<std::uint32_t>(oh >> 32)}};
}

W128 RightShift128(const W128& in, int bytes)
{
    const std::uint64_t th = (static_cast<std::uint64_t>(in.u[3]) << 32) | in.u[2];
    const std::uint64_t tl = (static_cast<std::uint64_t>(in.u[1]) << 32) | in.u[0];
    const std::uint64_t oh = th >> (bytes * 8);
    std::uint64_t ol = tl >> (bytes * 8);
    ol |= th << (64 - bytes * 8);
    return W128{{static_cast<std::uint32_t>(ol), static_cast<std::uint32_t>(ol >> 32),
                 static_cast<std::uint32_t>(oh), static_cast<std::uint32_t>(oh >> 32)}};
}

W128 Recursion(const W128& a, const W128& b, const W128& c, const W128& d)
{
    const W128 x = LeftShift128(a, SL2);
    const W128 y = RightShift128(c, SR2);
    W128 r;
    for (int k = 0; k < 4; ++k)
        r.u[k] = a.u[k] ^ x.u[k] ^ ((b.u[k] >> SR1) & MSK[k]) ^ y.u[k] ^ (d.u[k] << SL1);
    return r;
}

void PeriodCertification()
{
    std::uint32_t inner = 0;
    for (int i = 0; i < 4; ++i)
        inner ^= Word(i) & PARITY[i];
    // Folding brings the parity of all 32 bits down to bit 0; the sign fill of the shifts reaches
    // only upper bits.
    std::int32_t folded = static_cast<std::int32_t>(inner);
    for (int s = 16; s > 0; s >>= 1)
        folded ^= folded >> s;
    if (folded & 1)
        return;
    // On even parity one state bit under the mask is flipped, which makes it odd. PARITY[0] is 1,
    // so this is bit 0 of word 0.
    for (int i = 0; i < 4; ++i)
    {
        std::uint32_t work = 1;
        for (int j = 0; j < 32; ++j)
        {
            if (work & PARITY[i])
            {
                Word(i) ^= work;
                return;
            }
            work <<= 1;
        }
    }
}
} // namespace

void SeedRandom(unsigned int seed)
{
    Word(0) = seed;
    for (int i = 1; i < N32; ++i)
    {
        const std::uint32_t prev = Word(i - 1);
        Word(i) = 1812433253U * (prev ^ (prev >> 30)) + static_cast<std::uint32_t>(i);
    }
    g_Index = N32;
    // Needs the complete state, so it follows the fill.
    PeriodCertification();
}

void GenerateRandomAll()
{
    const W128* r1 = &g_State[N - 2];
    const W128* r2 = &g_State[N - 1];
    for (int i = 0; i < N; ++i)
    {
        // The state is renewed in place: block 33 still pairs with old block 155, while block 34
        // wraps to block 0, already new.
        const int j = i + POS1 < N ? i + POS1 : i + POS1 - N;
        g_State[i] = Recursion(g_State[i], g_State[j], *r1, *r2);
        r1 = r2;
        r2 = &g_State[i];
    }
}

unsigned int GetRandom32()
{
    if (g_Index >= N32)
    {
        GenerateRandomAll();
        // GenerateRandomAll leaves the index alone, so it is reset here.
        g_Index = 0;
    }
    return Word(g_Index++);
}

int GetRandom(unsigned int range)
{
    if (range == 0)
        return 0;
    return static_cast<int>(GetRandom32() % range);
}

int GetRandomRange(int high, int low)
{
    // 64 bits keep the difference of two far-apart ints from overflowing. With high 10 and low 5
    // the result is 5 to 9, never 10.
    const std::int64_t difference = static_cast<std::int64_t>(high) - low;
    const std::uint32_t d = static_cast<std::uint32_t>(difference < 0 ? -difference : difference);
    if (d == 0)
        return low;
    return static_cast<int>(static_cast<std::int64_t>(low) + GetRandom32() % d);
}

} // namespace Vexa
