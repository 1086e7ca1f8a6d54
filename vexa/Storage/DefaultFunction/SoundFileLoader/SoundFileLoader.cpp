/*
 * Turns a file name into PCM data or into an open decoder. Both loaders pick the decoder by
 * extension and open it first. The static one then drains it into a byte vector and copies the
 * format beside it, while the stream one hands back the open decoder for the caller to read.
 * Neither uses its second parameter, and no state is kept between calls.
 */
#include "vexa/Storage/DefaultFunction/SoundFileLoader/SoundFileLoader.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/CSoundDecoderOggVorbis.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/CSoundDecoderWave.h"

#include <algorithm>

namespace Vexa
{

namespace
{
const char* const SOURCE = ".\\Storage\\DefaultFunction\\SoundFileLoader\\SoundFileLoader";
// A static sound grows by this much at a time, so a length the file only claims is never allocated.
constexpr int READ_STEP = 1 << 20;

// The text after the last "." of the file name itself (a dot in a folder name does not count).
mstring FileExtension(const mstring& path)
{
    const mstring name = String::GetFileName(path);
    const std::size_t dot = name.rfind(static_cast<mchar>('.'));
    // "a.b/Shot.OGG" gives "ogg"; a name with no dot, or ending in one, gives an empty string,
    // which CreateSoundDecoder rejects.
    return dot == mstring::npos ? mstring() : String::ToLower(name.substr(dot + 1));
}
} // namespace

boost::shared_ptr<ISoundDecoder> CreateSoundDecoder(const mstring& fileName)
{
    const mstring extension = FileExtension(fileName);
    if (extension == String::FromASCII("wav"))
        return boost::shared_ptr<ISoundDecoder>(new CSoundDecoderWave);
    if (extension == String::FromASCII("ogg"))
        return boost::shared_ptr<ISoundDecoder>(new CSoundDecoderOggVorbis);
    throw CException(SOURCE, Mstr("サウンドファイルの形式が不明: ") + fileName, __LINE__);
}

boost::shared_ptr<StorageFunction::IReturnParam>
LoadSoundStatic(const mstring& fileName, const boost::shared_ptr<StorageFunction::IFunctionParam>&)
{
    const boost::shared_ptr<ISoundDecoder> decoder = CreateSoundDecoder(fileName);
    decoder->Open(fileName);

    boost::shared_ptr<LoadSoundStaticReturn> result(new LoadSoundStaticReturn);
    result->data.reset(new std::vector<unsigned char>);
    std::vector<unsigned char>& data = *result->data;
    // A negative length counts as 0, so the loop is skipped and the result holds an empty vector.
    const int length = std::max(0, decoder->GetLength());
    // At most 16 MiB is reserved up front; a longer sound makes the vector reallocate as it grows.
    data.reserve(static_cast<std::size_t>(std::min(length, 16 * READ_STEP)));
    while (static_cast<int>(data.size()) < length)
    {
        const std::size_t done = data.size();
        // A length of 2.5 MiB is read in steps of 1, 1 and 0.5 MiB.
        const int step = std::min(READ_STEP, length - static_cast<int>(done));
        data.resize(done + static_cast<std::size_t>(step));
        const int got = std::max(0, decoder->Read(data.data() + done, step));
        // Cuts off the zero bytes that Read did not fill.
        data.resize(done + static_cast<std::size_t>(got));
        // A short read ends the sound early; without this exit, repeated reads of 0 bytes would
        // loop for ever.
        if (got < step)
            break;
    }
    result->channels = decoder->GetChannels();
    result->samplesPerSecond = decoder->GetSamplesPerSecond();
    result->bitsPerSample = decoder->GetBitsPerSample();
    return result;
}

boost::shared_ptr<StorageFunction::IReturnParam>
LoadSoundStream(const mstring& fileName, const boost::shared_ptr<StorageFunction::IFunctionParam>&)
{
    boost::shared_ptr<LoadSoundStreamReturn> result(new LoadSoundStreamReturn);
    result->decoder = CreateSoundDecoder(fileName);
    result->decoder->Open(fileName);
    return result;
}

} // namespace Vexa
