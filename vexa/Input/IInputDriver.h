#pragma once
// Makes the keyboard, mouse and character-code drivers of a window.

#include "vexa/Input/ICharCodeDriver.h"
#include "vexa/Input/IKeybordDriver.h"
#include "vexa/Input/IMouseDriver.h"

#include <boost/shared_ptr.hpp>

namespace Vexa
{

class IInputDriver
{
public:
    virtual ~IInputDriver() = default;
    virtual boost::shared_ptr<IKeybordDriver> CreateKeybordDriver() = 0;
    virtual boost::shared_ptr<IMouseDriver> CreateMouseDriver() = 0;
    virtual boost::shared_ptr<ICharCodeDriver> CreateCharCodeDriver() = 0;
};

} // namespace Vexa
