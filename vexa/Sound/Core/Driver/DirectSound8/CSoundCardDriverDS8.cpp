/*
 * Opens the output device and makes the sound buffers on it. Initialize opens the device and
 * starts the silence loop; the create methods turn PCM data, an existing static buffer or a
 * decoder into a buffer object that holds its device buffer. A device buffer that cannot be made
 * or filled for a caller ends in a CException, whereas a device that does not open only leaves a
 * warning. The device object lives from constructor to destructor; Finalize does not release it.
 */
#include "vexa/Sound/Core/Driver/DirectSound8/CSoundCardDriverDS8.h"

#include "platform/text/ShiftJis.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/ThreadCheck.h"
#include "vexa/Sound/Core/Driver/DirectSound8/CSoundBufferStaticDS8.h"
#include "vexa/Sound/Core/Driver/DirectSound8/CSoundBufferStreamDS8.h"

#include <cstdio>
#include <cstring>

namespace Vexa
{

namespace
{
const char* const SOURCE = ".\\Sound\\Core\\Driver\\DirectSound8\\CSoundCardDriverDS8";

platform::dsound::WaveFormat ToWaveFormat(const PCMFORMAT& format)
{
    return platform::dsound::WaveFormat{format.channels, format.samplesPerSecond, format.bitsPerSample};
}
} // namespace

CSoundCardDriverDS8::CSoundCardDriverDS8(platform::dsound::OutputKind output)
    : m_Output(output), m_Device(std::make_unique<platform::dsound::SoundDevice>())
{
}

CSoundCardDriverDS8::~CSoundCardDriverDS8()
{
    // The silence buffer goes before the device that made it.
    m_Silence.reset();
    m_Device.reset();
}

void CSoundCardDriverDS8::Initialize(const PCMFORMAT& format)
{
    VEXA_EXPECT_THREAD(Sound);
    std::string error;
    if (!m_Device->Open(ToWaveFormat(format), m_Output, error))
        CWarning(SOURCE, __LINE__) << "sound device: " << error << " (running without sound)";

    // One second of 44100 Hz 16-bit stereo silence, looping for the driver's whole life.
    m_Silence = m_Device->CreateBuffer(platform::dsound::WaveFormat{2, 44100, 16}, 176400);
    if (m_Silence)
        m_Silence->Play(true);
}

void CSoundCardDriverDS8::Finalize()
{
    VEXA_EXPECT_THREAD(Sound);
    platform::dsound::SoundDevice::ReleaseThreadState();
}

void CSoundCardDriverDS8::Advance(int milliseconds)
{
    // A negative count would turn into a huge unsigned one: -1 would become 4294967295.
    if (milliseconds > 0)
        m_Device->Advance(static_cast<std::uint32_t>(milliseconds));
}

mstring CSoundCardDriverDS8::GetDriverInfo()
{
    // The report is put together as Shift-JIS bytes, so the UTF-8 device texts are converted piece
    // by piece and FromSJIS decodes the whole once at the end.
    std::string text = "Sound Caps";
    text.append(66, '-');
    text += "\r\nDriver\r\n";
    for (const auto& device : m_Device->GetDevices())
    {
        text += '\t';
        text += platform::text::Utf8ToSjis(device.module);
        text += '\t';
        text += platform::text::Utf8ToSjis(device.description);
        text += "\r\n";
    }
    const platform::dsound::DeviceCaps caps = m_Device->GetCaps();
    char line[64];
    // The longest possible line, with two 11-character numbers, has 34 characters and fits.
    std::snprintf(line, sizeof line, "\tmin %d max %d\r\n", caps.minSecondarySampleRate,
                  caps.maxSecondarySampleRate);
    text += "SampleRate\r\n";
    text += line;
    return String::FromSJIS(text);
}

boost::shared_ptr<ISoundBuffer>
CSoundCardDriverDS8::CreatePCMStaticBuffer(const std::vector<unsigned char>& data, const PCMFORMAT& format)
{
    auto buffer = m_Device->CreateBuffer(ToWaveFormat(format), static_cast<std::uint32_t>(data.size()));
    if (!buffer)
        throw CException(SOURCE, String::FromASCII("IDirectSound8::CreateSoundBuffer()"), 192);
    void* part1 = nullptr;
    void* part2 = nullptr;
    std::uint32_t bytes1 = 0, bytes2 = 0;
    // The range starts at offset 0 and covers the whole buffer, so it does not wrap and the first
    // part takes all the data.
    if (!buffer->Lock(0, buffer->GetSize(), &part1, &bytes1, &part2, &bytes2))
        throw CException(SOURCE, String::FromASCII("IDirectSoundBuffer8::Lock()"), 203);
    // With no bytes locked part1 may still be null, and memcpy must not get a null pointer even
    // for a length of 0.
    if (bytes1)
        std::memcpy(part1, data.data(), bytes1);
    if (!buffer->Unlock(part1, bytes1, part2, bytes2))
        throw CException(SOURCE, String::FromASCII("IDirectSoundBuffer8::Unlock()"), 208);
    return boost::shared_ptr<ISoundBuffer>(new CSoundBufferStaticDS8(std::move(buffer)));
}

boost::shared_ptr<ISoundBuffer>
CSoundCardDriverDS8::DuplicatePCMStaticBuffer(const boost::shared_ptr<ISoundBuffer>& source)
{
    // A null source or a buffer of another kind gives null here, so it ends in the same exception
    // as a failed duplication.
    const auto* original = dynamic_cast<const CSoundBufferStaticDS8*>(source.get());
    std::shared_ptr<platform::dsound::SoundBuffer> buffer;
    if (original)
        buffer = m_Device->DuplicateBuffer(original->GetBuffer());
    if (!buffer)
        throw CException(SOURCE, String::FromASCII("IDirectSound8::DuplicateSoundBuffer()"), 226);
    return boost::shared_ptr<ISoundBuffer>(new CSoundBufferStaticDS8(std::move(buffer)));
}

boost::shared_ptr<ISoundBuffer>
CSoundCardDriverDS8::CreatePCMStreamBuffer(const boost::shared_ptr<ISoundDecoder>& decoder)
{
    std::shared_ptr<platform::dsound::SoundBuffer> buffer;
    if (decoder)
    {
        // The ring takes the decoder's own format. At 44100 Hz 16-bit stereo its two seconds are
        // 352800 bytes, four times the half second that the stream keeps written ahead.
        const platform::dsound::WaveFormat format{decoder->GetChannels(), decoder->GetSamplesPerSecond(),
                                                  decoder->GetBitsPerSample()};
        // Two seconds.
        buffer = m_Device->CreateBuffer(format, 2u * static_cast<std::uint32_t>(format.AvgBytesPerSecond()));
    }
    if (!buffer || buffer->GetSize() == 0)
        throw CException(SOURCE, String::FromASCII("IDirectSound8::CreateSoundBuffer()"), 268);
    return boost::shared_ptr<ISoundBuffer>(new CSoundBufferStreamDS8(std::move(buffer), decoder));
}

} // namespace Vexa
