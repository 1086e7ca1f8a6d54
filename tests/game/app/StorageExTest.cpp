// The game's storage loads pictures through its cache of decoded pictures: the same file bytes asked for
// again (a scene ending and the next one naming the same file) give the texture already made.

#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "game/app/CStorageEx.h"
#include "platform/system/Clock.h"
#include "tools/imagewriter/ImageWriter.h"
#include "vexa/Auxiliary/String.h"

#include <gtest/gtest.h>

using namespace Vexa;

namespace
{
std::string Picture(std::uint8_t shade)
{
    imagewriter::Image image;
    image.width = 8;
    image.height = 4;
    image.rgba.assign(8 * 4 * 4, shade);
    return imagewriter::EncodePNG(image, true);
}

// One load through the storage thread, as a texture file asks for it; its texture, or none.
boost::shared_ptr<CTextureBufferMemory> LoadThrough(CStorageCore& core, const char* name)
{
    const int slot = core.PostRequest({}, STORAGEFUNCTION_LOADTEXTURE, String::FromASCII(name));
    for (int i = 0; i < 60000 && core.IsExecuting(slot); ++i)
        platform::system::Sleep(1);
    const auto loaded = boost::dynamic_pointer_cast<LoadTextureReturn>(core.TakeResult(slot));
    return loaded ? loaded->m_Texture : nullptr;
}
} // namespace

TEST(GameStorage, PicturesLoadThroughTheCacheAndAChangedFileIsReadAnew)
{
    vexatest::ScopedWorkingDir dir;
    vexatest::WriteFile(dir / "p.png", Picture(10));
    CStorageEx storage;
    storage.Initialize();
    CStorageCore& core = storage.GetCore();
    const auto first = LoadThrough(core, "p.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetSize().w, 8);
    EXPECT_EQ(LoadThrough(core, "p.png"), first);
    EXPECT_EQ(storage.GetPictureCache().GetDecodeCount(), 1);

    vexatest::WriteFile(dir / "p.png", Picture(200));
    const auto second = LoadThrough(core, "p.png");
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(storage.GetPictureCache().GetDecodeCount(), 2);
}
