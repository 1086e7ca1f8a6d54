#pragma once
// Storage functions 4 and 5: decode a whole sound file into memory, or open it as a stream. The
// decoder is chosen by the extension of the file name ("wav" or "ogg", any letter case).

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Sound/Core/ISoundDecoder.h"
#include "vexa/Storage/StorageFunction.h"

#include <boost/shared_ptr.hpp>
#include <vector>

namespace Vexa
{

class LoadSoundStaticReturn : public StorageFunction::IReturnParam
{
public:
    boost::shared_ptr<std::vector<unsigned char>> data;
    int channels = 0;
    int samplesPerSecond = 0;
    int bitsPerSample = 0;
};

class LoadSoundStreamReturn : public StorageFunction::IReturnParam
{
public:
    // Open, at the start of the PCM data.
    boost::shared_ptr<ISoundDecoder> decoder;
};

// A decoder for the file's extension, not yet open; throws CException for any other extension.
boost::shared_ptr<ISoundDecoder> CreateSoundDecoder(const mstring& fileName);

boost::shared_ptr<StorageFunction::IReturnParam>
LoadSoundStatic(const mstring& fileName, const boost::shared_ptr<StorageFunction::IFunctionParam>& param);
boost::shared_ptr<StorageFunction::IReturnParam>
LoadSoundStream(const mstring& fileName, const boost::shared_ptr<StorageFunction::IFunctionParam>& param);

} // namespace Vexa
