/*
 * Runs render messages through CGraphicCore with a driver that writes down its calls as text.
 * Tests fill the message list, execute a frame, and compare the recorded calls, the tables of
 * filed objects and the return messages. Objects are filed by name in one frame and bound by that
 * name in the same or a later one, so the tables carry state between frames. The number after #
 * identifies a created object by order of creation.
 */
#include "vexa/Graphic/Core/CGraphicCore.h"

#include "RecordingVideoDriver.h"
#include "fixtures/TestSupport.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Graphic/ScopedSurfaceLock.h"

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using namespace Vexa;
namespace RM = Vexa::RenderMessage;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

mstring N(const char* s)
{
    return String::FromASCII(s);
}

// Suits message types that have a name member; the remaining fields keep their defaults until a
// test sets them.
template <class T> boost::shared_ptr<T> Named(const char* name)
{
    auto m = boost::make_shared<T>();
    m->name = N(name);
    return m;
}

boost::shared_ptr<CTextureBufferMemory> Picture(int w, int h, std::uint8_t fill)
{
    auto picture = boost::make_shared<CTextureBufferMemory>();
    picture->Create(SIZE2DI{w, h}, PIXELFORMAT_A8R8G8B8);
    ScopedSurfaceLock lock(*picture->GetSurface(0));
    for (int y = 0; y < h; ++y)
        std::fill_n(lock.View()->GetLinePointer(y), w * 4, fill);
    return picture;
}

boost::shared_ptr<RM::RegistTexture> RegistTexture(const char* name, int w, int h, std::uint8_t fill)
{
    auto m = Named<RM::RegistTexture>(name);
    m->image = Picture(w, h, fill);
    return m;
}

// Gives the first byte of the pixel at level 0, which stands for the whole pixel because Picture
// writes four equal bytes.
std::uint8_t Texel(ITextureBuffer& texture, int x, int y)
{
    ScopedSurfaceLock lock(*texture.GetSurface(0));
    return lock.View()->GetLinePointer(y)[x * 4];
}

class CoreTest : public ::testing::Test
{
protected:
    // The test keeps its own reference to the driver, so the recorded calls can still be read
    // after the core lets go of it.
    CoreTest() : driver(boost::make_shared<vexatest::RecordingVideoDriver>()) { core.SetDriver(driver); }

    // Executes one frame of the messages and gives back the driver calls between the frame's own
    // opening clears and its closing EndScene and Present.
    std::vector<std::string> Run(std::vector<boost::shared_ptr<RM::Base>> messages)
    {
        driver->calls.clear();
        core.GetMessageList() = std::move(messages);
        core.ExecuteFrame(returns);
        // Three calls open a frame (BeginScene, ClearColor, ClearZ) and two close it. The fixed
        // counts hold as long as no Restore comes in front, so tests of the device state call
        // ExecuteFrame directly.
        std::vector<std::string> inner(driver->calls.begin() + 3, driver->calls.end() - 2);
        return inner;
    }

    // Object numbers go on counting across frames of one test, because just the call list is
    // cleared between runs.
    boost::shared_ptr<vexatest::RecordingVideoDriver> driver;
    CGraphicCore core;
    CGraphicCore::ReturnList returns;
};

TEST_F(CoreTest, EmptyFrameStillClearsAndPresents)
{
    core.ExecuteFrame(returns);
    EXPECT_THAT(driver->calls,
                ElementsAre("BeginScene", "ClearColor 0 0 0", "ClearZ 1", "EndScene", "Present"));
    EXPECT_TRUE(returns.empty());
}

TEST_F(CoreTest, RestoresOnlyADeviceThatCanBeReset)
{
    // State 2 goes straight on to BeginScene, whereas state 1 below puts a Restore ahead of it.
    driver->deviceState = 2;
    core.ExecuteFrame(returns);
    EXPECT_EQ(driver->calls.front(), "BeginScene");
    driver->calls.clear();
    driver->deviceState = 1;
    core.ExecuteFrame(returns);
    EXPECT_EQ(driver->calls.front(), "Restore");
}

TEST_F(CoreTest, FrameMessagesAreReleasedAfterExecution)
{
    auto message = Named<RM::DeleteTexture>("x");
    core.GetMessageList().push_back(message);
    core.ExecuteFrame(returns);
    EXPECT_TRUE(core.GetMessageList().empty());
    // The test's own pointer is the last one, so the core has kept no copy of the message.
    EXPECT_EQ(message.use_count(), 1);
}

