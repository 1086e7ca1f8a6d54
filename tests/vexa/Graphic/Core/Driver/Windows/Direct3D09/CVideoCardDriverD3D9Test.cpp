/*
 * Runs the Direct3D 9 driver against a device whose surfaces, states and front buffer the tests
 * can read directly, and compares what arrives there with hand-worked values. The fixture opens
 * each test with a fresh driver in an 800 x 600 window on a 1920 x 1080 desktop. From there a test
 * creates resources, sets states or changes the screen mode, then looks behind the driver's
 * interface by casting to its Direct3D 9 classes or asking the device. Drawing follows a fixed
 * order: BeginScene, the target and clear calls, EndScene, and Present where the front buffer is
 * examined.
 */
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CVideoCardDriverD3D9.h"

#include "fixtures/TestSupport.h"
#include "platform/d3d9/PixelFormat.h"
#include "platform/d3d9/Sampler.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CSurfaceBufferMemory.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CDeviceBuffersD3D9.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CSurfaceBufferD3D9.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CTextureBufferD3D9.h"
#include "vexa/Graphic/ScopedSurfaceLock.h"

#include <boost/make_shared.hpp>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <utility>
#include <vector>

namespace
{
using namespace Vexa;

// Pins the numeric values because a test below compares GetDeviceState() with a plain 0.
static_assert(IVideoCardDriver::DEVICESTATE_OK == 0 && IVideoCardDriver::DEVICESTATE_NOTRESET == 1 &&
              IVideoCardDriver::DEVICESTATE_LOST == 2);
namespace d3d = platform::d3d9;

mstring N(const char* s)
{
    return String::FromASCII(s);
}

TEST(LetterboxTest, TheVirtualScreenKeepsItsAspectOnTheExampleDesktops)
{
    struct Case
    {
        int sw, sh, x, y, w, h;
    };
    // The smaller of the two scale factors wins and the rest is split into two equal bars. For
    // 1920 x 1080 the factors are 2.4 and 1.8, so the picture is 1440 x 1080 and x is (1920 -
    // 1440) / 2 = 240. On 1280 x 1024 the width decides with 1.6, giving 960 rows and bars of 32.
    // The last case has an uneven desktop width that still leaves whole bars: (1366 - 1024) / 2 =
    // 171.
    const Case cases[] = {{1920, 1080, 240, 0, 1440, 1080},
                          {1280, 1024, 0, 32, 1280, 960},
                          {1024, 768, 0, 0, 1024, 768},
                          {1366, 768, 171, 0, 1024, 768}};
    for (const Case& c : cases)
    {
        const RECT2DI r = CVideoCardDriverD3D9::CalcLetterboxRect(800, 600, c.sw, c.sh);
        EXPECT_EQ(r.x, c.x) << c.sw;
        EXPECT_EQ(r.y, c.y) << c.sw;
        EXPECT_EQ(r.w, c.w) << c.sw;
        EXPECT_EQ(r.h, c.h) << c.sw;
    }
}

class DriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The desktop size has to be known before Initialize so that the results don't depend on
        // the machine; the capability report and the full-screen modes below expect exactly these
        // numbers.
        driver.SetDesktopSize(1920, 1080);
        // As the tests below show, the first member picks the mode: 2 is a window, 1 is full
        // screen at desktop size, 0 is full screen at the given size. The sixth picks the default
        // or the immediate present interval, and the seventh a 32-bit or a 16-bit back buffer.
        driver.Initialize(SCREENMODE{2, 800, 600, 60, false, true, true});
    }

    // Builds a system-memory picture of a single colour. The lock is released when the function
    // returns, so callers get an unlocked surface that the driver can read.
    static boost::shared_ptr<CTextureBufferMemory> Picture(int w, int h, std::uint32_t argb)
    {
        auto picture = boost::make_shared<CTextureBufferMemory>();
        picture->Create(SIZE2DI{w, h}, PIXELFORMAT_A8R8G8B8);
        ScopedSurfaceLock lock(*picture->GetSurface(0));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                std::memcpy(lock.View()->GetLinePointer(y) + x * 4, &argb, 4);
        return picture;
    }
    // Reads one texel straight from level 0 of the Direct3D texture. The texture must come from
    // this driver and have four bytes per texel, as both the cast and the offset rely on it.
    static std::uint32_t Texel(ITextureBuffer& texture, int x, int y)
    {
        auto* d3dTexture = dynamic_cast<CTextureBufferD3D9*>(&texture);
        d3d::D3DLOCKED_RECT locked{};
        d3dTexture->GetD3DTexture()->LockRect(0, &locked, nullptr, 0);
        std::uint32_t value;
        // Rows are Pitch bytes apart, which may be more than width * 4, so the row offset can't be
        // worked out from the width.
        std::memcpy(&value, static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        d3dTexture->GetD3DTexture()->UnlockRect(0);
        return value;
    }
    // Asks the device rather than the driver, so a test sees the translated value that really
    // arrived.
    d3d::DWORD Sampler(d3d::DWORD stage, d3d::D3DSAMPLERSTATETYPE type)
    {
        d3d::DWORD value = 0;
        driver.GetDevice()->GetSamplerState(stage, type, &value);
        return value;
    }
    d3d::DWORD Render(d3d::D3DRENDERSTATETYPE type)
    {
        d3d::DWORD value = 0;
        driver.GetDevice()->GetRenderState(type, &value);
        return value;
    }

    // GoogleTest builds a new fixture object for each test, so no device state or resource carries
    // over from one test to the next.
    CVideoCardDriverD3D9 driver{0};
};

