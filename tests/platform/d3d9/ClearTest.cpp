// A clear of the whole target is remembered, so that the next clear to the same colour rewrites only
// what was drawn since. The oracle: the same steps on a device that may remember nothing (a write to
// the target through a row, which forgets, before every step) leave every pixel as they do here, read
// after each step through rows that only read, as sampling and copies read them.

#include "DeviceFixture.h"

#include "platform/d3d9/PixelFormat.h"

#include <cmath>
#include <functional>
#include <random>

namespace d3d9test
{
namespace
{

// Runs the same drawing steps twice on one device and compares the pixels. The fixture's helpers
// each perform one kind of change to the target, and the table test strings them into cases. In
// the first pass a writable row is taken before each step, in the second it is not, and a snapshot
// after each step is stored by pass and step number. The second test does the same with two render
// textures and compares the back buffer pictures instead. Both passes must issue identical draws,
// so the random shapes come from fixed seeds.
constexpr D3DCOLOR kFill = 0xFF203040, kOther = 0x80C0A010;

class ClearTest : public DeviceTest
{
protected:
    ClearTest() : DeviceTest(256, 128, D3DFMT_X8R8G8B8) {}

    // The render target's pixels, read through rows that only read.
    static std::vector<std::uint32_t> Held(const Surface& s)
    {
        // Rows are packed without pitch, so pixel (x, y) lands at y * Width + x: on the 256-wide
        // target, (7, 5) is element 1287.
        std::vector<std::uint32_t> out(std::size_t(s.Width()) * s.Height());
        for (UINT y = 0; y < s.Height(); ++y)
            ReadRow(s.Format(), s.Row(y), out.data() + std::size_t(y) * s.Width(), s.Width());
        return out;
    }
    // Returns a borrowed pointer, good only while the surface stays bound as the target. A caller
    // that switches targets must take its own reference first.
    Surface* Target()
    {
        Surface* s = nullptr;
        m_Dev->GetRenderTarget(0, &s);
        s->Release(); // the device keeps its own reference
        return s;
    }
    // A failed ASSERT here returns from this helper only, and the calling step carries on. The
    // same holds for the other helpers, which must return void for ASSERT to compile.
    void ClearRects(std::initializer_list<D3DRECT> rects, D3DCOLOR color)
    {
        const std::vector<D3DRECT> list(rects);
        ASSERT_EQ(D3D_OK, m_Dev->Clear(DWORD(list.size()), list.data(), D3DCLEAR_TARGET, color, 1.0f, 0));
    }
    void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, D3DCOLOR color)
    {
        const RhwVertex v[3] = {
            {x0, y0, 0, 1, color, 0, 0}, {x1, y1, 0, 1, color, 1, 0}, {x2, y2, 0, 1, color, 0, 1}};
        // DrawPrimitiveUP reads the vertices by the current FVF, so it is set before each draw.
        m_Dev->SetFVF(kRhwFvf);
        ASSERT_EQ(D3D_OK, m_Dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(RhwVertex)));
    }
    // Small triangles at fractional positions, many of them reaching past the target's edges.
    void Scatter(std::uint32_t seed, int count)
    {
        // A fresh generator for each call makes both passes draw the same triangles from the same
        // seed.
        std::mt19937 rng(seed);
        // First corners fall up to 20 pixels outside the 256 x 128 target and the others within 9
        // of them, so some triangles miss it entirely.
        std::uniform_real_distribution<float> x(-20.0f, 276.0f), y(-20.0f, 148.0f), d(-9.0f, 9.0f);
        for (int i = 0; i < count; ++i)
        {
            const float ax = x(rng), ay = y(rng);
            // The order in which the arguments draw their random numbers is up to the compiler.
            // The shapes may differ between builds, but not between the two passes of one run.
            Triangle(ax, ay, ax + d(rng), ay + d(rng), ax + d(rng), ay + d(rng),
                     0xFF000000u | std::uint32_t(rng()));
        }
    }
    // A strip of many triangles over most of the target: enough pixels for the shading threads.
    void Mesh(D3DCOLOR color)
    {
        // 25 columns of two vertices make 50, hence 48 triangles. The column number is added to
        // the colour's low byte, which would carry into green if that byte started above 0xE7.
        std::vector<RhwVertex> v;
        for (int c = 0; c <= 24; ++c)
            for (int r = 0; r < 2; ++r)
                v.push_back(RhwVertex{3.3f + 10.0f * float(c), 2.7f + 120.0f * float(r) + std::sin(float(c)),
                                      0, 1, color + std::uint32_t(c), 0, 0});
        m_Dev->SetFVF(kRhwFvf);
        ASSERT_EQ(D3D_OK, m_Dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, UINT(v.size() - 2), v.data(),
                                                 sizeof(RhwVertex)));
    }
    void Line(float x0, float y0, float x1, float y1)
    {
        const RhwVertex v[2] = {{x0, y0, 0, 1, 0xFFFF00FF, 0, 0}, {x1, y1, 0, 1, 0xFFFF00FF, 0, 0}};
        m_Dev->SetFVF(kRhwFvf);
        ASSERT_EQ(D3D_OK, m_Dev->DrawPrimitiveUP(D3DPT_LINELIST, 1, v, sizeof(RhwVertex)));
    }
    void ViewportClear(DWORD x, DWORD y, DWORD w, DWORD h, D3DCOLOR color)
    {
        // The clear is bounded by the viewport. The whole one must match the target's size and be
        // put back, or later steps would be clipped too.
        const D3DVIEWPORT9 part{x, y, w, h, 0.0f, 1.0f}, whole{0, 0, 256, 128, 0.0f, 1.0f};
        ASSERT_EQ(D3D_OK, m_Dev->SetViewport(&part));
        Fill(color);
        ASSERT_EQ(D3D_OK, m_Dev->SetViewport(&whole));
    }
    void StretchInto(const RECT& dest) { StretchSmallInto(Target(), dest); }
    // As the engine's own row writers do (a copy into the target, a test's picture).
    void RowWrite(UINT x, UINT y)
    {
        reinterpret_cast<std::uint32_t*>(Target()->Row(y))[x] = 0xFF654321u;
        Target()->Touch();
    }
    void LockAndWrite(UINT x, UINT y)
    {
        D3DLOCKED_RECT lr;
        ASSERT_EQ(D3D_OK, Target()->LockRect(&lr, nullptr, 0));
        // Pitch counts bytes, so the row offset is added before the cast to 32-bit pixels. The
        // null rectangle makes pBits the target's pixel (0, 0).
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(lr.pBits) + y * lr.Pitch)[x] =
            0xFF123456u;
        ASSERT_EQ(D3D_OK, Target()->UnlockRect());
    }
};

