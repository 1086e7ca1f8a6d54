// The engine's frame with a real filter: one filter step an update, and in each draw the filter's
// capture before the layers (after the scene fade's own capture) and its picture after the layers and
// the scene fade's picture.

#include "EngineRun.h"

#include "fixtures/GraphicsFixtures.h"
#include "game/adv/layer/LayerFilters.h"
#include "game/adv/layer/TestDrawable.h"
#include "vexa/Graphic/RenderMessage.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace
{
using namespace Vexa;

TEST(EngineFilterTest, TheFilterCapturesTheLayersAndTheSceneFadeAndIsSteppedOnceAFrame)
{
    enginetest::EngineRun run("<Wait 10000>");
    run.Start();
    // The layer draws from a texture with a name of its own, by which its draws are found among
    // the recorded messages.
    vexatest::NamedTexture picture{"layerpicture", 64, 64};
    const auto layer = boost::make_shared<layertest::CTestDraw>(0, 64, 64);
    layer->texture = &picture;
    run.engine.m_Layers.FindOrCreate(uitest::A("bg"))->SetDrawable(LAYERTYPE_BG, layer);

    run.engine.m_Filter.BeginMosaic();
    run.engine.m_Filter.SetState({0, 8, 500});
    run.Frames(3);
    // The cast to a reference throws if the filter begun is not a mosaic, so the test stops here.
    auto& mosaic = dynamic_cast<CLayerFilterMosaic&>(*run.engine.m_Filter.GetFilter());
    EXPECT_EQ(mosaic.m_Pixel.nowstep, 3);

    auto fade = boost::make_shared<CAdventureEngine::SCENEFADEINFO>();
    // The copied list shares its layers with the engine's, so the one layer is drawn twice in a
    // frame: as the old scene and as the current one.
    fade->layers = run.engine.m_Layers;
    fade->alpha = CLinearCounter<int>{255, 0, 10, 0};
    // The fade is put together by hand, so its picture and a depth surface of the same size must
    // be created here before the draw.
    fade->texture.Create(SIZE2DI{800, 600});
    fade->depth.Create(fade->texture.GetTextureSize(), PIXELFORMAT_D16);
    run.engine.m_SceneFade = fade;
    // A counter from 8 to 8 without steps holds the mosaic at a block size of 8, whatever its
    // steps were above.
    mosaic.m_Pixel = CLinearCounter<int>{8, 8, 0, 0};

    // Drops what was recorded before, so that the events come from this one Draw.
    run.bench.g.Clear();
    run.engine.Draw(run.bench.g.graphic);
    // The order of the targets set and the textures drawn from.
    std::vector<std::string> events;
    for (const auto& m : run.bench.g.frame.messages)
    {
        if (m->type == RenderMessage::MESSAGETYPE_SETRENDERTARGET)
        {
            // The message type checked above makes this static cast valid. A target that is none
            // of the three adds no event.
            const mstring& name = static_cast<const RenderMessage::SetRenderTarget&>(*m).name;
            if (name == fade->texture.GetName())
                events.push_back("into fade");
            else if (name == mosaic.m_Target.GetName())
                events.push_back("into capture");
            else if (name == mosaic.m_Small.GetName())
                events.push_back("into small");
        }
        else if (m->type == RenderMessage::MESSAGETYPE_RESETRENDERTARGET)
        {
            // The colour target and the depth surface go back together.
            if (events.empty() || events.back() != "to screen")
                events.push_back("to screen");
        }
        else if (m->type == RenderMessage::MESSAGETYPE_SETTEXTURE)
        {
            const mstring& name = static_cast<const RenderMessage::SetTexture&>(*m).name;
            if (name == picture.GetName())
                events.push_back("layer");
            else if (name == fade->texture.GetName())
                events.push_back("fade picture");
            else if (name == mosaic.m_Target.GetName())
                events.push_back("capture picture");
            else if (name == mosaic.m_Small.GetName())
                events.push_back("small picture");
        }
    }
    // The old scene goes into the fade's picture first. The capture then takes the current layer
    // with the fade's picture over it, is drawn into the small texture, and that one goes to the
    // screen. From the capture to the small texture the target changes directly, with no return to
    // the screen between.
    const std::vector<std::string> expected = {"into fade", "layer",        "to screen",  "into capture",
                                               "layer",     "fade picture", "into small", "capture picture",
                                               "to screen", "small picture"};
    EXPECT_EQ(events, expected);

    // The filter and the fade each set a target of their own, so both must be gone before a draw
    // can be expected to set none.
    run.engine.m_Filter.End();
    run.engine.m_SceneFade.reset();
    run.bench.g.Clear();
    run.engine.Draw(run.bench.g.graphic);
    for (const auto& m : run.bench.g.frame.messages)
        EXPECT_NE(m->type, RenderMessage::MESSAGETYPE_SETRENDERTARGET) << "no filter, no capture";
}

} // namespace
