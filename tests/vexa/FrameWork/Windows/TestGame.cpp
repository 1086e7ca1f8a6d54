#include "TestGame.h"

#include "platform/system/Clock.h"

namespace vexatest
{

unsigned int TestGame::CurrentTime()
{
    return platform::system::GetTickCount();
}

} // namespace vexatest
