// Ogg Vorbis sounds: opened as a stream, read, sought from every origin and read again, then loaded
// whole as a static sound.
#include "FuzzSupport.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/CSoundDecoderOggVorbis.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/SoundFileLoader.h"

#include <vector>

VEXAFUZZ_REPAIRING_MUTATOR(vexatest::RepairOggPages)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Vexa::mstring name = vexafuzz::WriteInput("in.ogg", data, size);
    std::vector<char> pcm(1 << 16);
    try
    {
        Vexa::CSoundDecoderOggVorbis decoder;
        decoder.Open(name);
        const int length = decoder.GetLength();
        decoder.GetChannels();
        decoder.GetSamplesPerSecond();
        decoder.Read(pcm.data(), static_cast<int>(pcm.size()));
        decoder.Seek(length / 2, 0);
        decoder.Read(pcm.data(), 4096);
        decoder.Seek(-4096, 1);
        decoder.Read(pcm.data(), static_cast<int>(pcm.size()));
        decoder.Seek(-2048, 2);
        decoder.GetPosition();
        decoder.Read(pcm.data(), 4096);
        decoder.Seek(0, 0);
        while (decoder.Read(pcm.data(), static_cast<int>(pcm.size())) > 0)
        {
        }
        decoder.Close();
        Vexa::LoadSoundStatic(name, {});
    }
    catch (const Vexa::CException&)
    {
    }
    return 0;
}
