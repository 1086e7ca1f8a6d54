#pragma once
// A texture loaded from a picture file on the storage thread and shared by file name: every handle of
// one file (letter case aside) names the same device texture, the lower-cased file name. The device
// texture is registered when the load completes and deleted with the last handle.

#include "vexa/Graphic/CTexture.h"
#include "vexa/Storage/StorageObjectTemplate.h"

namespace Vexa
{

struct TEXTUREINFO
{
    int width = 0;
    int height = 0;
    PIXELFORMAT format = PIXELFORMAT_NONE;
};

class CTextureFile : public CTexture, public StorageObjectTemplate<STORAGEFUNCTION_LOADTEXTURE, TEXTUREINFO>
{
public:
    CTextureFile() = default;
    CTextureFile(const CTextureFile& other);
    // Releases its own file, then shares the other's.
    CTextureFile& operator=(const CTextureFile& other);
    ~CTextureFile() override;

    // The picture's size and format once loaded; zero before.
    SIZE2DI GetSize() override;
    PIXELFORMAT GetFormat() override;
    mstring GetName() override;

protected:
    void OnRelease(const mstring& fileName) override;
    void OnLoad(const boost::shared_ptr<StorageFunction::IReturnParam>& result, TEXTUREINFO& info) override;
};

} // namespace Vexa
