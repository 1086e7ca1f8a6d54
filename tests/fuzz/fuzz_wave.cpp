// WAVE sounds: opened as a stream, read, sought and read again, then loaded whole.
#include "FuzzSupport.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/CSoundDecoderWave.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/SoundFileLoader.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Vexa::mstring name = vexafuzz::WriteInput("in.wav", data, size);
    std::vector<char> pcm(1 << 16);
    try
    {
        Vexa::CSoundDecoderWave decoder;
        decoder.Open(name);
        const int length = decoder.GetLength();
        decoder.Read(pcm.data(), static_cast<int>(pcm.size()));
        decoder.Seek(length / 2, 0);
        decoder.Read(pcm.data(), 4096);
        decoder.Seek(-4096, 1);
        decoder.Read(pcm.data(), 4096);
        decoder.Seek(-4096, 2);
        decoder.GetPosition();
        decoder.Read(pcm.data(), 4096);
        decoder.Close();
        Vexa::LoadSoundStatic(name, {});
    }
    catch (const Vexa::CException&)
    {
    }
    return 0;
}
