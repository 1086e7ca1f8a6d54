// The rectangle scaler against the sampler it stands in for: every output pixel must equal point or
// linear sampling (clamped) at that pixel's centre, bit for bit, for any picture, rectangle and size.

#include "DeviceFixture.h"

#include "platform/d3d9/PixelFormat.h"
#include "platform/d3d9/Resampler.h"
#include "platform/d3d9/RowFilter.h"
#include "platform/d3d9/Sampler.h"

#include <algorithm>
#include <random>

namespace d3d9test
{
namespace
{

// Checks scaled copies against a slow reference that samples the picture once per output pixel.
// Centre turns an output position into a picture coordinate, and SamplePoint or SampleLinear with
// clamping gives the colour that must come out. The RectScaler tests compare its rows directly,
// then repeat them out of order and as streamed writes. The StretchRect tests go through the
// device, so their reference rows also pass through WriteRow to reach the target's format.
// Pictures are random but seeded, so a failure comes back on the next run.
struct ScaleCase
{
    int width, height;       // the picture
    // The right and bottom edges are exclusive: {5, 3, 40, 30} is 35 wide and 27 high.
    PixelRect from;          // the rectangle scaled
    int outWidth, outHeight; // the result
    // Passed to the view along with the texels: 0xFF000000 for opaque pictures, 0 where the random
    // alpha counts.
    std::uint32_t alphaOr;
};

float Centre(int origin, int i, int from, int to)
{
    // Two texels scaled to eight pixels put pixel 0 at 0.125 and pixel 7 at 1.875. At 1:1 every
    // result falls on a texel centre, such as 3.5. Results are compared bit for bit, so the order
    // of these float operations is part of the reference.
    return float(origin) + (float(i) + 0.5f) * float(from) / float(to);
}

std::vector<std::uint32_t> RandomPicture(std::mt19937& rng, int h, int pitch)
{
    // The padding beyond each row's width is random too, so a read that strays into it, or steps
    // by width instead of pitch, gives wrong colours.
    std::vector<std::uint32_t> p(std::size_t(pitch) * std::size_t(h));
    for (std::uint32_t& c : p)
        c = std::uint32_t(rng());
    return p;
}

TEST(RectScalerTest, EveryPixelEqualsSamplingAtItsCentre)
{
    // The linear reference clamps at the edges of the picture, not of the rectangle. In the corner
    // case pixel 0 lies at 60 + 0.5 * 4 / 37 = 60.054, so it blends texels 59 and 60, the first of
    // them outside the rectangle. Pixel 36 lies at 63.946 and would blend 63 and 64, where 64 is
    // clamped to 63.
    const ScaleCase cases[] = {
        {800, 600, {0, 0, 800, 600}, 1440, 1080, 0xFF000000u}, // the scaled full screen
        {64, 48, {0, 0, 64, 48}, 100, 75, 0},                  // enlarged by an odd factor
        {64, 48, {5, 3, 40, 30}, 17, 9, 0},                    // reduced, inside the picture
        {64, 48, {0, 0, 64, 48}, 64, 200, 0},                  // stretched one way only
        {64, 48, {60, 40, 64, 48}, 37, 53, 0xFF000000u},       // a corner, taps clamped right and below
        {1, 1, {0, 0, 1, 1}, 13, 7, 0},                        // a single texel
        {2, 1, {0, 0, 2, 1}, 8, 2, 0},                         // two texels to eight
        {33, 17, {1, 1, 32, 16}, 1, 1, 0},                     // one output pixel
        {300, 5, {0, 0, 300, 5}, 7, 301, 0},                   // squeezed and stretched at once
        {40, 40, {3, 7, 29, 31}, 26, 24, 0},                   // one axis 1:1
    };
    std::mt19937 rng(20);
    for (const ScaleCase& c : cases)
        for (const bool linear : {false, true})
        {
            // Three texels of padding keep pitch and width apart.
            const int pitch = c.width + 3;
            const std::vector<std::uint32_t> picture = RandomPicture(rng, c.height, pitch);
            const TextureView view{picture.data(), std::size_t(pitch), c.alphaOr, c.width, c.height};
            const SamplerSetup clamp{linear, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP};
            // One scaler serves all rows of the case, so whatever it prepares here has to hold for
            // each of them.
            RectScaler scaler(view, c.from, c.outWidth, c.outHeight, linear);
            const int sw = c.from.x1 - c.from.x0, sh = c.from.y1 - c.from.y0;
            std::vector<std::uint32_t> row(std::size_t(c.outWidth));
            int wrong = 0;
            for (int y = 0; y < c.outHeight; ++y)
            {
                scaler.Row(y, row.data());
                const float v = Centre(c.from.y0, y, sh, c.outHeight);
                for (int x = 0; x < c.outWidth; ++x)
                {
                    const float u = Centre(c.from.x0, x, sw, c.outWidth);
                    const std::uint32_t expected =
                        linear ? SampleLinear(view, clamp, u, v) : SamplePoint(view, clamp, u, v);
                    // The count rises on a mismatch alone, and just the first three of a case are
                    // printed, which keeps a broken scaler from flooding the log.
                    if (row[std::size_t(x)] != expected && ++wrong <= 3)
                        ADD_FAILURE()
                            << c.width << "x" << c.height << " to " << c.outWidth << "x" << c.outHeight
                            << (linear ? " linear" : " point") << " at (" << x << ", " << y
                            << "): " << std::hex << row[std::size_t(x)] << " != " << expected;
                }
            }
        }
}

TEST(RectScalerTest, RowsAskedOutOfOrderAndRepeatedComeOutTheSame)
{
    std::mt19937 rng(7);
    const std::vector<std::uint32_t> picture = RandomPicture(rng, 30, 50);
    const TextureView view{picture.data(), 50, 0, 50, 30};
    RectScaler inOrder(view, PixelRect{0, 0, 50, 30}, 91, 77, true);
    std::vector<std::vector<std::uint32_t>> rows(77, std::vector<std::uint32_t>(91));
    for (int y = 0; y < 77; ++y)
        inOrder.Row(y, rows[std::size_t(y)].data());
    // A fresh scaler, so it can't lean on anything the ordered pass left behind.
    RectScaler shuffled(view, PixelRect{0, 0, 50, 30}, 91, 77, true);
    std::vector<std::uint32_t> row(91);
    // Jumps from the last row to the first, repeats one, then steps back and forth. With 30 rows
    // scaled to 77, row 39 blends picture rows 14 and 15, while 40 and 41 blend 15 and 16, so rows
    // kept from the previous call may be reused in part but must match the new position.
    for (const int y : {76, 0, 0, 40, 39, 41, 1, 76})
    {
        shuffled.Row(y, row.data());
        EXPECT_EQ(rows[std::size_t(y)], row) << "row " << y;
    }
}

// Rows written past the caches hold the same pixels as plain rows, wherever the row starts against
// the 32-byte lines (the plain head and tail around the streamed middle) and however long it is, and
// nothing beside the row is touched.
TEST(RectScalerTest, StreamedRowsEqualPlainRowsAtEveryAlignment)
{
    std::mt19937 rng(11);
    const std::vector<std::uint32_t> picture = RandomPicture(rng, 40, 333);
    const TextureView view{picture.data(), 333, 0xFF000000u, 333, 40};
    // A 32-byte line holds eight pixels, so widths of 1, 7, 8, 9, 15 and 17 sit around that size.
    // Eight pixels starting one past a boundary touch two lines and fill neither.
    const struct
    {
        PixelRect from;
        int width, height;
    } cases[] = {
        {{0, 0, 333, 40}, 1440, 9}, {{0, 0, 333, 40}, 1, 3},  {{3, 2, 20, 30}, 7, 5},
        {{0, 0, 333, 40}, 8, 4},    {{5, 0, 333, 40}, 9, 7},  {{0, 0, 100, 40}, 15, 40},
        {{0, 0, 16, 40}, 17, 6},    {{1, 1, 332, 39}, 64, 2}, {{0, 0, 333, 40}, 100, 81},
    };
    constexpr std::uint32_t kGuard = 0xDEADBEEFu;
    for (const auto& c : cases)
    {
        RectScaler scaler(view, c.from, c.width, c.height, true);
        // One cache is kept through all starts and rows, so it also meets the jump from the last
        // row back to row 0.
        RectScaler::RowCache cache = scaler.NewCache();
        std::vector<std::uint32_t> plain(std::size_t(c.width));
        // Room for every start from 0 to 7 pixels past a 32-byte boundary, and a guard word each side.
        std::vector<std::uint32_t> buffer(std::size_t(c.width) + 24);
        // Counts the words up to the next 32-byte boundary: an address 20 bytes past one gives 12
        // / 4 = 3. The outer remainder turns 32 into 0 when the buffer is already aligned.
        const std::size_t aligned = (32 - reinterpret_cast<std::uintptr_t>(buffer.data()) % 32) % 32 / 4;
        for (int start = 0; start < 8; ++start)
            for (int y = 0; y < c.height; ++y)
            {
                // Refilled for each row, so pixels left by the row before can't pass for new ones.
                std::fill(buffer.begin(), buffer.end(), kGuard);
                // The eight extra words leave room for the guard before the row. At most 7 + 8 + 7
                // = 22 words come first, so the guard after the row still lies within the 24 spare
                // ones.
                std::uint32_t* out = buffer.data() + aligned + 8 + std::size_t(start);
                scaler.Row(y, plain.data());
                scaler.Row(y, out, cache, true);
                // Comes after each streamed row and before its pixels are read; streaming stores
                // are weakly ordered, unlike plain ones.
                StreamedStoresDone();
                ASSERT_TRUE(std::equal(plain.begin(), plain.end(), out))
                    << c.width << " wide, row " << y << ", start " << start;
                EXPECT_EQ(kGuard, out[-1]);
                EXPECT_EQ(kGuard, out[c.width]);
            }
    }
}

class StretchRectTest : public DeviceTest
{
};

// The device's copy between targets of every colour format, into part of the target.
TEST_F(StretchRectTest, ScaledCopiesEqualSamplingInEveryTargetFormat)
{
    std::mt19937 rng(3);
    for (const D3DFORMAT sourceFormat : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
        for (const D3DFORMAT destFormat : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5})
            for (const D3DTEXTUREFILTERTYPE filter : {D3DTEXF_POINT, D3DTEXF_LINEAR})
            {
                Surface* from = nullptr;
                Surface* to = nullptr;
                ASSERT_EQ(D3D_OK, m_Dev->CreateRenderTarget(31, 19, sourceFormat, D3DMULTISAMPLE_NONE, 0,
                                                            TRUE, &from));
                ASSERT_EQ(D3D_OK,
                          m_Dev->CreateRenderTarget(90, 70, destFormat, D3DMULTISAMPLE_NONE, 0, TRUE, &to));
                for (UINT y = 0; y < from->Height(); ++y)
                    for (std::size_t i = 0; i < from->Pitch(); ++i)
                        from->Row(y)[i] = std::uint8_t(rng());
                // Follows the direct writes through Row and comes before the surface is read by
                // StretchRect or ArgbPixels.
                from->Touch();
                // Source and target rectangles are 27 by 17 and 83 by 55. The loops below repeat
                // these sizes and origins as plain numbers, so they must change together.
                const RECT sourceRect{2, 1, 29, 18};
                const RECT destRect{5, 6, 88, 61};
                ASSERT_EQ(D3D_OK, m_Dev->StretchRect(from, &sourceRect, to, &destRect, filter));

                std::size_t pitch;
                std::uint32_t alphaOr;
                const std::uint32_t* texels = from->ArgbPixels(pitch, alphaOr);
                const TextureView view{texels, pitch, alphaOr, 31, 19};
                const SamplerSetup clamp{filter == D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP};
                Surface* expected = nullptr;
                ASSERT_EQ(D3D_OK, m_Dev->CreateRenderTarget(90, 70, destFormat, D3DMULTISAMPLE_NONE, 0, TRUE,
                                                            &expected));
                // Starting from the result itself makes the comparison judge the pixels inside the
                // rectangle; the large copies below check those around it. One copy suffices
                // because both surfaces have the same size and format.
                std::memcpy(expected->Row(0), to->Row(0), to->Pitch() * to->Height());
                std::vector<std::uint32_t> row(83);
                for (int y = 0; y < 55; ++y)
                {
                    const float v = Centre(1, y, 17, 55);
                    for (int x = 0; x < 83; ++x)
                    {
                        const float u = Centre(2, x, 27, 83);
                        row[std::size_t(x)] =
                            clamp.linear ? SampleLinear(view, clamp, u, v) : SamplePoint(view, clamp, u, v);
                    }
                    // Converts the sampled row to the target's format and places it at column 5 of
                    // row 6 + y, the corner of destRect.
                    WriteRow(destFormat, row.data(),
                             expected->Row(UINT(6 + y)) + 5 * BytesPerPixel(destFormat), row.size());
                }
                EXPECT_EQ(0, std::memcmp(expected->Row(0), to->Row(0), to->Pitch() * to->Height()))
                    << "source " << sourceFormat << " target " << destFormat << " filter " << filter;
                expected->Release();
                to->Release();
                from->Release();
            }
}

// Large copies are scaled in ranges of rows on the shading workers, the largest written past the
// caches: with one worker and with four, every pixel equals sampling at its centre, and the target's
// pixels outside the rectangle keep their values.
TEST_F(StretchRectTest, LargeCopiesOnOneAndFourWorkersEqualSampling)
{
    // The cases cover four-byte and two-byte targets, both filters, enlarging and reducing, and
    // rectangles that start at odd columns.
    const struct
    {
        int width, height; // the source, all of it copied
        D3DFORMAT destFormat;
        RECT dest;
        D3DTEXTUREFILTERTYPE filter;
    } cases[] = {
        {800, 600, D3DFMT_X8R8G8B8, {240, 0, 1680, 1080}, D3DTEXF_LINEAR}, // the scaled full screen
        {800, 600, D3DFMT_A8R8G8B8, {3, 5, 1444, 1084}, D3DTEXF_LINEAR},   // rows starting off a line
        {300, 200, D3DFMT_X8R8G8B8, {1, 2, 701, 502}, D3DTEXF_POINT},
        {300, 200, D3DFMT_R5G6B5, {7, 0, 650, 450}, D3DTEXF_LINEAR},
        {640, 480, D3DFMT_X8R8G8B8, {10, 10, 330, 250}, D3DTEXF_LINEAR}, // reduced
    };
    std::mt19937 rng(5);
    for (const auto& c : cases)
    {
        Surface* from = nullptr;
        ASSERT_EQ(D3D_OK, m_Dev->CreateRenderTarget(UINT(c.width), UINT(c.height), D3DFMT_A8R8G8B8,
                                                    D3DMULTISAMPLE_NONE, 0, TRUE, &from));
        for (UINT y = 0; y < from->Height(); ++y)
            for (std::size_t i = 0; i < from->Pitch(); ++i)
                from->Row(y)[i] = std::uint8_t(rng());
        from->Touch();
        // Leaves five columns and three rows beyond the rectangle, so writes past its right or
        // bottom edge land on known background.
        const UINT tw = UINT(c.dest.right + 5), th = UINT(c.dest.bottom + 3);
        std::size_t pitch;
        std::uint32_t alphaOr;
        // Braces evaluate their elements left to right, so ArgbPixels has set pitch and alphaOr
        // before they are read here. Parentheses would not promise that order.
        const TextureView view{from->ArgbPixels(pitch, alphaOr), pitch, alphaOr, c.width, c.height};
        const SamplerSetup clamp{c.filter == D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP};
        const int dw = c.dest.right - c.dest.left, dh = c.dest.bottom - c.dest.top;
        const unsigned bpp = BytesPerPixel(c.destFormat);
        // The expected target: a fixed background, the sampled rectangle written over it.
        std::vector<std::uint8_t> background(std::size_t(th) * tw * bpp);
        for (std::uint8_t& b : background)
            b = std::uint8_t(rng());
        std::vector<std::uint8_t> expected = background;
        std::vector<std::uint32_t> row(static_cast<std::size_t>(dw));
        for (int y = 0; y < dh; ++y)
        {
            const float v = Centre(0, y, c.height, dh);
            for (int x = 0; x < dw; ++x)
                row[std::size_t(x)] = clamp.linear ? SampleLinear(view, clamp, Centre(0, x, c.width, dw), v)
                                                   : SamplePoint(view, clamp, Centre(0, x, c.width, dw), v);
            // The byte offset counts whole target rows down to dest.top + y, then dest.left pixels
            // across, all times bpp.
            WriteRow(c.destFormat, row.data(),
                     expected.data() + (std::size_t(c.dest.top + y) * tw + std::size_t(c.dest.left)) * bpp,
                     row.size());
        }
        // Each worker count gets a new target filled with the background, so rows drawn by the
        // first run can't hide gaps in the second.
        for (const unsigned workers : {1u, 4u})
        {
            m_Dev->SetShadingWorkers(workers);
            Surface* to = nullptr;
            ASSERT_EQ(D3D_OK,
                      m_Dev->CreateRenderTarget(tw, th, c.destFormat, D3DMULTISAMPLE_NONE, 0, TRUE, &to));
            for (UINT y = 0; y < th; ++y)
                std::memcpy(to->Row(y), background.data() + std::size_t(y) * tw * bpp, std::size_t(tw) * bpp);
            to->Touch();
            // The null rectangle means the whole source, which is why the reference uses origin 0
            // and the full width and height.
            ASSERT_EQ(D3D_OK, m_Dev->StretchRect(from, nullptr, to, &c.dest, c.filter));
            int wrongRows = 0;
            // Compares whole rows, background included, so a row fails if a pixel beside the
            // rectangle changed. The first three bad rows are printed.
            for (UINT y = 0; y < th; ++y)
                if (std::memcmp(to->Row(y), expected.data() + std::size_t(y) * tw * bpp,
                                std::size_t(tw) * bpp) != 0 &&
                    ++wrongRows <= 3)
                    ADD_FAILURE() << c.width << "x" << c.height << " to " << dw << "x" << dh << " format "
                                  << c.destFormat << " on " << workers << " workers: row " << y << " differs";
            to->Release();
        }
        // Returns the device to one worker before the next case creates and fills its source.
        m_Dev->SetShadingWorkers(1);
        from->Release();
    }
}

} // namespace
} // namespace d3d9test
