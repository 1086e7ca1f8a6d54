#include "vexa/Storage/CStorage.h"

#include "vexa/Auxiliary/ThreadCheck.h"
#include "vexa/Graphic/CFontCache.h"
#include "vexa/Graphic/LoadLWO.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/SaveImage.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/SoundFileLoader.h"

namespace Vexa
{

void CStorage::Initialize()
{
    VEXA_EXPECT_THREAD(Game);
    // The engine's functions, in this order: 1 texture load, 4 static sound load, 5 stream sound load,
    // 3 LWO model load, 6 image save, then the glyph cache's rasterising ahead. Each subsystem registers
    // its own here.
    m_Core.RegisterFunction(STORAGEFUNCTION_LOADTEXTURE, &LoadTexture);
    m_Core.RegisterFunction(STORAGEFUNCTION_LOADSOUNDSTATIC, &LoadSoundStatic);
    m_Core.RegisterFunction(STORAGEFUNCTION_LOADSOUNDSTREAM, &LoadSoundStream);
    m_Core.RegisterFunction(STORAGEFUNCTION_LOADLWO, &LoadLWO);
    m_Core.RegisterFunction(STORAGEFUNCTION_SAVEIMAGE, &SaveImage);
    m_Core.RegisterFunction(STORAGEFUNCTION_RASTERIZEGLYPHS, &CFontCache::RasterizeAhead);

    RegisterUserFunction();
    m_Core.Initialize();
}

} // namespace Vexa
