#pragma once
// A render-target or depth-stencil surface the game draws into, with the asynchronous save of its
// pixels to an image file (the save thumbnails): the caller sets m_SaveFileName and m_SaveSize, asks
// CGraphic::CopySurface for the surface's name, sets m_State to 2 and calls IsSaving every frame until
// it answers false.

#include "vexa/Graphic/CSurface.h"

namespace Vexa
{

class CStorageCore;

class CSurfaceRenderTarget : public CSurface, public GlobalPointer<CStorageCore>
{
public:
    enum STATE
    {
        STATE_NONE = 0,
        STATE_CREATED = 1,
        STATE_PIXELS_REQUESTED = 2,
        STATE_WRITING = 3,
    };

    CSurfaceRenderTarget() = default;
    ~CSurfaceRenderTarget() override;
    CSurfaceRenderTarget(const CSurfaceRenderTarget&) = delete;
    CSurfaceRenderTarget& operator=(const CSurfaceRenderTarget&) = delete;

    // Deletes the surface held, then registers a new one under the next "SURFACE_RT_%08x" name. A depth
    // format gives a depth-stencil surface, any other a colour render target.
    void Create(const SIZE2DI& size, PIXELFORMAT format);

    mstring GetName() override { return m_Name; }
    SIZE2DI GetSize() override { return m_Size; }
    PIXELFORMAT GetFormat() override { return m_Format; }

    // One step of a save per call: true while the pixels are awaited or the file is being written,
    // also on the call that finishes; false once nothing is in progress.
    bool IsSaving();

    int m_State = STATE_NONE;
    mstring m_SaveFileName;
    SIZE2DI m_SaveSize{};

private:
    mstring m_Name;
    SIZE2DI m_Size{};
    PIXELFORMAT m_Format = PIXELFORMAT_NONE;
    int m_Slot = -1;
};

} // namespace Vexa
