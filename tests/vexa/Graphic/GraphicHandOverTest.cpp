// The front end and the core through the application's real frame hand-over: a game records a
// read-back and a video-information request, the window thread executes them on a recording driver,
// and the answers come back at a later EndFrame.

#include "fixtures/TestSupport.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CSurfaceRenderTarget.h"
#include "vexa/Graphic/Core/CGraphicCore.h"
#include "vexa/Graphic/Core/RecordingVideoDriver.h"

#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"

#include "platform/system/Clock.h"
#include "platform/system/MessageBox.h"
#include "platform/system/TestMode.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

namespace
{
using namespace Vexa;
using ::testing::Contains;

class ReadBackGame : public IGameThread
{
public:
    bool gotPixels = false;
    std::string videoInfo;
    int frames = 0;

protected:
    void LocalSetup(DEFAULTCONFIG& config) override { config.caption = String::FromASCII("graphics"); }
    void LocalInitialize(const DEFAULTDRIVER& drivers) override
    {
        m_Graphic = std::make_unique<CGraphic>();
        m_Graphic->Initialize(GetConfig().screen, drivers.frame, drivers.font, drivers.frameSink);
        m_Graphic->RequestVideoInfo();
    }
    void LocalUpdateFrame() override
    {
        if (frames == 0)
        {
            m_Surface = std::make_unique<CSurfaceRenderTarget>();
            m_Surface->Create({96, 72}, PIXELFORMAT_X8R8G8B8);
            m_Graphic->CopySurface(m_Surface->GetName());
        }
        m_Graphic->ClearColor(COLOR_R8G8B8{1, 2, 3});
        m_Graphic->EndFrame();
        ++frames;
        if (m_Graphic->HasCopiedSurface(m_Surface->GetName()))
            gotPixels = m_Graphic->TakeCopiedSurface(m_Surface->GetName()) != nullptr;
        videoInfo = String::ToSJIS(m_Graphic->GetVideoInfoText());
        if ((gotPixels && !videoInfo.empty()) || frames > 2000)
            SetExitRequest(true);
        platform::system::Sleep(1);
    }
    void LocalFinalize() override
    {
        m_Surface.reset();
        m_Graphic.reset();
    }

private:
    std::unique_ptr<CGraphic> m_Graphic;
    std::unique_ptr<CSurfaceRenderTarget> m_Surface;
};

TEST(GraphicHandOverTest, AnswersOfAnExecutedFrameReachTheFrontEndAtALaterEndFrame)
{
    // An invisible window, asked for: outside the test mode SDL's own fallback to it counts as no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::system::SetMessageBoxSink([](const std::string&, const std::string&) {});
    auto game = boost::make_shared<ReadBackGame>();
    auto core = boost::make_shared<CGraphicCore>();
    auto driver = boost::make_shared<vexatest::RecordingVideoDriver>();
    driver->videoInfo = "Adapter Caps";
    core->SetDriver(driver);
    int code = -1;
    {
        CSingleWindowAppWindows app(game, core);
        char name[] = "game";
        char* argv[] = {name, nullptr};
        code = app.Run(1, argv);
    }
    platform::system::SetMessageBoxSink(nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game->gotPixels);
    EXPECT_EQ(game->videoInfo, "Adapter Caps");
    EXPECT_GE(game->frames, 2);
    const auto& calls = driver->calls;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "Initialize 2 800x600");
    EXPECT_THAT(calls, Contains("GetVideoInfo"));
    EXPECT_THAT(calls, Contains("ClearColor 3 2 1"));
    EXPECT_EQ(calls.back(), "Finalize");
    // The default shaders were registered in the first frame and released in the last one.
    EXPECT_THAT(calls, Contains("CreatePixelShaderByName PIXELSHADER_00000007 #9"));
    EXPECT_TRUE(core->GetPixelShaders().empty());
    EXPECT_TRUE(core->GetSurfaces().empty());
    const auto copy = std::find_if(calls.begin(), calls.end(),
                                   [](const std::string& c) { return c.rfind("CopySurface", 0) == 0; });
    EXPECT_NE(copy, calls.end());
}
} // namespace
