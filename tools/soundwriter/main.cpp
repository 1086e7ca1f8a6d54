// vexa-soundwriter <out.wav|out.ogg> <milliseconds> <hertz> [--rate N] [--channels 1|2] [--bits 8|16]
// [--quality Q] [--comment TAG=VALUE]...: writes a sine tone of the given length, for demo content.

#include "tools/soundwriter/SoundWriter.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace
{
// Returns the exit code for a bad command line, so callers can return its result directly;
// failures while encoding or writing exit with 1.
int Usage()
{
    std::cerr << "usage: vexa-soundwriter <out.wav|out.ogg> <milliseconds> <hertz> [--rate N] "
                 "[--channels 1|2] [--bits 8|16] [--quality Q] [--comment TAG=VALUE]...\n";
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return Usage();
    const std::filesystem::path out = argv[1];
    const double milliseconds = std::atof(argv[2]);
    const double hertz = std::atof(argv[3]);
    soundwriter::Sound sound;
    soundwriter::OggOptions ogg;
    int bits = 16;
    // Options come in name and value pairs: the inner ++i takes the value and the loop's own step
    // moves on to the next name.
    for (int i = 4; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return Usage();
        // A --comment value is split at its first '=', so TITLE=a=b gives the tag TITLE with the
        // value a=b.
        const std::string value = argv[++i];
        if (option == "--rate")
            sound.rate = std::atoi(value.c_str());
        else if (option == "--channels")
            sound.channels = std::atoi(value.c_str());
        else if (option == "--bits")
            bits = std::atoi(value.c_str());
        else if (option == "--quality")
            ogg.quality = static_cast<float>(std::atof(value.c_str()));
        else if (option == "--comment" && value.find('=') != std::string::npos)
            ogg.comments.emplace_back(value.substr(0, value.find('=')), value.substr(value.find('=') + 1));
        else
            return Usage();
    }
    // The rate is a divisor below, so it must be positive here. The upper limit on channels and
    // the allowed bit depths are left to the encoders, which throw.
    if (milliseconds < 0 || sound.rate <= 0 || sound.channels < 1)
        return Usage();
    // Rounded to the nearest frame: 250 ms at 44100 Hz gives 11025.
    const long frames = std::lround(milliseconds * sound.rate / 1000.0);
    const double pi = std::acos(-1.0);
    for (long f = 0; f < frames; ++f)
    {
        // The peak of 16000 is a little under half of the 16-bit range, so the cast cannot
        // overflow. Every channel gets the same value.
        const auto v =
            static_cast<std::int16_t>(std::lround(16000.0 * std::sin(2 * pi * hertz * f / sound.rate)));
        for (int c = 0; c < sound.channels; ++c)
            sound.samples.push_back(v);
    }
    try
    {
        // The extension picks the encoder and is compared exactly, so ".WAV" ends in the usage
        // text. Encoding finishes before the output is opened, so a refused layout or an unknown
        // extension does not truncate an existing file.
        const std::string extension = out.extension().string();
        std::string bytes;
        if (extension == ".wav")
            bytes = soundwriter::EncodeWAVE(sound, bits);
        else if (extension == ".ogg")
            bytes = soundwriter::EncodeOgg(sound, ogg);
        else
            return Usage();
        std::ofstream file(out, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush())
        {
            std::cerr << "vexa-soundwriter: cannot write " << out.string() << "\n";
            return 1;
        }
    }
    catch (const std::exception& e)
    {
        std::cerr << "vexa-soundwriter: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
