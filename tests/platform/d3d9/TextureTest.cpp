// Texture addressing and sampling through the device: texel centres under 1:1 mapping, point and
// linear filtering, clamp, wrap and mirror, the zero-filled rest of a texture, and alpha 255 for
// formats without alpha.

#include "DeviceFixture.h"

#include "platform/d3d9/Sampler.h"

#include <cmath>

namespace d3d9test
{
namespace
{
// Draws textured quads through the device and checks the pixels read back against values worked
// out from the texels. A device test binds a texture to stage 0, sets what sampling and blending
// states it needs, draws, and then reads the back buffer with Pixel or Pixels. SetUp's fill is the
// background that the blending test expects to see again. Filter and Address change device state
// that stays until the next call, so they come before the draw they are meant for. The two
// SamplerTest cases at the end call the sampling functions directly, without a device.
class TextureTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        Fill(0xFF102030);
        UseSprite();
    }
    void Filter(DWORD filter)
    {
        m_Dev->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        m_Dev->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    }
    void Address(DWORD mode)
    {
        m_Dev->SetSamplerState(0, D3DSAMP_ADDRESSU, mode);
        m_Dev->SetSamplerState(0, D3DSAMP_ADDRESSV, mode);
    }
};

// Even squares carry their own position, so a read that is one texel off shows up as a different
// colour. Texel (10, 4) has an even sum and becomes 0xFF282040: red 10 * 4 = 40, green 4 * 8 = 32.
// The products must stay within a byte, which holds for the 40 x 24 pictures used here (at most
// 156 and 184).
std::vector<std::uint32_t> Checkerboard(UINT w, UINT h)
{
    std::vector<std::uint32_t> p(std::size_t(w) * h);
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x)
            p[y * w + x] = ((x + y) % 2) ? 0xFFFFFFFF : 0xFF000000u | (x * 4) << 16 | (y * 8) << 8 | 0x40;
    return p;
}

TEST_F(TextureTest, OneToOneCheckerboardEqualsTheTextureUnderEitherFilter)
{
    // A 40 x 24 picture in a 64 x 32 texture, drawn at (30, 20) the way the engine draws: -0.5.
    const auto picture = Checkerboard(40, 24);
    m_Dev->SetTexture(0, MakeTexture(64, 32, D3DFMT_A8R8G8B8, 40, 24, picture));
    for (const DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR})
    {
        // Clears the first filter's picture, which would otherwise let the second pass succeed
        // without drawing.
        Fill(0);
        Filter(filter);
        // Pixel centres lie at whole coordinates, so the half-pixel shift puts pixel 30 + x at u =
        // (x + 0.5) / 64. That is exactly the centre of texel x, where linear filtering gives its
        // neighbours no weight and must agree with point filtering.
        DrawQuad(29.5f, 19.5f, 69.5f, 43.5f, 0xFFFFFFFF, 0, 0, 40.0f / 64, 24.0f / 32);
        for (UINT y = 0; y < 24; ++y)
            for (UINT x = 0; x < 40; ++x)
                ASSERT_EQ(picture[y * 40 + x], Pixel(30 + x, 20 + y)) << filter << " " << x << "," << y;
    }
}

TEST_F(TextureTest, OneToOneAtAnOffsetIntoTheTextureReadsTheRightTexels)
{
    const auto picture = Checkerboard(40, 24);
    m_Dev->SetTexture(0, MakeTexture(64, 32, D3DFMT_A8R8G8B8, 40, 24, picture));
    // Linear is the stricter choice here: any fraction of a texel in the offset would mix in the
    // white neighbours.
    Filter(D3DTEXF_LINEAR);
    // Source rectangle (10, 4, 16, 8) at (100, 50).
    DrawQuad(99.5f, 49.5f, 115.5f, 57.5f, 0xFFFFFFFF, 10.0f / 64, 4.0f / 32, 26.0f / 64, 12.0f / 32);
    // The picture's rows are 40 long although the texture is 64 wide. Pixel (100, 50) must show
    // texel (10, 4), which is picture[4 * 40 + 10].
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 16; ++x)
            ASSERT_EQ(picture[(y + 4) * 40 + x + 10], Pixel(100 + x, 50 + y));
}

