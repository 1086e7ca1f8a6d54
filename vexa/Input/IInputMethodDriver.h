#pragma once
// The input method: open state, the composition being typed and the confirmed strings. The queries
// may be called from the game thread.

#include "vexa/Auxiliary/mstring.h"

#include <boost/function.hpp>

namespace Vexa
{

class IInputMethodDriver
{
public:
    virtual ~IInputMethodDriver() = default;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() = 0;
    virtual bool IsComposing() = 0;
    virtual int GetClauseEnd() = 0;
    virtual int GetCursorPos() = 0;
    virtual int GetCandidateCount() = 0;
    virtual int GetCandidateSelect() = 0;
    virtual mstring GetCandidateString(int index) = 0;
    virtual mstring GetCompositionString() = 0;
    virtual void SetResultFunction(const boost::function<void(const mstring&)>& function) = 0;
    // Where the input method shows its own windows (screen pixels), e.g. beside a text box's caret.
    virtual void SetInputRect(int, int, int, int) {}
};

} // namespace Vexa
