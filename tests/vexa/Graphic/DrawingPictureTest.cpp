// Frames of text and 2D drawing executed on the Direct3D 9 driver and read back, compared with
// reference pictures by the hash of their pixels (see support/GoldenFrame.h: a picture that differs is
// kept to be looked at).

#include "DrawingTestSupport.h"

#include "../../platform/gdi/FontConfigFixture.h"
#include "fixtures/GraphicsFixtures.h"
#include "platform/gdi/FreeTypeGlyphSource.h"
#include "support/GoldenFrame.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Graphic/CSurfaceRenderTarget.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Graphic/Core/CGraphicCore.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CVideoCardDriverD3D9.h"
#include "vexa/Graphic/PixelAccess.h"
#include "vexa/Graphic/ScopedSurfaceLock.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>

using namespace Vexa;

namespace
{
// The same 800 x 600 as the render target and the read-back loops of PictureRun.
const SCREENMODE kMode{2, 800, 600, 60, false, false, false};

// A picture whose pixels follow a formula of their position.
boost::shared_ptr<CTextureBufferMemory> MakePicture(int w, int h, COLOR_A8R8G8B8 (*pixel)(int x, int y))
{
    auto picture = boost::make_shared<CTextureBufferMemory>();
    picture->Create(SIZE2DI{w, h}, PIXELFORMAT_A8R8G8B8);
    // Writing goes through the locked view. Being declared after the picture, the lock is released
    // before the local pointer goes away.
    ScopedSurfaceLock lock(*picture->GetSurface(0));
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
            WritePixelARGB(*lock.View(), x, y, pixel(x, y));
    }
    return picture;
}

// A ring: the gaiji picture.
COLOR_A8R8G8B8 Ring(int x, int y)
{
    // Coordinates are doubled so that the centre of 24 pixels, 11.5, stays an integer. The bounds
    // 200 and 480 on the squared, doubled distance mean radii of about 7.1 to 11 pixels.
    const int dx = 2 * x - 23, dy = 2 * y - 23;
    const int r = dx * dx + dy * dy;
    return r > 200 && r < 480 ? COLOR_A8R8G8B8{40, 40, 220, 255} : COLOR_A8R8G8B8{0, 0, 0, 0};
}

// A checker board with a coloured frame: the picture of the textured quads.
COLOR_A8R8G8B8 Checker(int x, int y)
{
    // The frame is two pixels wide and the limits 62 and 46 fit a picture of 64 x 48 only.
    if (x < 2 || y < 2 || x >= 62 || y >= 46)
        return COLOR_A8R8G8B8{0, 200, 255, 255};
    // Squares of eight pixels: (8, 8) gives 1 + 1, even and half transparent, while (16, 8) gives
    // 2 + 1, odd and white.
    return ((x / 8 + y / 8) % 2) ? COLOR_A8R8G8B8{255, 255, 255, 255} : COLOR_A8R8G8B8{80, 40, 0, 160};
}

// Eleven glyph cells of 12 x 20: digit d is d + 1 horizontal bars, the minus sign one thick bar.
COLOR_A8R8G8B8 Digits(int x, int y)
{
    const int glyph = x / 12;
    const int inX = x % 12;
    // Two blank columns on each side of a cell leave a gap of four between neighbouring digits.
    if (inX < 2 || inX > 9)
        return COLOR_A8R8G8B8{0, 0, 0, 0};
    // Bars sit on even rows: digit 3 lights rows 0, 2, 4 and 6, and digit 9 reaches row 18, the
    // last that fits in 20.
    const bool on = glyph == 10 ? (y >= 8 && y < 12) : (y % 2 == 0 && y / 2 <= glyph);
    return on ? COLOR_A8R8G8B8{0, 255, 0, 255} : COLOR_A8R8G8B8{0, 0, 0, 0};
}

