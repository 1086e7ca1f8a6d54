#include "platform/dsound/SdlOutput.h"

#include "platform/dsound/Mixer.h"

#include <SDL.h>

namespace platform::dsound
{

namespace
{
constexpr int PERIOD_FRAMES = 512;
}

std::unique_ptr<SdlOutput> SdlOutput::Open(std::shared_ptr<Mixer> mixer, std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        error = std::string("SDL_InitSubSystem(SDL_INIT_AUDIO): ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlOutput> output(new SdlOutput());
    output->m_Mixer = std::move(mixer);

    SDL_AudioSpec want{};
    want.freq = output->m_Mixer->GetOutputRate();
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(output->m_Mixer->GetOutputChannels());
    want.samples = PERIOD_FRAMES;
    want.callback = &SdlOutput::Callback;
    want.userdata = output.get();
    SDL_AudioSpec have{};
    // SDL converts to what the device takes, so the mixer always sees its own format.
    output->m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (output->m_Device == 0)
    {
        error = std::string("SDL_OpenAudioDevice: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    output->m_PeriodFrames = have.samples;
    const char* driver = SDL_GetCurrentAudioDriver();
    output->m_DriverName = driver ? driver : "";
    const char* device = SDL_GetNumAudioDevices(0) > 0 ? SDL_GetAudioDeviceName(0, 0) : nullptr;
    output->m_DeviceName = device ? device : "default";
    SDL_PauseAudioDevice(output->m_Device, 0);
    return output;
}

SdlOutput::~SdlOutput()
{
    if (m_Device != 0)
    {
        SDL_CloseAudioDevice(m_Device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlOutput::ReleaseThreadState()
{
    SDL_TLSCleanup();
}

void SdlOutput::Callback(void* user, std::uint8_t* stream, int length)
{
    SdlOutput* self = static_cast<SdlOutput*>(user);
    const int frameBytes = 2 * self->m_Mixer->GetOutputChannels();
    self->m_Mixer->Mix(reinterpret_cast<std::int16_t*>(stream),
                       static_cast<std::size_t>(length / frameBytes));
}

} // namespace platform::dsound
