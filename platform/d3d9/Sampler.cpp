#include "platform/d3d9/Sampler.h"

#include <cmath>

namespace platform::d3d9
{
namespace
{
// Float to integer texel index without undefined conversions of huge or NaN values.
int FloorToInt(float v)
{
    if (!(v > -1.0e8f && v < 1.0e8f))
        return 0;
    return int(std::floor(v));
}

std::uint32_t Fetch(const TextureView& t, int x, int y)
{
    return t.texels[std::size_t(y) * t.pitch + std::size_t(x)] | t.alphaOr;
}

std::uint32_t Lerp4(std::uint32_t c00, std::uint32_t c10, std::uint32_t c01, std::uint32_t c11, unsigned fx,
                    unsigned fy)
{
    const unsigned w00 = (256 - fx) * (256 - fy);
    const unsigned w10 = fx * (256 - fy);
    const unsigned w01 = (256 - fx) * fy;
    const unsigned w11 = fx * fy;
    std::uint32_t r = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const unsigned v = ((c00 >> shift) & 0xFF) * w00 + ((c10 >> shift) & 0xFF) * w10 +
                           ((c01 >> shift) & 0xFF) * w01 + ((c11 >> shift) & 0xFF) * w11;
        r |= ((v + 32768) >> 16) << shift;
    }
    return r;
}
} // namespace

int AddressTexel(int i, int size, DWORD mode)
{
    switch (mode)
    {
    case D3DTADDRESS_MIRROR:
    {
        const int period = 2 * size;
        int m = i % period;
        if (m < 0)
            m += period;
        return m < size ? m : period - 1 - m;
    }
    case D3DTADDRESS_CLAMP:
    case D3DTADDRESS_BORDER:
        return i < 0 ? 0 : (i >= size ? size - 1 : i);
    default:
    {
        int m = i % size;
        return m < 0 ? m + size : m;
    }
    }
}

std::uint32_t SamplePoint(const TextureView& tex, const SamplerSetup& s, float u, float v)
{
    const int x = AddressTexel(FloorToInt(u), tex.width, s.addressU);
    const int y = AddressTexel(FloorToInt(v), tex.height, s.addressV);
    return Fetch(tex, x, y);
}

std::uint32_t SampleLinear(const TextureView& tex, const SamplerSetup& s, float u, float v)
{
    float su = u - 0.5f;
    float sv = v - 0.5f;
    if (!(su > -1.0e8f && su < 1.0e8f))
        su = 0.0f;
    if (!(sv > -1.0e8f && sv < 1.0e8f))
        sv = 0.0f;
    const int ix = FloorToInt(su);
    const int iy = FloorToInt(sv);
    unsigned fx = unsigned(std::lround((su - float(ix)) * 256.0f));
    unsigned fy = unsigned(std::lround((sv - float(iy)) * 256.0f));
    if (fx > 256)
        fx = 0;
    if (fy > 256)
        fy = 0;
    const int x0 = AddressTexel(ix, tex.width, s.addressU);
    const int x1 = AddressTexel(ix + 1, tex.width, s.addressU);
    const int y0 = AddressTexel(iy, tex.height, s.addressV);
    const int y1 = AddressTexel(iy + 1, tex.height, s.addressV);
    return Lerp4(Fetch(tex, x0, y0), Fetch(tex, x1, y0), Fetch(tex, x0, y1), Fetch(tex, x1, y1), fx, fy);
}

void SampleSpan(const TextureView& tex, const SamplerSetup& s, const float* u, const float* v, int n,
                std::uint32_t* out)
{
    if (s.linear)
    {
        for (int i = 0; i < n; ++i)
            out[i] = SampleLinear(tex, s, u[i], v[i]);
    }
    else
    {
        for (int i = 0; i < n; ++i)
            out[i] = SamplePoint(tex, s, u[i], v[i]);
    }
}

} // namespace platform::d3d9