TEST_F(TextureTest, LinearFilteringBlendsNeighboursHalfway)
{
    // Texel 0 is 0 in red, the others 200; texels 0 and 1 magnified 64 times.
    std::vector<std::uint32_t> row(16, 0xFFC80000);
    row[0] = 0xFF000000;
    m_Dev->SetTexture(0, MakeTexture(16, 16, D3DFMT_X8R8G8B8, 16, 1, row));
    Filter(D3DTEXF_LINEAR);
    // Needed in both directions. Pixel (0, 0) samples at about -0.49 in u and v, so wrapping would
    // blend in texel 15 of the row, which is 200, and the texture's last row, which the picture
    // does not cover.
    Address(D3DTADDRESS_CLAMP);
    DrawQuad(-0.5f, -0.5f, 127.5f, 63.5f, 0xFFFFFFFF, 0, 0, 2.0f / 16, 1.0f / 16);
    // u * W - 0.5 at pixel x is (x + 0.5) / 64 - 0.5: pixel 63.5 would be exactly 0.5 of the way.
    EXPECT_EQ(0xFF000000u, Pixel(0, 0) & 0xFFFF0000u);     // clamped to texel 0
    // Pixel 127 samples at 127.5 / 64 - 0.5 = 1.492, between texels 1 and 2, which both hold 200,
    // so the blend is 200 whatever the weights.
    EXPECT_EQ(0xFFC80000u, Pixel(127, 0) & 0xFFFF0000u);   // clamped to texel 1
    // 200 * 0.4921875 = 98.4375, which gives 98 whether the result is rounded or cut off.
    const std::uint32_t mid = (Pixel(63, 0) >> 16) & 0xFF; // 0.4921875 of the way
    EXPECT_EQ(98u, mid);
}

TEST_F(TextureTest, TheTextureBeyondThePictureIsTransparentBlack)
{
    m_Dev->SetTexture(
        0, MakeTexture(32, 32, D3DFMT_A8R8G8B8, 20, 20, std::vector<std::uint32_t>(400, 0xFF00FF00)));
    // Point filtering keeps the picture's border sharp, so pixel 19 is wholly the last green texel
    // and pixel 20 wholly the first one beyond it.
    Filter(D3DTEXF_POINT);
    SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
    DrawQuad(-0.5f, -0.5f, 31.5f, 31.5f, 0xFFFFFFFF);
    EXPECT_EQ(0xFF00FF00u, Pixel(19, 19));
    EXPECT_EQ(0xFF102030u, Pixel(20, 5)); // alpha 0 leaves the background
    EXPECT_EQ(0xFF102030u, Pixel(31, 31));
}

TEST_F(TextureTest, FormatsWithoutAlphaSampleAsOpaque)
{
    SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
    // The 16-bit formats lose low bits, and widening them again repeats the top bits. Red 0x80 is
    // 16 in five bits and comes back as 128 + 4 = 0x84. Green 0x40 is 16 in six bits, giving 0x41,
    // but 8 in five bits, giving 0x42.
    struct Case
    {
        D3DFORMAT format;
        std::uint32_t expected;
    } cases[] = {{D3DFMT_X8R8G8B8, 0xFF804020},
                 {D3DFMT_R5G6B5, 0xFF844121},
                 {D3DFMT_R8G8B8, 0xFF804020},
                 {D3DFMT_X1R5G5B5, 0xFF844221}};
    for (const Case& c : cases)
    {
        // The stored alpha byte (0 here) must not matter.
        Texture* t = MakeTexture(16, 16, c.format, 1, 1, {0x00804020});
        if (c.format == D3DFMT_X8R8G8B8)
        {
            D3DLOCKED_RECT lr;
            t->LockRect(0, &lr, nullptr, 0);
            // The pixel is stored with its lowest byte first, blue, green, red, so byte 3 is the
            // one the format leaves unused.
            static_cast<std::uint8_t*>(lr.pBits)[3] = 0;
            t->UnlockRect(0);
        }
        m_Dev->SetTexture(0, t);
        // With source alpha blending on, a texel sampled with alpha 0 would leave this black in
        // place, so the expected colour can only appear if alpha reads as 255.
        Fill(0xFF000000);
        // Sixteen pixels over sixteen texels: pixel (0, 0) hits the centre of texel (0, 0), the
        // only one given a colour.
        DrawQuad(-0.5f, -0.5f, 15.5f, 15.5f, 0xFFFFFFFF, 0, 0, 1.0f, 1.0f);
        EXPECT_EQ(c.expected, Pixel(0, 0)) << c.format;
    }
}

