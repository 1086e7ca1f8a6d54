#pragma once
// The encoders the generator writes with: the project's image and sound writer libraries.

#include "tools/imagewriter/ImageWriter.h"
#include "tools/soundwriter/SoundWriter.h"

namespace content
{

using imagewriter::EncodeBMP;
using imagewriter::EncodeJPEG;
using imagewriter::EncodePNG;
using imagewriter::Image;
using imagewriter::WriteBytes;
using soundwriter::EncodeOgg;
using soundwriter::EncodeWAVE;
using soundwriter::OggOptions;
using soundwriter::Sound;

} // namespace content
