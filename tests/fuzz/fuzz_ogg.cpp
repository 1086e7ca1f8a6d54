// Ogg Vorbis sounds, played through the decoder and loaded whole.
#include "FuzzSupport.h"

#include "vexa/Storage/DefaultFunction/SoundFileLoader/CSoundDecoderOggVorbis.h"

VEXAFUZZ_REPAIRING_MUTATOR(vexatest::RepairOggPages)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Vexa::CSoundDecoderOggVorbis decoder;
    vexafuzz::PlaySound("in.ogg", data, size, decoder);
    return 0;
}