TEST_F(DriverTest, WindowModePresentsInTheDesktopFormatWithTheDefaultInterval)
{
    const auto& params = driver.GetPresentParameters();
    EXPECT_EQ(params.Windowed, d3d::TRUE);
    EXPECT_EQ(params.BackBufferWidth, 800u);
    EXPECT_EQ(params.BackBufferFormat, d3d::D3DFMT_X8R8G8B8);
    EXPECT_EQ(params.PresentationInterval, d3d::D3DPRESENT_INTERVAL_DEFAULT);
    EXPECT_EQ(params.SwapEffect, d3d::D3DSWAPEFFECT_COPY);
    EXPECT_EQ(driver.GetDeviceState(), IVideoCardDriver::DEVICESTATE_OK);
}

TEST_F(DriverTest, PicturesLandTopLeftInTexturesOfTheRoundedSize)
{
    // Each side goes up to the next power of two: 640 to 1024 and 480 to 512. Texel (639, 479) is
    // the last one of the picture, while column 640 and row 480 are the first ones outside it and
    // must be zero, not stretched or repeated picture content.
    auto texture = driver.CreateTexture(*Picture(640, 480, 0x80112233));
    EXPECT_EQ(texture->GetSize().w, 1024);
    EXPECT_EQ(texture->GetSize().h, 512);
    EXPECT_EQ(texture->GetFormat(), PIXELFORMAT_A8R8G8B8);
    EXPECT_EQ(Texel(*texture, 639, 479), 0x80112233u);
    EXPECT_EQ(Texel(*texture, 640, 10), 0u);
    EXPECT_EQ(Texel(*texture, 10, 480), 0u);
    auto small = driver.CreateTexture(*Picture(20, 20, 0xFFFFFFFF));
    EXPECT_EQ(small->GetSize().w, 32);
    EXPECT_EQ(small->GetSize().h, 32);
}

