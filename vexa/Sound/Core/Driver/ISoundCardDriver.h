#pragma once
// The sound card as the sound core sees it: opened on the sound thread, it makes the buffers.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Sound/Core/Driver/ISoundBuffer.h"
#include "vexa/Sound/Core/ISoundDecoder.h"
#include "vexa/Sound/Core/PCMFORMAT.h"

#include <boost/shared_ptr.hpp>
#include <vector>

namespace Vexa
{

class ISoundCardDriver
{
public:
    virtual ~ISoundCardDriver() = default;
    // Opens the device with the primary format.
    virtual void Initialize(const PCMFORMAT& format) = 0;
    virtual void Finalize() = 0;
    virtual mstring GetDriverInfo() = 0;
    // A stepped output mixes the given further milliseconds now; an output that plays in real time
    // has nothing to do.
    virtual void Advance(int /*milliseconds*/) {}
    virtual boost::shared_ptr<ISoundBuffer> CreatePCMStaticBuffer(const std::vector<unsigned char>& data,
                                                                  const PCMFORMAT& format) = 0;
    // A new buffer over the same data, playing independently.
    virtual boost::shared_ptr<ISoundBuffer>
    DuplicatePCMStaticBuffer(const boost::shared_ptr<ISoundBuffer>& source) = 0;
    virtual boost::shared_ptr<ISoundBuffer>
    CreatePCMStreamBuffer(const boost::shared_ptr<ISoundDecoder>& decoder) = 0;
};

} // namespace Vexa
