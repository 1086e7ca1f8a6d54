// Resources, targets, clearing, read-back and presentation of the software device.

#include "DeviceFixture.h"

#include "platform/d3d9/DepthTest.h"
#include "platform/d3d9/Surface.h"

#include <utility>

namespace d3d9test
{
namespace
{
// Adds nothing to the fixture but a suite name; its tests run on the default 256 x 128 X8R8G8B8
// device.
class DeviceRulesTest : public DeviceTest
{
};

TEST_F(DeviceRulesTest, TextureAndTargetFormatsAreThoseOfACommonCard)
{
    // The target flag is checked twice, for a render-target texture and for a stand-alone target,
    // which must agree. A4R4G4B4 and R8G8B8 can be sampled but not drawn into.
    struct Case
    {
        D3DFORMAT format;
        bool texture, target;
    } cases[] = {{D3DFMT_A8R8G8B8, true, true}, {D3DFMT_X8R8G8B8, true, true}, {D3DFMT_R5G6B5, true, true},
                 {D3DFMT_X1R5G5B5, true, true}, {D3DFMT_A1R5G5B5, true, true}, {D3DFMT_A4R4G4B4, true, false},
                 {D3DFMT_R8G8B8, true, false},  {D3DFMT_P8, false, false},     {D3DFMT_DXT1, false, false},
                 {D3DFMT_DXT5, false, false},   {D3DFMT_D16, false, false}};
    for (const Case& c : cases)
    {
        Texture* t = nullptr;
        EXPECT_EQ(c.texture, SUCCEEDED(m_Dev->CreateTexture(64, 32, 1, 0, c.format, D3DPOOL_MANAGED, &t)))
            << c.format;
        if (t)
            t->Release();
        // Cleared so that a refused creation leaves null here; otherwise the texture released just
        // above could be released a second time.
        t = nullptr;
        EXPECT_EQ(c.target, SUCCEEDED(m_Dev->CreateTexture(64, 32, 1, D3DUSAGE_RENDERTARGET, c.format,
                                                           D3DPOOL_DEFAULT, &t)))
            << c.format;
        if (t)
            t->Release();
        Surface* s = nullptr;
        EXPECT_EQ(c.target,
                  SUCCEEDED(m_Dev->CreateRenderTarget(64, 32, c.format, D3DMULTISAMPLE_NONE, 0, FALSE, &s)));
        if (s)
            s->Release();
    }
    Texture* t = nullptr;
    // The size limit lies between these two widths: 4096 is accepted and 8192 refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Dev->CreateTexture(8192, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t));
    EXPECT_EQ(D3D_OK, m_Dev->CreateTexture(4096, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t));
    t->Release();
    for (const D3DFORMAT f : {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8})
    {
        Surface* d = nullptr;
        EXPECT_EQ(D3D_OK,
                  m_Dev->CreateDepthStencilSurface(64, 64, f, D3DMULTISAMPLE_NONE, 0, FALSE, &d, nullptr));
        d->Release();
    }
    Surface* d = nullptr;
    EXPECT_FALSE(SUCCEEDED(
        m_Dev->CreateDepthStencilSurface(64, 64, D3DFMT_UNKNOWN, D3DMULTISAMPLE_NONE, 0, FALSE, &d)));
}

TEST_F(DeviceRulesTest, RenderTargetsAreNotLockableButTexturesAndMemorySurfacesAre)
{
    Surface* rt = nullptr;
    ASSERT_EQ(D3D_OK, m_Dev->CreateRenderTarget(32, 32, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &rt));
    D3DLOCKED_RECT lr{};
    // The target was created with its lockable argument FALSE. The render-target texture below is
    // refused in the same way through its own LockRect.
    EXPECT_EQ(D3DERR_INVALIDCALL, rt->LockRect(&lr, nullptr, 0));
    rt->Release();
    Texture* rtt = nullptr;
    ASSERT_EQ(D3D_OK,
              m_Dev->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &rtt));
    EXPECT_EQ(D3DERR_INVALIDCALL, rtt->LockRect(0, &lr, nullptr, 0));
    rtt->Release();
    Surface* mem = nullptr;
    ASSERT_EQ(D3D_OK, m_Dev->CreateOffscreenPlainSurface(30, 20, D3DFMT_R8G8B8, D3DPOOL_SYSTEMMEM, &mem));
    ASSERT_EQ(D3D_OK, mem->LockRect(&lr, nullptr, 0));
    EXPECT_EQ(92, lr.Pitch); // 90 bytes padded to four
    // A surface holds one lock at a time, and the unlock must match it: a second lock fails
    // without disturbing the first, and a second unlock fails too.
    EXPECT_EQ(D3DERR_INVALIDCALL, mem->LockRect(&lr, nullptr, 0));
    EXPECT_EQ(D3D_OK, mem->UnlockRect());
    EXPECT_EQ(D3DERR_INVALIDCALL, mem->UnlockRect());
    mem->Release();
}

TEST_F(DeviceRulesTest, TextureLevelsShareTheTexturesReferenceCount)
{
    Texture* t = nullptr;
    ASSERT_EQ(D3D_OK, m_Dev->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t));
    Surface* level = nullptr;
    // Texture and level count together: this call makes it two, releasing the texture leaves one,
    // and releasing the level brings it to zero and ends both. The level must therefore still
    // answer GetDesc in between.
    ASSERT_EQ(D3D_OK, t->GetSurfaceLevel(0, &level));
    EXPECT_EQ(1u, t->Release()); // the level still holds the texture
    D3DSURFACE_DESC desc;
    EXPECT_EQ(D3D_OK, level->GetDesc(&desc));
    EXPECT_EQ(16u, desc.Width);
    EXPECT_EQ(0u, level->Release());
    // Empty buffers and a missing element list are refused with an error code.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Dev->CreateVertexBuffer(0, 0, 0, D3DPOOL_MANAGED, nullptr));
    IndexBuffer* ib = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Dev->CreateIndexBuffer(0, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib));
    VertexDeclaration* decl = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Dev->CreateVertexDeclaration(nullptr, &decl));
}

