#include "platform/d3d9/Combiner.h"

#include "platform/d3d9/ColorMath.h"

namespace platform::d3d9
{
namespace
{
std::uint32_t Argument(DWORD arg, std::uint32_t diffuse, std::uint32_t texture, std::uint32_t current)
{
    switch (arg & D3DTA_SELECTMASK)
    {
    case D3DTA_TEXTURE:
        return texture;
    case D3DTA_CURRENT:
        return current;
    case D3DTA_DIFFUSE:
    default:
        return diffuse;
    }
}
} // namespace

int ActiveStages(const StageSetup* stages, int count)
{
    int n = 0;
    while (n < count && stages[n].colorOp != D3DTOP_DISABLE)
        ++n;
    return n;
}

std::uint32_t CombineChannel(DWORD op, std::uint32_t arg1, std::uint32_t arg2, std::uint32_t current)
{
    switch (op)
    {
    case D3DTOP_SELECTARG1:
        return arg1;
    case D3DTOP_SELECTARG2:
        return arg2;
    case D3DTOP_MODULATE:
        return Mul255(arg1, arg2);
    case D3DTOP_ADD:
    {
        const std::uint32_t s = arg1 + arg2;
        return s > 255 ? 255 : s;
    }
    case D3DTOP_SUBTRACT:
        return arg1 > arg2 ? arg1 - arg2 : 0;
    default:
        return current;
    }
}

std::uint32_t CombinePixel(const StageSetup* stages, int active, std::uint32_t diffuse,
                           const std::uint32_t* textures)
{
    std::uint32_t current = diffuse;
    for (int s = 0; s < active; ++s)
    {
        const StageSetup& st = stages[s];
        const std::uint32_t tex = textures[s];
        const std::uint32_t c1 = Argument(st.colorArg1, diffuse, tex, current);
        const std::uint32_t c2 = Argument(st.colorArg2, diffuse, tex, current);
        const std::uint32_t a1 = Argument(st.alphaArg1, diffuse, tex, current);
        const std::uint32_t a2 = Argument(st.alphaArg2, diffuse, tex, current);
        const std::uint32_t r = CombineChannel(st.colorOp, Channel(c1, 16), Channel(c2, 16), Channel(current, 16));
        const std::uint32_t g = CombineChannel(st.colorOp, Channel(c1, 8), Channel(c2, 8), Channel(current, 8));
        const std::uint32_t b = CombineChannel(st.colorOp, Channel(c1, 0), Channel(c2, 0), Channel(current, 0));
        const std::uint32_t a = CombineChannel(st.alphaOp, Channel(a1, 24), Channel(a2, 24), Channel(current, 24));
        current = PackArgb(a, r, g, b);
    }
    return current;
}

void CombineSpan(const StageSetup* stages, int active, const std::uint32_t* diffuse,
                 const std::uint32_t* const* textures, int n, std::uint32_t* out)
{
    std::uint32_t tex[kCombinerStages] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    for (int i = 0; i < n; ++i)
    {
        for (int s = 0; s < active; ++s)
            tex[s] = textures[s] ? textures[s][i] : 0xFFFFFFFFu;
        out[i] = CombinePixel(stages, active, diffuse[i], tex);
    }
}

} // namespace platform::d3d9
