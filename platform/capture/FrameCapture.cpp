/*
 * Writes chosen presented frames to disk as PNG files. Each present advances a counter, and when
 * its number is among the process-wide options the front buffer is converted row by row to RGB,
 * encoded in memory and written out. The options are filled once, from the environment or by an
 * explicit set, and both paths take the same lock. A failed write is only reported on stderr.
 */
#include "platform/capture/FrameCapture.h"

#include "platform/image/PngEncoder.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <vector>

namespace platform::capture
{

namespace d3d = platform::d3d9;

namespace
{
std::mutex g_Lock;
bool g_Set = false;
CaptureOptions g_Options;

CaptureOptions FromEnvironment()
{
    CaptureOptions options;
    if (const char* frames = std::getenv("VEXA_CAPTURE_FRAMES"))
    {
        // Empty items are skipped and the set merges repeats, so "3,,5,3" selects frames 3 and 5.
        std::stringstream list(frames);
        std::string item;
        while (std::getline(list, item, ','))
            if (!item.empty())
                options.frames.insert(std::atoi(item.c_str()));
    }
    if (const char* directory = std::getenv("VEXA_CAPTURE_DIR"))
        options.directory = directory;
    return options;
}

// One row of the surface as R, G, B bytes.
bool RowToRgb(const d3d::Surface& surface, unsigned y, std::uint8_t* rgb)
{
    const std::uint8_t* row = surface.Row(y);
    const unsigned w = surface.Width();
    // Repeats the top bits in the low ones so that the full range is reached: 31 becomes 248 + 7 =
    // 255, and 0 stays 0.
    auto widen5 = [](unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); };
    for (unsigned x = 0; x < w; ++x)
    {
        std::uint8_t* out = &rgb[x * 3];
        switch (surface.Format())
        {
        case d3d::D3DFMT_X8R8G8B8:
        case d3d::D3DFMT_A8R8G8B8:
            // Pixels lie in memory as blue, green, red, so the order is reversed for the PNG.
            out[0] = row[x * 4 + 2], out[1] = row[x * 4 + 1], out[2] = row[x * 4];
            break;
        case d3d::D3DFMT_R8G8B8:
            out[0] = row[x * 3 + 2], out[1] = row[x * 3 + 1], out[2] = row[x * 3];
            break;
        case d3d::D3DFMT_R5G6B5:
        {
            const unsigned v = row[x * 2] | (row[x * 2 + 1] << 8);
            const unsigned g = (v >> 5) & 63;
            // Green has six bits and needs its own widening: 63 becomes 252 + 3 = 255.
            out[0] = widen5(v >> 11), out[1] = static_cast<std::uint8_t>((g << 2) | (g >> 4)),
            out[2] = widen5(v & 31);
            break;
        }
        case d3d::D3DFMT_X1R5G5B5:
        {
            const unsigned v = row[x * 2] | (row[x * 2 + 1] << 8);
            out[0] = widen5((v >> 10) & 31), out[1] = widen5((v >> 5) & 31), out[2] = widen5(v & 31);
            break;
        }
        default:
            return false;
        }
    }
    return true;
}
} // namespace

const CaptureOptions& GetCaptureOptions()
{
    std::lock_guard<std::mutex> lock(g_Lock);
    if (!g_Set)
    {
        g_Options = FromEnvironment();
        g_Set = true;
    }
    return g_Options;
}

void SetCaptureOptions(const CaptureOptions& options)
{
    std::lock_guard<std::mutex> lock(g_Lock);
    g_Options = options;
    // Marking the options as set keeps a later first use from replacing them with the
    // environment's.
    g_Set = true;
}

bool WriteSurfacePng(d3d::Surface& surface, const std::string& path)
{
    const unsigned w = surface.Width();
    const unsigned h = surface.Height();
    if (w == 0 || h == 0 || surface.IsDepth())
        return false;
    // Widened before multiplying, so the buffer size is not computed in 32 bits where size_t is
    // larger.
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 3;
    std::vector<std::uint8_t> rgb(rowBytes * h);
    for (unsigned y = 0; y < h; ++y)
        if (!RowToRgb(surface, y, rgb.data() + rowBytes * y))
            return false;
    platform::image::PngLayout layout;
    layout.width = static_cast<int>(w);
    layout.height = static_cast<int>(h);
    std::string png;
    if (!platform::image::EncodePng(layout, rgb.data(), rgb.size(), png))
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Closing flushes buffered bytes, so a write error may appear only here; the file is closed
    // even after a short write.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

void FrameCapture::OnPresent(d3d::Surface& frontBuffer)
{
    // Presents count from 0, as game passes and input scripts do: the test mode presents every pass.
    const int frame = m_Frame++;
    const CaptureOptions& options = GetCaptureOptions();
    if (options.frames.count(frame) == 0)
        return;
    char name[32];
    // Frame 7 gives "frame00007.png"; numbers above 99999 simply grow longer and still fit the
    // buffer.
    std::snprintf(name, sizeof(name), "frame%05d.png", frame);
    const std::string path = options.directory + "/" + name;
    if (!WriteSurfacePng(frontBuffer, path))
        std::fprintf(stderr, "frame capture: cannot write %s\n", path.c_str());
}

} // namespace platform::capture