TEST_F(DeviceRulesTest, ClearTouchesOnlyTheViewport)
{
    // Filled before the viewport is set, since Fill is itself a Clear and would otherwise colour
    // only the viewport.
    Fill(0xFF112233);
    // Starts at (10, 20) and is 30 wide and 40 high, so it covers columns 10 to 39 and rows 20 to
    // 59. The pixels checked are its first and last, then ones just outside on the right, below
    // and on the left.
    const D3DVIEWPORT9 vp{10, 20, 30, 40, 0, 1};
    ASSERT_EQ(D3D_OK, m_Dev->SetViewport(&vp));
    ASSERT_EQ(D3D_OK, m_Dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFABCDEF, 1.0f, 0));
    EXPECT_EQ(0xFFABCDEFu, Pixel(10, 20));
    EXPECT_EQ(0xFFABCDEFu, Pixel(39, 59));
    EXPECT_EQ(0xFF112233u, Pixel(40, 30));
    EXPECT_EQ(0xFF112233u, Pixel(20, 60));
    EXPECT_EQ(0xFF112233u, Pixel(9, 30));
    // And drawing is clipped to it as well.
    UseVertexColour();
    // The quad spans the whole target, so only clipping can keep the old colour outside the
    // viewport.
    DrawQuad(0, 0, 256, 128, 0xFF000000);
    EXPECT_EQ(0xFF000000u, Pixel(10, 20));
    EXPECT_EQ(0xFF112233u, Pixel(41, 61));
}