TEST_F(CoreTest, RegistFilesEachObjectInItsTableAndDeleteErasesIt)
{
    auto surface = Named<RM::RegistSurface>("S");
    surface->size = {64, 32};
    surface->format = PIXELFORMAT_X8R8G8B8;
    auto rt = Named<RM::RegistRTTexture>("RT");
    rt->size = {128, 64};
    rt->format = PIXELFORMAT_R8G8B8;
    auto vertex = Named<RM::RegistVertex>("V");
    vertex->data = boost::make_shared<RM::ByteArray>(100);
    vertex->format = VERTEXFORMAT_XYZ;
    auto index = Named<RM::RegistIndex>("I");
    index->data = boost::make_shared<RM::ByteArray>(12);
    index->indexSize = 2;

    // The texture is created at 32 x 32 because 20 is rounded up to a power of two; the render
    // target texture keeps the size asked for.
    EXPECT_THAT(Run({surface, RegistTexture("T", 20, 20, 1), rt, vertex, index,
                     Named<RM::RegistVertexShader>("VERTEXSHADER_00000002"),
                     Named<RM::RegistVertexDeclaration>("DECLARATION_00000001"),
                     Named<RM::RegistPixelShader>("PIXELSHADER_00000007")}),
                ElementsAre("CreateSurface 64x32 3 #1", "CreateTexture 32x32 #2",
                            "CreateRenderTargetTexture 128x64 4 #3", "CreateVertexBuffer 100 5 #4",
                            "CreateIndexBuffer 12 2 #5", "CreateVertexShaderByName VERTEXSHADER_00000002 #6",
                            "CreateVertexDeclaration DECLARATION_00000001 #7",
                            "CreatePixelShaderByName PIXELSHADER_00000007 #8"));
    EXPECT_EQ(core.GetSurfaces().count(N("S")), 1u);
    // Pictures and render target textures share a table, and the image flag tells them apart.
    EXPECT_TRUE(core.GetTextures().at(N("T")).image);
    EXPECT_FALSE(core.GetTextures().at(N("RT")).image);
    EXPECT_EQ(core.GetVertexBuffers().count(N("V")), 1u);
    EXPECT_EQ(core.GetIndexBuffers().count(N("I")), 1u);
    EXPECT_EQ(core.GetVertexShaders().count(N("VERTEXSHADER_00000002")), 1u);
    EXPECT_EQ(core.GetVertexDeclarations().count(N("DECLARATION_00000001")), 1u);
    EXPECT_EQ(core.GetPixelShaders().count(N("PIXELSHADER_00000007")), 1u);

    // Deleting twice, or a name that is not filed, is harmless.
    EXPECT_THAT(
        Run({Named<RM::DeleteSurface>("S"), Named<RM::DeleteTexture>("T"), Named<RM::DeleteTexture>("RT"),
             Named<RM::DeleteTexture>("RT"), Named<RM::DeleteVertex>("V"), Named<RM::DeleteIndex>("I"),
             Named<RM::DeleteVertexShader>("VERTEXSHADER_00000002"),
             Named<RM::DeleteVertexDeclaration>("DECLARATION_00000001"),
             Named<RM::DeletePixelShader>("PIXELSHADER_00000007"), Named<RM::DeletePixelShader>("nothing")}),
        IsEmpty());
    EXPECT_TRUE(core.GetSurfaces().empty());
    EXPECT_TRUE(core.GetTextures().empty());
    EXPECT_TRUE(core.GetVertexBuffers().empty());
    EXPECT_TRUE(core.GetIndexBuffers().empty());
    EXPECT_TRUE(core.GetVertexShaders().empty());
    EXPECT_TRUE(core.GetVertexDeclarations().empty());
    EXPECT_TRUE(core.GetPixelShaders().empty());
}

