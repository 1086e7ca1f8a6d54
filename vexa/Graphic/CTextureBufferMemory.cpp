#include "vexa/Graphic/CTextureBufferMemory.h"

namespace Vexa
{

void CTextureBufferMemory::Create(const SIZE2DI& size, PIXELFORMAT format)
{
    // Create the new level first, so that a refused size leaves the texture as it was.
    CSurfaceBufferMemory level;
    level.Create(size, format);
    m_Levels.clear();
    m_Levels.push_back(std::move(level));
}

void CTextureBufferMemory::Adopt(CSurfaceBufferMemory&& level)
{
    m_Levels.clear();
    m_Levels.push_back(std::move(level));
}

SIZE2DI CTextureBufferMemory::GetSize()
{
    return m_Levels.empty() ? SIZE2DI{0, 0} : m_Levels[0].GetSize();
}

PIXELFORMAT CTextureBufferMemory::GetFormat()
{
    return m_Levels.empty() ? PIXELFORMAT_NONE : m_Levels[0].GetFormat();
}

CSurfaceBufferMemory* CTextureBufferMemory::GetSurface(int i)
{
    if (i >= 0 && i < GetSurfaceCount())
        return &m_Levels[static_cast<std::size_t>(i)];
    // Lives until the program ends; callers only read its size and format.
    static CSurfaceBufferMemory empty;
    return &empty;
}

void CTextureBufferMemory::SetBottomUp(bool bottomUp)
{
    for (CSurfaceBufferMemory& level : m_Levels)
        level.SetBottomUp(bottomUp);
}

} // namespace Vexa