TEST_F(DeviceRulesTest, DepthClearsLeaveTheClearedValueWhateverCameBefore)
{
    // A clear of the whole depth surface to the value it already holds may skip the work, but only
    // when nothing changed a value since: a partial clear, a clear to another value, a depth-writing
    // draw or a row written directly all leave values the next whole clear must reset.
    Surface* depth = nullptr;
    // This adds a reference, which is given back at the end of the test.
    ASSERT_EQ(D3D_OK, m_Dev->GetDepthStencilSurface(&depth));
    // Taken from the surface's own maximum, so the expected value holds for whichever depth format
    // the device has.
    const std::uint32_t far = QuantiseDepth(1.0f, depth->DepthMax());
    const D3DRECT part{3, 4, 60, 50};
    enum Step
    {
        kWholeFar,
        kWholeHalf,
        kPartHalf,
        kDraw,
        kWriteRow
    };
    // An ASSERT in here returns from the lambda only; the sequence goes on after a failed step.
    auto run = [&](Step step)
    {
        switch (step)
        {
        case kWholeFar:
            ASSERT_EQ(D3D_OK, m_Dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
            break;
        case kWholeHalf:
            ASSERT_EQ(D3D_OK, m_Dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.5f, 0));
            break;
        case kPartHalf:
            ASSERT_EQ(D3D_OK, m_Dev->Clear(1, &part, D3DCLEAR_ZBUFFER, 0, 0.5f, 0));
            break;
        case kDraw:
            m_Dev->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
            m_Dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
            // ALWAYS lets the quad, which lies at depth 0, replace whatever is stored, so the draw
            // is sure to change the depth of every pixel.
            m_Dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
            UseVertexColour();
            DrawQuad(0, 0, 256, 128, 0xFF00FF00);
            m_Dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
            break;
        case kWriteRow:
            // Changes a single value behind the device's back, at column 200 of row 100, which is
            // one of the pixels checked below.
            depth->DepthRow(100)[200] = 7;
            break;
        }
    };
    // Each sequence begins and ends with a whole clear to the same value, with something in
    // between that may have changed it. Three whole clears in a row take the case where nothing
    // did, and the last sequence shows that the rule is not tied to the far value.
    const std::vector<Step> sequences[] = {
        {kWholeFar, kPartHalf, kWholeFar}, {kWholeFar, kWholeHalf, kWholeFar},
        {kWholeFar, kDraw, kWholeFar},     {kWholeFar, kWriteRow, kWholeFar},
        {kWholeFar, kWholeFar, kWholeFar}, {kWholeHalf, kDraw, kWholeHalf},
    };
    // All sequences run on one device, so each starts from what the one before left; the whole
    // clear at its head settles that.
    for (std::size_t k = 0; k < std::size(sequences); ++k)
    {
        for (const Step step : sequences[k])
            run(step);
        const std::uint32_t expected =
            sequences[k].back() == kWholeFar ? far : QuantiseDepth(0.5f, depth->DepthMax());
        // The two outer corners, a pixel inside the partly cleared rectangle and the one written
        // directly.
        for (const auto& [x, y] : {std::pair<UINT, UINT>{0, 0}, {10, 10}, {200, 100}, {255, 127}})
            EXPECT_EQ(expected, depth->DepthRow(y)[x]) << "sequence " << k << " at " << x << ", " << y;
    }
    depth->Release();
}

TEST_F(DeviceRulesTest, SetRenderTargetResetsTheViewportAndSetDepthStencilDoesNot)
{
    Surface* rt = nullptr;
    ASSERT_EQ(D3D_OK, m_Dev->CreateRenderTarget(64, 48, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &rt));
    const D3DVIEWPORT9 small{1, 2, 3, 4, 0, 1};
    m_Dev->SetViewport(&small);
    ASSERT_EQ(D3D_OK, m_Dev->SetRenderTarget(0, rt));
    D3DVIEWPORT9 vp{};
    m_Dev->GetViewport(&vp);
    EXPECT_EQ(0u, vp.X);
    EXPECT_EQ(64u, vp.Width);
    EXPECT_EQ(48u, vp.Height);
    // Set once more, because the new target has just replaced it with 0, 0, 64, 48; a reset by the
    // depth surface would then show as a width other than 3.
    m_Dev->SetViewport(&small);
    Surface* depth = nullptr;
    ASSERT_EQ(D3D_OK,
              m_Dev->CreateDepthStencilSurface(64, 64, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, FALSE, &depth));
    ASSERT_EQ(D3D_OK, m_Dev->SetDepthStencilSurface(depth));
    m_Dev->GetViewport(&vp);
    EXPECT_EQ(3u, vp.Width);
    // Read-back goes through a memory surface of the same size and format.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Dev->SetViewport(nullptr));
    // Fills only columns 1 to 3 and rows 2 to 5, the viewport still in force, so (2, 3) has the
    // colour and (0, 0) does not.
    Fill(0xFF445566);
    Surface* mem = nullptr;
    ASSERT_EQ(D3D_OK, m_Dev->CreateOffscreenPlainSurface(64, 48, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &mem));
    ASSERT_EQ(D3D_OK, m_Dev->GetRenderTargetData(rt, mem));
    // The top byte of an X8 format carries no meaning, so it is masked off before comparing.
    EXPECT_EQ(0x445566u, Pixel(2, 3, mem) & 0xFFFFFF);
    EXPECT_EQ(0u, Pixel(0, 0, mem) & 0xFFFFFF) << "the viewport is 3 x 4 at (1, 2)";
    Surface* wrong = nullptr;
    // The size matches and only the format differs, so the refusal comes from the format:
    // read-back does not convert.
    ASSERT_EQ(D3D_OK, m_Dev->CreateOffscreenPlainSurface(64, 48, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &wrong));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Dev->GetRenderTargetData(rt, wrong));
    wrong->Release();
    mem->Release();
    depth->Release();
    rt->Release();
}