TEST_F(DriverTest, CreationsThatCannotSucceedThrow)
{
    // 4097 is one more than the 4096 limit that the capability report states, so even the
    // unrounded width is too large.
    EXPECT_THROW(driver.CreateTexture(*Picture(4097, 8, 0)), CException);
    EXPECT_THROW(driver.CreateRenderTargetTexture({8192, 16}, PIXELFORMAT_R8G8B8), CException);
    EXPECT_THROW(driver.CreateRenderTargetTexture({64, 64}, PIXELFORMAT_NONE), CException);
    // D32 is refused here although the next test creates a D16 surface, so a depth format as such
    // is not the reason for the exception.
    EXPECT_THROW(driver.CreateSurface({64, 64}, PIXELFORMAT_D32), CException);
    EXPECT_THROW(driver.CreateSurface({64, 64}, PIXELFORMAT_NONE), CException);
    EXPECT_THROW(driver.CreateVertexDeclaration(N("DECLARATION_00000002")), CException);
    // Empty data is an error for both kinds of buffer; no zero-length buffer is handed out.
    EXPECT_THROW(driver.CreateIndexBuffer({}, 2), CException);
    EXPECT_THROW(driver.CreateVertexBuffer({}, VERTEXFORMAT_XYZ), CException);
}

TEST_F(DriverTest, RenderTargetsFallBackToFormatsTheDeviceDrawsInto)
{
    // The 24-bit format is replaced by the 32-bit one without alpha, so callers must ask the
    // result for its format instead of assuming the one they requested.
    auto texture = driver.CreateRenderTargetTexture({256, 128}, PIXELFORMAT_R8G8B8);
    EXPECT_EQ(texture->GetSize().w, 256);
    EXPECT_EQ(texture->GetFormat(), PIXELFORMAT_X8R8G8B8);
    auto surface = driver.CreateSurface({96, 72}, PIXELFORMAT_R8G8B8);
    EXPECT_EQ(surface->GetFormat(), PIXELFORMAT_X8R8G8B8);
    auto depth = driver.CreateSurface({96, 72}, PIXELFORMAT_D16);
    EXPECT_EQ(depth->GetFormat(), PIXELFORMAT_D16);
    EXPECT_TRUE(driver.CreateVertexDeclaration(N("DECLARATION_00000000")));
    EXPECT_TRUE(driver.CreateVertexDeclaration(N("DECLARATION_00000001")));
}

TEST_F(DriverTest, VertexBuffersRoundTheirLengthUpTo32Bytes)
{
    auto buffer =
        driver.CreateVertexBuffer(IVideoCardDriver::ByteArray(100, 7), VERTEXFORMAT_XYZ_DIFFUSE_TEX1);
    auto* d3dBuffer = dynamic_cast<CVertexBufferD3D9*>(buffer.get());
    ASSERT_TRUE(d3dBuffer);
    // 100 bytes need four blocks of 32, hence 128. The stride stays that of the vertex format: 12
    // bytes of position, 4 of colour and 8 of texture coordinates make 24.
    EXPECT_EQ(d3dBuffer->GetDesc().Size, 128u);
    EXPECT_EQ(d3dBuffer->GetStride(), 24);
    // Byte 99 is the last one supplied, which shows that the data was copied to its end and not
    // just to the last full block of 96.
    EXPECT_EQ(d3dBuffer->GetD3DBuffer()->Bytes().Data()[99], 7);
    auto index = driver.CreateIndexBuffer(IVideoCardDriver::ByteArray(12, 1), 4);
    // An index size of 4 selects 32-bit indices, so the 12 bytes are three indices.
    EXPECT_EQ(dynamic_cast<CIndexBufferD3D9*>(index.get())->GetDesc().Format, d3d::D3DFMT_INDEX32);
}

