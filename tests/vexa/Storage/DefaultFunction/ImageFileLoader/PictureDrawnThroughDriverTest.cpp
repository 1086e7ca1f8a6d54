// PNG files written with libpng, loaded by the engine's texture load on the storage thread and drawn 1:1
// by a test game through the real frame hand-over (game thread, window thread, graphics core,
// Direct3D 9 driver, software device). The frame captured by the test mode must hold every pixel of
// the files unchanged, the translucent one blended over the clear colour, and the clear colour
// everywhere else.

#include "support/HeadlessRun.h"
#include "support/TestSupport.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Storage/CStorage.h"

#include "platform/system/Clock.h"
#include "platform/system/Paths.h"

#include <boost/make_shared.hpp>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <png.h>
#include <thread>
#include <unistd.h>

// Last: jpeglib.h defines TRUE and FALSE as macros, which the device types declare as constants.
#include "ImageFixtures.h"

namespace
{
using namespace Vexa;

// Two pictures of odd sizes, so that their device textures (128 x 64 and 64 x 32) are larger than they
// are, with a value for every position: an opaque RGB gradient and an RGBA picture whose alpha runs
// through all 256 values.
constexpr int RGB_W = 100, RGB_H = 60, RGB_X = 13, RGB_Y = 17;
constexpr int RGBA_W = 37, RGBA_H = 23, RGBA_X = 301, RGBA_Y = 211;
constexpr std::uint8_t CLEAR[3] = {40, 30, 20}; // R, G, B

std::vector<std::uint8_t> GradientRgb()
{
    std::vector<std::uint8_t> p;
    for (int y = 0; y < RGB_H; ++y)
        for (int x = 0; x < RGB_W; ++x)
            p.insert(p.end(), {static_cast<std::uint8_t>(10 + 2 * x), static_cast<std::uint8_t>(5 + 4 * y),
                               static_cast<std::uint8_t>(x * y)});
    return p;
}

std::vector<std::uint8_t> TranslucentRgba()
{
    std::vector<std::uint8_t> p;
    for (int y = 0; y < RGBA_H; ++y)
        for (int x = 0; x < RGBA_W; ++x)
            p.insert(p.end(), {static_cast<std::uint8_t>(7 * x), static_cast<std::uint8_t>(255 - 11 * y),
                               static_cast<std::uint8_t>(200 - 5 * x),
                               static_cast<std::uint8_t>((x + y * RGBA_W) * 29)});
    return p;
}

// A folder of its own beside the program, which the application makes the working folder: the game
// names its pictures by relative paths as the engine does. Removed with everything in it.
class FolderBesideProgram
{
public:
    FolderBesideProgram()
        : m_Name("picturedraw" + std::to_string(::getpid())),
          m_Path(std::filesystem::path(platform::system::GetModulePath()).parent_path() / m_Name)
    {
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directory(m_Path);
    }
    ~FolderBesideProgram()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    FolderBesideProgram(const FolderBesideProgram&) = delete;
    FolderBesideProgram& operator=(const FolderBesideProgram&) = delete;

