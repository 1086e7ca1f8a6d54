/*
 * Drives a render target surface through creation and through saving its pixels to a file, without
 * a real device. The messages it queues land in a RENDERFRAME, replies from the window thread are
 * made by hand and fed to CGraphic, and a registered storage function records the save in place of
 * writing a file. IsSaving is what moves a save forward, so the tests call it repeatedly: state 2
 * waits for pixels, state 3 waits for storage, and state 1 is idle again.
 */
#include "vexa/Graphic/CSurfaceRenderTarget.h"

#include "MessageText.h"
#include "fixtures/TestSupport.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/SaveImageFunction.h"
#include "vexa/Storage/CStorageCore.h"

#include <atomic>
#include <boost/make_shared.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace
{
using namespace Vexa;
using ::testing::ElementsAre;
using vexatest::MessageTexts;

class SurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        graphic.Initialize(SCREENMODE{2, 800, 600, 60, false, true, true}, &frame, {});
        // Initialize may queue messages of its own; dropping them lets a test compare the whole
        // list with what its surface sent.
        frame.messages.clear();
        storage.RegisterFunction(
            STORAGEFUNCTION_SAVEIMAGE,
            [this](const mstring& name, const boost::shared_ptr<StorageFunction::IFunctionParam>& p)
            {
                auto* save = dynamic_cast<SaveImageFunction*>(p.get());
                savedName = String::ToSJIS(name);
                // -1 marks a missing parameter or missing pixels, which keeps that case apart from
                // the initial 0 of a save that did not run.
                savedWidth = save && save->m_Pixels ? save->m_Pixels->GetSize().w : -1;
                savedSize = save ? save->m_Size : SIZE2DI{};
                saves++;
                return boost::shared_ptr<StorageFunction::IReturnParam>();
            });
        storage.Initialize();
    }

    // Calls IsSaving once a frame until it answers false; gives the number of calls that answered true.
    int SaveUntilDone(CSurfaceRenderTarget& surface)
    {
        int calls = 0;
        while (surface.IsSaving())
        {
            ++calls;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return calls;
    }

    // Builds the reply to a copy request. Without pixels it stands for a name under which no
    // surface was found.
    static boost::shared_ptr<ReturnMessage::GetSurface> Answer(const mstring& name, bool withPixels)
    {
        auto answer = boost::make_shared<ReturnMessage::GetSurface>();
        answer->name = name;
        if (withPixels)
        {
            answer->pixels = boost::make_shared<CSurfaceBufferMemory>();
            answer->pixels->Create(SIZE2DI{800, 600}, PIXELFORMAT_R8G8B8);
        }
        return answer;
    }

    // Declared before graphic, which is given its address, so the frame is destroyed after it.
    RENDERFRAME frame;
    CGraphic graphic;
    CStorageCore storage;
    std::string savedName;
    int savedWidth = 0;
    SIZE2DI savedSize{};
    // Atomic because the save function runs on the storage thread while the test reads the count.
    std::atomic<int> saves{0};
};

TEST_F(SurfaceTest, CreateRegistersTheNextNameAndDeletesTheOldOne)
{
    CSurfaceRenderTarget surface;
    EXPECT_EQ(surface.m_State, 0);
    surface.Create({800, 600}, PIXELFORMAT_X8R8G8B8);
    const std::string first = String::ToSJIS(surface.GetName());
    ASSERT_EQ(first.substr(0, 11), "SURFACE_RT_");
    // The number is read back instead of assumed, since surfaces created by earlier tests in the
    // same process may have advanced the counter. The digits are hexadecimal: after 0000000f comes
    // 00000010.
    const unsigned long long number = std::stoull(first.substr(11), nullptr, 16);
    surface.Create({16, 16}, PIXELFORMAT_D16);
    char second[32];
    std::snprintf(second, sizeof(second), "SURFACE_RT_%08llx", number + 1);
    EXPECT_EQ(String::ToSJIS(surface.GetName()), second);
    EXPECT_EQ(surface.m_State, 1);
    EXPECT_EQ(surface.GetFormat(), PIXELFORMAT_D16);
    // On a second Create the old surface is deleted before the new one is registered. The closing
    // numbers are the pixel formats.
    EXPECT_THAT(MessageTexts(frame),
                ElementsAre("RegistSurface " + first + " 800x600 3", "DeleteSurface " + first,
                            std::string("RegistSurface ") + second + " 16x16 20"));
}

TEST_F(SurfaceTest, SaveWaitsForThePixelsThenWritesTheFileOnTheStorageThread)
{
    CSurfaceRenderTarget surface;
    surface.Create({800, 600}, PIXELFORMAT_X8R8G8B8);
    surface.m_SaveFileName = String::FromASCII("thumb001.dat");
    surface.m_SaveSize = {96, 72};
    graphic.CopySurface(surface.GetName());
    // Puts the surface by hand into the state of a save whose copy has been requested.
    surface.m_State = 2;

    // Polling without a reply must leave the state alone, however often it is done.
    EXPECT_TRUE(surface.IsSaving());
    EXPECT_TRUE(surface.IsSaving());
    EXPECT_EQ(surface.m_State, 2);

    graphic.ProcessReturnMessages({Answer(surface.GetName(), true)});
    // This poll takes the pixels out of graphic, hence HasCopiedSurface turning false, and passes
    // them to storage, which moves the state from 2 to 3.
    EXPECT_TRUE(surface.IsSaving());
    EXPECT_EQ(surface.m_State, 3);
    EXPECT_FALSE(graphic.HasCopiedSurface(surface.GetName()));
    EXPECT_GE(SaveUntilDone(surface), 1);
    EXPECT_EQ(surface.m_State, 1);
    EXPECT_EQ(saves.load(), 1);
    EXPECT_EQ(savedName, "thumb001.dat");
    // The pixels travel at their full 800 x 600; the wanted 96 x 72 goes along separately, so
    // scaling is left to the save function.
    EXPECT_EQ(savedWidth, 800);
    EXPECT_EQ(savedSize.w, 96);
    EXPECT_EQ(savedSize.h, 72);
    EXPECT_FALSE(surface.IsSaving());
}

TEST_F(SurfaceTest, SaveOfASurfaceTheWindowThreadDidNotHaveEndsWithAWarning)
{
    vexatest::CapturedWarnings warnings;
    CSurfaceRenderTarget surface;
    surface.Create({800, 600}, PIXELFORMAT_X8R8G8B8);
    surface.m_SaveFileName = String::FromASCII("thumb002.dat");
    surface.m_State = 2;
    graphic.ProcessReturnMessages({Answer(surface.GetName(), false)});
    // The failed save still answers true once before the false, and the storage function is not
    // called.
    EXPECT_TRUE(surface.IsSaving());
    EXPECT_FALSE(surface.IsSaving());
    EXPECT_EQ(surface.m_State, 1);
    EXPECT_EQ(saves.load(), 0);
    ASSERT_EQ(warnings.Lines().size(), 1u);
    EXPECT_NE(warnings.Lines()[0].find("thumb002.dat"), std::string::npos);
}

TEST_F(SurfaceTest, NothingInProgressAnswersFalse)
{
    CSurfaceRenderTarget surface;
    EXPECT_FALSE(surface.IsSaving());
    surface.Create({8, 8}, PIXELFORMAT_X8R8G8B8);
    EXPECT_FALSE(surface.IsSaving());
}
} // namespace
