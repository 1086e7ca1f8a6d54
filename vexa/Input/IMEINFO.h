#pragma once
// The game application's record of the input method: its driver and the handler of confirmed strings
// (empty until a GUI manager installs its own).

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Input/IInputMethodDriver.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace Vexa
{

struct IMEINFO
{
    boost::shared_ptr<IInputMethodDriver> driver;
    boost::function<void(const mstring&)> resultHandler;
};

} // namespace Vexa
