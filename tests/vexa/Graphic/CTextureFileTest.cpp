/*
 * Checks that texture handles naming the same file share one load and one device texture. A
 * storage function stands in for the image loader and counts its calls, while the register and
 * delete messages collected in a RENDERFRAME show when the device texture comes and goes. Handles
 * have to be polled through IsLoading before their size is read.
 */
#include "vexa/Graphic/CTextureFile.h"

#include "MessageText.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include <atomic>
#include <boost/make_shared.hpp>
#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace
{
using namespace Vexa;
using ::testing::ElementsAre;
using vexatest::MessageTexts;

class TextureFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        graphic.Initialize(SCREENMODE{}, &frame, {});
        // Leaves the list empty, so that later comparisons see just the messages caused by the
        // textures.
        frame.messages.clear();
        storage.RegisterFunction(
            STORAGEFUNCTION_LOADTEXTURE,
            [this](const mstring&, const boost::shared_ptr<StorageFunction::IFunctionParam>&)
            {
                ++loads;
                auto result = boost::make_shared<LoadTextureReturn>();
                result->m_Texture = boost::make_shared<CTextureBufferMemory>();
                result->m_Texture->Create(SIZE2DI{640, 480}, PIXELFORMAT_X8R8G8B8);
                return boost::shared_ptr<StorageFunction::IReturnParam>(result);
            });
        storage.Initialize();
    }

    static void WaitLoaded(CTextureFile& texture)
    {
        // Bounded at 5000 polls of at least a millisecond; a load that stalls shows up in the
        // checks that follow.
        for (int i = 0; i < 5000 && texture.IsLoading(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    RENDERFRAME frame;
    CGraphic graphic;
    CStorageCore storage;
    // Incremented inside the storage function and read by the test, so it has to be atomic.
    std::atomic<int> loads{0};
};

TEST_F(TextureFileTest, HandlesOfOneFileShareTheLowerCasedDeviceTexture)
{
    auto first = std::make_unique<CTextureFile>();
    auto second = std::make_unique<CTextureFile>();
    first->LoadFile(String::FromASCII("ADV\\BG\\Room.png"));
    second->LoadFile(String::FromASCII("adv\\bg\\ROOM.png"));
    EXPECT_EQ(first->GetName(), String::FromASCII("adv\\bg\\room.png"));
    EXPECT_EQ(second->GetName(), first->GetName());
    // Before the first poll the size still reads 0.
    EXPECT_EQ(first->GetSize().w, 0);
    WaitLoaded(*first);
    WaitLoaded(*second);
    EXPECT_EQ(loads.load(), 1);
    EXPECT_EQ(second->GetSize().w, 640);
    EXPECT_EQ(second->GetSize().h, 480);
    EXPECT_EQ(second->GetFormat(), PIXELFORMAT_X8R8G8B8);
    // The device texture has power of two sides: 640 rounds up to 1024 and 480 to 512.
    EXPECT_EQ(first->GetTextureSize().w, 1024);
    EXPECT_EQ(first->GetTextureSize().h, 512);

    CTextureFile copy(*second);
    CTextureFile assigned;
    assigned = copy;
    EXPECT_EQ(assigned.GetSize().w, 640);
    first.reset();
    second.reset();
    // Two of the four handles are gone, yet the copies keep the texture registered. The delete
    // message follows when the last of them is released, and it comes once.
    EXPECT_THAT(MessageTexts(frame), ElementsAre("RegistTexture adv\\bg\\room.png"));
    copy.Release();
    assigned.Release();
    EXPECT_THAT(MessageTexts(frame),
                ElementsAre("RegistTexture adv\\bg\\room.png", "DeleteTexture adv\\bg\\room.png"));
    EXPECT_TRUE(frame.mustRun);
}

TEST_F(TextureFileTest, GaijiTexturesAreReleasedWhileTheGraphicsObjectLives)
{
    // Lives outside the inner block because the destructor of local still queues its delete
    // message here.
    RENDERFRAME own;
    {
        CGraphic local;
        local.Initialize(SCREENMODE{}, &own, {});
        local.m_Gaiji[0x80000000u].LoadFile(String::FromASCII("system\\gaiji00.png"));
        WaitLoaded(local.m_Gaiji[0x80000000u]);
        // Drops the messages from start-up and loading, leaving those of the destruction.
        own.messages.clear();
    }
    EXPECT_THAT(MessageTexts(own, own.messages.size() - 1), ElementsAre("DeleteTexture system\\gaiji00.png"));
}
} // namespace