    // The engine's name of a file in the folder.
    mstring Name(const std::string& file) const { return String::FromASCII((m_Name + "\\" + file).c_str()); }
    std::filesystem::path operator/(const std::string& file) const { return m_Path / file; }

private:
    std::string m_Name;
    std::filesystem::path m_Path;
};

class PictureGame : public IGameThread
{
public:
    PictureGame(const mstring& rgbName, const mstring& rgbaName) : m_RgbName(rgbName), m_RgbaName(rgbaName) {}
    int frames = 0;

protected:
    void LocalSetup(DEFAULTCONFIG& config) override { config.caption = String::FromASCII("pictures"); }
    void LocalInitialize(const DEFAULTDRIVER& drivers) override
    {
        try
        {
            Start(drivers);
        }
        catch (...)
        {
            // The application does not finalise a game whose initialisation failed, and the graphics
            // object must not outlive the frame record it posts into.
            Close();
            throw;
        }
    }
    void LocalUpdateFrame() override
    {
        CGraphic& g = *m_Graphic;
        g.ClearColor(COLOR_R8G8B8{CLEAR[2], CLEAR[1], CLEAR[0]});
        g.DrawTexture(m_Rgb, POINT2DF{RGB_X, RGB_Y}, RECT2DI{0, 0, RGB_W, RGB_H}, POINT2DF{0, 0}, 255);
        g.DrawTexture(m_Rgba, POINT2DF{RGBA_X, RGBA_Y}, RECT2DI{0, 0, RGBA_W, RGBA_H}, POINT2DF{0, 0}, 255);
        g.EndFrame();
        if (++frames >= 5)
            SetExitRequest(true);
        platform::system::Sleep(2);
    }
    void LocalFinalize() override { Close(); }

private:
    // The engine's storage thread with its own functions, and the two pictures loaded through it.
    void Start(const DEFAULTDRIVER& drivers)
    {
        m_Storage = std::make_unique<CStorage>();
        m_Storage->Initialize();
        m_Graphic = std::make_unique<CGraphic>();
        m_Graphic->Initialize(GetConfig().screen, drivers.frame, drivers.font, drivers.frameSink);
        m_Rgb.LoadFile(m_RgbName);
        m_Rgba.LoadFile(m_RgbaName);
        // Waits for both loads here, so that the same frame number shows the pictures on every run.
        for (int i = 0; i < 30000 && (m_Rgb.IsLoading() || m_Rgba.IsLoading()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(m_Rgb.GetSize().w, RGB_W);
        EXPECT_EQ(m_Rgba.GetSize().h, RGBA_H);
    }
    void Close()
    {
        m_Rgb.Release();
        m_Rgba.Release();
        m_Graphic.reset();
        m_Storage.reset();
    }

    mstring m_RgbName, m_RgbaName;
    std::unique_ptr<CStorage> m_Storage;
    std::unique_ptr<CGraphic> m_Graphic;
    CTextureFile m_Rgb, m_Rgba;
};

// The RGB bytes of a PNG file; empty when it cannot be read.
std::vector<std::uint8_t> ReadRgb(const std::string& path, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<std::uint8_t> rgb;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return rgb;
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        rgb.clear();
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return rgb;
}

TEST(PictureDrawnThroughDriverTest, LoadedPngsAppearUnchangedInTheCapturedFrame)
{
    FolderBesideProgram pictures;
    vexatest::TempDir dir;
    const std::vector<std::uint8_t> rgb = GradientRgb();
    const std::vector<std::uint8_t> rgba = TranslucentRgba();
    imagefixture::PngOptions rgbaOptions;
    rgbaOptions.colourType = PNG_COLOR_TYPE_RGBA;
    vexatest::WriteFile(pictures / "gradient.png", imagefixture::WritePng(RGB_W, RGB_H, rgb, {}));
    vexatest::WriteFile(pictures / "translucent.png",
                        imagefixture::WritePng(RGBA_W, RGBA_H, rgba, rgbaOptions));

    auto game =
        boost::make_shared<PictureGame>(pictures.Name("gradient.png"), pictures.Name("translucent.png"));
    EXPECT_EQ(vexatest::RunGameCapturing(game, {3}, dir.Path()), 0);
    EXPECT_EQ(game->frames, 5);

    int w = 0, h = 0;
    const std::vector<std::uint8_t> frame = ReadRgb((dir / "frame00003.png").string(), w, h);
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    ASSERT_EQ(frame.size(), 800u * 600u * 3u);

    // The expected frame: the clear colour, the gradient copied, the RGBA picture blended by its alpha
    // (a * source + (255 - a) * clear, rounded to the nearest of 255ths).
    std::vector<std::uint8_t> expected;
    for (int i = 0; i < 800 * 600; ++i)
        expected.insert(expected.end(), CLEAR, CLEAR + 3);
    for (int y = 0; y < RGB_H; ++y)
        for (int x = 0; x < RGB_W; ++x)
            for (int c = 0; c < 3; ++c)
                expected[((RGB_Y + y) * 800 + RGB_X + x) * 3 + c] = rgb[(y * RGB_W + x) * 3 + c];
    for (int y = 0; y < RGBA_H; ++y)
        for (int x = 0; x < RGBA_W; ++x)
        {
            const std::uint8_t* s = &rgba[(y * RGBA_W + x) * 4];
            for (int c = 0; c < 3; ++c)
                expected[((RGBA_Y + y) * 800 + RGBA_X + x) * 3 + c] =
                    static_cast<std::uint8_t>((s[c] * s[3] + CLEAR[c] * (255 - s[3]) + 127) / 255);
        }

    int wrong = 0;
    for (int i = 0; i < 800 * 600; ++i)
    {
        if (std::memcmp(&frame[i * 3], &expected[i * 3], 3) == 0)
            continue;
        if (++wrong <= 5)
            ADD_FAILURE() << "pixel (" << i % 800 << ", " << i / 800 << ") is " << int(frame[i * 3]) << ","
                          << int(frame[i * 3 + 1]) << "," << int(frame[i * 3 + 2]) << ", expected "
                          << int(expected[i * 3]) << "," << int(expected[i * 3 + 1]) << ","
                          << int(expected[i * 3 + 2]);
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
