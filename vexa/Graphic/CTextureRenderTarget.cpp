/*
 * Gives each render-target texture a freshly numbered name and has CGraphic create it at the
 * rounded device size; the handle owns that name and deletes the texture on re-creation or
 * destruction.
 */
#include "vexa/Graphic/CTextureRenderTarget.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/DeviceObjectName.h"

namespace Vexa
{

CTextureRenderTarget::~CTextureRenderTarget()
{
    if (!m_Name.empty())
        if (CGraphic* graphic = GetGlobalPointer())
            graphic->DeleteTexture(m_Name);
}

void CTextureRenderTarget::Create(const SIZE2DI& size)
{
    // 640 x 480 becomes 1024 x 512. The check comes before the deletion, so a refused size keeps
    // the old texture.
    const SIZE2DI deviceSize{CalcTextureSize(size.w), CalcTextureSize(size.h)};
    if (deviceSize.w == 0 || deviceSize.h == 0)
        throw CException(".\\Graphic\\CTextureRenderTarget", Mstr("テクスチャサイズが大きすぎます"),
                         __LINE__);

    CGraphic* graphic = GetGlobalPointer();
    if (!m_Name.empty())
    {
        if (graphic)
            graphic->DeleteTexture(m_Name);
        m_Name.clear();
    }
    m_Name = MakeDeviceObjectName("TEXTURE_RT_", NextRenderTargetTextureNumber());
    m_Size = size;
    m_Format = PIXELFORMAT_R8G8B8;
    if (graphic)
        graphic->RegistRTTexture(m_Name, deviceSize);
}

} // namespace Vexa
