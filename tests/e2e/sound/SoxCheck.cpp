#include "SoxCheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace soundtest
{

namespace
{
// The number after "name:" in sox's report; -1 when it is missing.
double Field(const std::string& text, const std::string& name)
{
    const std::size_t at = text.find(name + ":");
    if (at == std::string::npos)
        return -1.0;
    return std::strtod(text.c_str() + at + name.size() + 1, nullptr);
}
} // namespace

SoxStat Stat(const std::filesystem::path& raw, bool trim, const std::string& effects)
{
    std::string command =
        "sox -t raw -r 44100 -e signed-integer -b 16 -c 2 '" + raw.string() + "' -n " + effects;
    if (trim)
        command += " silence 1 0.001 0.5% reverse silence 1 0.001 0.5% reverse";
    command += " stat 2>&1";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    SoxStat stat;
    stat.length = Field(text, "Length (seconds)");
    stat.maximum = Field(text, "Maximum amplitude");
    stat.rms = Field(text, "RMS     amplitude");
    return stat;
}

DiskAudio::DiskAudio(const std::filesystem::path& file)
{
    const char* old = std::getenv("SDL_AUDIODRIVER");
    m_HadDriver = old != nullptr;
    m_OldDriver = old ? old : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
}

DiskAudio::~DiskAudio()
{
    if (m_HadDriver)
        setenv("SDL_AUDIODRIVER", m_OldDriver.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

} // namespace soundtest
