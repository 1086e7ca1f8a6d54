// Models and sprite animations drawn through the graphics core, the Direct3D 9 driver and the software
// device: tone-shaded models with their outlines and a plain textured quad under a perspective camera,
// and an SSA animation frame in 2D, alone and with the mouse cursor above it. Each captured picture must
// equal its reference (looked at once; compared by hash).

#include "fixtures/GraphicsFixtures.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "support/FakeInputDrivers.h"
#include "support/GoldenFrame.h"
#include "tools/lwowriter/LwoWriter.h"
#include "tools/ssawriter/SsaWriter.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CCamera.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CModelFile.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Graphic/CSurface.h"
#include "vexa/Graphic/CSurfaceBufferMemory.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Graphic/Core/CGraphicCore.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CVideoCardDriverD3D9.h"
#include "vexa/Graphic/DrawSSA.h"
#include "vexa/Graphic/LIGHTINFO.h"
#include "vexa/Graphic/LoadLWO.h"
#include "vexa/Graphic/MatrixMath.h"
#include "vexa/Graphic/MouseCursorFiles.h"
#include "vexa/Graphic/SSAEvaluation.h"
#include "vexa/Graphic/ScopedSurfaceLock.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include <boost/make_shared.hpp>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace
{
using namespace Vexa;

const SCREENMODE MODE{2, 800, 600, 60, false, true, true};

using vexatest::NamedSurface;
using vexatest::NamedTexture;

// A 64 x 64 checkerboard of 8-texel squares (the clip image of the quad) or a dark-to-light ramp.
boost::shared_ptr<CTextureBufferMemory> Picture(int w, int h)
{
    return vexatest::MemoryPicture(w, h,
                                   [h](int x, int y)
                                   {
                                       const bool light = h == 1 ? x >= 128 : ((x / 8) + (y / 8)) % 2 == 0;
                                       const std::uint32_t b = light ? 230 : 40;
                                       const std::uint32_t g = h == 1 ? static_cast<std::uint8_t>(x) : 120;
                                       const std::uint32_t r = light ? 60 : 200;
                                       return 0xFF000000u | r << 16 | g << 8 | b;
                                   });
}

// The models' clip pictures, named without a folder, are the checkerboard; pictures in a folder (the
// mouse cursor's) are read from their files.
boost::shared_ptr<StorageFunction::IReturnParam>
Checkerboard(const mstring& name, const boost::shared_ptr<StorageFunction::IFunctionParam>& param)
{
    if (!String::GetDirectory(name).empty())
        return LoadTexture(name, param);
    auto r = boost::make_shared<LoadTextureReturn>();
    r->m_Texture = Picture(64, 64);
    return r;
}

// A captured 800 x 600 frame of B, G, R bytes as a picture.
vexatest::Image Frame(const std::string& bgr)
{
    return vexatest::ImageFromBgr(reinterpret_cast<const std::uint8_t*>(bgr.data()), 800, 600, 3);
}

class PictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Stack.Attach(m_Graphic);
        m_Graphic.RegistSurface(m_Target.name, m_Target.GetSize(), m_Target.format);
        m_Graphic.RegistSurface(m_Depth.name, m_Depth.GetSize(), m_Depth.format);
        m_Graphic.RegistTexture(m_Ramp.GetName(), Picture(256, 1));
        m_Graphic.RegistTexture(m_Board.GetName(), Picture(64, 64));
        m_Storage.RegisterFunction(STORAGEFUNCTION_LOADLWO, &LoadLWO);
        m_Storage.RegisterFunction(STORAGEFUNCTION_LOADTEXTURE, &Checkerboard);
        m_Storage.Initialize();
        vexatest::WriteFile(m_Dir / "cube.lwo", lwowriter::Write(lwowriter::MakeCube(2)));
        vexatest::WriteFile(m_Dir / "quad.lwo",
                            lwowriter::Write(lwowriter::MakeTexturedQuad(3, 3, "board.png")));
    }

    void Load(CModelFile& model, const char* name)
    {
        model.LoadFile(Mstr(name));
        for (int i = 0; i < 10000 && model.IsLoading(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(model.IsLoading());
    }

    // Runs one frame that draws into the target, and gives the target's pixels (24-bit).
    std::string Capture(const std::function<void()>& draw)
    {
        m_Graphic.SetRenderTargetSurface(m_Target);
        m_Graphic.SetDepthStencil(m_Depth);
        m_Graphic.ClearColor(COLOR_R8G8B8{60, 40, 30});
        m_Graphic.ClearZ(1.0f);
        m_Graphic.SetCamera(m_Camera);
        draw();
        m_Graphic.CopySurface(m_Target.name);
        m_Graphic.ProcessReturnMessages(m_Stack.Execute());
        const auto pixels = m_Graphic.TakeCopiedSurface(m_Target.name);
        if (!pixels)
            return std::string();
        std::string rgb;
        ScopedSurfaceLock lock(*pixels);
        for (int y = 0; y < MODE.height; ++y)
            rgb.append(reinterpret_cast<const char*>(lock.View()->GetLinePointer(y)), MODE.width * 3);
        return rgb;
    }

    vexatest::ScopedWorkingDir m_Dir;
    vexatest::DriverStack m_Stack{MODE};
    CGraphicEx m_Graphic;
    CStorageCore m_Storage;
    NamedSurface m_Target{"picture", MODE.width, MODE.height, PIXELFORMAT_A8R8G8B8};
    NamedSurface m_Depth{"depth", MODE.width, MODE.height, PIXELFORMAT_D16};
    NamedTexture m_Ramp{"ramp", 256, 1};
    NamedTexture m_Board{"board", 64, 64};
    CCamera m_Camera = vexatest::ModelCamera(-6);
};

TEST_F(PictureTest, ToneShadedModelsWithTheirOutlines)
{
    // An untextured cube in its flat colour, and the textured quad lit through the ramp.
    CModelFile cube, quad;
    Load(cube, "cube.lwo");
    Load(quad, "quad.lwo");
    LIGHTINFO light;
    const float l = std::sqrt(1 + 0.04f + 1.69f);
    light.direction = {1 / l, -0.2f / l, 1.3f / l};
    const std::string rgb = Capture(
        [&]
        {
            m_Graphic.DrawModelToneRotated({-0.8f, 0, 0}, {1, 1, 1}, cube, m_Ramp, light, 5, 0.6f, {1, 1, 0},
                                           255);
            m_Graphic.DrawModelToneRotated({1.2f, -1.5f, 0}, {0.8f, 0.8f, 0.8f}, quad, m_Ramp, light, 3,
                                           -0.5f, {0, 1, 0}, 255);
        });
    ASSERT_EQ(rgb.size(), 800u * 600 * 3);
    vexatest::ExpectFrame(Frame(rgb), 0xdbe29180218648b0ull, "driver_tone");
}

TEST_F(PictureTest, PlainTexturedQuad)
{
    CModelFile quad;
    Load(quad, "quad.lwo");
    const std::string rgb = Capture(
        [&]
        {
            m_Graphic.DrawModel(quad, MultiplyMatrix(MakeRotationAxisMatrix({0, 1, 0}, 0.4f),
                                                     MakeTranslateMatrix(-1.5f, -1.5f, 0)));
        });
    ASSERT_EQ(rgb.size(), 800u * 600 * 3);
    vexatest::ExpectFrame(Frame(rgb), 0xccadc94f34a4f31cull, "driver_plain");
}

} // namespace

