#pragma once
// The table of picture files the reader tests load: each with what the texture must hold, or the
// failure it must give.

#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Graphic/PixelFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace imagefixture
{

struct Fixture
{
    std::string name;  // file name to write it under
    std::string bytes; // the file
    // When it loads:
    Vexa::PIXELFORMAT format = Vexa::PIXELFORMAT_NONE;
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels;  // the texture's packed rows, top-down
    std::vector<std::uint8_t> palette; // the first 1024 palette bytes of palette textures
    // When it fails (Shift-JIS message; line 0 for "any line"):
    std::string message;
    int line = 0;
    std::string source;
};

std::vector<Fixture> Fixtures();

// The bytes of a loaded texture's first surface, row after row with its pitch.
std::vector<std::uint8_t> TexturePixels(Vexa::CTextureBufferMemory& texture);

// Byte edits for forging header fields.
void PutLE32(std::string& s, std::size_t at, std::uint32_t v);
void PutBE16(std::string& s, std::size_t at, std::uint16_t v);
void PutBE32(std::string& s, std::size_t at, std::uint32_t v);
// Recomputes the CRC of the PNG chunk whose type starts at `typeAt` and whose data is `length` long.
void FixPngCrc(std::string& s, std::size_t typeAt, std::size_t length);
// Offset of the first start-of-frame marker (FF C0 or FF C2) of a JPEG file.
std::size_t FindSof(const std::string& s);

} // namespace imagefixture