TEST_F(DriverTest, ReadBackGivesTwentyFourBitPixelsOfTheRenderTarget)
{
    auto target = driver.CreateSurface({96, 72}, PIXELFORMAT_A8R8G8B8);
    driver.BeginScene();
    driver.SetRenderTarget(*target);
    driver.ClearColor(COLOR_R8G8B8{0x30, 0x20, 0x10});
    driver.EndScene();
    boost::shared_ptr<CSurfaceBufferMemory> pixels;
    driver.CopySurface(*target, pixels);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->GetFormat(), PIXELFORMAT_R8G8B8);
    EXPECT_EQ(pixels->GetSize().w, 96);
    ScopedSurfaceLock lock(*pixels);
    // The last pixel of the last row, at byte 95 * 3 = 285. A wrong pitch or a copy that drops an
    // alpha byte incorrectly would show most clearly here, and the bytes must come back in the
    // order in which the colour was given.
    const std::uint8_t* p = lock.View()->GetLinePointer(71) + 95 * 3;
    EXPECT_EQ(p[0], 0x30);
    EXPECT_EQ(p[1], 0x20);
    EXPECT_EQ(p[2], 0x10);
}

TEST_F(DriverTest, BothClearsInOneCallLeaveWhatTheTwoCallsLeave)
{
    // Colour rows and depth rows of a target and depth pair.
    const auto contents = [](ISurfaceBuffer& target, ISurfaceBuffer& depth)
    {
        d3d::Surface& t = *dynamic_cast<CSurfaceBufferD3D9&>(target).GetD3DSurface();
        d3d::Surface& d = *dynamic_cast<CSurfaceBufferD3D9&>(depth).GetD3DSurface();
        std::vector<std::uint8_t> bytes;
        for (d3d::UINT y = 0; y < t.Height(); ++y)
            bytes.insert(bytes.end(), t.Row(y), t.Row(y) + t.Width() * 4);
        std::vector<std::uint32_t> depths;
        for (d3d::UINT y = 0; y < d.Height(); ++y)
            depths.insert(depths.end(), d.DepthRow(y), d.DepthRow(y) + d.Width());
        return std::make_pair(bytes, depths);
    };
    // The depths cover both ends of the range and a value between them, each with a different
    // colour.
    const struct
    {
        COLOR_R8G8B8 colour;
        float depth;
    } clears[] = {{{0, 0, 0}, 1.0f}, {{0x30, 0x20, 0x10}, 0.25f}, {{255, 255, 255}, 0.0f}};
    for (const auto& c : clears)
    {
        SCOPED_TRACE(c.depth);
        std::pair<std::vector<std::uint8_t>, std::vector<std::uint32_t>> got[2];
        // Way 0 clears with two calls and way 1 with the combined one. Each way gets its own new
        // surfaces, so the second can't pass on what the first left behind.
        for (int way = 0; way < 2; ++way)
        {
            auto target = driver.CreateSurface({96, 72}, PIXELFORMAT_X8R8G8B8);
            auto depth = driver.CreateSurface({96, 72}, PIXELFORMAT_D16);
            driver.BeginScene();
            driver.SetRenderTarget(*target);
            driver.SetDepthStencil(*depth);
            // Something else there first.
            driver.ClearColor(COLOR_R8G8B8{1, 2, 3});
            // The first clears use values that differ from those in the table, so a clear that
            // does nothing leaves a visible difference between the two ways.
            driver.ClearZ(0.5f);
            if (way == 0)
            {
                driver.ClearColor(c.colour);
                driver.ClearZ(c.depth);
            }
            else
            {
                driver.ClearColorAndZ(c.colour, c.depth);
            }
            driver.EndScene();
            got[way] = contents(*target, *depth);
        }
        EXPECT_EQ(got[1].first, got[0].first);
        EXPECT_EQ(got[1].second, got[0].second);
    }

    // Without a depth surface the colour is still cleared, and the depth clear fails as it does alone.
    auto target = driver.CreateSurface({96, 72}, PIXELFORMAT_X8R8G8B8);
    driver.BeginScene();
    driver.SetRenderTarget(*target);
    // Detaches the depth surface on the device itself, after the driver has set the target, so
    // that the depth half of the combined clear has nothing to work on.
    driver.GetDevice()->SetDepthStencilSurface(nullptr);
    const COLOR_R8G8B8 colour{0x30, 0x20, 0x10};
    EXPECT_THROW(driver.ClearColorAndZ(colour, 1.0f), CException);
    driver.EndScene();
    d3d::Surface& t = *dynamic_cast<CSurfaceBufferD3D9&>(*target).GetD3DSurface();
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, t.Row(71) + 95 * 4, 4);
    // The mask drops the unused top byte of X8R8G8B8, whose content is not part of the result.
    EXPECT_EQ(pixel & 0xFFFFFFu, (std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) | colour.b);
}