namespace
{

TEST_F(PictureTest, OutlineOfNormalsAlongTheViewIsHarmless)
{
    // The quad turned away from the camera: only the outline pass draws it, and its normals point
    // straight along the view, so their screen direction has no length.
    CModelFile quad;
    Load(quad, "quad.lwo");
    LIGHTINFO light;
    light.direction = {0, 0, 1};
    const std::string rgb = Capture(
        [&]
        {
            m_Graphic.DrawModelToneRotated({1.5f, -1.5f, 0}, {1, 1, 1}, quad, m_Ramp, light, 5, 3.14159265f,
                                           {0, 1, 0}, 255);
        });
    ASSERT_EQ(rgb.size(), 800u * 600 * 3);
    // Every pixel is the background or the opaque black outline, which covers the quad in place.
    int black = 0;
    for (std::size_t i = 0; i < rgb.size(); i += 3)
    {
        const bool background = rgb[i] == 60 && rgb[i + 1] == 40 && rgb[i + 2] == 30;
        const bool outline = rgb[i] == 0 && rgb[i + 1] == 0 && rgb[i + 2] == 0;
        EXPECT_TRUE(background || outline) << i / 3;
        black += outline ? 1 : 0;
        if (!background && !outline)
            break;
    }
    EXPECT_GT(black, 1000);
}

} // namespace

