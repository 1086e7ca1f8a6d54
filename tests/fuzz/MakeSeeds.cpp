// Writes the starting corpus of every fuzz program: small valid files made by the project's own
// writers, one folder a program (OUT/ogg, OUT/pack, ...). Usage: vexa-fuzz-seeds OUT
#include "support/OggEncoder.h"
#include "support/SoundFixtures.h"
#include "tools/lwowriter/LwoWriter.h"
#include "tools/ssawriter/SsaText.h"
#include "tools/ssawriter/SsaWriter.h"
#include "tools/vexa-pack/PackWriter.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/ImageFixtures.h"

#include "vexa/Auxiliary/CDataFileParser.h"
#include "vexa/Auxiliary/CDataTag.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"
#include "vexa/Graphic/CSurfaceBufferMemory.h"
#include "vexa/Graphic/ScopedSurfaceLock.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CBitmapSaver.h"

#include <boost/make_shared.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
fs::path g_Out;

void Put(const std::string& folder, const std::string& name, const std::string& bytes)
{
    fs::create_directories(g_Out / folder);
    std::ofstream(g_Out / folder / name, std::ios::binary) << bytes;
}

std::string ReadBack(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Sounds()
{
    using vexatest::EncodeOgg;
    Put("ogg", "mono.ogg", EncodeOgg(1, 22050, vexatest::Sine(1, 22050, 4000, 440, 0.5)));
    Put("ogg", "stereo.ogg", EncodeOgg(2, 44100, vexatest::Sine(2, 44100, 9000, 660, 0.3), 0.1f));
    Put("ogg", "short.ogg", EncodeOgg(1, 8000, vexatest::Sine(1, 8000, 300, 300, 0.9), -0.1f));
    const auto pcm = vexatest::Pcm16(vexatest::Sine(2, 22050, 600, 440, 0.5));
    Put("wave", "stereo16.wav", vexatest::MakePcmWave(2, 22050, 16, pcm));
    Put("wave", "mono8.wav", vexatest::MakePcmWave(1, 11025, 8, std::string(500, '\x90')));
}

// A BMP written by the engine's own saver from a small surface of the format.
std::string SavedBitmap(Vexa::PIXELFORMAT format, int w, int h)
{
    Vexa::CSurfaceBufferMemory surface;
    surface.Create({w, h}, format);
    {
        Vexa::ScopedSurfaceLock lock(surface);
        for (int y = 0; y < h; ++y)
        {
            std::uint8_t* line = static_cast<std::uint8_t*>(lock.View()->GetLinePointer(y));
            for (int x = 0; x < w * Vexa::GetBitsPerPixel(format) / 8; ++x)
                line[x] = static_cast<std::uint8_t>(x * 7 + y * 13);
        }
    }
    const fs::path file = g_Out / "saved.bmp";
    Vexa::SaveBitmapImage(surface, Vexa::String::FromASCII(file.string().c_str()));
    const std::string bytes = ReadBack(file);
    fs::remove(file);
    return bytes;
}

void Pictures()
{
    using namespace imagefixture;
    Put("image-bmp", "rgb24.bmp", SavedBitmap(Vexa::PIXELFORMAT_R8G8B8, 7, 5));
    Put("image-bmp", "argb32.bmp", SavedBitmap(Vexa::PIXELFORMAT_A8R8G8B8, 4, 3));
    Put("image-png", "rgb.png", WritePng(6, 4, Pattern(6, 4, 3), PngOptions{}));
    PngOptions alpha;
    alpha.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    alpha.interlace = true;
    Put("image-png", "rgba-interlaced.png", WritePng(9, 9, Pattern(9, 9, 4), alpha));
    PngOptions palette;
    palette.colourType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    palette.trns = {128};
    std::vector<std::uint8_t> indices(5 * 3);
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<std::uint8_t>(i % 3);
    Put("image-png", "palette.png", WritePng(5, 3, indices, palette));
    Put("image-jpg", "baseline.jpg", WriteJpeg(16, 8, Pattern(16, 8, 3), JpegOptions{}));
    JpegOptions progressive;
    progressive.progressive = true;
    Put("image-jpg", "progressive.jpg", WriteJpeg(9, 17, Pattern(9, 17, 3), progressive));
    JpegOptions grey;
    grey.space = JCS_GRAYSCALE;
    Put("image-jpg", "grey.jpg", WriteJpeg(8, 8, Pattern(8, 8, 1), grey));
}

void Archives()
{
    std::vector<VexaPack::Entry> entries = {
        {"a.txt", "hello", VexaPack::Storage::Stored, {}},
        {"dir\\b.bin", std::string(3000, 'x') + "tail", VexaPack::Storage::Packed, {}},
        {"\x83\x65\x83\x58\x83\x67.txt", "kana", {}, {}},
    };
    VexaPack::Options packed;
    packed.key = 0x12345678;
    Put("pack", "packed-index.dat", VexaPack::BuildArchive(entries, packed));
    VexaPack::Options plain;
    plain.packIndex = false;
    plain.key = 0;
    Put("pack", "plain-index.dat", VexaPack::BuildArchive(entries, plain));
}

void Documents()
{
    using Vexa::String::FromASCII;
    Vexa::CDataFileParser parser;
    auto tag = boost::make_shared<Vexa::CDataTag>();
    tag->SetName(FromASCII("ITEM"));
    tag->AddInt(12);
    tag->AddString(Vexa::String::FromSJIS("\x82\xa0\x82\xa2 \"q\""));
    parser.AddTag(tag);
    auto second = boost::make_shared<Vexa::CDataTag>();
    second->SetName(FromASCII("END"));
    parser.AddTag(second);
    Put("datafile", "plain.txt", Vexa::String::ToSJIS(parser.MakeText()));
    for (int i = 0; i < 40; ++i)
        parser.AddTag(tag);
    fs::create_directories(g_Out / "datafile");
    parser.Save(FromASCII((g_Out / "datafile" / "packed.dat").string().c_str()));

    Vexa::CXMLWriter writer;
    writer.SetName(FromASCII("config"));
    writer.SetAttribute(FromASCII("name"), FromASCII("a&b"));
    writer.BeginChild(FromASCII("window"));
    writer.WriteInt(FromASCII("width"), 800);
    writer.WriteFloat(FromASCII("scale"), 1.5f);
    writer.WriteText(FromASCII("title"), Vexa::String::FromSJIS("\x83\x65\x83\x58\x83\x67 <&>"));
    writer.EndChild();
    std::vector<unsigned char> xml;
    writer.SaveToMemory(xml);
    Put("xml", "config.xml", std::string(xml.begin(), xml.end()));

    const std::string cells = "<cell><index>0</index><left>0</left><top>0</top><right>32</right>"
                              "<bottom>32</bottom></cell><cell><index>1</index><left>32</left><top>0</top>"
                              "<right>64</right><bottom>32</bottom></cell>";
    const std::string sprite = "<Sprite><index>0</index><parts><posx>1</posx><posy>2</posy><cellno>0</cellno>"
                               "</parts></Sprite><Sprite><index>1</index><parts><posx>0</posx><posy>0</posy>"
                               "<cellno>1</cellno></parts></Sprite>";
    const std::string animation = "<ANIMATION><index>0</index><frame><spriteno>0</spriteno><drawframe>5"
                                  "</drawframe></frame><frame><spriteno>1</spriteno><drawframe>5</drawframe>"
                                  "</frame><frame><jump>0</jump></frame></ANIMATION>";
    Put("sprite", "loop.xml",
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><sprite><filename>cursor.png</filename>" + cells +
            sprite + animation + "</sprite>");
}

void Models()
{
    Put("ssa", "two-parts.ssa", ssawriter::Write(ssawriter::ParseText(R"(animation 30 60
part root 1 0 -1
children 1 2
part arm 0 1 0
area 0 0 16 8
origin 8 4
POSX 0 0 1
POSX 29 40 2 0.5 0.5 0 0
ANGL 0 0 3 0.1 0.2 0.3 0.4
TRAN 0 1
TRAN 20 0.2 1
PCOL 0 2 1 1 0 0 0 0 FF102030 80FFFFFF 40000000 FF00FF00
PCOL 25 1 2 0 0 0 0 0 FFFFFFFF
HIDE 10 1
FLPH 5 1
part hand 0 2 0
area 16 0 24 8
origin 0 0
POSY 0 3
SCAX 0 1
SCAX 15 2 1
)")));
    Put("lwo", "cube.lwo", lwowriter::Write(lwowriter::MakeCube(2.0f)));
    Put("lwo", "quad.lwo", lwowriter::Write(lwowriter::MakeTexturedQuad(4.0f, 2.0f, "tex\\quad.png")));
}

void Texts()
{
    Put("text", "kana.txt", "\x82\xa0\x82\xa2\x83\x65\x83\x58\x83\x67 abc\\\x95\x5c");
    Put("text", "path.txt", "System\\\x83\x66\x81\x5b\x83\x5e\\save01.dat");
    Put("text", "utf8.txt", "\xe3\x81\x82\xe2\x91\xa0 ok");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: vexa-fuzz-seeds OUT\n");
        return 2;
    }
    g_Out = argv[1];
    Sounds();
    Pictures();
    Archives();
    Documents();
    Models();
    Texts();
    return 0;
}
