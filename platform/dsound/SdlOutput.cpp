#include "platform/dsound/SdlOutput.h"

#include "platform/dsound/Mixer.h"

#include <SDL.h>
#include <dlfcn.h>

namespace platform::dsound
{

namespace
{
constexpr int PERIOD_FRAMES = 512;

// ALSA writes its own error lines to stderr while SDL probes for a device (eight of them on a machine
// without a sound card). The failure reaches the caller as the error text anyway, so while the device
// opens ALSA's lines are dropped. libasound is loaded the way SDL loads it, so both see one handler;
// without libasound there is nothing to quieten.
class QuietAlsa
{
public:
    QuietAlsa()
    {
        m_Library = dlopen("libasound.so.2", RTLD_LAZY);
        if (m_Library != nullptr)
            m_SetHandler = reinterpret_cast<SetHandler>(dlsym(m_Library, "snd_lib_error_set_handler"));
        if (m_SetHandler != nullptr)
            m_SetHandler(&Drop);
    }
    ~QuietAlsa()
    {
        if (m_SetHandler != nullptr)
            m_SetHandler(nullptr); // ALSA's own handler again
        if (m_Library != nullptr)
            dlclose(m_Library);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static void Drop(const char*, int, const char*, int, const char*, ...) {}

    void* m_Library = nullptr;
    SetHandler m_SetHandler = nullptr;
};
} // namespace

std::unique_ptr<SdlOutput> SdlOutput::Open(std::shared_ptr<Mixer> mixer, std::string& error)
{
    QuietAlsa quiet;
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
