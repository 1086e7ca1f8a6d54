#pragma once
// The messages the game thread posts to the sound thread, one record per operation on a buffer. Each is
// a plain record whose first fields are its kind and its buffer id; the queue holds them through shared
// pointers to the common head, made from the concrete type so that the record with its data and decoder
// is destroyed whole wherever the last reference goes.

#include "vexa/Sound/Core/ISoundDecoder.h"
#include "vexa/Sound/Core/PCMFORMAT.h"

#include <boost/shared_ptr.hpp>
#include <vector>

namespace Vexa::SoundMessage
{

enum KIND : int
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
    explicit Base(KIND k) : kind(k) {}
    KIND kind;
    int id = 0;
};

// Every concrete record knows its kind.
template <KIND K> struct Kind : Base
{
    static constexpr KIND TYPE = K;
    Kind() : Base(K) {}
};

struct LoadPCMStatic : Kind<KIND_LOADPCMSTATIC>
{
    boost::shared_ptr<std::vector<unsigned char>> data;
    PCMFORMAT format{};
};

struct LoadPCMStream : Kind<KIND_LOADPCMSTREAM>
{
    boost::shared_ptr<ISoundDecoder> decoder;
};

// sourceId -1: the source had no buffer.
struct LoadPCMStaticClone : Kind<KIND_LOADPCMSTATICCLONE>
{
    int sourceId = -1;
};

using DeleteBuffer = Kind<KIND_DELETEBUFFER>;
using Play = Kind<KIND_PLAY>;
using Stop = Kind<KIND_STOP>;
// The driver's report; the id is not read.
using DriverInfo = Kind<KIND_DRIVERINFO>;

// Milliseconds from the start of the sound.
template <KIND K> struct Position : Kind<K>
{
    int position = 0;
};
using SetPosition = Position<KIND_SETPOSITION>;
using SetLoopPosition = Position<KIND_SETLOOPPOSITION>;

// A fade to the volume over duration milliseconds (0: at once).
struct SetVolume : Kind<KIND_SETVOLUME>
{
    int volume = 0;
    int duration = 0;
};

// -1: endless.
struct SetPlayCount : Kind<KIND_SETPLAYCOUNT>
{
    int count = 0;
};

} // namespace Vexa::SoundMessage
