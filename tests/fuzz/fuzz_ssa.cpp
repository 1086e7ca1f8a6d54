// SSA sprite animations: the file read, then frames evaluated across the whole animation (mirrored and
// not) as the sprite does before drawing.
#include "FuzzSupport.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CSSAFile.h"
#include "vexa/Graphic/SSAEvaluation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        Vexa::CSSAFile file;
        file.LoadFromMemory(data, size, Vexa::String::FromASCII("in.ssa"));
        const int length = Vexa::GetSSALength(file);
        Vexa::GetSSAFrameAtTime(file, 12345);
        const int frames[] = {-1, 0, 1, length / 2, length - 1, length, file.m_EndFrame, 1 << 30};
        for (const int frame : frames)
        {
            Vexa::SSAPARTSTATELIST list;
            Vexa::EvaluateSSAFrame(file, frame, list, (frame & 1) != 0);
        }
    }
    catch (const Vexa::CException&)
    {
    }
    return 0;
}
