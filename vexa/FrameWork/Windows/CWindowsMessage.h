#pragma once
// One window message as the hooks see it; a hook may change its fields, and the default window
// procedure receives the values as the hooks left them.

#include "vexa/FrameWork/Windows/WindowsTypes.h"

namespace Vexa
{

struct CWindowsMessage
{
    HWND window = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

} // namespace Vexa
