// The layer commands' pictures through the whole drawing path: a script's background and snapshot
// loaded by the storage thread from a picture file and drawn by the engine on the Direct3D 9 driver
// and the software device.

#include "BackdropPicture.h"
#include "game/adv/engine/EngineRun.h"
#include "game/adv/layer/LayerFrame.h"

#include "fixtures/GraphicsFixtures.h"
#include "game/adv/layer/ILayerPicture.h"
#include "tools/imagewriter/ImageWriter.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/DrawingTestSupport.h"
#include "vexa/Storage/CStorage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using enginetest::EngineRun;
using uitest::A;

namespace
{
constexpr int W = 800;
constexpr int H = 600;

// Makes a graphic the one device objects register on.
struct CurrentGraphic : Vexa::GlobalPointer<Vexa::CGraphic>
{
    static void Set(Vexa::CGraphic* graphic) { SetGlobalPointer(graphic); }
};

class LayerCommandPicturesTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Storage.Initialize(); }

    // The engine running the script, with picture 1 the backdrop of offset (0, 600).
    std::unique_ptr<EngineRun> Run(const std::string& script)
    {
        // The engine draws on a graphic over the device. It is made first, so that the shaders every graphic
        // shares register on the device; the pictures register on the current graphic, which it is made
        // again once the run's bench has made its own.
        m_Stack = std::make_unique<vexatest::DriverStack>(Vexa::SCREENMODE{2, W, H, 60, false, true, true},
                                                          1920, 1080);
        m_Graphic = std::make_unique<Vexa::CGraphicEx>();
        m_Stack->Attach(*m_Graphic, boost::make_shared<Vexa::CFontDriverWindows>(
                                        boost::make_shared<drawingtest::BlankGlyphs>()));
        m_Graphic->m_TextureFilter = Vexa::TEXTUREFILTER_POINT;
        auto run = std::make_unique<EngineRun>(script);
        CurrentGraphic::Set(m_Graphic.get());
        run->engine.m_Graphic = m_Graphic.get();
        run->Place(A("bg\\backdrop.png"), imagewriter::EncodePNG(layertest::BackdropImage(), false));
        run->engine.m_ImageList[1] = AdvImageInfo{A("bg\\backdrop.png"), 0, 600};
        run->Start();
        return run;
    }

    // Frames (with 1 ms pauses for the storage thread) until the variable is 1.
    void FramesUntil(EngineRun& run, int variable)
    {
        for (int i = 0; i < 5000 && run.Int(variable) != 1; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            run.Frame();
            m_Stack->Execute();
        }
        ASSERT_EQ(run.Int(variable), 1);
    }

    // The engine's layers drawn into a cleared frame, read back.
    void DrawLayers(EngineRun& run)
    {
        m_Graphic->ClearColor(Vexa::COLOR_R8G8B8{0, 0, 0});
        m_Graphic->ClearZ(1.0f);
        run.engine.DrawLayers(0);
        m_Stack->Execute();
        layertest::ReadFrontBuffer(*m_Stack, m_Pixels);
    }

    int CountOffBackdrop() const
    {
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                wrong +=
                    m_Pixels[static_cast<std::size_t>(y) * W + x] != (layertest::Backdrop(x, y) & 0xFFFFFFu);
        return wrong;
    }

    Vexa::CStorage m_Storage;
    std::unique_ptr<vexatest::DriverStack> m_Stack;
    std::unique_ptr<Vexa::CGraphicEx> m_Graphic;
    std::vector<std::uint32_t> m_Pixels;
};
} // namespace

TEST_F(LayerCommandPicturesTest, ABackgroundOfOffset0And600CoversTheScreenAndItsSnapShotEqualsIt)
{
    auto run = Run("<LoadBG bg,1><LoadWait><Calc 10,1><Wait 100><SnapShot shot><LayerReset bg><Calc 11,1>"
                   "<Wait 100000>");
    FramesUntil(*run, 10);
    DrawLayers(*run);
    EXPECT_EQ(CountOffBackdrop(), 0) << "the picture covers the screen pixel for pixel";

    FramesUntil(*run, 11);
    ASSERT_FALSE(run->engine.m_Layers.Find(A("bg")));
    ASSERT_EQ(run->engine.m_Layers.Find(A("shot"))->GetType(), LAYERTYPE_SNAPSHOT);
    DrawLayers(*run);
    EXPECT_EQ(CountOffBackdrop(), 0) << "the snapshot, placed at its centre, shows what it captured";
}