TEST_F(CoreTest, SetMessagesBindTheFiledObjects)
{
    auto vertex = Named<RM::RegistVertex>("V");
    vertex->data = boost::make_shared<RM::ByteArray>(24);
    auto index = Named<RM::RegistIndex>("I");
    index->data = boost::make_shared<RM::ByteArray>(6);
    auto surface = Named<RM::RegistSurface>("S");
    surface->size = {8, 8};
    surface->format = PIXELFORMAT_D16;
    // Objects are numbered in this order: texture 1, vertex buffer 2, index buffer 3, surface 4,
    // vertex shader 5, pixel shader 6, declaration 7.
    Run({RegistTexture("T", 16, 16, 0), vertex, index, surface, Named<RM::RegistVertexShader>("VS"),
         Named<RM::RegistPixelShader>("PS"), Named<RM::RegistVertexDeclaration>("D")});

    auto setTexture = Named<RM::SetTexture>("T");
    setTexture->stage = 1;
    auto setVertex = Named<RM::SetVertex>("V");
    setVertex->stream = 2;
    auto depth = Named<RM::SetRenderTarget>("S");
    // A source of 0 looks in the surface table and 1 in the texture table. A target of 0 binds the
    // colour target and 1 the depth buffer.
    depth->source = 0;
    depth->target = 1;
    auto colour = Named<RM::SetRenderTarget>("T");
    colour->source = 1;
    colour->target = 0;
    auto constant = boost::make_shared<RM::SetVertexShaderConstF>();
    constant->reg = 4;
    constant->value[0] = 1;
    constant->value[3] = 0.5f;
    auto viewport = boost::make_shared<RM::SetViewPort>();
    viewport->rect = {1, 2, 3, 4};
    auto state = boost::make_shared<RM::SetRenderState>();
    state->state = RENDERSTATE_ZWRITE;
    state->value = 1;
    auto sampler = boost::make_shared<RM::SetSamplerState>();
    sampler->stage = 1;
    sampler->state = SAMPLERSTATE_MINFILTER;
    sampler->value = 2;
    // Left at its default, the reset applies to the colour target.
    auto reset = boost::make_shared<RM::ResetRenderTarget>();
    auto resetDepth = boost::make_shared<RM::ResetRenderTarget>();
    resetDepth->which = 1;
    EXPECT_THAT(Run({setTexture, setVertex, Named<RM::SetIndex>("I"), Named<RM::SetVertexShader>("VS"),
                     Named<RM::SetPixelShader>("PS"), Named<RM::SetVertexDeclaration>("D"), depth, colour,
                     constant, viewport, state, sampler, reset, resetDepth}),
                ElementsAre("SetTexture #1 1", "SetVertex #2 2", "SetIndex #3", "SetVertexShader #5",
                            "SetPixelShader #6", "SetVertexDeclaration #7", "SetDepthStencil #4",
                            "SetRenderTarget level", "SetVertexShaderConstF 4 1 0 0 0.5",
                            "SetViewPort 1 2 3 4 0 1", "SetRenderState 1 1", "SetSamplerState 1 1 2",
                            "ResetRenderTarget", "ResetDepthStencil"));
}

TEST_F(CoreTest, SetMessagesForMissingOrEmptyObjectsAreSkipped)
{
    // The driver will give no shader for this name, so registering it leaves nothing usable to
    // bind. That differs from "none", which was not registered at all.
    driver->unknownShaders.insert("PIXELSHADER_00000014");
    Run({Named<RM::RegistPixelShader>("PIXELSHADER_00000014")});
    auto target = Named<RM::SetRenderTarget>("none");
    auto badTarget = Named<RM::SetRenderTarget>("none");
    // Targets and resets know the values 0 and 1; 2 must be passed over without a driver call.
    badTarget->target = 2;
    auto badReset = boost::make_shared<RM::ResetRenderTarget>();
    badReset->which = 2;
    EXPECT_THAT(Run({Named<RM::SetPixelShader>("PIXELSHADER_00000014"), Named<RM::SetVertexShader>("none"),
                     Named<RM::SetVertex>("none"), Named<RM::SetIndex>("none"),
                     Named<RM::SetVertexDeclaration>("none"), target, badTarget, badReset}),
                IsEmpty());
}

TEST_F(CoreTest, DrawsWaitForEveryStageToHoldAFiledTexture)
{
    auto draw = boost::make_shared<RM::DrawPrimitiveUP>();
    // 112 bytes are four vertices of 28 bytes.
    draw->vertices.resize(112);
    draw->stride = 28;
    draw->primitiveCount = 2;
    auto missing = Named<RM::SetTexture>("loading");
    auto filed = Named<RM::SetTexture>("T");
    auto unset = boost::make_shared<RM::UnsetTexture>();
    auto indexed = boost::make_shared<RM::DrawIndexedPrimitive>();
    auto plain = boost::make_shared<RM::DrawPrimitive>();
    auto indexedUp = boost::make_shared<RM::DrawIndexedPrimitiveUP>();
    // The first draw passes because no stage has asked for a texture. Setting the missing one
    // makes no driver call but holds back all four kinds of draw after it. Binding a filed
    // texture, or unsetting the stage, lets draws through again.
    EXPECT_THAT(Run({RegistTexture("T", 16, 16, 0), draw, missing, draw, indexed, plain, indexedUp, filed,
                     draw, missing, unset, draw}),
                ElementsAre("CreateTexture 16x16 #1", "DrawPrimitiveUP 4 112 28 2", "SetTexture #1 0",
                            "DrawPrimitiveUP 4 112 28 2", "UnsetTexture 0", "DrawPrimitiveUP 4 112 28 2"));
}

