#pragma once
// Holds a surface locked for the lifetime of the object, so every way out of a copy unlocks it.
// Declare the source's lock before the destination's: they unlock in the reverse order.

#include "vexa/Graphic/ISurfaceBuffer.h"

namespace Vexa
{

class ScopedSurfaceLock
{
public:
    explicit ScopedSurfaceLock(ISurfaceBuffer& surface) : m_Surface(surface) { m_Surface.Lock(m_View); }
    ~ScopedSurfaceLock() { m_Surface.Unlock(); }
    ScopedSurfaceLock(const ScopedSurfaceLock&) = delete;
    ScopedSurfaceLock& operator=(const ScopedSurfaceLock&) = delete;

    // Null when the surface gave no view.
    ISurfaceBufferInfo* View() const { return m_View.get(); }

private:
    ISurfaceBuffer& m_Surface;
    boost::shared_ptr<ISurfaceBufferInfo> m_View;
};

} // namespace Vexa