// Drives one frame from the game side through the graphics core and the driver, drawing into an
// 800 x 600 render target whose pixels come back by the read-back path.
class PictureRun
{
public:
    PictureRun()
    {
        m_Stack.Attach(m_Graphic, m_Fonts);
        m_Target.Create(SIZE2DI{800, 600}, PIXELFORMAT_X8R8G8B8);
        // Flushes what the set-up has posted, so the first picture starts on a frame of its own.
        Execute();
    }
    // The body of a destructor runs before the members are destroyed, so the core is finalised
    // while the graphics object, fonts and target still exist.
    ~PictureRun() { m_Stack.core.Finalize(); }

    CGraphic& Graphic() { return m_Graphic; }
    const boost::shared_ptr<CFontDriverWindows>& Fonts() { return m_Fonts; }
    // Feeds the results of the executed frame back to the graphics object; Picture depends on this
    // to find its copied surface.
    void Execute() { m_Graphic.ProcessReturnMessages(m_Stack.Execute()); }

    // Draws a frame into the target over a dark blue background and returns its pixels as RGB bytes.
    template <class Draw> std::vector<std::uint8_t> Picture(Draw draw)
    {
        m_Graphic.SetRenderTargetSurface(m_Target);
        m_Graphic.ClearColor(COLOR_R8G8B8{60, 20, 10});
        draw(m_Graphic);
        m_Graphic.ResetRenderTarget();
        // Only asks for the copy, once the drawing is complete and the target is no longer bound;
        // the pixels are there after Execute.
        m_Graphic.CopySurface(m_Target.GetName());
        Execute();
        std::vector<std::uint8_t> rgb;
        // If no copy came back the result stays empty, which the size check in ExpectPicture turns
        // into a failure.
        if (!m_Graphic.HasCopiedSurface(m_Target.GetName()))
            return rgb;
        const auto pixels = m_Graphic.TakeCopiedSurface(m_Target.GetName());
        ScopedSurfaceLock lock(*pixels);
        for (int y = 0; y < 600; ++y)
        {
            for (int x = 0; x < 800; ++x)
            {
                COLOR_A8R8G8B8 c{};
                ReadPixelARGB(*lock.View(), x, y, c);
                // Alpha is left out, as the target's format has no meaningful alpha, so the result
                // has 800 x 600 x 3 bytes.
                rgb.insert(rgb.end(), {c.r, c.g, c.b});
            }
        }
        return rgb;
    }

private:
    // Members are destroyed in reverse order: the target goes first, then the graphics object and
    // fonts, and the driver stack last.
    vexatest::DriverStack m_Stack{kMode};
    boost::shared_ptr<CFontDriverWindows> m_Fonts = MakeFonts();
    CGraphic m_Graphic;
    CSurfaceRenderTarget m_Target;

public:
    // The fonts of a fixed fontconfig file over the installed Japanese fonts.
    static boost::shared_ptr<CFontDriverWindows> MakeFonts()
    {
        // Built once and shared by all runs. The file has to come before the catalog, which is
        // constructed from its path.
        static gditest::FontConfigFile file({gditest::kGothicDir, gditest::kMinchoDir});
        static platform::gdi::FontCatalog catalog(file.Path());
        return boost::make_shared<CFontDriverWindows>(
            boost::make_shared<platform::gdi::FreeTypeGlyphSource>(catalog));
    }
};

void ExpectPicture(const std::vector<std::uint8_t>& rgb, std::uint64_t expected, const char* name)
{
    // A fatal assertion leaves this helper at once, so the image is never built from too few
    // bytes.
    ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
    vexatest::ExpectFrame(vexatest::ImageFromRgb(rgb, 800, 600), expected, name);
}
} // namespace

