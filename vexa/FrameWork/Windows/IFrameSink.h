#pragma once
// Where the graphics front end sends a finished frame: the application hands the record over to the
// window thread. CGraphic is given its sink at Initialize; without one a finished frame is dropped.

#include "vexa/FrameWork/Windows/RENDERFRAME.h"

namespace Vexa
{

class IFrameSink
{
public:
    virtual ~IFrameSink() = default;
    // Game thread: hands the recorded frame over (or drops it) and gives back in returnMessages the
    // answers of the frame executed last.
    virtual void PostFrame(ReturnMessageList& returnMessages) = 0;
};

} // namespace Vexa