// Stands in for a window: it counts the frames handed over and keeps the first pixel of the
// latest, copying it because the front surface is only looked at during the call.
class PresentCounter : public IPresentTarget
{
public:
    void Show(Surface& front) override
    {
        ++frames;
        std::uint32_t v;
        std::memcpy(&v, front.Row(0), 4);
        first = v;
    }
    int frames = 0;
    std::uint32_t first = 0;
};

TEST_F(DeviceRulesTest, PresentCopiesTheBackBufferToTheFrontBufferAndItsTarget)
{
    PresentCounter counter;
    m_Dev->SetPresentTarget(&counter);
    Fill(0xFF010203);
    ASSERT_EQ(D3D_OK, m_Dev->BeginScene());
    // Scenes do not nest; the refused call leaves the open scene as it was, so the EndScene after
    // it still succeeds.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Dev->BeginScene());
    ASSERT_EQ(D3D_OK, m_Dev->EndScene());
    ASSERT_EQ(D3D_OK, m_Dev->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(1, counter.frames);
    EXPECT_EQ(0x010203u, counter.first & 0xFFFFFF);
    EXPECT_EQ(0x010203u, Pixel(5, 5, &m_Dev->FrontBuffer()) & 0xFFFFFF);
    // A lost device reports it until it is reset.
    m_Dev->LoseDevice();
    // The device can be reset but has not been, so it reports DEVICENOTRESET here while Present
    // fails with DEVICELOST. The frame count stays at 1, as a failed Present shows nothing.
    EXPECT_EQ(D3DERR_DEVICENOTRESET, m_Dev->TestCooperativeLevel());
    EXPECT_EQ(D3DERR_DEVICELOST, m_Dev->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(1, counter.frames);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 100;
    pp.BackBufferHeight = 50;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    ASSERT_EQ(D3D_OK, m_Dev->Reset(&pp));
    EXPECT_EQ(D3D_OK, m_Dev->TestCooperativeLevel());
    // Fetched anew after the Reset, which makes a back buffer of the size asked for.
    EXPECT_EQ(100u, BackBuffer()->Width());
    // The counter is local to this test while the device belongs to the fixture and outlives it,
    // so it must be detached before it goes out of scope.
    m_Dev->SetPresentTarget(nullptr);
}

TEST_F(DeviceRulesTest, StretchRectScalesBetweenTargets)
{
    Surface* small = nullptr;
    ASSERT_EQ(D3D_OK,
              m_Dev->CreateRenderTarget(2, 1, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &small));
    std::uint32_t two[2] = {0xFF000000, 0xFFFF0000};
    std::memcpy(small->Row(0), two, 8);
    // The two pixels were written straight into the row, not drawn, so Touch is called before the
    // surface serves as a source.
    small->Touch();
    // Eight columns for two source pixels, a scale of four. By pixel centres, column 13 reads at
    // 3.5 / 4 = 0.875, in the black pixel, and column 14 at 4.5 / 4 = 1.125, in the red one.
    const RECT dest{10, 10, 18, 12};
    ASSERT_EQ(D3D_OK, m_Dev->StretchRect(small, nullptr, BackBuffer(), &dest, D3DTEXF_POINT));
    EXPECT_EQ(0xFF000000u, Pixel(13, 11));
    EXPECT_EQ(0xFFFF0000u, Pixel(14, 11));
    ASSERT_EQ(D3D_OK, m_Dev->StretchRect(small, nullptr, BackBuffer(), &dest, D3DTEXF_LINEAR));
    EXPECT_EQ(0xFF000000u, Pixel(10, 10));
    // Source centres lie at 0.5 and 1.5, so column 13 is 0.875 - 0.5 = 0.375 from black to red,
    // and 0.375 * 255 rounds to 96, or 0x60. Columns 10 and 17 fall outside the two centres and
    // take the edge colours unmixed.
    EXPECT_EQ(0xFF600000u, Pixel(13, 10)); // 0.375 of the way
    EXPECT_EQ(0xFFFF0000u, Pixel(17, 10));
    small->Release();
}

} // namespace
} // namespace d3d9test
