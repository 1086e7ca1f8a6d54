#pragma once
// What the drawing benchmarks draw into: a graphics object recording an 800 x 600 frame's messages,
// with the font driver of the platform.

#include "vexa/FrameWork/Windows/RENDERFRAME.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/Core/Driver/Windows/CFontDriverWindows.h"

#include <boost/make_shared.hpp>

namespace vexabench
{

struct RecordingScene
{
    Vexa::RENDERFRAME frame;
    boost::shared_ptr<Vexa::CFontDriverWindows> fonts = boost::make_shared<Vexa::CFontDriverWindows>();
    Vexa::CGraphic graphic;

    RecordingScene()
    {
        graphic.Initialize(Vexa::SCREENMODE{2, 800, 600, 60, false, false, false}, &frame, fonts);
        frame.messages.clear();
    }
};

} // namespace vexabench