TEST_F(CoreTest, PictureReusesTheTextureOnlyAtTheSameDeviceSize)
{
    // 250 x 120 rounds up to a device texture of 256 x 128.
    Run({RegistTexture("T", 250, 120, 0xFF)});
    auto first = core.GetTextures().at(N("T")).texture;
    ASSERT_EQ(first->GetSize().w, 256);

    // 200 x 100 rounds to 256 x 128 as well: the pixels are copied, and what the larger picture left
    // beyond the new one reads as transparent black.
    EXPECT_THAT(Run({RegistTexture("T", 200, 100, 0x11)}), IsEmpty());
    auto& entry = core.GetTextures().at(N("T"));
    EXPECT_EQ(entry.texture, first);
    EXPECT_EQ(Texel(*first, 0, 0), 0x11);
    EXPECT_EQ(Texel(*first, 199, 99), 0x11);
    // Columns 200 and 249 lie right of the new picture and rows 100 and 119 below it, all inside
    // the old one. They held 0xFF and would show at the edges if they were not cleared.
    EXPECT_EQ(Texel(*first, 200, 50), 0);
    EXPECT_EQ(Texel(*first, 249, 50), 0);
    EXPECT_EQ(Texel(*first, 100, 100), 0);
    EXPECT_EQ(Texel(*first, 100, 119), 0);

    // A picture that rounds to another size gets a texture of its own, smaller or larger.
    EXPECT_THAT(Run({RegistTexture("T", 100, 50, 0x22)}), ElementsAre("CreateTexture 128x64 #2"));
    EXPECT_THAT(Run({RegistTexture("T", 300, 100, 0x33)}), ElementsAre("CreateTexture 512x128 #3"));
    EXPECT_TRUE(core.GetTextures().at(N("T")).image);
    // The table has let go of the first texture; the test holds the last reference.
    EXPECT_EQ(first.use_count(), 1);
}

TEST_F(CoreTest, ScreenChangeKeepsEveryTexture)
{
    auto rt = Named<RM::RegistRTTexture>("RT");
    rt->size = {64, 64};
    rt->format = PIXELFORMAT_R8G8B8;
    Run({RegistTexture("T", 16, 16, 7), rt});
    auto image = core.GetTextures().at(N("T")).texture;
    auto target = core.GetTextures().at(N("RT")).texture;

    auto change = boost::make_shared<RM::ScreenChange>();
    change->mode = SCREENMODE{1, 800, 600, 60, false, true, true};
    // The mode is changed outside a scene: the running one is ended first and a new one begun, so
    // later messages of the same frame can go on drawing. The render target is still object 2, not
    // a new creation.
    EXPECT_THAT(Run({change, Named<RM::SetTexture>("RT")}),
                ElementsAre("EndScene", "ChangeScreenMode 1 800x600", "BeginScene", "SetTexture #2 0"));
    EXPECT_EQ(core.GetTextures().at(N("T")).texture, image);
    EXPECT_EQ(core.GetTextures().at(N("RT")).texture, target);
    EXPECT_EQ(Texel(*image, 3, 3), 7);
    EXPECT_EQ(core.GetScreenMode().mode, 1);
}

TEST_F(CoreTest, EveryReadBackAndInformationRequestIsAnswered)
{
    auto surface = Named<RM::RegistSurface>("S");
    surface->size = {96, 72};
    surface->format = PIXELFORMAT_X8R8G8B8;
    // A surface that is not filed is still answered, with its name and no pixels. Whoever waits
    // for the reply would otherwise poll without end.
    Run({surface, Named<RM::CopySurface>("S"), Named<RM::CopySurface>("unfiled"),
         boost::make_shared<RM::GetVideoInfo>()});
    // Answers come in the order of the requests. The count has to be certain before the list is
    // indexed, and the casts below rest on that order.
    ASSERT_EQ(returns.size(), 3u);
    const auto& copied = static_cast<const ReturnMessage::GetSurface&>(*returns[0]);
    EXPECT_EQ(copied.name, N("S"));
    ASSERT_TRUE(copied.pixels);
    EXPECT_EQ(copied.pixels->GetSize().w, 96);
    const auto& missing = static_cast<const ReturnMessage::GetSurface&>(*returns[1]);
    EXPECT_EQ(missing.name, N("unfiled"));
    EXPECT_FALSE(missing.pixels);
    ASSERT_EQ(returns[2]->type, ReturnMessage::MESSAGETYPE_DRIVERCAPS);
    EXPECT_EQ(static_cast<const ReturnMessage::DriverCaps&>(*returns[2]).text, N("caps"));
}

TEST_F(CoreTest, FinalizeReleasesTheDriverOnce)
{
    core.Finalize();
    core.Finalize();
    // The second call finds no driver and does nothing.
    EXPECT_THAT(driver->calls, ElementsAre("Finalize"));
    EXPECT_FALSE(core.GetDriver());
    // The core has dropped its reference, leaving the one of the test.
    EXPECT_EQ(driver.use_count(), 1);
}
} // namespace
