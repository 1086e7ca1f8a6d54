/*
 * Turns one SDL event into Windows-style messages, written to the caller's array, and returns how
 * many there are. An event gives at most two, so out needs room for two; zero means the event has
 * no counterpart here. Keys pass through ToVirtualKey and may add a character message, while mouse
 * events pack position and buttons into the parameters. Text and composition events also change
 * the state kept by the ime functions, so translating the same event twice is not harmless, and
 * events must be translated in the order they arrive.
 */
#include "platform/window/InputTranslation.h"

#include "platform/ime/InputMethod.h"
#include "platform/text/ShiftJis.h"

namespace platform::window
{

namespace
{
// Function and keypad keys are consecutive in both numberings, so an offset is enough: F10 gives
// 112 + 9 = 121 and keypad 5 gives 97 + 4 = 101. Zero means the key has no code.
int KeypadOrFunction(SDL_Scancode s)
{
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return 112 + (s - SDL_SCANCODE_F1);
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
        return 97 + (s - SDL_SCANCODE_KP_1);
    switch (s)
    {
    // SDL places keypad 0 after keypad 9, outside the range above, while its Windows code comes
    // before that of keypad 1.
    case SDL_SCANCODE_KP_0:
        return 96;
    case SDL_SCANCODE_KP_MULTIPLY:
        return 106;
    case SDL_SCANCODE_KP_PLUS:
        return 107;
    case SDL_SCANCODE_KP_MINUS:
        return 109;
    case SDL_SCANCODE_KP_PERIOD:
        return 110;
    case SDL_SCANCODE_KP_DIVIDE:
        return 111;
    // Shares the code of the main Enter key, so the two cannot be told apart by wParam.
    case SDL_SCANCODE_KP_ENTER:
        return 13;
    default:
        return 0;
    }
}

// Left and right Shift, Ctrl and Alt each share one code, as in Windows' key messages; the two
// Windows keys keep separate ones.
int ByScancode(SDL_Scancode s)
{
    switch (s)
    {
    case SDL_SCANCODE_BACKSPACE:
        return 8;
    case SDL_SCANCODE_TAB:
        return 9;
    case SDL_SCANCODE_RETURN:
        return 13;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return 16;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return 17;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return 18;
    case SDL_SCANCODE_PAUSE:
        return 19;
    case SDL_SCANCODE_CAPSLOCK:
        return 20;
    case SDL_SCANCODE_INTERNATIONAL2:
        return 0x15; // kana
    case SDL_SCANCODE_INTERNATIONAL4:
        return 0x1C; // convert
    case SDL_SCANCODE_INTERNATIONAL5:
        return 0x1D; // non-convert
    case SDL_SCANCODE_ESCAPE:
        return 27;
    case SDL_SCANCODE_SPACE:
        return 32;
    case SDL_SCANCODE_PAGEUP:
        return 33;
    case SDL_SCANCODE_PAGEDOWN:
        return 34;
    case SDL_SCANCODE_END:
        return 35;
    case SDL_SCANCODE_HOME:
        return 36;
    case SDL_SCANCODE_LEFT:
        return 37;
    case SDL_SCANCODE_UP:
        return 38;
    case SDL_SCANCODE_RIGHT:
        return 39;
    case SDL_SCANCODE_DOWN:
        return 40;
    case SDL_SCANCODE_PRINTSCREEN:
        return 44;
    case SDL_SCANCODE_INSERT:
        return 45;
    case SDL_SCANCODE_DELETE:
        return 46;
    case SDL_SCANCODE_LGUI:
        return 91;
    case SDL_SCANCODE_RGUI:
        return 92;
    case SDL_SCANCODE_APPLICATION:
        return 93;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return 144;
    case SDL_SCANCODE_SCROLLLOCK:
        return 145;
    // The OEM keys by their place on the keyboard, as Windows numbers them for a US layout.
    case SDL_SCANCODE_SEMICOLON:
        return 0xBA;
    case SDL_SCANCODE_EQUALS:
        return 0xBB;
    case SDL_SCANCODE_COMMA:
        return 0xBC;
    case SDL_SCANCODE_MINUS:
        return 0xBD;
    case SDL_SCANCODE_PERIOD:
        return 0xBE;
    case SDL_SCANCODE_SLASH:
        return 0xBF;
    case SDL_SCANCODE_GRAVE:
        return 0xC0;
    case SDL_SCANCODE_LEFTBRACKET:
        return 0xDB;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_INTERNATIONAL3: // yen
        return 0xDC;
    case SDL_SCANCODE_RIGHTBRACKET:
        return 0xDD;
    case SDL_SCANCODE_APOSTROPHE:
        return 0xDE;
    case SDL_SCANCODE_INTERNATIONAL1: // ro
    case SDL_SCANCODE_NONUSBACKSLASH:
        return 0xE2;
    default:
        return KeypadOrFunction(s);
    }
}

// Windows reports Alt (18), F10 (121) and keys pressed with Alt as system keys. Alt is tested by
// its code as well, because on its release the modifier bit may already be gone.
bool IsSystemKey(const SDL_Keysym& key, int vk)
{
    return vk == 18 || vk == 121 || (key.mod & KMOD_ALT) != 0;
}

// Backspace, Tab, Enter and Escape produce no SDL text event, so their characters have to be made
// from the key press. Other keys return 0, since their characters arrive as SDL_TEXTINPUT; adding
// Space here would type it twice.
int ControlCode(int vk)
{
    switch (vk)
    {
    case 8:
    case 9:
    case 13:
    case 27:
        return vk;
    default:
        return 0;
    }
}

WindowMessage Make(WindowHandle window, std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam)
{
    WindowMessage m;
    m.window = window;
    m.message = id;
    m.wParam = wParam;
    m.lParam = lParam;
    return m;
}

// Packs x into the low and y into the high 16 bits. The masks keep a negative x out of the y half:
// (-5, 10) gives 0x000AFFFB, and the receiver must read each half as signed.
std::intptr_t Point(int x, int y)
{
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                      static_cast<std::uint32_t>(x & 0xFFFF));
}

// The masks differ in order, SDL having middle before right, so the bits cannot be passed through
// unchanged.
std::uintptr_t ButtonFlags(std::uint32_t state)
{
    std::uintptr_t flags = 0;
    if (state & SDL_BUTTON(SDL_BUTTON_LEFT))
        flags |= msg::MK_LBUTTON;
    if (state & SDL_BUTTON(SDL_BUTTON_RIGHT))
        flags |= msg::MK_RBUTTON;
    if (state & SDL_BUTTON(SDL_BUTTON_MIDDLE))
        flags |= msg::MK_MBUTTON;
    return flags;
}

// The button bits after this event, from the event itself (the global state may lag behind).
std::uint32_t StateAfter(const SDL_MouseButtonEvent& e)
{
    // SDL's state supplies the other buttons, and the event's own button is then forced: releasing
    // right while left is held leaves just left.
    std::uint32_t state = SDL_GetMouseState(nullptr, nullptr);
    if (e.state == SDL_PRESSED)
        state |= SDL_BUTTON(e.button);
    else
        state &= ~SDL_BUTTON(e.button);
    return state;
}

int TranslateButton(const SDL_MouseButtonEvent& e, WindowHandle window, WindowMessage* out)
{
    const bool down = e.state == SDL_PRESSED;
    std::uint32_t id = 0;
    switch (e.button)
    {
    case SDL_BUTTON_LEFT:
        id = down ? msg::WM_LBUTTONDOWN : msg::WM_LBUTTONUP;
        break;
    case SDL_BUTTON_RIGHT:
        id = down ? msg::WM_RBUTTONDOWN : msg::WM_RBUTTONUP;
        break;
    case SDL_BUTTON_MIDDLE:
        id = down ? msg::WM_MBUTTONDOWN : msg::WM_MBUTTONUP;
        break;
    // Extra buttons, such as the side buttons of a mouse, produce no message.
    default:
        return 0;
    }
    out[0] = Make(window, id, ButtonFlags(StateAfter(e)), Point(e.x, e.y));
    return 1;
}

int TranslateText(const char* utf8, WindowHandle window, WindowMessage* out)
{
    // Characters that CP932 lacks are dropped, so the result can be empty even for non-empty text;
    // an open composition is still ended below.
    const std::string sjis = text::Utf8ToSjis(utf8);
    const bool composing = ime::IsComposing();
    int n = 0;
    if (!sjis.empty())
    {
        // A single byte, ASCII or half-width katakana, fits one WM_CHAR. The unsigned cast keeps
        // 0xB1 from being sign-extended in wParam. Longer text, or text that ends a composition,
        // goes out as a result string instead.
        if (!composing && sjis.size() == 1)
            out[n++] = Make(window, msg::WM_CHAR, static_cast<unsigned char>(sjis[0]), 0);
        else
        {
            // The message carries just a flag, so the string must be stored before the message is
            // delivered.
            ime::SetResult(sjis);
            out[n++] = Make(window, msg::WM_IME_COMPOSITION, 0, msg::GCS_RESULTSTR);
        }
    }
    if (composing)
    {
        // The end message follows the result message, so a receiver gets the final text while the
        // composition is still open on its side.
        ime::EndComposition();
        out[n++] = Make(window, msg::WM_IME_ENDCOMPOSITION, 0, 0);
    }
    return n;
}

int TranslateEditing(const char* utf8, int start, int length, WindowHandle window, WindowMessage* out)
{
    const bool composing = ime::IsComposing();
    // Empty text means that the composition is gone, cancelled or deleted; without an open one
    // there is nothing to report.
    if (utf8 == nullptr || utf8[0] == '\0')
    {
        if (!composing)
            return 0;
        ime::EndComposition();
        out[0] = Make(window, msg::WM_IME_ENDCOMPOSITION, 0, 0);
        return 1;
    }
    int n = 0;
    // The start message goes out only for the first text of a composition. Composing was read
    // before SetCompositionUtf8, so that call cannot affect this test.
    if (!composing)
        out[n++] = Make(window, msg::WM_IME_STARTCOMPOSITION, 0, 0);
    ime::SetCompositionUtf8(utf8, start, length);
    out[n++] = Make(window, msg::WM_IME_COMPOSITION, 0, msg::GCS_COMPSTR);
    return n;
}
} // namespace

