#pragma once
// The device texture edge for a picture edge: the smallest power of two from 16 to 4096 that is not
// smaller, or 0 for an edge above 4096 (no device texture can hold it).

namespace Vexa
{

constexpr int MAX_TEXTURE_EDGE = 4096;

constexpr int CalcTextureSize(int length)
{
    if (length > MAX_TEXTURE_EDGE)
        return 0;
    int edge = 16;
    while (edge < length)
        edge *= 2;
    return edge;
}

} // namespace Vexa
