/*
 * Ties a shared picture file to its device texture. When a load completes, OnLoad records the size
 * and format and registers the pixels with CGraphic; OnRelease deletes the texture again. Both
 * build the name with MakeStorageKey, as GetName does, so all three mean the same texture.
 */
#include "vexa/Graphic/CTextureFile.h"

#include "vexa/Graphic/CGraphic.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

namespace Vexa
{

namespace
{
CGraphic* Graphic()
{
    return GlobalPointer<CGraphic>::GetGlobalPointer();
}
} // namespace

CTextureFile::CTextureFile(const CTextureFile& other)
    : CTexture(), StorageObjectTemplate<STORAGEFUNCTION_LOADTEXTURE, TEXTUREINFO>(other)
{
}

CTextureFile& CTextureFile::operator=(const CTextureFile& other)
{
    // Without this test a self-assignment would release the very file it is about to share.
    if (this != &other)
        StorageObjectTemplate::operator=(other);
    return *this;
}

CTextureFile::~CTextureFile()
{
    try
    {
        // Released here because a virtual call made from the base destructor no longer reaches
        // this class's OnRelease.
        Release();
    }
    catch (const CException& e)
    {
        LogException(e);
    }
}

SIZE2DI CTextureFile::GetSize()
{
    if (m_State != STATE_LOADED)
        return SIZE2DI{};
    const TEXTUREINFO& info = GetInfo();
    return SIZE2DI{info.width, info.height};
}

PIXELFORMAT CTextureFile::GetFormat()
{
    return m_State == STATE_LOADED ? GetInfo().format : PIXELFORMAT_NONE;
}

mstring CTextureFile::GetName()
{
    return MakeStorageKey(GetFileName());
}

void CTextureFile::OnRelease(const mstring& fileName)
{
    if (CGraphic* graphic = Graphic())
        graphic->DeleteTexture(MakeStorageKey(fileName));
}

void CTextureFile::OnLoad(const boost::shared_ptr<StorageFunction::IReturnParam>& result, TEXTUREINFO& info)
{
    const auto* loaded = dynamic_cast<const LoadTextureReturn*>(result.get());
    // A failed or empty load registers nothing and leaves info untouched.
    if (!loaded || !loaded->m_Texture || loaded->m_Texture->GetSurfaceCount() == 0)
        return;
    const SIZE2DI size = loaded->m_Texture->GetSize();
    info = TEXTUREINFO{size.w, size.h, loaded->m_Texture->GetFormat()};
    if (CGraphic* graphic = Graphic())
        graphic->RegistTexture(MakeStorageKey(GetFileName()), loaded->m_Texture);
}

} // namespace Vexa
