#pragma once
// A texture in main memory: no level until Create, then exactly one.

#include "vexa/Graphic/CSurfaceBufferMemory.h"
#include "vexa/Graphic/ITextureBuffer.h"

#include <vector>

namespace Vexa
{

class CTextureBufferMemory : public ITextureBuffer
{
public:
    // Replaces all levels by one surface of the size and format (throws as CSurfaceBufferMemory::Create).
    void Create(const SIZE2DI& size, PIXELFORMAT format);
    // Replaces all levels by the given surface, taking its pixels over without a copy.
    void Adopt(CSurfaceBufferMemory&& level);

    // A texture without levels reports size 0 x 0 and PIXELFORMAT_NONE.
    SIZE2DI GetSize() override;
    PIXELFORMAT GetFormat() override;
    int GetSurfaceCount() override { return static_cast<int>(m_Levels.size()); }
    // Level i, or for an index outside the levels one shared empty surface that is never created.
    CSurfaceBufferMemory* GetSurface(int i) override;

    void SetBottomUp(bool bottomUp);

private:
    std::vector<CSurfaceBufferMemory> m_Levels;
};

} // namespace Vexa