TEST(DrawingPictureTest, ATextPageOfTwoSizesWithAGaiji)
{
    CStorageCore storage;
    // The loader ignores the path it is asked for and hands out the ring, so the gaiji file need
    // not exist.
    storage.RegisterFunction(STORAGEFUNCTION_LOADTEXTURE,
                             [](const mstring&, const boost::shared_ptr<StorageFunction::IFunctionParam>&)
                             {
                                 auto result = boost::make_shared<LoadTextureReturn>();
                                 result->m_Texture = MakePicture(24, 24, Ring);
                                 return boost::shared_ptr<StorageFunction::IReturnParam>(result);
                             });
    storage.Initialize();

    PictureRun run;
    CGraphic& g = run.Graphic();
    CTextureFile& gaiji = g.m_Gaiji[0x80000000u];
    gaiji.LoadFile(String::FromASCII("system\\gaiji00.png"));
    // Loading may finish later on, so this polls with a bound of 5000 sleeps of at least a
    // millisecond rather than waiting forever.
    for (int i = 0; i < 5000 && gaiji.IsLoading(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The size of the ring shows that the load has delivered; without it the page would be
    // compared with the picture missing.
    ASSERT_EQ(gaiji.GetSize().w, 24);
    run.Execute();

    const auto body = g.CreateFont(SIZE2DI{12, 24}, Mstr("ＭＳ ゴシック"));
    const auto large = g.CreateFont(SIZE2DI{16, 32}, Mstr("ＭＳ 明朝"));
    const auto sharp = g.CreateDefaultFont(SIZE2DI{12, 24}, false);
    mstring withGaiji = Mstr("外字");
    // The same value as the key in m_Gaiji above, placed in the text as a single character to be
    // drawn as the ring.
    withGaiji.push_back(0x80000000u);
    withGaiji += Mstr("の行 (ABC 123)");
    const auto rgb = run.Picture(
        [&](CGraphic& graphic)
        {
            // The last two arguments vary from call to call: -1 draws the whole text and 5 only
            // its beginning, while 0, 1 and 2 select left-aligned, right-aligned and vertical
            // text.
            graphic.DrawString(POINT2DF{40, 40}, large, COLOR_A8R8G8B8{255, 255, 255, 255},
                               Mstr("春の教室で、彼女は振り返った。\n「おはよう！」Good morning."), -1, 0);
            graphic.DrawString(POINT2DF{40, 130}, body, COLOR_A8R8G8B8{120, 220, 255, 255}, withGaiji, -1, 0);
            graphic.DrawString(POINT2DF{40, 170}, sharp, COLOR_A8R8G8B8{255, 255, 255, 255},
                               Mstr("ｶﾀｶﾅ and antialiasing off: 漢字かな"), -1, 0);
            graphic.DrawString(POINT2DF{760, 230}, body, COLOR_A8R8G8B8{200, 255, 200, 255},
                               Mstr("縦書きの文章\n二列目です"), -1, 2);
            graphic.DrawString(POINT2DF{640, 400}, large, COLOR_A8R8G8B8{255, 200, 200, 128},
                               Mstr("右寄せ\nRight"), -1, 1);
            graphic.DrawString(POINT2DF{40, 230}, body, COLOR_A8R8G8B8{255, 255, 255, 255},
                               Mstr("途中まで表示される文章です"), 5, 0);
        });
    ExpectPicture(rgb, 0xb4d96b32f967132full, "text_page");
    // Released and executed while the run still has its driver, so what the release posts is
    // carried out before the core is finalised.
    gaiji.Release();
    run.Execute();
}

TEST(DrawingPictureTest, FillsGradientsTexturesAndNumbers)
{
    PictureRun run;
    CGraphic& g = run.Graphic();
    // The names must equal those of the FakeTexture handles below, which create no device texture
    // and refer to these by name alone.
    g.RegistTexture(String::FromASCII("checker"), MakePicture(64, 48, Checker));
    g.RegistTexture(String::FromASCII("digits"), MakePicture(132, 20, Digits));
    // Run before the picture, so that both textures are registered by the time its draws name
    // them.
    run.Execute();
    drawingtest::FakeTexture checker(64, 48, "checker");
    drawingtest::FakeTexture digits(132, 20, "digits");
    RECT2DI glyphs[11];
    // Each rectangle is x, y, width and height; index 10, the minus sign, starts at 120 and ends
    // at the picture's width of 132.
    for (int i = 0; i < 11; ++i)
        glyphs[i] = RECT2DI{12 * i, 0, 12, 20};

    const auto rgb = run.Picture(
        [&](CGraphic& graphic)
        {
            graphic.FillRect(RECT2DF{20, 20, 200, 120}, COLOR_A8R8G8B8{0, 0, 200, 255});
            // Overlaps the opaque rectangle from (60, 60) to (220, 140) at alpha 128, so the
            // picture shows blending over a fill as well as over the background.
            graphic.FillRectAt(POINT2DF{60, 60}, SIZE2DF{200, 120}, COLOR_A8R8G8B8{0, 200, 0, 128});
            // A gradient: the strip's diagonal runs from the top-right to the bottom-left corner.
            graphic.FillTransformed(RECT2DF{300, 20, 220, 140}, POINT2DF{0, 0}, SIZE2DF{1, 1}, 0,
                                    VECTOR3DF{0, 1, 0}, COLOR_A8R8G8B8{255, 0, 0, 255},
                                    COLOR_A8R8G8B8{0, 255, 0, 255}, COLOR_A8R8G8B8{0, 0, 255, 255},
                                    COLOR_A8R8G8B8{255, 255, 255, 255});
            // The pivot (60, 30) is the middle of the 120 x 60 rectangle, so it turns in place.
            graphic.FillTransformed(RECT2DF{660, 100, 120, 60}, POINT2DF{60, 30}, SIZE2DF{1, 1}, 0.5f,
                                    VECTOR3DF{0, 0, 1}, COLOR_A8R8G8B8{255, 255, 0, 255},
                                    COLOR_A8R8G8B8{255, 255, 0, 255}, COLOR_A8R8G8B8{0, 128, 255, 255},
                                    COLOR_A8R8G8B8{0, 128, 255, 255});
            graphic.DrawTexture(checker, POINT2DF{40, 220}, RECT2DI{0, 0, 64, 48}, POINT2DF{0, 0}, 255);
            graphic.DrawTextureScaled(checker, POINT2DF{200, 260}, RECT2DI{0, 0, 64, 48}, POINT2DF{32, 24},
                                      255, SIZE2DF{2, 1.5f});
            // The pivot is relative to the 48 x 32 cut-out, whose middle is (24, 16), and not to
            // the whole picture.
            graphic.DrawTextureRotated(checker, POINT2DF{380, 260}, RECT2DI{8, 8, 48, 32}, POINT2DF{24, 16},
                                       200, 0.7f, VECTOR3DF{0, 0, 1});
            graphic.DrawTextureScaledRotated(checker, POINT2DF{560, 280}, RECT2DI{0, 0, 64, 48},
                                             POINT2DF{32, 24}, 255, SIZE2DF{1.5f, 2}, -0.4f,
                                             VECTOR3DF{0, 0, 1});
            graphic.m_BlendState = CGraphic::BLENDSTATE_ADD;
            graphic.DrawTexture(checker, POINT2DF{700, 240}, RECT2DI{0, 0, 64, 48}, POINT2DF{0, 0}, 255);
            // The blend state stays on the graphics object between draws; left at ADD, it would
            // also apply to the polygon and the numbers.
            graphic.m_BlendState = CGraphic::BLENDSTATE_NORMAL;
            graphic.DrawTexturePolygon(checker, POINT2DF{60, 380},
                                       {POINT2DI{0, 0}, POINT2DI{63, 0}, POINT2DI{0, 47}, POINT2DI{40, 47}});
            // The three numbers cover a negative value, one with fewer digits than the 5 passed
            // along, and one with more than the 3 passed along.
            graphic.DrawNumber(digits, POINT2DF{300, 420}, glyphs, -9081726, -1, 0);
            graphic.DrawNumber(digits, POINT2DF{760, 420}, glyphs, 42, 5, 1);
            graphic.DrawNumber(digits, POINT2DF{300, 460}, glyphs, 1234567, 3, 0);
        });
    ExpectPicture(rgb, 0x1c7f42857bbd856ull, "drawing_2d");
}
