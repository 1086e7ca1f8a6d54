// PNG files written with the image writer, loaded by the engine's texture load on the storage thread and
// drawn 1:1 by a test game through the real frame hand-over (game thread, window thread, graphics core,
// Direct3D 9 driver, software device). The frame captured by the test mode must hold every pixel of
// the files unchanged, the translucent one blended over the clear colour, and the clear colour
// everywhere else.

#include "fixtures/TestSupport.h"
#include "support/GoldenFrame.h"
#include "support/HeadlessRun.h"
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

TEST(PictureDrawnThroughDriverTest, LoadedPngsAppearUnchangedInTheCapturedFrame)
{
    FolderBesideProgram pictures;
    vexatest::TempDir dir;
    const std::vector<std::uint8_t> rgb = GradientRgb();
    const std::vector<std::uint8_t> rgba = TranslucentRgba();
    imagewriter::PngLayout rgbaOptions;
    rgbaOptions.colour = imagewriter::PngColour::Rgba;
    vexatest::WriteFile(pictures / "gradient.png", imagefixture::WritePng(RGB_W, RGB_H, rgb, {}));
    vexatest::WriteFile(pictures / "translucent.png",
                        imagefixture::WritePng(RGBA_W, RGBA_H, rgba, rgbaOptions));

    auto game =
        boost::make_shared<PictureGame>(pictures.Name("gradient.png"), pictures.Name("translucent.png"));
    EXPECT_EQ(vexatest::RunGameCapturing(game, {2}, dir.Path()), 0);
    EXPECT_EQ(game->frames, 5);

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

    vexatest::Image picture;
    picture.width = 800;
    picture.height = 600;
    for (std::size_t i = 0; i < expected.size(); i += 3)
        picture.rgba.insert(picture.rgba.end(), {expected[i], expected[i + 1], expected[i + 2], 255});
    const std::optional<vexatest::Image> frame = vexatest::ReadPng(dir / "frame00002.png");
    ASSERT_TRUE(frame);
    vexatest::ExpectFrameEquals(*frame, picture, "pictures_drawn_through_driver");
}

} // namespace
