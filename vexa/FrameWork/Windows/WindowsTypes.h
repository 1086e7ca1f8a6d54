#pragma once
// The Windows names the framework is written in, on top of the platform's window messages.

#include "platform/window/WindowMessage.h"

#include <cstdint>

namespace Vexa
{

using HWND = platform::window::WindowHandle;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

using namespace platform::window::msg;

} // namespace Vexa
