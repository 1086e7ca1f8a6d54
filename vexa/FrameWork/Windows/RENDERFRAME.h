#pragma once
// The frame hand-over record: the render messages of the frame being recorded on the game thread and
// whether the frame holds a message whose effect must not be lost (device-object creation or release,
// screen change, surface read-back, video information).

#include "vexa/Graphic/RenderMessage.h"
#include "vexa/Graphic/ReturnMessage.h"

#include <boost/shared_ptr.hpp>
#include <vector>

namespace Vexa
{

using RenderMessageList = std::vector<boost::shared_ptr<RenderMessage::Base>>;
using ReturnMessageList = std::vector<boost::shared_ptr<ReturnMessage::Base>>;

struct RENDERFRAME
{
    RenderMessageList messages;
    bool mustRun = false;
};

} // namespace Vexa
