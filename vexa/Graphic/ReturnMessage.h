#pragma once
// The common head of the answers the window thread sends back to the game thread.

#include <cstdint>

namespace Vexa::ReturnMessage
{

enum MESSAGETYPE : std::int32_t
{
    MESSAGETYPE_GETSURFACE = 0,
    MESSAGETYPE_DRIVERCAPS = 1
};

struct Base
{
    MESSAGETYPE type;
};

} // namespace Vexa::ReturnMessage