TEST_F(DriverTest, StatesAreTranslatedToTheDevicesValues)
{
    // The engine's values are choices and not Direct3D booleans: for depth writing 0 means on and
    // 1 means off. Passing them through unchanged would reverse the setting.
    driver.SetRenderState(RENDERSTATE_ZWRITE, 0);
    EXPECT_EQ(Render(d3d::D3DRS_ZWRITEENABLE), d3d::TRUE);
    driver.SetRenderState(RENDERSTATE_ZWRITE, 1);
    EXPECT_EQ(Render(d3d::D3DRS_ZWRITEENABLE), d3d::FALSE);
    driver.SetRenderState(RENDERSTATE_CULLMODE, 1);
    EXPECT_EQ(Render(d3d::D3DRS_CULLMODE), d3d::D3DCULL_CCW);
    driver.SetRenderState(RENDERSTATE_ZENABLE, 1);
    EXPECT_EQ(Render(d3d::D3DRS_ZENABLE), d3d::D3DZB_FALSE);
    driver.SetRenderState(RENDERSTATE_ZFUNC, 4);
    EXPECT_EQ(Render(d3d::D3DRS_ZFUNC), d3d::D3DCMP_LESSEQUAL);
    // The non-zero stage checks that the stage number is passed on along with the translated
    // value.
    driver.SetSamplerState(1, SAMPLERSTATE_ADDRESSU, 2);
    EXPECT_EQ(Sampler(1, d3d::D3DSAMP_ADDRESSU), d3d::D3DTADDRESS_CLAMP);
    driver.SetSamplerState(0, SAMPLERSTATE_MINFILTER, 0);
    EXPECT_EQ(Sampler(0, d3d::D3DSAMP_MINFILTER), d3d::D3DTEXF_POINT);
}

TEST_F(DriverTest, UserDrawsThatWouldReadOutsideTheirDataAreSkippedWithOneWarning)
{
    vexatest::CapturedWarnings warnings;
    driver.BeginScene();
    IVideoCardDriver::ByteArray vertices(3 * 28);
    // Two strip triangles need 2 + 2 = 4 vertices, or 112 bytes at a stride of 28, but the array
    // holds 3 * 28 = 84.
    EXPECT_EQ(driver.DrawPrimitiveUP(PRIMITIVE_TRIANGLESTRIP, vertices, 28, 2), 0);
    // Read as 16-bit little-endian numbers these are the indices 0, 1 and 9, and 9 lies outside
    // the three vertices.
    IVideoCardDriver::ByteArray indices = {0, 0, 1, 0, 9, 0};
    EXPECT_EQ(driver.DrawIndexedPrimitiveUP(PRIMITIVE_TRIANGLELIST, 0, 3, vertices, 28, 1, indices, 2), 0);
    // A stride of zero gives no usable vertex size. Like the other two draws it returns 0 and logs
    // a warning, so a bad draw doesn't stop the frame.
    EXPECT_EQ(driver.DrawPrimitiveUP(PRIMITIVE_TRIANGLELIST, vertices, 0, 1), 0);
    driver.EndScene();
    EXPECT_EQ(warnings.Lines().size(), 3u);
}

