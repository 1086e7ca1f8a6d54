#pragma once
// The messages the game thread posts to the sound thread, one record per operation on a buffer.

#include "vexa/Sound/Core/ISoundDecoder.h"
#include "vexa/Sound/Core/PCMFORMAT.h"

#include <boost/shared_ptr.hpp>
#include <vector>

namespace Vexa::SoundMessage
{

enum KIND
{
    KIND_LOADPCMSTATIC = 1,
    KIND_LOADPCMSTREAM = 2,
    KIND_LOADPCMSTATICCLONE = 4,
    KIND_DELETEBUFFER = 5,
    KIND_PLAY = 6,
    KIND_STOP = 7,
    KIND_SETPOSITION = 8,
    KIND_SETLOOPPOSITION = 9,
    KIND_SETVOLUME = 10,
    KIND_SETPLAYCOUNT = 11,
    KIND_DRIVERINFO = 12,
};

struct Base
{
    Base(int kind, int id) : kind(kind), id(id) {}
    virtual ~Base() = default;
    int kind;
    int id;
};

struct LoadPCMStatic : Base
{
    LoadPCMStatic(int id, boost::shared_ptr<std::vector<unsigned char>> data, const PCMFORMAT& format)
        : Base(KIND_LOADPCMSTATIC, id), data(std::move(data)), format(format)
    {
    }
    boost::shared_ptr<std::vector<unsigned char>> data;
    PCMFORMAT format;
};

struct LoadPCMStream : Base
{
    LoadPCMStream(int id, boost::shared_ptr<ISoundDecoder> decoder)
        : Base(KIND_LOADPCMSTREAM, id), decoder(std::move(decoder))
    {
    }
    boost::shared_ptr<ISoundDecoder> decoder;
};

struct LoadPCMStaticClone : Base
{
    LoadPCMStaticClone(int id, int sourceId) : Base(KIND_LOADPCMSTATICCLONE, id), sourceId(sourceId) {}
    int sourceId;
};

struct DeleteBuffer : Base
{
    explicit DeleteBuffer(int id) : Base(KIND_DELETEBUFFER, id) {}
};

struct Play : Base
{
    explicit Play(int id) : Base(KIND_PLAY, id) {}
};

struct Stop : Base
{
    explicit Stop(int id) : Base(KIND_STOP, id) {}
};

struct SetPosition : Base
{
    SetPosition(int id, int position) : Base(KIND_SETPOSITION, id), position(position) {}
    int position;
};

struct SetLoopPosition : Base
{
    SetLoopPosition(int id, int position) : Base(KIND_SETLOOPPOSITION, id), position(position) {}
    int position;
};

struct SetVolume : Base
{
    SetVolume(int id, int volume, int duration) : Base(KIND_SETVOLUME, id), volume(volume), duration(duration)
    {
    }
    int volume;
    int duration;
};

struct SetPlayCount : Base
{
    SetPlayCount(int id, int count) : Base(KIND_SETPLAYCOUNT, id), count(count) {}
    int count;
};

} // namespace Vexa::SoundMessage
