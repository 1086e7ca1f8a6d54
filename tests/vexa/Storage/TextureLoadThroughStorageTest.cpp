// The template over the real storage core with the engine's texture load: a picture file loads on the
// storage thread and reaches the objects naming it; a missing file reaches the game thread once.

#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Storage/CStorage.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CBitmapSaver.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"
#include "vexa/Storage/StorageObjectTemplate.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace Vexa;

namespace
{
struct Picture
{
    int width = 0, height = 0;
    PIXELFORMAT format = PIXELFORMAT_NONE;
};

int g_Loads = 0, g_Releases = 0;

class PictureFile : public StorageObjectTemplate<STORAGEFUNCTION_LOADTEXTURE, Picture>
{
public:
    ~PictureFile() override { Release(); }

    // Polls once a "frame" until the load is over; the test's own timeout ends a hang.
    bool Wait()
    {
        while (IsLoading())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }

protected:
    void OnRelease(const mstring&) override { ++g_Releases; }
    void OnLoad(const boost::shared_ptr<StorageFunction::IReturnParam>& result, Picture& info) override
    {
        ++g_Loads;
        auto& texture = *boost::dynamic_pointer_cast<LoadTextureReturn>(result)->m_Texture;
        info = Picture{texture.GetSize().w, texture.GetSize().h, texture.GetFormat()};
    }
};
} // namespace

TEST(TextureLoadThroughStorageTest, PictureLoadsOnceForTwoNamesAndFailuresReachTheGameThread)
{
    vexatest::ScopedWorkingDir dir;
    vexatest::CapturedWarnings warnings;
    std::filesystem::create_directory(dir / "bg");
    CSurfaceBufferMemory surface;
    surface.Create(SIZE2DI{5, 3}, PIXELFORMAT_A8R8G8B8);
    SaveBitmapImage(surface, String::FromASCII("bg\\room.bmp"));

    CStorage storage;
    storage.Initialize();
    g_Loads = g_Releases = 0;
    {
        PictureFile a, b;
        a.LoadFile(String::FromASCII("BG\\Room.bmp"));
        b.LoadFile(String::FromASCII("bg\\room.BMP"));
        a.Wait();
        b.Wait();
        EXPECT_EQ(g_Loads, 1);
        EXPECT_EQ(a.GetInfo().width, 5);
        EXPECT_EQ(b.GetInfo().height, 3);
        EXPECT_EQ(b.GetInfo().format, PIXELFORMAT_A8R8G8B8);
    }
    EXPECT_EQ(g_Releases, 1);

    PictureFile missing, other;
    missing.LoadFile(String::FromASCII("bg\\none.png"));
    other.LoadFile(String::FromASCII("bg\\none.png"));
    bool thrown = false;
    try
    {
        missing.Wait();
    }
    catch (const CException&)
    {
        thrown = true;
    }
    EXPECT_TRUE(thrown);
    EXPECT_FALSE(other.IsLoading());
    // Later loads still complete.
    PictureFile after;
    after.LoadFile(String::FromASCII("bg\\room.bmp"));
    after.Wait();
    EXPECT_EQ(after.GetInfo().width, 5);
}