TEST_F(TextureTest, ClampWrapAndMirrorAtTheEdges)
{
    // A 16-texel ramp drawn over 48 pixels with u from -1 to 2.
    std::vector<std::uint32_t> ramp(16);
    for (UINT i = 0; i < 16; ++i)
        ramp[i] = 0xFF000000u | (i * 16) << 16;
    m_Dev->SetTexture(0, MakeTexture(16, 16, D3DFMT_X8R8G8B8, 16, 1, ramp));
    Filter(D3DTEXF_POINT);
    // Pixel p lands on texel index p - 16 before addressing. Pixel 33 gives 17, which wraps to 1;
    // pixel 0 gives -16, which clamps to 0 but mirrors to 15; pixel 47 gives 31, which mirrors to
    // 0.
    struct Case
    {
        DWORD mode;
        UINT pixel;
        UINT texel;
    } cases[] = {{D3DTADDRESS_CLAMP, 0, 0},   {D3DTADDRESS_CLAMP, 47, 15}, {D3DTADDRESS_WRAP, 0, 0},
                 {D3DTADDRESS_WRAP, 15, 15},  {D3DTADDRESS_WRAP, 33, 1},   {D3DTADDRESS_MIRROR, 0, 15},
                 {D3DTADDRESS_MIRROR, 15, 0}, {D3DTADDRESS_MIRROR, 16, 0}, {D3DTADDRESS_MIRROR, 32, 15},
                 {D3DTADDRESS_MIRROR, 47, 0}};
    for (const Case& c : cases)
    {
        Address(c.mode);
        Fill(0);
        DrawQuad(-0.5f, -0.5f, 47.5f, 0.5f, 0xFFFFFFFF, -1.0f, 0, 2.0f, 1.0f / 16);
        EXPECT_EQ(c.texel * 16, (Pixel(c.pixel, 0) >> 16) & 0xFF) << c.mode << " pixel " << c.pixel;
    }
}

TEST_F(TextureTest, RenderTargetTexturesOfEveryWidthGiveBackTheirPixels)
{
    // Render-target textures cannot be locked, so only the device sees their rows: whatever reads
    // them (copying their data out, stretching them, sampling them as textures along and across
    // their rows) must see the same pixels as in a lockable texture of the same picture. Wide
    // textures, whose rows lie a multiple of 2 KB apart, and others; both 32-bit formats.
    struct Case
    {
        UINT w, h;
        D3DFORMAT format;
    } cases[] = {{512, 20, D3DFMT_X8R8G8B8}, {1024, 12, D3DFMT_A8R8G8B8}, {1024, 9, D3DFMT_X8R8G8B8},
                 {2048, 5, D3DFMT_A8R8G8B8}, {300, 7, D3DFMT_A8R8G8B8},   {1536, 6, D3DFMT_X8R8G8B8}};
    std::uint32_t seed = 12345;
    // A generator with a fixed seed that relies on unsigned overflow wrapping, so each run draws
    // the same pictures.
    auto random = [&]
    {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    // Kept because each case points the device at its own texture and must come back here for the
    // second half.
    Surface* back = BackBuffer();
    // The random pictures have random alpha, which must be copied rather than used for blending.
    m_Dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    for (const Case& c : cases)
    {
        std::vector<std::uint32_t> picture(std::size_t(c.w) * c.h);
        for (std::uint32_t& p : picture)
            p = random();
        Texture* lockable = MakeTexture(c.w, c.h, c.format, c.w, c.h, picture);
        // Changes only the expected values, after the texture has been made: without stored alpha,
        // the pixels read back are opaque.
        if (c.format == D3DFMT_X8R8G8B8)
            for (std::uint32_t& p : picture)
                p |= 0xFF000000u;
        Texture* target = nullptr;
        ASSERT_EQ(D3D_OK, m_Dev->CreateTexture(c.w, c.h, 1, D3DUSAGE_RENDERTARGET, c.format, D3DPOOL_DEFAULT,
                                               &target));
        Surface* level = nullptr;
        target->GetSurfaceLevel(0, &level);
        // The picture copied in one texel a pixel.
        m_Dev->SetRenderTarget(0, level);
        Filter(D3DTEXF_POINT);
        m_Dev->SetTexture(0, lockable);
        DrawQuad(-0.5f, -0.5f, float(c.w) - 0.5f, float(c.h) - 0.5f, 0xFFFFFFFF);
        Surface* memory = nullptr;
        // GetRenderTargetData needs a system-memory surface of the target's own size and format.
        ASSERT_EQ(D3D_OK, m_Dev->CreateOffscreenPlainSurface(c.w, c.h, c.format, D3DPOOL_SYSTEMMEM, &memory));
        ASSERT_EQ(D3D_OK, m_Dev->GetRenderTargetData(level, memory));
        EXPECT_EQ(picture, Pixels(memory)) << c.w << "x" << c.h;
        memory->Release();

        // Stretched, and drawn turned and scaled (linear, across rows) and along rows, from either.
        m_Dev->SetRenderTarget(0, back);
        std::vector<std::uint32_t> seen[2];
        // Both passes draw the same things, one from each texture, and only their results are
        // compared, so no expected picture is worked out. The stretch covers the whole back
        // buffer, so nothing drawn in the first pass is left for the second.
        for (int from = 0; from < 2; ++from)
        {
            Texture* texture = from == 0 ? lockable : target;
            Surface* source = nullptr;
            texture->GetSurfaceLevel(0, &source);
            // Starting at column 1 makes the copy begin inside a row instead of at its first
            // texel.
            const RECT part{1, 0, INT(c.w), INT(c.h)};
            ASSERT_EQ(D3D_OK, m_Dev->StretchRect(source, &part, back, nullptr, D3DTEXF_LINEAR));
            source->Release();
            // Read now, because the quads below draw over the stretched picture.
            seen[from] = Pixels();
            m_Dev->SetTexture(0, texture);
            Filter(D3DTEXF_LINEAR);
            const float turn = 0.3f, cx = 128.0f, cy = 64.0f, r = 150.0f;
            RhwVertex quad[4];
            for (int k = 0; k < 4; ++k)
            {
                // Corners lie a quarter turn apart on a circle. The last two are swapped, giving
                // quarter turns 0, 1, 3, 2, because a strip needs its corners in zigzag order to
                // form a square.
                const float a = turn + 1.5708f * float(k == 3 ? 2 : k == 2 ? 3 : k);
                const float x = cx + r * std::cos(a), y = cy + r * std::sin(a);
                quad[k] = RhwVertex{x, y, 0, 1, 0xFFFFFFFF, float(k == 1 || k == 3), float(k >= 2)};
            }
            m_Dev->SetFVF(kRhwFvf);
            ASSERT_EQ(D3D_OK, m_Dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(RhwVertex)));
            // A top edge at a whole coordinate puts row 40 + j halfway between texel rows j - 1
            // and j, so linear filtering blends two rows while stepping along them.
            DrawQuad(3.25f, 40.0f, 250.0f, 40.0f + float(c.h), 0xFFFFFFFF, 0.01f, 0.0f, 0.97f, 1.0f);
            const std::vector<std::uint32_t> drawn = Pixels();
            seen[from].insert(seen[from].end(), drawn.begin(), drawn.end());
        }
        EXPECT_EQ(seen[0], seen[1]) << c.w << "x" << c.h;
        level->Release();
        target->Release();
    }
}

