// Writes the starting corpus of every fuzz program: small valid files made by the project's own
// writers, one folder a program (OUT/ogg, OUT/pack, ...). Usage: vexa-fuzz-seeds OUT
#include "tools/imagewriter/ImageWriter.h"
#include "tools/lwowriter/LwoWriter.h"
#include "tools/soundwriter/SoundWriter.h"
#include "tools/ssawriter/SsaText.h"
#include "tools/ssawriter/SsaWriter.h"
#include "tools/vexa-pack/PackWriter.h"

#include "vexa/Auxiliary/CDataFileParser.h"
#include "vexa/Auxiliary/CDataTag.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"

#include <boost/make_shared.hpp>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Set in main before the generators run; Put and the datafile Save build their paths from it.
fs::path g_Out;

void Put(const std::string& folder, const std::string& name, const std::string& bytes)
{
    // Folders are made on demand and an existing one is no error, so the generators can run in any
    // order. Binary mode keeps the bytes as given, and the temporary stream closes at the end of
    // its statement.
    fs::create_directories(g_Out / folder);
    std::ofstream(g_Out / folder / name, std::ios::binary) << bytes;
}

// Fills interleaved 16-bit samples, the first channel with the sine and any other with its
// negative, so that stereo channels differ. The amplitude is a share of full scale and must stay
// within 1 for the cast to fit: 0.5 peaks near 16383. Two channels of 9000 frames give 18000
// samples.
soundwriter::Sound Tone(int channels, int rate, int frames, double frequency, double amplitude)
{
    soundwriter::Sound sound;
    sound.channels = channels;
    sound.rate = rate;
    for (int i = 0; i < frames; ++i)
    {
        const double v = amplitude * 32767 * std::sin(2 * 3.14159265358979 * frequency * i / rate);
        for (int c = 0; c < channels; ++c)
            sound.samples.push_back(static_cast<std::int16_t>(c == 0 ? v : -v));
    }
    return sound;
}

void Sounds()
{
    soundwriter::OggOptions low;
    low.quality = -0.1f;
    low.comments = {{"TITLE", "seed"}};
    Put("ogg", "mono.ogg", soundwriter::EncodeOgg(Tone(1, 22050, 4000, 440, 0.5)));
    Put("ogg", "stereo.ogg", soundwriter::EncodeOgg(Tone(2, 44100, 9000, 660, 0.3)));
    Put("ogg", "short.ogg", soundwriter::EncodeOgg(Tone(1, 8000, 300, 300, 0.9), low));
    Put("wave", "stereo16.wav", soundwriter::EncodeWAVE(Tone(2, 22050, 600, 440, 0.5)));
    Put("wave", "mono8.wav", soundwriter::EncodeWAVE(Tone(1, 11025, 500, 200, 0.2), 8));
}

// With fewColours, v is 0, 100 or 200 and alpha depends on x alone, so 6 x 4 pixels hold 18
// distinct RGBA values, few enough for an 8-bit palette. Otherwise the picture is opaque and v may
// run past 255, where the casts keep the low 8 bits: x = 8, y = 8 gives v = 384, stored as 128.
imagewriter::Image Pattern(int w, int h, bool fewColours)
{
    imagewriter::Image image;
    image.width = w;
    image.height = h;
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const int v = fewColours ? (x + y) % 3 * 100 : x * 37 + y * 11;
            image.rgba.insert(image.rgba.end(),
                              {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v * 3),
                               static_cast<std::uint8_t>(255 - v),
                               static_cast<std::uint8_t>(fewColours ? 128 + x : 255)});
        }
    }
    return image;
}

void Pictures()
{
    Put("image-bmp", "rgb24.bmp", imagewriter::EncodeBMP(Pattern(7, 5, false), 24));
    Put("image-bmp", "argb32-top-down.bmp", imagewriter::EncodeBMP(Pattern(4, 3, false), 32, true));
    Put("image-bmp", "palette8.bmp", imagewriter::EncodeBMP(Pattern(6, 4, true), 8));
    Put("image-png", "rgb.png", imagewriter::EncodePNG(Pattern(6, 4, false), false));
    Put("image-png", "rgba.png", imagewriter::EncodePNG(Pattern(9, 9, false), true));
    Put("image-png", "palette.png", imagewriter::EncodePalettePNG(Pattern(5, 3, true)));
    Put("image-jpg", "baseline.jpg", imagewriter::EncodeJPEG(Pattern(16, 8, false)));
    imagewriter::JpegLayout progressive;
    progressive.width = 9;
    progressive.height = 17;
    progressive.progressive = true;
    std::vector<std::uint8_t> rgb;
    const imagewriter::Image picture = Pattern(9, 17, false);
    // Drops every fourth byte, the alpha, because the encoder is given bare RGB components here:
    // 153 pixels shrink from 612 bytes to 459.
    for (std::size_t i = 0; i < picture.rgba.size(); ++i)
    {
        if (i % 4 != 3)
            rgb.push_back(picture.rgba[i]);
    }
    Put("image-jpg", "progressive.jpg", imagewriter::EncodeJPEGPixels(progressive, rgb));
    imagewriter::JpegLayout grey;
    grey.width = 8;
    grey.height = 8;
    grey.components = 1;
    Put("image-jpg", "grey.jpg", imagewriter::EncodeJPEGPixels(grey, std::vector<std::uint8_t>(64, 0x80)));
}

void Archives()
{
    // One entry list feeds both archives, so they differ only in their options. The packed entry
    // repeats one byte 3000 times before its tail, which gives the packer a long run to shorten.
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
    // The parser still holds ITEM and END from the plain text; adding the same ITEM tag 40 times
    // brings it to 42 records.
    for (int i = 0; i < 40; ++i)
        parser.AddTag(tag);
    fs::create_directories(g_Out / "datafile");
    parser.Save(FromASCII((g_Out / "datafile" / "packed.dat").string().c_str()));

    // The ampersand and angle brackets are markup characters in XML, so these values need escaping
    // in the output. What is written between BeginChild and EndChild belongs to window.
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

    // The pieces refer to each other by index: sprite 0 uses cell 0, sprite 1 uses cell 1, and the
    // animation shows sprites 0 and 1 before its jump to 0.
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
    // POSX, TRAN, PCOL and SCAX each have two keys at different frames, so there are frames
    // between keys to evaluate.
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
    // In Shift-JIS the byte 5C can be the second half of a two-byte character as well as a
    // backslash. This text ends with one of each, which a bytewise search for separators would
    // confuse.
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
    // Has to come before the generators, which share nothing else and do not depend on each other.
    g_Out = argv[1];
    Sounds();
    Pictures();
    Archives();
    Documents();
    Models();
    Texts();
    return 0;
}
