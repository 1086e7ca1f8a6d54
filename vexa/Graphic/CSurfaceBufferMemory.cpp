/*
 * Keeps a surface's pixels and palette in vectors and lends them out as views. Create sizes and
 * zeroes the pixels, and Lock wraps their addresses in a view whose row order follows the
 * bottom-up flag. A view owns no memory, so Create must not run while one is in use.
 */
#include "vexa/Graphic/CSurfaceBufferMemory.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/ISurfaceBufferInfoNormal.h"
#include "vexa/Graphic/ISurfaceBufferInfoReverse.h"

#include <boost/make_shared.hpp>

namespace Vexa
{

namespace
{
constexpr std::size_t SPARE_BYTES = 16;
}

void CSurfaceBufferMemory::Create(const SIZE2DI& size, PIXELFORMAT format)
{
    // The size usually comes from a file header: refuse it before anything is allocated.
    if (!IsSurfaceSizeAllowed(size.w, size.h, format))
    {
        throw CException(".\\Graphic\\CSurfaceBufferMemory",
                         Mstr("サーフェイスのサイズが不正です ") + String::FromInt(size.w) +
                             String::FromASCII("x") + String::FromInt(size.h),
                         __LINE__);
    }
    // A resize fills only the added bytes with 0, so without the clear old pixels would remain.
    m_Pixels.clear();
    m_Pixels.resize(static_cast<std::size_t>(GetSurfaceBytes(size.w, size.h, format)) + SPARE_BYTES, 0);
    const int paletteBits = GetPaletteBits(format);
    if (paletteBits != 0)
        m_Palette.resize(static_cast<std::size_t>(paletteBits / 8 * GetPaletteCount(format)) + SPARE_BYTES, 0);
    m_Width = size.w;
    m_Height = size.h;
    m_Format = format;
    m_BottomUp = false;
}

void CSurfaceBufferMemory::Lock(boost::shared_ptr<ISurfaceBufferInfo>& info)
{
    // m_Palette can still hold bytes from an earlier palette format, so the current format decides
    // whether the view gets a palette.
    std::uint8_t* palette = GetPaletteBits(m_Format) != 0 && !m_Palette.empty() ? m_Palette.data() : nullptr;
    const int pitch = static_cast<int>(GetSurfaceBytes(m_Width, 1, m_Format));
    if (m_BottomUp)
        info = boost::make_shared<ISurfaceBufferInfoReverse>(m_Pixels.data(), palette, m_Width, m_Height, m_Format,
                                                             pitch);
    else
        info = boost::make_shared<ISurfaceBufferInfoNormal>(m_Pixels.data(), palette, m_Width, m_Height, m_Format,
                                                            pitch);
}

} // namespace Vexa
