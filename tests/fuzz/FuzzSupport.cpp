/*
 * Gives each fuzz process a folder of its own and hands inputs to the engine's readers as real
 * files in it. LLVMFuzzerInitialize runs Init before the first input, and from then on the folder
 * is the current directory, so the bare names passed to WriteInput land there. PlaySound and
 * LoadPicture swallow CException because a rejected input is a normal result, while a failure of
 * the harness's own file work aborts.
 */
#include "FuzzSupport.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/WarningLog.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/ImageFile.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/SoundFileLoader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace vexafuzz
{

void Init()
{
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/vexa-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so the string has to be writable and holds the real path
    // afterwards.
    if (!::mkdtemp(folder.data()) || ::chdir(folder.c_str()) != 0)
    {
        std::perror("vexa fuzz: working folder");
        std::abort();
    }
    Vexa::WarningLog::SetPath("/dev/null");
    // atexit takes a plain function, so the lambda cannot capture the path. The static is built
    // before the handler is registered and is therefore destroyed after it has run.
    static std::string s_Folder;
    s_Folder = folder;
    std::atexit([] { std::filesystem::remove_all(s_Folder); });
}

Vexa::mstring WriteInput(const char* name, const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(name, "wb");
    // fwrite returns 0 for a zero size, so an empty input skips the write and leaves an empty
    // file.
    if (!f || (size != 0 && std::fwrite(data, size, 1, f) != 1) || std::fclose(f) != 0)
    {
        std::perror("vexa fuzz: input file");
        std::abort();
    }
    return Vexa::String::FromASCII(name);
}

void PlaySound(const char* name, const std::uint8_t* data, std::size_t size, Vexa::ISoundDecoder& decoder)
{
    const Vexa::mstring file = WriteInput(name, data, size);
    std::vector<char> pcm(1 << 16);
    try
    {
        decoder.Open(file);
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
        Vexa::LoadSoundStatic(file, {});
    }
    catch (const Vexa::CException&)
    {
    }
}

void LoadPicture(const char* name, const std::uint8_t* data, std::size_t size)
{
    const Vexa::mstring file = WriteInput(name, data, size);
    try
    {
        Vexa::CTextureBufferMemory texture;
        Vexa::LoadImageFile(file, texture);
    }
    catch (const Vexa::CException&)
    {
    }
}

} // namespace vexafuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vexafuzz::Init();
    return 0;
}
