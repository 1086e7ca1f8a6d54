// Presenting hands the back buffer's pixels to the front buffer without copying them, yet the back
// buffer must go on holding the presented picture exactly as after a copy. The oracle: whatever is
// done after a Present leaves the back buffer as it would be had there been no Present at all.

#include "DeviceFixture.h"

#include <functional>
#include <random>

namespace d3d9test
{
namespace
{

// Runs each drawing sequence twice from one reproducible 256 by 128 picture, first directly and
// then right after a Present, and compares the resulting back buffers. The direct run has to come
// first, because it supplies the expected pixels. The front buffer is read before and after the
// steps, so drawing that leaks into the presented picture shows up too. A second test presents
// repeatedly with no drawing in between, then changes only half the picture.
class PresentTest : public DeviceTest
{
protected:
    // Overwrites the whole back buffer, so nothing of an earlier case survives, and the same seed
    // gives the same picture again. Rows are found through the pitch in bytes, which may exceed
    // 256 * 4.
    void Scribble(std::uint32_t seed)
    {
        std::mt19937 rng(seed);
        D3DLOCKED_RECT lr;
        ASSERT_EQ(D3D_OK, BackBuffer()->LockRect(&lr, nullptr, 0));
        for (UINT y = 0; y < 128; ++y)
            for (UINT x = 0; x < 256; ++x)
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(lr.pBits) + y * lr.Pitch)[x] =
                    std::uint32_t(rng());
        ASSERT_EQ(D3D_OK, BackBuffer()->UnlockRect());
    }
    void ClearRects(std::initializer_list<D3DRECT> rects, D3DCOLOR color)
    {
        const std::vector<D3DRECT> list(rects);
        ASSERT_EQ(D3D_OK, m_Dev->Clear(DWORD(list.size()), list.data(), D3DCLEAR_TARGET, color, 1.0f, 0));
    }
    void StretchInto(const RECT& dest) { StretchSmallInto(BackBuffer(), dest); }
};

TEST_F(PresentTest, TheBackBufferKeepsThePresentedPictureWhateverIsDoneAfter)
{
    using Steps = std::function<void()>;
    // The cases differ in how much of the old picture survives. The letterbox replaces all of it
    // in pieces: columns 0-31 and 224-255 by the clear, 32-223 by the stretch. The bars alone
    // leave those 192 middle columns to be kept.
    const struct
    {
        const char* name;
        Steps steps;
    } cases[] = {
        {"nothing", [this] {}},
        {"all cleared", [this] { Fill(0xFF112233); }},
        {"a bar at the left",
         [this] {
             ClearRects({{0, 0, 40, 128}}, 0xFF0000FF);
         }},
        {"the bars of a letterbox and the picture between",
         [this]
         {
             ClearRects({{0, 0, 32, 128}, {224, 0, 256, 128}}, 0xFF000000);
             StretchInto(RECT{32, 0, 224, 128});
         }},
        {"bars above and below, the picture between",
         [this]
         {
             ClearRects({{0, 0, 256, 10}, {0, 118, 256, 128}}, 0xFF000000);
             StretchInto(RECT{0, 10, 256, 118});
         }},
        {"the bars only",
         [this] {
             ClearRects({{0, 0, 32, 128}, {224, 0, 256, 128}}, 0);
         }},
        {"a bar, then a rectangle inside",
         [this] {
             ClearRects({{0, 0, 256, 20}, {50, 50, 90, 70}}, 0xFF445566);
         }},
        {"a quad drawn",
         [this]
         {
             UseVertexColour();
             DrawQuad(10, 10, 100, 60, 0x80FF8000);
         }},
        {"a scaled copy inside",
         [this] {
             StretchInto(RECT{5, 7, 61, 100});
         }},
        {"read only", [this] { (void)Pixels(); }},
    };
    for (const auto& c : cases)
    {
        // Without a Present in between.
        Scribble(1);
        const std::vector<std::uint32_t> presented = Pixels();
        c.steps();
        const std::vector<std::uint32_t> expected = Pixels();
        // With one.
        Scribble(1);
        ASSERT_EQ(D3D_OK, m_Dev->Present(nullptr, nullptr, nullptr, nullptr));
        // Only the front buffer is read here. Reading the back buffer as well would mean the steps
        // were no longer the first to touch it after the Present.
        EXPECT_EQ(presented, Pixels(&m_Dev->FrontBuffer())) << c.name;
        c.steps();
        EXPECT_EQ(presented, Pixels(&m_Dev->FrontBuffer())) << c.name << ": the front buffer changed";
        EXPECT_EQ(expected, Pixels()) << c.name;
        // And the next Present shows what the back buffer has become.
        ASSERT_EQ(D3D_OK, m_Dev->Present(nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(expected, Pixels(&m_Dev->FrontBuffer())) << c.name;
        EXPECT_EQ(expected, Pixels()) << c.name;
    }
}

TEST_F(PresentTest, PresentingTwiceWithoutDrawingShowsTheSamePicture)
{
    Scribble(9);
    const std::vector<std::uint32_t> picture = Pixels();
    for (int i = 0; i < 3; ++i)
    {
        // From the second round on, this passes only if the back buffer still held the picture
        // after the previous Present.
        ASSERT_EQ(D3D_OK, m_Dev->Present(nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(picture, Pixels(&m_Dev->FrontBuffer()));
    }
    ClearRects({{0, 0, 256, 64}}, 0xFF00FF00);
    ASSERT_EQ(D3D_OK, m_Dev->Present(nullptr, nullptr, nullptr, nullptr));
    const std::vector<std::uint32_t> front = Pixels(&m_Dev->FrontBuffer());
    EXPECT_EQ(0xFF00FF00u, front[0]);
    // Index 64 * 256 is the first pixel of row 64, just below the cleared rows 0-63, so it must
    // still come from the scribbled picture.
    EXPECT_EQ(picture[64 * 256], front[64 * 256]);
}

} // namespace
} // namespace d3d9test