// The result follows the layout first: on a French keyboard the key in the US Q position has the
// symbol a and gives 'A'. Zero means that the key is unknown.
int ToVirtualKey(const SDL_Keysym& key)
{
    // Letters and digits follow the keyboard layout, as Windows' codes do; the rest follow the key.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z)
        return 'A' + (key.sym - SDLK_a);
    if (key.sym >= SDLK_0 && key.sym <= SDLK_9)
        return '0' + (key.sym - SDLK_0);
    // Reached when the layout gives some other symbol, as with Cyrillic letters or the unshifted
    // French digit row; the key's US position then decides.
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
        return 'A' + (key.scancode - SDL_SCANCODE_A);
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9)
        return '1' + (key.scancode - SDL_SCANCODE_1);
    // SDL numbers the 0 key after 9, so it needs a test of its own.
    if (key.scancode == SDL_SCANCODE_0)
        return '0';
    return ByScancode(key.scancode);
}

int TranslateInputEvent(const SDL_Event& event, WindowHandle window, WindowMessage* out)
{
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const int vk = ToVirtualKey(event.key.keysym);
        if (vk == 0)
            return 0;
        const bool down = event.type == SDL_KEYDOWN;
        const bool system = IsSystemKey(event.key.keysym, vk);
        std::uint32_t id = down ? msg::WM_KEYDOWN : msg::WM_KEYUP;
        if (system)
            id = down ? msg::WM_SYSKEYDOWN : msg::WM_SYSKEYUP;
        // lParam: repeat count 1, the previous-state bit 30 for repeats, the transition bit 31 for ups.
        std::intptr_t lParam = 1;
        // A first press gives 1, a repeat 0x40000001 and a release 0xC0000001.
        if (event.key.repeat != 0 || !down)
            lParam |= static_cast<std::intptr_t>(1) << 30;
        if (!down)
            lParam |= static_cast<std::intptr_t>(1) << 31;
        int n = 0;
        out[n++] = Make(window, id, static_cast<std::uintptr_t>(vk), lParam);
        const int code = ControlCode(vk);
        // Enter gives WM_KEYDOWN and then WM_CHAR with 13; Alt+Enter gives only WM_SYSKEYDOWN, and
        // a release adds no character.
        if (down && !system && code != 0)
            out[n++] = Make(window, msg::WM_CHAR, static_cast<std::uintptr_t>(code), lParam);
        return n;
    }
    case SDL_TEXTINPUT:
        return TranslateText(event.text.text, window, out);
    case SDL_TEXTEDITING:
        return TranslateEditing(event.edit.text, event.edit.start, event.edit.length, window, out);
    // SDL uses this form for composition text too long for the fixed buffer of SDL_TEXTEDITING.
    case SDL_TEXTEDITING_EXT:
        return TranslateEditing(event.editExt.text, event.editExt.start, event.editExt.length, window, out);
    case SDL_MOUSEMOTION:
        out[0] = Make(window, msg::WM_MOUSEMOVE, ButtonFlags(event.motion.state),
                      Point(event.motion.x, event.motion.y));
        return 1;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return TranslateButton(event.button, window, out);
    case SDL_MOUSEWHEEL:
    {
        int notches = event.wheel.y;
        // A flipped wheel reports reversed values, so the sign is turned back to keep positive
        // meaning away from the user.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        const int delta = notches * 120;
        // The 16-bit casts keep a negative delta inside its half: one notch toward the user is
        // -120, or 0xFF88, and wParam becomes 0xFF880000 without sign bits above it.
        const auto high =
            static_cast<std::uintptr_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(delta)));
        out[0] = Make(window, msg::WM_MOUSEWHEEL, high << 16, 0);
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace platform::window
