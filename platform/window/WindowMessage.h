/*
 * Defines the record that carries one window message and the Windows numbers used to fill and
 * compare it. The constants are typed after the field they go in: message numbers as
 * std::uint32_t, wParam values as std::uintptr_t and lParam values as std::intptr_t, so
 * comparisons need no casts.
 */
#pragma once
// Window-message records with the Windows message numbers that the engine's hooks dispatch. The SDL
// events of the one window are turned into these (see Window.h).

#include <cstdint>

namespace platform::window
{

// 0 while no window exists.
using WindowHandle = std::uintptr_t;

// What wParam and lParam mean depends on message. A default record names no window, and
// DefWindowProc returns 0 for it.
struct WindowMessage
{
    WindowHandle window = 0;
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

namespace msg
{
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr std::uint32_t WM_SETICON = 0x0080;
inline constexpr std::uint32_t WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr std::uint32_t WM_IME_STARTCOMPOSITION = 0x010D;
inline constexpr std::uint32_t WM_IME_ENDCOMPOSITION = 0x010E;
inline constexpr std::uint32_t WM_IME_COMPOSITION = 0x010F;
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_IME_SETCONTEXT = 0x0281;
inline constexpr std::uint32_t WM_IME_NOTIFY = 0x0282;

// A wParam of WM_SYSCOMMAND; compare it after masking with 0xFFF0.
inline constexpr std::uintptr_t SC_MAXIMIZE = 0xF030;
inline constexpr std::uintptr_t HTCAPTION = 2;
// The WA_ values fill the low word of WM_ACTIVATE's wParam; the high word tells whether the window
// is minimised.
inline constexpr std::uintptr_t WA_INACTIVE = 0;
inline constexpr std::uintptr_t WA_ACTIVE = 1;
inline constexpr std::uintptr_t WA_CLICKACTIVE = 2;
// Bits that combine in the wParam of mouse messages: left and middle held together give 0x0011.
inline constexpr std::uintptr_t MK_LBUTTON = 0x0001;
inline constexpr std::uintptr_t MK_RBUTTON = 0x0002;
inline constexpr std::uintptr_t MK_MBUTTON = 0x0010;
// Bits in the lParam of WM_IME_COMPOSITION; one message can carry both, 0x0808, so test them with
// &.
inline constexpr std::intptr_t GCS_RESULTSTR = 0x0800;
inline constexpr std::intptr_t GCS_COMPSTR = 0x0008;
// The IMN_ values are the wParam of WM_IME_NOTIFY, plain numbers rather than bits.
inline constexpr std::uintptr_t IMN_CLOSESTATUSWINDOW = 0x0001;
inline constexpr std::uintptr_t IMN_OPENSTATUSWINDOW = 0x0002;
inline constexpr std::uintptr_t IMN_CHANGECANDIDATE = 0x0003;
inline constexpr std::uintptr_t IMN_CLOSECANDIDATE = 0x0004;
inline constexpr std::uintptr_t IMN_OPENCANDIDATE = 0x0005;
// Cast from unsigned, so with a 64-bit std::intptr_t it stays the single bit 31 and is not
// sign-extended over the upper half.
inline constexpr std::intptr_t ISC_SHOWUICOMPOSITIONWINDOW = static_cast<std::intptr_t>(0x80000000u);
inline constexpr std::intptr_t ISC_SHOWUIGUIDELINE = 0x40000000;
inline constexpr std::intptr_t ISC_SHOWUIALLCANDIDATEWINDOW = 0x0000000F;
} // namespace msg

} // namespace platform::window
