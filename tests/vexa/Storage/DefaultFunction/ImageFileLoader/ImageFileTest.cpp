/*
 * Loads image files from a scratch folder and compares the outcome with expectations from the
 * shared fixture table. Each load goes into a memory texture, and a CException is turned into
 * plain fields, so refusals can be compared as exactly as pixels. Separate cases cover a truncated
 * JPEG, a missing file, and damaged copies of every fixture that is expected to load.
 */
#include "vexa/Storage/DefaultFunction/ImageFileLoader/ImageFile.h"
#include "ImageFixtureTable.h"
#include "ImageFixtures.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CJPEGLoader.h"

#include <gtest/gtest.h>

using namespace Vexa;
using namespace imagefixture;

namespace
{
// Outcome of one load: failed tells whether the texture or the exception fields count. The strings
// are converted to Shift-JIS so they compare byte for byte with the table.
struct Loaded
{
    CTextureBufferMemory texture;
    bool failed = false;
    std::string message, source;
    int line = 0;
};

// Only CException counts as a refusal. Anything else thrown leaves this function and fails the
// calling test.
void Load(const std::string& name, Loaded& out)
{
    try
    {
        LoadImageFile(String::FromSJIS(name), out.texture);
    }
    catch (const CException& e)
    {
        out.failed = true;
        out.message = String::ToSJIS(e.GetMessage());
        out.source = String::ToSJIS(e.GetSourcePath());
        out.line = e.GetLine();
    }
}

} // namespace

TEST(ImageFileTest, FixturesLoadOrFailAsExpected)
{
    // Files are written under dir but loaded by bare name, so the working folder has to be in
    // place first.
    vexatest::ScopedWorkingDir dir;
    vexatest::CapturedWarnings warnings;
    for (const Fixture& f : Fixtures())
    {
        SCOPED_TRACE(f.name);
        vexatest::WriteFile(dir / f.name, f.bytes);
        Loaded r;
        Load(f.name, r);
        // An empty message marks a fixture that must load.
        if (!f.message.empty())
        {
            ASSERT_TRUE(r.failed);
            EXPECT_EQ(r.message, f.message) << vexatest::ToHex(r.message);
            EXPECT_EQ(r.source, f.source);
            if (f.line != 0)
            {
                EXPECT_EQ(r.line, f.line);
            }
            continue;
        }
        ASSERT_FALSE(r.failed) << r.message << " line " << r.line;
        ASSERT_EQ(r.texture.GetSurfaceCount(), 1);
        EXPECT_EQ(r.texture.GetFormat(), f.format);
        EXPECT_EQ(r.texture.GetSize().w, f.w);
        EXPECT_EQ(r.texture.GetSize().h, f.h);
        // Holds for BMP files too, although they normally store the bottom row first.
        EXPECT_FALSE(r.texture.GetSurface(0)->IsBottomUp());
        const std::vector<std::uint8_t> pixels = TexturePixels(r.texture);
        // Comparing hashes keeps a mismatch from printing whole pixel arrays.
        EXPECT_EQ(Hash(pixels), Hash(f.pixels));
        EXPECT_EQ(pixels.size(), f.pixels.size());
        if (!f.palette.empty())
        {
            boost::shared_ptr<ISurfaceBufferInfo> v;
            r.texture.GetSurface(0)->Lock(v);
            // 1024 bytes are 256 palette entries of four bytes each.
            EXPECT_EQ(Hash(v->GetPalette(), 1024), Hash(f.palette));
        }
    }
}

TEST(ImageFileTest, CutJpegGivesAtMostOneWarningLine)
{
    vexatest::ScopedWorkingDir dir;
    vexatest::CapturedWarnings warnings;
    const std::string big = WriteJpeg(64, 48, Pattern(64, 48, 3, 8), {});
    vexatest::WriteFile(dir / "cut.jpg", big.substr(0, big.size() / 2));
    CTextureBufferMemory t;
    LoadJPEGImage(String::FromASCII("cut.jpg"), t);
    // The size comes from the header, so losing half of the data does not shrink the picture.
    EXPECT_EQ(t.GetSize().w, 64);
    EXPECT_LE(warnings.Lines().size(), 1u);
    vexatest::WriteFile(dir / "whole.jpg", big);
    // Counted from here because the cut file may already have left a line.
    const std::size_t before = warnings.Lines().size();
    LoadJPEGImage(String::FromASCII("whole.jpg"), t);
    EXPECT_EQ(warnings.Lines().size(), before);
}

