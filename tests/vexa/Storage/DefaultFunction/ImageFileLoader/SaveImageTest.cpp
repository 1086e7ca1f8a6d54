/*
 * Writes surfaces out as BMP files in a scratch working directory, then checks the raw bytes and
 * loads the files back. Noisy builds a source surface, Save sends it through SaveImage with a
 * target size, and Load brings the file back through LoadTexture. The picture read back is
 * compared with one scaled directly by StretchSurfaceRect, so saver and loader have to agree byte
 * for byte. File names are relative, so each test sets up its working directory before it saves
 * anything.
 */
#include "vexa/Storage/DefaultFunction/ImageFileLoader/SaveImage.h"
#include "ImageFixtures.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/PixelAccess.h"
#include "vexa/Graphic/StretchSurfaceRect.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CBitmapSaver.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include <boost/make_shared.hpp>
#include <filesystem>
#include <gtest/gtest.h>

using namespace Vexa;

namespace
{
boost::shared_ptr<ISurfaceBufferInfo> View(ISurfaceBuffer& s)
{
    // The lock is released before the view is used, so callers count on a memory surface keeping
    // its pixel address after Unlock.
    boost::shared_ptr<ISurfaceBufferInfo> v;
    s.Lock(v);
    s.Unlock();
    return v;
}

std::vector<std::uint8_t> Pixels(ISurfaceBuffer& s)
{
    auto v = View(s);
    // Copies pitch times height bytes, so padding at the row ends takes part in comparisons as
    // well.
    return std::vector<std::uint8_t>(
        v->GetPixels(), v->GetPixels() + static_cast<std::size_t>(v->GetPitch()) * v->GetHeight());
}

boost::shared_ptr<CSurfaceBufferMemory> Noisy(int w, int h, PIXELFORMAT f, std::uint32_t seed)
{
    auto s = boost::make_shared<CSurfaceBufferMemory>();
    s->Create(SIZE2DI{w, h}, f);
    auto v = View(*s);
    // The noise covers whole rows, including alpha and unused bits, so a writer that copies an
    // unused byte is noticed.
    const auto bytes = imagefixture::Pattern(v->GetPitch() * h, 1, 1, seed);
    std::memcpy(v->GetPixels(), bytes.data(), bytes.size());
    // Only a format with a palette returns a pointer here. The 1024 bytes are 256 entries of 4
    // bytes, and the other seed keeps them different from the pixels.
    if (v->GetPalette())
    {
        const auto pal = imagefixture::Pattern(1024, 1, 1, seed + 1);
        std::memcpy(v->GetPalette(), pal.data(), pal.size());
    }
    return s;
}

boost::shared_ptr<CTextureBufferMemory> Load(const char* name)
{
    auto r = LoadTexture(String::FromASCII(name), boost::shared_ptr<StorageFunction::IFunctionParam>());
    return boost::dynamic_pointer_cast<LoadTextureReturn>(r)->m_Texture;
}

void Save(const char* name, const boost::shared_ptr<CSurfaceBufferMemory>& pixels, SIZE2DI size)
{
    auto p = boost::make_shared<SaveImageFunction>();
    p->m_Pixels = pixels;
    p->m_Size = size;
    // A successful save hands back a null result; failure arrives as an exception instead.
    EXPECT_FALSE(SaveImage(String::FromASCII(name), p));
}

std::uint32_t LE32(const std::string& s, std::size_t at)
{
    // Each char goes through uint8_t first, because a signed char of 0x80 or more would set all
    // the higher bits. The top byte is widened before its shift so that it can't reach the sign
    // bit of an int. Bytes 36 51 00 00 (hex) give 0x5136, which is 20790.
    return static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8 |
           static_cast<std::uint8_t>(s[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24;
}
} // namespace

TEST(SaveImageTest, ThumbnailOfAReadBackLoadsBackWithTheSamePixels)
{
    vexatest::ScopedWorkingDir dir;
    auto screen = Noisy(800, 600, PIXELFORMAT_R8G8B8, 21);
    Save("thumb001.dat", screen, SIZE2DI{96, 72});
    const std::string file = vexatest::ReadFile(dir / "thumb001.dat");
    // A row is 96 * 3 = 288 bytes, already a multiple of 4, so 72 rows take 20736 bytes, and the
    // 54 header bytes make 20790.
    ASSERT_EQ(file.size(), 20790u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(LE32(file, 2), 20790u);
    // The BMP header holds the start of the pixels at 10, the width at 18, the height at 22 and
    // the bits per pixel at 28.
    EXPECT_EQ(LE32(file, 10), 54u);
    EXPECT_EQ(LE32(file, 18), 96u);
    EXPECT_EQ(LE32(file, 22), 72u);
    EXPECT_EQ(file[28], 24);

    CSurfaceBufferMemory expected;
    expected.Create(SIZE2DI{96, 72}, PIXELFORMAT_R8G8B8);
    StretchSurfaceRect(expected, nullptr, *screen, nullptr);
    auto texture = Load("thumb001.dat");
    EXPECT_EQ(texture->GetFormat(), PIXELFORMAT_R8G8B8);
    EXPECT_EQ(texture->GetSize().w, 96);
    EXPECT_EQ(Pixels(*texture->GetSurface(0)), Pixels(expected));
    // The file's first row is the picture's last.
    EXPECT_EQ(file.substr(54, 288),
              std::string(reinterpret_cast<const char*>(View(expected)->GetLinePointer(71)), 288));
}

TEST(SaveImageTest, SavedFormatsReadBackWithAlphaWhereTheSourceHasIt)
{
    vexatest::ScopedWorkingDir dir;
    struct Case
    {
        PIXELFORMAT source;
        int bits;
        PIXELFORMAT loaded;
    };
    // Sources with alpha are stored with 32 bits and those without with 24. X8R8G8B8 is the
    // exception: it has no alpha but is stored with 32 bits and loads as A8R8G8B8.
    const Case cases[] = {
        {PIXELFORMAT_A8R8G8B8, 32, PIXELFORMAT_A8R8G8B8}, {PIXELFORMAT_X8R8G8B8, 32, PIXELFORMAT_A8R8G8B8},
        {PIXELFORMAT_R8G8B8, 24, PIXELFORMAT_R8G8B8},     {PIXELFORMAT_A4R4G4B4, 32, PIXELFORMAT_A8R8G8B8},
        {PIXELFORMAT_R5G6B5, 24, PIXELFORMAT_R8G8B8},     {PIXELFORMAT_X1R5G5B5, 24, PIXELFORMAT_R8G8B8},
        {PIXELFORMAT_A1R5G5B5, 32, PIXELFORMAT_A8R8G8B8},
    };
    for (const Case& c : cases)
    {
        // The first size equals the source, so nothing is scaled; the second halves both sides.
        // With 24 bits their rows are 18 and 9 bytes, so the file has to pad them to 20 and 12.
        for (SIZE2DI size : {SIZE2DI{6, 4}, SIZE2DI{3, 2}})
        {
            SCOPED_TRACE(std::to_string(c.source) + " " + std::to_string(size.w));
            auto src = Noisy(6, 4, c.source, 30 + c.source);
            Save("s.bmp", src, size);
            const std::string file = vexatest::ReadFile(dir / "s.bmp");
            EXPECT_EQ(file[28], c.bits);
            auto texture = Load("s.bmp");
            ASSERT_EQ(texture->GetFormat(), c.loaded);
            ASSERT_EQ(texture->GetSize().w, size.w);
            // Each pixel reads back as the source's colour (or its box-filtered mean).
            CSurfaceBufferMemory expected;
            expected.Create(size, c.loaded);
            StretchSurfaceRect(expected, nullptr, *src, nullptr);
            EXPECT_EQ(Pixels(*texture->GetSurface(0)), Pixels(expected));
            if (c.source == PIXELFORMAT_X8R8G8B8)
            {
                // The first alpha byte follows three colour bytes after the header. Rows of 32-bit
                // pixels need no padding, so steps of 4 stay on alpha through the whole file, and
                // each must be opaque although the source byte held noise.
                for (std::size_t i = 54 + 3; i < file.size(); i += 4)
                    ASSERT_EQ(static_cast<std::uint8_t>(file[i]), 255);
            }
        }
    }
}

TEST(SaveImageTest, BitmapWriterLayout)
{
    vexatest::ScopedWorkingDir dir;
    auto rgb = Noisy(3, 1, PIXELFORMAT_R8G8B8, 40);
    SaveBitmapImage(*rgb, String::FromASCII("a.bmp"));
    const std::string a = vexatest::ReadFile(dir / "a.bmp");
    // One row of three pixels is 9 bytes, padded to 12, and 54 + 12 = 66.
    ASSERT_EQ(a.size(), 66u);
    EXPECT_EQ(LE32(a, 2), 66u);
    EXPECT_EQ(a.substr(54, 9), std::string(reinterpret_cast<const char*>(View(*rgb)->GetPixels()), 9));
    EXPECT_EQ(a.substr(63), std::string(3, '\0'));

    auto pal = Noisy(5, 2, PIXELFORMAT_P8X8R8G8B8, 41);
    SaveBitmapImage(*pal, String::FromASCII("p.bmp"));
    const std::string p = vexatest::ReadFile(dir / "p.bmp");
    // The palette lies between header and pixels: 54 + 1024 = 1078.
    EXPECT_EQ(LE32(p, 10), 1078u);
    EXPECT_EQ(p[28], 8);
    EXPECT_EQ(p.substr(54, 1024), std::string(reinterpret_cast<const char*>(View(*pal)->GetPalette()), 1024));
    // Five one-byte pixels are padded to 8 bytes in each of the two rows.
    EXPECT_EQ(p.size(), 1078u + 2 * 8);
    auto back = Load("p.bmp");
    EXPECT_EQ(Pixels(*back->GetSurface(0)), Pixels(*pal));
}

// The writer goes through a temporary file that replaces the target only once complete (the file
// writer's own tests cover the replacement); here: a write that cannot happen is a warning line only.
TEST(SaveImageTest, AFailedWriteIsAWarningAndLeavesOtherFiles)
{
    vexatest::ScopedWorkingDir dir;
    vexatest::CapturedWarnings warnings;
    auto screen = Noisy(80, 60, PIXELFORMAT_R8G8B8, 50);
    Save("thumb.dat", screen, SIZE2DI{8, 6});
    const std::string good = vexatest::ReadFile(dir / "thumb.dat");
    EXPECT_TRUE(warnings.Lines().empty());
    // The failure reaches the storage request as an exception naming the file.
    auto p = boost::make_shared<SaveImageFunction>();
    p->m_Pixels = screen;
    p->m_Size = SIZE2DI{8, 6};
    try
    {
        // The folder is never created, and the save must not create it either.
        SaveImage(String::FromASCII("missing\\thumb.dat"), p);
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& e)
    {
        EXPECT_NE(String::ToSJIS(e.GetMessage()).find("missing\\thumb.dat"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    EXPECT_EQ(warnings.Lines().size(), 1u);
    EXPECT_EQ(vexatest::ReadFile(dir / "thumb.dat"), good);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1); // no temporary left
}
