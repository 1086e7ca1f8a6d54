// WAVE sounds, played through the decoder and loaded whole.
#include "FuzzSupport.h"

#include "vexa/Storage/DefaultFunction/SoundFileLoader/CSoundDecoderWave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Vexa::CSoundDecoderWave decoder;
    vexafuzz::PlaySound("in.wav", data, size, decoder);
    return 0;
}
