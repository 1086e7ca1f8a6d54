/*
 * Builds the table of image files used by the loader tests, each with either the expected pixels
 * or the expected failure. PNG and JPEG files come from the test writers and BMP files from the
 * engine's own writer; damaged variants are made by cutting the bytes or patching header fields in
 * place. Expected pixels are worked out from the source pattern where the format is lossless, and
 * by decoding the same bytes for JPEG. The small byte helpers are also used by the mutation test,
 * which forges sizes in the same way.
 */
#include "ImageFixtureTable.h"

#include "ImageFixtures.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CSurfaceBufferMemory.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CBitmapSaver.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <zlib.h>

namespace imagefixture
{

namespace
{
// Source names as the exceptions report them, with backslashes and no extension. They are compared
// in full.
const std::string PNG_SOURCE = ".\\Storage\\DefaultFunction\\ImageFileLoader\\CPNGLoader";
const std::string JPEG_SOURCE = ".\\Storage\\DefaultFunction\\ImageFileLoader\\CJPEGLoader";
const std::string BMP_SOURCE = ".\\Storage\\DefaultFunction\\ImageFileLoader\\CBitmapLoader";

// Describes a file that must load. The message stays empty, which is how the test recognises this
// kind; an empty palette means none is compared.
Fixture Loads(std::string name, std::string bytes, Vexa::PIXELFORMAT f, int w, int h,
              std::vector<std::uint8_t> pixels, std::vector<std::uint8_t> palette = {})
{
    Fixture x;
    x.name = std::move(name);
    x.bytes = std::move(bytes);
    x.format = f;
    x.w = w;
    x.h = h;
    x.pixels = std::move(pixels);
    x.palette = std::move(palette);
    return x;
}

Fixture Fails(std::string name, std::string bytes, std::string message, int line, std::string source)
{
    Fixture x;
    x.name = std::move(name);
    x.bytes = std::move(bytes);
    x.message = std::move(message);
    x.line = line;
    x.source = std::move(source);
    return x;
}

// A BMP file written by the engine's own writer from a memory surface holding `pixels`.
std::string EngineBmp(Vexa::PIXELFORMAT f, int w, int h, const std::vector<std::uint8_t>& pixels,
                      const std::vector<std::uint8_t>& palette = {})
{
    Vexa::CSurfaceBufferMemory s;
    s.Create(Vexa::SIZE2DI{w, h}, f);
    boost::shared_ptr<Vexa::ISurfaceBufferInfo> v;
    s.Lock(v);
    // One copy for the whole picture, so the surface's rows must follow each other without
    // padding, for example 39 bytes per row at 13 pixels of 24 bits.
    std::memcpy(v->GetPixels(), pixels.data(), pixels.size());
    if (!palette.empty())
        std::memcpy(v->GetPalette(), palette.data(), palette.size());
    s.Unlock();
    vexatest::TempDir dir;
    const std::string path = (dir / "x.bmp").string();
    Vexa::SaveBitmapImage(s, Vexa::String::FromSJIS(path));
    // The file is read back while dir still exists; the caller gets only the bytes.
    return vexatest::ReadFile(path);
}

std::vector<std::uint8_t> Bytes(int n, std::uint32_t seed)
{
    return Pattern(n, 1, 1, seed);
}
} // namespace

// Overwrites four bytes, lowest first: 100000 (0x186A0) becomes A0 86 01 00. The string is not
// extended, so at + 4 must lie within it.
void PutLE32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Overwrites two bytes, highest first, as JPEG headers need: 60000 (0xEA60) becomes EA 60.
void PutBE16(std::string& s, std::size_t at, std::uint16_t v)
{
    s[at] = static_cast<char>(v >> 8);
    s[at + 1] = static_cast<char>(v & 0xFF);
}

void PutBE32(std::string& s, std::size_t at, std::uint32_t v)
{
    PutBE16(s, at, static_cast<std::uint16_t>(v >> 16));
    PutBE16(s, at + 2, static_cast<std::uint16_t>(v & 0xFFFF));
}

// Recomputes a chunk's checksum after its data was patched. A PNG CRC covers the four type bytes
// and the data but not the length field: for IHDR with typeAt 12 and length 13 it runs over bytes
// 12 to 28 and is stored at 29.
void FixPngCrc(std::string& s, std::size_t typeAt, std::size_t length)
{
    const auto crc =
        crc32(0, reinterpret_cast<const Bytef*>(s.data() + typeAt), static_cast<uInt>(4 + length));
    PutBE32(s, typeAt + 4 + length, static_cast<std::uint32_t>(crc));
}

// Finds the first baseline (FF C0) or progressive (FF C2) frame marker by scanning bytes after the
// two-byte start marker. The loop bound guarantees that the height and width at +5 and +7 lie
// inside the string. 0 means none was found, since a match is at 2 or later.
std::size_t FindSof(const std::string& s)
{
    for (std::size_t i = 2; i + 9 < s.size(); ++i)
    {
        if (static_cast<std::uint8_t>(s[i]) == 0xFF &&
            (static_cast<std::uint8_t>(s[i + 1]) == 0xC0 || static_cast<std::uint8_t>(s[i + 1]) == 0xC2))
            return i;
    }
    return 0;
}

// Builds every fixture anew on each call. Names double as file names, and some expected messages
// contain them, so renaming a fixture can mean changing its message too.
std::vector<Fixture> Fixtures()
{
    std::vector<Fixture> t;
    // With 13 pixels a 24-bit row has 39 bytes, which forces BMP row padding; unequal sides expose
    // swapped dimensions.
    const int w = 13, h = 7;

    // PNG
    const auto rgb = Pattern(w, h, 3, 1);
    // PNG bytes under a .bmp name: the loader must go by the content, not the extension.
    t.push_back(Loads("rgb.bmp", WritePng(w, h, rgb, {}), Vexa::PIXELFORMAT_R8G8B8, w, h, ToBgr(rgb, 3)));
    const auto rgba = Pattern(w, h, 4, 2);
    imagewriter::PngLayout alpha;
    alpha.colour = imagewriter::PngColour::Rgba;
    t.push_back(
        Loads("rgba.png", WritePng(w, h, rgba, alpha), Vexa::PIXELFORMAT_A8R8G8B8, w, h, ToBgr(rgba, 4)));
    {
        imagewriter::PngLayout pal;
        pal.colour = imagewriter::PngColour::Palette;
        for (int i = 0; i < 20; ++i)
            pal.palette.push_back({static_cast<std::uint8_t>(i * 12), static_cast<std::uint8_t>(255 - i),
                                   static_cast<std::uint8_t>(i * 5 + 3)});
        std::vector<std::uint8_t> index = Pattern(w, h, 1, 3), bgr, bgra;
        // Keeps every index inside the 20 palette entries.
        for (std::uint8_t& i : index)
            i %= 20;
        // Transparency for the first five entries only; later ones are opaque. Index 3 gets alpha
        // 150, index 5 gets 255.
        const std::vector<std::uint8_t> trns = {0, 50, 100, 150, 200};
        for (std::uint8_t i : index)
        {
            const auto& c = pal.palette[i];
            // The palette is in RGB order while the texture holds blue first.
            bgr.insert(bgr.end(), {c[2], c[1], c[0]});
            bgra.insert(bgra.end(), {c[2], c[1], c[0], i < trns.size() ? trns[i] : std::uint8_t{255}});
        }
        t.push_back(Loads("palette.png", WritePng(w, h, index, pal), Vexa::PIXELFORMAT_R8G8B8, w, h, bgr));
        // Same pixels and colours as before; the added alpha alone changes the expected format to
        // 32 bits.
        pal.paletteAlpha = trns;
        t.push_back(
            Loads("palette_trns.png", WritePng(w, h, index, pal), Vexa::PIXELFORMAT_A8R8G8B8, w, h, bgra));
    }
    imagewriter::PngLayout deep;
    deep.bitDepth = 16;
    // Six bytes per pixel: three channels of 16 bits.
    t.push_back(Fails("deep.png", WritePng(w, h, Pattern(w, h, 6), deep), "BitDepth!=8", 60, PNG_SOURCE));
    imagewriter::PngLayout interlaced;
    interlaced.interlace = true;
    t.push_back(
        Fails("interlaced.png", WritePng(w, h, rgb, interlaced), "!PNG_INTERLACE_NONE", 61, PNG_SOURCE));
    imagewriter::PngLayout grey;
    grey.colour = imagewriter::PngColour::Grey;
    t.push_back(Fails("grey.png", WritePng(w, h, Pattern(w, h, 1), grey), "!UseColor", 67, PNG_SOURCE));
    {
        const std::string whole = WritePng(w, h, rgb, {});
        // Half a file still has a valid signature and header, so the failure comes while reading
        // on.
        t.push_back(Fails("cut.png", whole.substr(0, whole.size() / 2), "Read Error", 0, PNG_SOURCE));
        std::string huge = whole;
        PutBE32(huge, 16, 20000); // IHDR width
        // The checksum is made valid again so that the width itself is what gets refused.
        FixPngCrc(huge, 12, 13);
        t.push_back(Fails("huge.png", huge, "Invalid IHDR data", 0, PNG_SOURCE));
    }

    // JPEG
    {
        // Neither side is a multiple of 8, so the blocks at the right and bottom edges are only
        // partly used.
        const int jw = 17, jh = 9;
        int dw = 0, dh = 0;
        const std::string baseline = WriteJpeg(jw, jh, Pattern(jw, jh, 3, 4), {});
        // JPEG is lossy, so the expected pixels come from decoding the same bytes, not from the
        // pattern.
        t.push_back(Loads("baseline.jpg", baseline, Vexa::PIXELFORMAT_R8G8B8, jw, jh,
                          DecodeJpegPlain(baseline, dw, dh)));
        imagewriter::JpegLayout progressive;
        progressive.progressive = true;
        const std::string prog = WriteJpeg(jw, jh, Pattern(jw, jh, 3, 5), progressive);
        t.push_back(
            Loads("progressive.jpg", prog, Vexa::PIXELFORMAT_R8G8B8, jw, jh, DecodeJpegPlain(prog, dw, dh)));
        imagewriter::JpegLayout gray;
        gray.components = 1;
        const std::string g = WriteJpeg(jw, jh, Pattern(jw, jh, 1, 6), gray);
        std::vector<std::uint8_t> gbgr = DecodeJpegPlain(g, dw, dh);
        // Checks the expected data itself; a mismatch is reported in whichever test asked for the
        // table.
        for (std::size_t i = 0; i < gbgr.size(); i += 3)
            EXPECT_TRUE(gbgr[i] == gbgr[i + 1] && gbgr[i] == gbgr[i + 2]); // the grey reaches all three bytes
        t.push_back(Loads("grey.jpg", g, Vexa::PIXELFORMAT_R8G8B8, jw, jh, gbgr));
        imagewriter::JpegLayout cmyk;
        cmyk.components = 4;
        t.push_back(Fails("cmyk.jpg", WriteJpeg(jw, jh, Pattern(jw, jh, 4, 7), cmyk), "output_components!=3",
                          0, JPEG_SOURCE));
        const std::string big = WriteJpeg(64, 48, Pattern(64, 48, 3, 8), {});
        // Keeps 60 percent of the file. It must still load at full size, with the same pixels as
        // the plain decoder produces from the cut bytes.
        const std::string cut = big.substr(0, big.size() * 6 / 10);
        t.push_back(Loads("cut.jpg", cut, Vexa::PIXELFORMAT_R8G8B8, 64, 48, DecodeJpegPlain(cut, dw, dh)));
        std::string huge = baseline;
        const std::size_t sof = FindSof(huge);
        // Height first, then width. Both fit the 16-bit fields, so only the loader's size check
        // stands in the way.
        PutBE16(huge, sof + 5, 60000);
        PutBE16(huge, sof + 7, 60000);
        t.push_back(
            Fails("huge.jpg", huge, Vexa::Sjis("画像のサイズが不正です 60000x60000"), 0, JPEG_SOURCE));
        // Small progressive files whose frame header claims a large picture: the decoder's coefficient
        // buffers would need more than the pixel cap leaves it.
        imagewriter::JpegLayout full = progressive;
        // A copy of the progressive layout, differing only in chroma that is not subsampled.
        full.fullChroma = true;
        const struct
        {
            const char* name;
            const imagewriter::JpegLayout& layout;
            // Forged as both height and width. At 9000, three full components of two-byte
            // coefficients take 9000 x 9000 x 6 = 486,000,000 bytes. At 7000, luma takes 98 MB and
            // the two quarter-size chroma planes 49 MB together.
            int side;
        } forged[] = {
            // Inside the pixel cap, but its coefficients would need 486 MB.
            {"big_progressive.jpg", full, 9000},
            // Subsampled chroma: 147 MB of coefficients and a 147 MB texture, each within the cap but
            // not together.
            {"tiny_progressive.jpg", progressive, 7000},
        };
        for (const auto& f : forged)
        {
            // The picture really is 17 x 9; only the frame header is changed afterwards.
            std::string bytes = WriteJpeg(jw, jh, Pattern(jw, jh, 3, 5), f.layout);
            const std::size_t sof = FindSof(bytes);
            PutBE16(bytes, sof + 5, static_cast<std::uint16_t>(f.side));
            PutBE16(bytes, sof + 7, static_cast<std::uint16_t>(f.side));
            t.push_back(Fails(f.name, bytes, "Backing store not supported", 0, JPEG_SOURCE));
        }
    }

    // BMP, written by the engine's own writer
    {
        std::vector<std::uint8_t> palette = Bytes(1024, 9);
        const auto index = Pattern(w, h, 1, 10);
        t.push_back(Loads("p8.bmp", EngineBmp(Vexa::PIXELFORMAT_P8X8R8G8B8, w, h, index, palette),
                          Vexa::PIXELFORMAT_P8X8R8G8B8, w, h, index, palette));
        // A palette of 16 entries (biClrUsed) with the pixels where bfOffBits says.
        std::string shortPal = EngineBmp(Vexa::PIXELFORMAT_P8X8R8G8B8, w, h, index, palette);
        // Pixels start at 1078: 14 bytes of file header, 40 of info header and 1024 of palette.
        const std::string pixelsPart = shortPal.substr(1078);
        // Keeps 16 entries (64 bytes) and puts 10 filler bytes before the pixels. A loader that
        // read on straight after the palette instead of using the offset would take the filler for
        // pixels.
        shortPal = shortPal.substr(0, 54 + 64) + std::string(10, '\x7E') + pixelsPart;
        PutLE32(shortPal, 10, 54 + 64 + 10);
        PutLE32(shortPal, 46, 16);
        std::vector<std::uint8_t> shortPalette(palette.begin(), palette.begin() + 64);
        // Entries missing from the file are expected to be zero, although the pixels may still
        // refer to them.
        shortPalette.resize(1024, 0);
        t.push_back(Loads("p8_16.bmp", shortPal, Vexa::PIXELFORMAT_P8X8R8G8B8, w, h, index, shortPalette));

        const auto small = Pattern(3, 2, 3, 11);
        // Rows of 9 bytes are padded to 12 in the file, a different padding from the 13-pixel
        // pictures.
        t.push_back(Loads("rgb3x2.bmp", EngineBmp(Vexa::PIXELFORMAT_R8G8B8, 3, 2, small),
                          Vexa::PIXELFORMAT_R8G8B8, 3, 2, small));
        const auto px24 = Pattern(w, h, 3, 12);
        // Base for most of the altered files below: 54 bytes of headers and seven rows of 40
        // bytes, 334 in all.
        const std::string b24 = EngineBmp(Vexa::PIXELFORMAT_R8G8B8, w, h, px24);
        t.push_back(Loads("rgb24.bmp", b24, Vexa::PIXELFORMAT_R8G8B8, w, h, px24));
        const auto px32 = Pattern(w, h, 4, 13);
        t.push_back(Loads("argb.bmp", EngineBmp(Vexa::PIXELFORMAT_A8R8G8B8, w, h, px32),
                          Vexa::PIXELFORMAT_A8R8G8B8, w, h, px32));

        // Top-down: negative height, first row in the file is the top row.
        const std::size_t row = 40; // 39 bytes padded to 40
        std::string topDown = b24.substr(0, 54);
        // The engine's file holds the bottom row first, so copying its rows from last to first
        // puts the top row first.
        for (int y = h - 1; y >= 0; --y)
            topDown += b24.substr(54 + row * y, row);
        PutLE32(topDown, 22, static_cast<std::uint32_t>(-h));
        t.push_back(Loads("topdown.bmp", topDown, Vexa::PIXELFORMAT_R8G8B8, w, h, px24));

        std::string rle = EngineBmp(Vexa::PIXELFORMAT_P8X8R8G8B8, w, h, index, palette);
        // Offset 30 is the compression field, where 1 stands for RLE8. The pixels stay as they
        // were, because the header alone must cause the refusal.
        PutLE32(rle, 30, 1);
        t.push_back(Fails("rle.bmp", rle, "BmpInfo.biCompression!=BI_RGB", 0, BMP_SOURCE));
        std::string b16 = b24;
        // Low byte of the bit count; the high byte is already zero.
        b16[28] = 16;
        t.push_back(Fails("b16.bmp", b16, "BmpInfo.biBitCount!=8,24,32", 0, BMP_SOURCE));
        std::string huge = b24;
        PutLE32(huge, 18, 100000);
        t.push_back(Fails("huge.bmp", huge, Vexa::Sjis("画像のサイズが不正です 100000x7"), 0, BMP_SOURCE));
        std::string tall = b24;
        // The lowest signed 32-bit value, whose positive counterpart does not fit the same type.
        // The expected message shows it as 2147483648.
        PutLE32(tall, 22, 0x80000000u);
        t.push_back(
            Fails("tall.bmp", tall, Vexa::Sjis("画像のサイズが不正です 13x2147483648"), 0, BMP_SOURCE));

        // Pixel data cut short: the rows read are kept, the rest stays zero. The file's first row is
        // the picture's last.
        const std::string cutBmp = b24.substr(0, 54 + row * 4 + 5);
        std::vector<std::uint8_t> partial = px24;
        // Four whole rows and 5 bytes of a fifth are left. In the picture, rows 3 to 6 are
        // complete (from byte 117) and row 2 has only bytes 78 to 82; everything else is expected
        // to be zero.
        const std::size_t keptFrom = 39 * (h - 5), keptPartTo = keptFrom + 5, keptAgain = 39 * (h - 4);
        for (std::size_t i = 0; i < partial.size(); ++i)
        {
            if (i < keptFrom || (i >= keptPartTo && i < keptAgain))
                partial[i] = 0;
        }
        t.push_back(Loads("cut.bmp", cutBmp, Vexa::PIXELFORMAT_R8G8B8, w, h, partial));
        // Exactly half of the pixel data still loads; less is refused before the picture is made, as is
        // a bare header claiming 16384 x 4096 x 32 bits (256 MiB).
        t.push_back(Loads("half.bmp", b24.substr(0, 54 + row * h / 2), Vexa::PIXELFORMAT_R8G8B8, w, h,
                          [&]
                          {
                              // 140 bytes: the last three rows whole and 20 bytes of the fourth from the
                              // bottom.
                              std::vector<std::uint8_t> p = px24;
                              // Clears rows 0 to 2, bytes 0 to 116.
                              std::fill(p.begin(), p.begin() + 39 * (h - 4), 0);
                              // Row 3 keeps its first 20 bytes, 117 to 136; the rest of it, up to
                              // 155, is cleared.
                              std::fill(p.begin() + 39 * (h - 4) + 20, p.begin() + 39 * (h - 3), 0);
                              return p;
                          }()));
        // 139 of 280 bytes, one below the limit that half.bmp just meets.
        t.push_back(Fails("less_than_half.bmp", b24.substr(0, 54 + row * h / 2 - 1),
                          "BmpFile pixel data less than half of the picture", 0, BMP_SOURCE));
        std::string bare = b24.substr(0, 54);
        PutLE32(bare, 18, 16384);
        PutLE32(bare, 22, 4096);
        // Raises the depth to 32 bits, so the claimed picture is far larger than a file that ends
        // right after its headers.
        bare[28] = 32;
        t.push_back(Fails("bare_header.bmp", bare, "BmpFile pixel data less than half of the picture", 0,
                          BMP_SOURCE));

        // 13 bytes, one short of the file header.
        t.push_back(Fails("short14.bmp", b24.substr(0, 13), "!=sizeof(BITMAPFILEHEADER)", 33, BMP_SOURCE));
        // The file header is whole, but only 16 of the 40 info header bytes follow.
        t.push_back(Fails("short40.bmp", b24.substr(0, 30), "!=sizeof(BITMAPINFOHEADER)", 45, BMP_SOURCE));
        std::string notBm = b24;
        notBm[1] = 'X'; // no signature at all
        t.push_back(Fails("notbm.bmp", notBm, Vexa::Sjis("画像ファイルの形式が不明です notbm.bmp"), 0,
                          ".\\Storage\\DefaultFunction\\ImageFileLoader\\ImageFile"));
    }

    // Files shorter than the 16 bytes the signature test reads.
    t.push_back(
        Fails("short.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHD", 15), "Read Error", 0, PNG_SOURCE));
    // A single byte that could begin a JPEG is not enough to identify one, whereas short.png above
    // has its whole signature and gets as far as the PNG loader.
    t.push_back(Fails("one.jpg", std::string("\xFF", 1), Vexa::Sjis("画像ファイルの形式が不明です one.jpg"),
                      0, ".\\Storage\\DefaultFunction\\ImageFileLoader\\ImageFile"));
    t.push_back(Fails("empty.png", std::string(), Vexa::Sjis("画像ファイルの形式が不明です empty.png"), 0,
                      ".\\Storage\\DefaultFunction\\ImageFileLoader\\ImageFile"));
    return t;
}

// Copies the first surface's bytes, pitch times height. Row padding would be included, so the
// result matches a fixture's packed pixels only when the pitch equals the row size.
std::vector<std::uint8_t> TexturePixels(Vexa::CTextureBufferMemory& texture)
{
    boost::shared_ptr<Vexa::ISurfaceBufferInfo> v;
    texture.GetSurface(0)->Lock(v);
    texture.GetSurface(0)->Unlock();
    return std::vector<std::uint8_t>(
        v->GetPixels(), v->GetPixels() + static_cast<std::size_t>(v->GetPitch()) * v->GetHeight());
}

} // namespace imagefixture