struct Case
{
    const char* name;
    unsigned workers;
    // At most eight steps, the room in the test's snapshot array; the longest case has six. Each
    // list starts with a whole clear, so nothing left by the previous pass or case shows through.
    std::vector<std::function<void()>> steps;
};

TEST_F(ClearTest, AClearAfterAnyStepsLeavesThePixelsAsWithoutRememberingTheLastOne)
{
    const auto fill = [this] { Fill(kFill); };
    const Case cases[] = {
        {"nothing drawn", 1, {fill, fill}},
        {"a rectangle",
         1,
         {fill, [this] { UseVertexColour(), DrawQuad(10, 20, 100, 60, 0xFFFF0000); }, fill}},
        {"triangles at fractions, past the edges",
         1,
         {fill, [this] { UseVertexColour(), Scatter(3, 60); }, fill}},
        {"the same on four threads", 4, {fill, [this] { UseVertexColour(), Scatter(4, 60); }, fill}},
        {"a mesh on four threads", 4, {fill, [this] { UseVertexColour(), Mesh(0xFF00FF00); }, fill}},
        {"a mesh on one thread", 1, {fill, [this] { UseVertexColour(), Mesh(0xFF00FF00); }, fill}},
        {"a line", 1, {fill, [this] { UseVertexColour(), Line(3.5f, 100.2f, 250.0f, 7.0f); }, fill}},
        {"a pixel written through a lock", 1, {fill, [this] { LockAndWrite(200, 100); }, fill}},
        {"a pixel written through a row", 1, {fill, [this] { RowWrite(7, 5); }, fill}},
        {"a scaled copy",
         1,
         {fill,
          [this] {
              StretchInto(RECT{150, 70, 250, 120});
          },
          fill}},
        {"a rectangle cleared to another colour",
         1,
         {fill,
          [this] {
              ClearRects({{30, 40, 90, 100}}, kOther);
          },
          fill}},
        {"rectangles cleared to the same colour over a drawing",
         1,
         {fill, [this] { UseVertexColour(), DrawQuad(10, 20, 100, 60, 0xFFFF0000); },
          [this] {
              // The first rectangle cuts the red drawing: columns 10 to 49 return to the fill
              // while 50 to 99 stay red. The second lies where nothing was drawn.
              ClearRects({{0, 0, 50, 128}, {120, 10, 130, 20}}, kFill);
          },
          [this] { UseVertexColour(), DrawQuad(200, 90, 240, 126, 0xFF0000FF); }, fill}},
        {"a rectangle covering the drawing, then another drawing",
         1,
         {fill, [this] { UseVertexColour(), DrawQuad(10, 20, 100, 60, 0xFFFF0000); },
          [this] {
              // Covers the drawing completely, so the target is all one colour again without a
              // whole clear.
              ClearRects({{5, 5, 120, 70}}, kFill);
          },
          [this] { UseVertexColour(), DrawQuad(150, 20, 160, 60, 0xFFFF0000); }, fill}},
        {"a clear inside a viewport",
         1,
         {fill, [this] { UseVertexColour(), DrawQuad(0, 0, 256, 128, 0xFF00FFFF); },
          [this] { ViewportClear(16, 8, 100, 50, kFill); }, [this] { ViewportClear(0, 0, 64, 64, kOther); },
          fill}},
        {"another colour, then the first again",
         1,
         {fill, [this] { UseVertexColour(), DrawQuad(10, 20, 100, 60, 0xFFFF0000); },
          [this] { Fill(kOther); }, [this] { UseVertexColour(), DrawQuad(50, 50, 60, 60, 0xFF00FF00); }, fill,
          [this] { Fill(kOther); }}},
        {"a present between",
         1,
         {fill, [this] { UseVertexColour(), DrawQuad(10, 20, 100, 60, 0xFFFF0000); },
          [this] { ASSERT_EQ(D3D_OK, m_Dev->Present(nullptr, nullptr, nullptr, nullptr)); }, fill,
          [this] { ASSERT_EQ(D3D_OK, m_Dev->Present(nullptr, nullptr, nullptr, nullptr)); }, fill}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Dev->SetShadingWorkers(c.workers);
        std::vector<std::uint32_t> seen[2][8];
        for (const bool remember : {false, true})
            for (std::size_t i = 0; i < c.steps.size(); ++i)
            {
                // Needed before each step, not once per case, because a whole clear among the
                // steps would be remembered anew.
                if (!remember)
                    (void)Target()->Row(0);
                c.steps[i]();
                // Held takes a const reference and so reads without forgetting. A writable row
                // here would make the second pass forget as well, and the comparison would prove
                // nothing.
                seen[remember][i] = Held(*Target());
            }
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(seen[0][i], seen[1][i]) << "after step " << i;
        // Every case ends in a clear of the whole target.
        const std::vector<std::uint32_t>& last = seen[1][c.steps.size() - 1];
        // Checks that the picture is uniform, which catches leftovers that both passes share; it
        // does not check which colour it is.
        EXPECT_EQ(std::vector<std::uint32_t>(last.size(), last[0]), last);
    }
}

// The heavy frame's pattern: two render textures in turn, each cleared whole, drawn into (partly, and
// with the other sampled), then sampled into the back buffer.
TEST_F(ClearTest, RenderTexturesClearedInTurnAndSampledShowTheSamePictures)
{
    std::vector<std::uint32_t> frames[2];
    for (const bool remember : {false, true})
    {
        Texture* textures[2] = {};
        for (Texture*& t : textures)
            ASSERT_EQ(D3D_OK, m_Dev->CreateTexture(128, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                                   D3DPOOL_DEFAULT, &t));
        Surface* back = Target();
        // Binding a texture level makes the device drop its reference to the back buffer, and
        // Target() has kept none.
        back->AddRef();
        for (int frame = 0; frame < 6; ++frame)
        {
            Surface* level = nullptr;
            textures[frame % 2]->GetSurfaceLevel(0, &level);
            // Setting a render target also resets the viewport to its size, so the clear below
            // covers the whole 128 x 64 level.
            m_Dev->SetRenderTarget(0, level);
            if (!remember)
                (void)level->Row(0);
            // Each texture is cleared every second frame. Texture 0 gets the same colour in frames
            // 0 and 2 and another in frame 4; texture 1 follows one frame later.
            Fill(frame < 4 ? kFill : kOther);
            UseVertexColour();
            Scatter(std::uint32_t(frame), 10);
            UseSprite();
            m_Dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            m_Dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
            // The other texture is sampled, since this one is the current target.
            m_Dev->SetTexture(0, textures[(frame + 1) % 2]);
            DrawQuad(-0.5f + float(frame), -0.5f, 99.5f, 49.5f, 0x80FFFFFF);
            // The target goes back first, so that the texture just drawn is no longer bound for
            // output when it is sampled.
            m_Dev->SetRenderTarget(0, back);
            m_Dev->SetTexture(0, textures[frame % 2]);
            DrawQuad(-0.5f, -0.5f, 255.5f, 127.5f, 0xFFFFFFFF);
            // Unbinding drops the device's reference, so none is left in stage 0 when the textures
            // are released after the last frame.
            m_Dev->SetTexture(0, nullptr);
            level->Release();
            const std::vector<std::uint32_t> picture = Held(*back);
            frames[remember].insert(frames[remember].end(), picture.begin(), picture.end());
        }
        back->Release();
        for (Texture* t : textures)
            t->Release();
    }
    // Each picture adds 32768 pixels, so a differing index divided by that gives the frame.
    EXPECT_EQ(frames[0], frames[1]);
}

} // namespace
} // namespace d3d9test