TEST_F(DriverTest, ScreenChangesKeepResourcesPixelsAndStates)
{
    auto texture = driver.CreateTexture(*Picture(64, 64, 0xFF445566));
    // Clamp differs from Direct3D's default of wrap. A device reset puts states back to their
    // defaults, so finding clamp afterwards proves that the driver set it again.
    driver.SetSamplerState(0, SAMPLERSTATE_ADDRESSU, 2);
    driver.SetSamplerState(0, SAMPLERSTATE_ADDRESSV, 2);

    // Mode 1 takes the desktop's width of 1920 for the back buffer, not the 800 asked for; mode 0
    // below uses 800.
    driver.ChangeScreenMode(SCREENMODE{1, 800, 600, 60, false, false, true});
    EXPECT_EQ(driver.GetPresentParameters().Windowed, d3d::FALSE);
    EXPECT_EQ(driver.GetPresentParameters().BackBufferWidth, 1920u);
    EXPECT_EQ(driver.GetPresentParameters().PresentationInterval, d3d::D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(Sampler(0, d3d::D3DSAMP_ADDRESSU), d3d::D3DTADDRESS_CLAMP);

    driver.ChangeScreenMode(SCREENMODE{0, 800, 600, 60, false, true, false});
    EXPECT_EQ(driver.GetPresentParameters().BackBufferFormat, d3d::D3DFMT_R5G6B5);
    EXPECT_EQ(driver.GetPresentParameters().BackBufferWidth, 800u);

    driver.ChangeScreenMode(SCREENMODE{2, 800, 600, 60, false, true, true});
    EXPECT_EQ(driver.GetPresentParameters().Windowed, d3d::TRUE);
    EXPECT_EQ(Sampler(0, d3d::D3DSAMP_ADDRESSV), d3d::D3DTADDRESS_CLAMP);
    // Reads the texture made before the three mode changes through the same object, so neither the
    // handle nor its pixels may depend on the device being left alone.
    EXPECT_EQ(Texel(*texture, 63, 63), 0xFF445566u);
    EXPECT_EQ(driver.SetTexture(*texture, 0), 0);
    EXPECT_EQ(driver.Restore(), 0);
    EXPECT_EQ(driver.GetDeviceState(), 0);
}

TEST_F(DriverTest, ScaledFullScreenDrawsIntoTheVirtualScreenAndLetterboxesIt)
{
    driver.ChangeScreenMode(SCREENMODE{1, 800, 600, 60, false, true, true});
    driver.BeginScene();
    driver.ClearColor(COLOR_R8G8B8{255, 255, 255});
    driver.EndScene();
    driver.Present();
    d3d::Surface& front = driver.GetDevice()->FrontBuffer();
    ASSERT_EQ(front.Width(), 1920u);
    auto pixel = [&](int x, int y)
    {
        std::uint32_t v;
        std::memcpy(&v, front.Row(y) + x * 4, 4);
        return v & 0xFFFFFFu;
    };
    // The picture covers columns 240 to 1679, since 240 + 1440 = 1680. The four probes sit on
    // either side of both edges, so a rectangle that is off by one pixel fails.
    EXPECT_EQ(pixel(239, 500), 0u);
    EXPECT_EQ(pixel(240, 500), 0xFFFFFFu);
    EXPECT_EQ(pixel(1679, 500), 0xFFFFFFu);
    EXPECT_EQ(pixel(1680, 500), 0u);
}

// The scaled present of a picture of random pixels: the front buffer holds the bars cleared and, in the
// letterbox rectangle, linear sampling of the virtual screen at each pixel's centre, the same on one
// shading worker and on four.
TEST_F(DriverTest, ScaledPresentEqualsSamplingTheVirtualScreenOnOneAndFourWorkers)
{
    driver.ChangeScreenMode(SCREENMODE{1, 800, 600, 60, false, true, true});
    // A fixed seed gives the same pictures on every run. The generator isn't restarted between the
    // worker counts, so the second round can't pass on a front buffer left over from the first.
    std::mt19937 rng(1080);
    for (const unsigned workers : {1u, 4u})
    {
        driver.GetDevice()->SetShadingWorkers(workers);
        driver.BeginScene();
        d3d::Surface* screen = nullptr;
        ASSERT_EQ(driver.GetDevice()->GetRenderTarget(0, &screen), d3d::D3D_OK);
        // During a scene the render target is the 800 x 600 virtual screen and not the 1920-wide
        // back buffer.
        ASSERT_EQ(screen->Width(), 800u);
        for (d3d::UINT y = 0; y < screen->Height(); ++y)
            for (std::size_t i = 0; i < screen->Pitch(); ++i)
                screen->Row(y)[i] = static_cast<std::uint8_t>(rng());
        screen->Touch();
        driver.EndScene();
        // The expected frame, from the virtual screen as it is before the present.
        std::size_t pitch;
        std::uint32_t alphaOr;
        const d3d::TextureView view{screen->ArgbPixels(pitch, alphaOr), pitch, alphaOr, 800, 600};
        // Clamping matters at the borders: the first column samples at 0.5 * 800 / 1440 = 0.28,
        // left of the first texel's centre at 0.5, and wrapping would blend in the opposite edge.
        const d3d::SamplerSetup clamp{true, d3d::D3DTADDRESS_CLAMP, d3d::D3DTADDRESS_CLAMP};
        std::vector<std::vector<std::uint32_t>> expected(1080, std::vector<std::uint32_t>(1920, 0));
        for (int y = 0; y < 1080; ++y)
            for (int x = 0; x < 1440; ++x)
                expected[y][240 + x] = d3d::SampleLinear(view, clamp, (x + 0.5f) * 800.0f / 1440.0f,
                                                         (y + 0.5f) * 600.0f / 1080.0f);
        // GetRenderTarget added a reference, which is given back once the view into the surface's
        // pixels is no longer needed.
        screen->Release();
        driver.Present();
        d3d::Surface& front = driver.GetDevice()->FrontBuffer();
        ASSERT_EQ(front.Width(), 1920u);
        std::vector<std::uint8_t> row(front.Pitch());
        int wrongRows = 0;
        for (int y = 0; y < 1080; ++y)
        {
            // Converts the expected row to the front buffer's own format first, so the byte
            // comparison allows for any loss in that conversion.
            d3d::WriteRow(front.Format(), expected[y].data(), row.data(), 1920);
            if (std::memcmp(row.data(), front.Row(static_cast<d3d::UINT>(y)),
                            1920 * d3d::BytesPerPixel(front.Format())) != 0 &&
                ++wrongRows <= 3)
                ADD_FAILURE() << "row " << y << " differs on " << workers << " workers";
        }
    }
}

TEST_F(DriverTest, CapabilityReportKeepsItsLabelsAndListsTheFifteenFormats)
{
    const std::string report = String::ToSJIS(driver.GetVideoInfo());
    // Several labels run across a line end into the next section, so they fix the order and the
    // line breaks too. P8, for example, must be the last format before TextureOpCaps.
    for (const char* label :
         {"Adapter Caps---", "Device Caps---", "DisplayMode\r\n\tWidth=1920 Height=1080\r\n",
          "\tBackBufferNum=1\r\n", "DeviceType\r\n\tD3DDEVTYPE_HAL\r\n\tSoftwareT&L\r\n",
          "SrcBlendCaps\r\n\tINVSRCALPHA\tOK\r\n", "MaxTexture Width=4096 Height=4096\r\n",
          "TextureFormat\r\n\tD3DFMT_R8G8B8\t", "\tD3DFMT_P8\tNONE\r\nTextureOpCaps\r\n",
          "ShaderVersion\r\n\tVertexShader fffe0101\r\n"})
        EXPECT_NE(report.find(label), std::string::npos) << label;
    std::size_t formats = 0;
    // The leading tab limits the count to entries that start a column.
    for (std::size_t at = report.find("\tD3DFMT_"); at != std::string::npos;
         at = report.find("\tD3DFMT_", at + 1))
        ++formats;
    EXPECT_EQ(formats, 15u);
}
} // namespace
