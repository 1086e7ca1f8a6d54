#pragma once
// The colour formats of surfaces and textures: sizes, which uses each format allows, and conversion
// of pixel rows to and from 32-bit ARGB (the format every stage of the pipeline works in). Narrow
// channels widen by repeating their top bits and narrow by dropping their low bits; formats without
// alpha read as alpha 255.

#include "platform/d3d9/Types.h"

#include <cstddef>
#include <cstdint>

namespace platform::d3d9
{

// Bytes per pixel of a colour or depth format this device stores; 0 for formats it does not know.
unsigned BytesPerPixel(D3DFORMAT format);
bool HasAlpha(D3DFORMAT format);
bool IsDepthFormat(D3DFORMAT format);
bool IsTextureFormat(D3DFORMAT format);      // usable for textures
bool IsRenderTargetFormat(D3DFORMAT format); // usable for render targets (32- and 16-bit RGB only)

// Converts n pixels of the given format to ARGB words (alpha 255 where the format has none).
void ReadRow(D3DFORMAT format, const std::uint8_t* src, std::uint32_t* dst, std::size_t n);
// Converts n ARGB words to the format, dropping the low bits of narrow channels.
void WriteRow(D3DFORMAT format, const std::uint32_t* src, std::uint8_t* dst, std::size_t n);

} // namespace platform::d3d9
