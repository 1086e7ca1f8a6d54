/*
 * Owns a named device surface and carries the saving of its pixels through to a file. Create
 * registers the surface under a new name and the destructor deletes it. IsSaving is no plain
 * query: a call may advance m_State from waiting for copied pixels, to the write request, and back
 * to created, so a save moves on only while IsSaving keeps being called.
 */
#include "vexa/Graphic/CSurfaceRenderTarget.h"

#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/DeviceObjectName.h"
#include "vexa/Graphic/SaveImageFunction.h"
#include "vexa/Storage/CStorageCore.h"

#include <boost/make_shared.hpp>

namespace Vexa
{

namespace
{
const char* const SOURCE = ".\\Graphic\\CSurfaceRenderTarget";

CGraphic* Graphic()
{
    return GlobalPointer<CGraphic>::GetGlobalPointer();
}
} // namespace

CSurfaceRenderTarget::~CSurfaceRenderTarget()
{
    if (!m_Name.empty())
        if (CGraphic* graphic = Graphic())
            graphic->DeleteSurface(m_Name);
}

void CSurfaceRenderTarget::Create(const SIZE2DI& size, PIXELFORMAT format)
{
    CGraphic* graphic = Graphic();
    if (!m_Name.empty())
    {
        // The old surface goes before m_Name is overwritten, as the name is this object's only
        // hold on it.
        if (graphic)
            graphic->DeleteSurface(m_Name);
        m_Name.clear();
    }
    const mstring name = MakeDeviceObjectName("SURFACE_RT_", NextRenderTargetSurfaceNumber());
    if (graphic)
        graphic->RegistSurface(name, size, format);
    m_Name = name;
    m_Size = size;
    m_Format = format;
    m_State = STATE_CREATED;
}

bool CSurfaceRenderTarget::IsSaving()
{
    if (m_State == STATE_PIXELS_REQUESTED)
    {
        CGraphic* graphic = Graphic();
        CStorageCore* storage = GlobalPointer<CStorageCore>::GetGlobalPointer();
        if (!graphic || !storage)
        {
            CWarning(SOURCE, __LINE__) << "no graphics object or storage core to save " << m_SaveFileName;
            m_State = STATE_CREATED;
            return true;
        }
        // The copy has not arrived yet; the state stays, so the next call asks again.
        if (!graphic->HasCopiedSurface(m_Name))
            return true;
        auto param = boost::make_shared<SaveImageFunction>();
        param->m_Pixels = graphic->TakeCopiedSurface(m_Name);
        param->m_Size = m_SaveSize;
        if (!param->m_Pixels)
        {
            // The window thread had no surface of that name to read.
            CWarning(SOURCE, __LINE__) << "no pixels to save " << m_SaveFileName;
            m_State = STATE_CREATED;
            return true;
        }
        m_Slot = storage->PostRequest(param, STORAGEFUNCTION_SAVEIMAGE, m_SaveFileName);
        m_State = STATE_WRITING;
        return true;
    }
    if (m_State == STATE_WRITING)
    {
        CStorageCore* storage = GlobalPointer<CStorageCore>::GetGlobalPointer();
        if (storage && storage->IsExecuting(m_Slot))
            return true;
        if (storage)
            storage->TakeResult(m_Slot);
        // The call that ends the save still returns true, as on the failure paths above; the next
        // one returns false if no new save has begun.
        m_State = STATE_CREATED;
        return true;
    }
    return false;
}

} // namespace Vexa
