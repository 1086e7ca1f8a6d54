#pragma once
// Small helpers for tests over memory surfaces.

#include "vexa/Graphic/CSurfaceBufferMemory.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace surfacetest
{

inline boost::shared_ptr<Vexa::ISurfaceBufferInfo> View(Vexa::ISurfaceBuffer& s)
{
    boost::shared_ptr<Vexa::ISurfaceBufferInfo> v;
    s.Lock(v);
    s.Unlock();
    return v;
}

// The packed pixel bytes of a memory surface, in memory order.
inline std::vector<std::uint8_t> Bytes(Vexa::CSurfaceBufferMemory& s)
{
    auto v = View(s);
    const std::uint8_t* p = v->GetPixels();
    return std::vector<std::uint8_t>(p, p + static_cast<std::size_t>(v->GetPitch()) * v->GetHeight());
}

inline void SetBytes(Vexa::CSurfaceBufferMemory& s, const std::vector<std::uint8_t>& bytes)
{
    auto v = View(s);
    std::memcpy(v->GetPixels(), bytes.data(), bytes.size());
}

// A deterministic byte generator (xorshift).
class Noise
{
public:
    explicit Noise(std::uint32_t seed) : m_State(seed | 1u) {}
    std::uint8_t Next()
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return static_cast<std::uint8_t>(m_State >> 7);
    }
    void Fill(std::uint8_t* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            p[i] = Next();
    }

private:
    std::uint32_t m_State;
};

// A created surface with every pixel byte (and palette byte) from the generator.
inline void CreateNoisy(Vexa::CSurfaceBufferMemory& s, int w, int h, Vexa::PIXELFORMAT f, Noise& noise)
{
    s.Create(Vexa::SIZE2DI{w, h}, f);
    auto v = View(s);
    noise.Fill(v->GetPixels(), static_cast<std::size_t>(v->GetPitch()) * h);
    if (v->GetPalette())
        noise.Fill(v->GetPalette(), 1024);
}

} // namespace surfacetest
