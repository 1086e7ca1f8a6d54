/*
 * Keeps a glyph bitmap in plain memory: Create checks the size and allocates, and Lock hands out a
 * view straight onto the pixels.
 */
#include "vexa/Graphic/Core/Driver/Windows/CSurfaceDIB.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Graphic/ISurfaceBufferInfoNormal.h"

#include <boost/make_shared.hpp>

namespace Vexa
{

// The width is checked as asked and again rounded up to the stored row length: 5 becomes (5 + 3) &
// ~3 = 8.
void CSurfaceDIB::Create(int width, int height)
{
    // A bitmap the system could not allocate fails as a DIB section would.
    if (!IsSurfaceSizeAllowed(width, height, PIXELFORMAT_A8R8G8B8) ||
        !IsSurfaceSizeAllowed((width + 3) & ~3, height, PIXELFORMAT_A8R8G8B8))
        throw CException(".\\Graphic\\Core\\Driver\\Windows\\CSurfaceDIB", Mstr("DIB確保に失敗"), 126);
    m_Dib.Create(width, height);
}

void CSurfaceDIB::Lock(boost::shared_ptr<ISurfaceBufferInfo>& info)
{
    // The view points into m_Dib, so it must not outlive this object.
    info = boost::make_shared<ISurfaceBufferInfoNormal>(reinterpret_cast<std::uint8_t*>(m_Dib.pixels.data()),
                                                        nullptr, m_Dib.width, m_Dib.height,
                                                        PIXELFORMAT_A8R8G8B8, m_Dib.pitch);
}

} // namespace Vexa