namespace
{

// Frame 15 of a body with an arm below it (a null part carries the arm), tinted, flipped and rotated
// parts.
SSAPARTSTATELIST SpriteAnimationStates()
{
    ssawriter::Animation a;
    a.endFrame = 30;
    a.frameRate = 30;
    ssawriter::Part body;
    body.id = 0;
    body.children = {1};
    body.right = 64;
    body.bottom = 64;
    body.originX = 32;
    body.originY = 32;
    body.angle = {{0, 0, {ssawriter::CURVE_LINEAR}}, {30, 0.6f, {}}};
    body.scalex = {{0, 2, {}}};
    body.scaley = {{0, 2, {}}};
    ssawriter::ColorKey tint;
    tint.count = 2;
    tint.operation = 1;
    tint.colors[0] = 0xFFFF0000u;
    tint.colors[1] = 0xFF00FF00u;
    tint.colors[2] = 0xFF0000FFu;
    tint.colors[3] = 0xFFFFFFFFu;
    body.color = {tint};
    ssawriter::Part holder;
    holder.id = 1;
    holder.parent = 0;
    holder.type = ssawriter::PART_NULL;
    holder.children = {2};
    holder.posx = {{0, 40, {}}};
    ssawriter::Part arm;
    arm.id = 2;
    arm.parent = 1;
    arm.left = 8;
    arm.top = 8;
    arm.right = 40;
    arm.bottom = 24;
    arm.prio = {{0, -1, {}}};
    arm.tran = {{0, 0.5f, {}}};
    arm.flipH = {{0, 1}};
    a.parts = {body, holder, arm};
    const std::string bytes = ssawriter::Write(a);
    CSSAFile file;
    file.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), Mstr("p.ssa"));
    SSAPARTSTATELIST list;
    EvaluateSSAFrame(file, 15, list, false);
    return list;
}

TEST_F(PictureTest, SpriteAnimationFrame)
{
    const SSAPARTSTATELIST list = SpriteAnimationStates();
    ASSERT_EQ(list.size(), 2u);
    const std::string rgb = Capture([&] { DrawSSA({400, 300}, m_Graphic, m_Board, list, 255); });
    ASSERT_EQ(rgb.size(), 800u * 600 * 3);
    vexatest::ExpectFrame(Frame(rgb), 0x42942545c4a4e3faull, "driver_ssa");
}

} // namespace

namespace
{

TEST_F(PictureTest, SpriteAnimationFrameWithTheMouseCursor)
{
    // The pointer above the animation in its two-part shape (white arrow, half-transparent red arrow
    // beside it), at the mouse of a window twice the virtual screen.
    cursortest::WriteFiles(m_Dir.Path());
    CMouseCursor cursor;
    cursor.LoadFile(Mstr("system\\mouse.xml"));
    for (int i = 0; i < 10000 && cursor.m_File.GetFile()->texture.IsLoading(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(cursor.m_File.GetFile()->texture.IsLoading());
    auto driver = boost::make_shared<vexatest::FakeMouseDriver>();
    CMouse mouse;
    mouse.Initialize(driver);
    mouse.SetSourceRect(0, 0, 1600, 1200);
    driver->x = 860;
    driver->y = 560;
    for (int i = 0; i < 4; ++i)
    {
        mouse.UpdateFrame();
        cursor.UpdateFrame();
    }
    ASSERT_EQ(cursor.m_Sprite, 1);
    const SSAPARTSTATELIST list = SpriteAnimationStates();
    const std::string rgb = Capture(
        [&]
        {
            DrawSSA({400, 300}, m_Graphic, m_Board, list, 255);
            cursor.Draw(mouse, m_Graphic);
        });
    cursor.m_File.Release();
    ASSERT_EQ(rgb.size(), 800u * 600 * 3);
    vexatest::ExpectFrame(Frame(rgb), 0xda4af14ca45d26d7ull, "driver_cursor");
}

} // namespace
