#pragma once
// Answers that travel from the window thread back to the game thread after a frame has executed.

#include "vexa/Auxiliary/mstring.h"

#include <boost/shared_ptr.hpp>

namespace Vexa
{

class CSurfaceBufferMemory;

namespace ReturnMessage
{

enum MESSAGETYPE : int
{
    MESSAGETYPE_GETSURFACE = 0,
    MESSAGETYPE_DRIVERCAPS = 1,
};

struct Base
{
    explicit Base(MESSAGETYPE t) : type(t) {}
    MESSAGETYPE type;
};

// The pixels of a surface read back; empty pixels when the surface was not there to read.
struct GetSurface : Base
{
    GetSurface() : Base(MESSAGETYPE_GETSURFACE) {}
    mstring name;
    boost::shared_ptr<CSurfaceBufferMemory> pixels;
};

struct DriverCaps : Base
{
    DriverCaps() : Base(MESSAGETYPE_DRIVERCAPS) {}
    mstring text;
};

} // namespace ReturnMessage
} // namespace Vexa