TEST(SamplerTest, AddressModesMapIndicesIntoTheTexture)
{
    // Wrapping needs a remainder that is never negative: -9 in 8 gives 7. Mirroring repeats every
    // 16 indices for size 8, so 15 is the end of the reflected half and gives 0, 16 starts over at
    // 0, and -17 is equivalent to 15. The size of 12 covers one that is not a power of two.
    struct Case
    {
        int i, size;
        DWORD mode;
        int expected;
    } cases[] = {
        {-1, 8, D3DTADDRESS_WRAP, 7},    {8, 8, D3DTADDRESS_WRAP, 0},    {-9, 8, D3DTADDRESS_WRAP, 7},
        {-1, 8, D3DTADDRESS_CLAMP, 0},   {99, 8, D3DTADDRESS_CLAMP, 7},  {-1, 8, D3DTADDRESS_MIRROR, 0},
        {8, 8, D3DTADDRESS_MIRROR, 7},   {15, 8, D3DTADDRESS_MIRROR, 0}, {16, 8, D3DTADDRESS_MIRROR, 0},
        {-17, 8, D3DTADDRESS_MIRROR, 0}, {5, 12, D3DTADDRESS_WRAP, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, platform::d3d9::AddressTexel(c.i, c.size, c.mode)) << c.i << " " << c.mode;
}

TEST(SamplerTest, HugeAndNonFiniteCoordinatesStayInsideTheTexture)
{
    const std::uint32_t texels[4] = {1, 2, 3, 4};
    const TextureView view{texels, 2, 0, 2, 2};
    // Converting such values straight to an integer is undefined in C++, so the sampler has to
    // deal with them first.
    for (const float u : {1e30f, -1e30f, NAN, INFINITY})
    {
        const SamplerSetup s{true, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP};
        // The same bad value goes in on both axes, so it meets wrapping and clamping together. No
        // particular result is required, only one no larger than the biggest texel, 4.
        const std::uint32_t v = SampleLinear(view, s, u, u);
        EXPECT_LE(v, 4u);
        EXPECT_LE(SamplePoint(view, s, u, 0.5f), 4u);
    }
}

} // namespace
} // namespace d3d9test
