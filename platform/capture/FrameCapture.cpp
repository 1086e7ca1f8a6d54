#include "platform/capture/FrameCapture.h"

#include <png.h>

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
bool RowToRgb(const d3d::Surface& surface, unsigned y, std::vector<png_byte>& rgb)
{
    const std::uint8_t* row = surface.Row(y);
    const unsigned w = surface.Width();
    auto widen5 = [](unsigned v) { return static_cast<png_byte>((v << 3) | (v >> 2)); };
    for (unsigned x = 0; x < w; ++x)
    {
        png_byte* out = &rgb[x * 3];
        switch (surface.Format())
        {
        case d3d::D3DFMT_X8R8G8B8:
        case d3d::D3DFMT_A8R8G8B8:
            out[0] = row[x * 4 + 2], out[1] = row[x * 4 + 1], out[2] = row[x * 4];
            break;
        case d3d::D3DFMT_R8G8B8:
            out[0] = row[x * 3 + 2], out[1] = row[x * 3 + 1], out[2] = row[x * 3];
            break;
        case d3d::D3DFMT_R5G6B5:
        {
            const unsigned v = row[x * 2] | (row[x * 2 + 1] << 8);
            const unsigned g = (v >> 5) & 63;
            out[0] = widen5(v >> 11), out[1] = static_cast<png_byte>((g << 2) | (g >> 4)),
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
// libpng reports errors by long jump, so nothing here lives across the jump but the arguments.
bool Encode(png_structp png, png_infop info, FILE* file, const d3d::Surface& surface,
            std::vector<png_byte>& row)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, surface.Width(), surface.Height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (unsigned y = 0; y < surface.Height(); ++y)
    {
        RowToRgb(surface, y, row);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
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
    g_Set = true;
}

bool WriteSurfacePng(d3d::Surface& surface, const std::string& path)
{
    const unsigned w = surface.Width();
    const unsigned h = surface.Height();
    if (w == 0 || h == 0 || surface.IsDepth())
        return false;
    std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);
    if (!RowToRgb(surface, 0, row))
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool encoded = png && info && Encode(png, info, file, surface, row);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    const bool closed = std::fclose(file) == 0;
    return encoded && closed;
}

void FrameCapture::OnPresent(d3d::Surface& frontBuffer)
{
    ++m_Frame;
    const CaptureOptions& options = GetCaptureOptions();
    if (options.frames.count(m_Frame) == 0)
        return;
    char name[32];
    std::snprintf(name, sizeof(name), "frame%05d.png", m_Frame);
    const std::string path = options.directory + "/" + name;
    if (!WriteSurfacePng(frontBuffer, path))
        std::fprintf(stderr, "frame capture: cannot write %s\n", path.c_str());
}

} // namespace platform::capture