TEST(ImageFileTest, MissingFileFailsWithTheOpenFailure)
{
    vexatest::ScopedWorkingDir dir;
    vexatest::CapturedWarnings warnings;
    CTextureBufferMemory t;
    EXPECT_THROW(LoadImageFile(String::FromASCII("nothing.png"), t), CException);
    // A failed open must leave the texture without a surface.
    EXPECT_EQ(t.GetSurfaceCount(), 0);
}

// Flipped bytes, truncations and forged header fields over every fixture that loads: each load ends in
// a texture or a CException, never a crash, a hang or a huge allocation.
TEST(ImageFileTest, MutatedFixturesEndInATextureOrAnException)
{
    vexatest::ScopedWorkingDir dir;
    vexatest::CapturedWarnings warnings;
    int loaded = 0, refused = 0;
    // Loads one damaged file and counts how it ended. The neutral extension works because the
    // format is chosen by content.
    auto attempt = [&](const std::string& bytes)
    {
        vexatest::WriteFile(dir / "m.dat", bytes);
        Loaded r;
        Load("m.dat", r);
        if (r.failed)
        {
            ++refused;
            return;
        }
        ++loaded;
        ASSERT_EQ(r.texture.GetSurfaceCount(), 1);
        const SIZE2DI size = r.texture.GetSize();
        EXPECT_TRUE(IsSurfaceSizeAllowed(size.w, size.h, r.texture.GetFormat()));
    };
    // Values around 0x4000 and the 16-bit and signed 32-bit limits. JPEG fields keep only the low
    // 16 bits, so 0x7FFFFFFF becomes 0xFFFF there.
    const std::uint32_t forged[] = {0,      1,          0x3FFF,      0x4000,     0x4001,
                                    0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
    for (const Fixture& f : Fixtures())
    {
        if (!f.message.empty())
            continue;
        SCOPED_TRACE(f.name);
        const std::string& b = f.bytes;
        // Every byte of the headers and 48 spread over the rest.
        for (std::size_t i = 0; i < b.size(); i += i < 96 ? 1 : std::max<std::size_t>(1, b.size() / 48))
        {
            std::string m = b;
            // Every third byte is inverted completely; the others get one of their upper four bits
            // flipped, for example 0x20 at i = 5 and 0x80 at i = 7.
            m[i] = static_cast<char>(m[i] ^ (i % 3 == 0 ? 0xFF : 0x10 << (i % 4)));
            attempt(m);
        }
        // Prefixes from 0/16, an empty file, up to 15/16 of the file.
        for (int k = 0; k < 16; ++k)
            attempt(b.substr(0, b.size() * k / 16));
        // Size fields forged: BMP width, height, offsets and counts; PNG IHDR with a valid CRC; JPEG frame.
        for (std::uint32_t v : forged)
        {
            if (b[0] == 'B')
            {
                for (std::size_t at : {2u, 10u, 14u, 18u, 22u, 34u, 46u})
                {
                    std::string m = b;
                    PutLE32(m, at, v);
                    attempt(m);
                }
            }
            else if (static_cast<std::uint8_t>(b[0]) == 0x89)
            {
                for (std::size_t at : {16u, 20u})
                {
                    std::string m = b;
                    PutBE32(m, at, v);
                    // With a stale checksum the decoder could refuse the chunk before it looked at
                    // the forged size.
                    FixPngCrc(m, 12, 13);
                    attempt(m);
                }
            }
            else
            {
                const std::size_t sof = FindSof(b);
                // In a JPEG frame header the height is 5 bytes after the marker and the width 7.
                for (std::size_t at : {sof + 5, sof + 7})
                {
                    std::string m = b;
                    PutBE16(m, at, static_cast<std::uint16_t>(v));
                    attempt(m);
                }
            }
        }
    }
    // Both outcomes must occur, otherwise the mutations exercised only one path.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}
