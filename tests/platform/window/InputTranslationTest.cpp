// SDL events to window messages, on synthetic events.

#include "platform/window/InputTranslation.h"

#include "platform/ime/InputMethod.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
using namespace platform::window;

// Runs one event through the translator with window handle 5 and returns just the messages it
// wrote. The buffer has the most messages one event may produce, and the returned count says how
// many of them are filled.
std::vector<WindowMessage> Translate(const SDL_Event& e)
{
    WindowMessage out[MAX_TRANSLATED_MESSAGES];
    const int n = TranslateInputEvent(e, 5, out);
    return std::vector<WindowMessage>(out, out + n);
}

// Modifiers and the repeat flag are carried in the event, so a test can show Alt held without any
// real keyboard state.
SDL_Event Key(SDL_Keycode sym, SDL_Scancode scancode, bool down, Uint16 mod = 0, Uint8 repeat = 0)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

SDL_Event Text(const char* utf8)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    // Copying at most one byte less than the array, over an event already zeroed, keeps the text
    // terminated even when it is too long.
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    return e;
}

// The start and length count characters, not bytes; the composition test relies on this.
SDL_Event Editing(const char* utf8, int start, int length)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, utf8, sizeof(e.edit.text) - 1);
    e.edit.start = start;
    e.edit.length = length;
    return e;
}

TEST(InputTranslation, KeysBecomeVirtualKeyCodes)
{
    struct Case
    {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        int vk;
    };
    // Left and right Shift share one code, as do left and right Ctrl and both Enter keys, so the
    // code alone cannot tell them apart.
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 65},
        {SDLK_z, SDL_SCANCODE_Z, 90},
        {SDLK_0, SDL_SCANCODE_0, 48},
        {SDLK_9, SDL_SCANCODE_9, 57},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
        {SDLK_TAB, SDL_SCANCODE_TAB, 9},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34},
        {SDLK_END, SDL_SCANCODE_END, 35},
        {SDLK_HOME, SDL_SCANCODE_HOME, 36},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
        {SDLK_UP, SDL_SCANCODE_UP, 38},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, 45},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
        {SDLK_F1, SDL_SCANCODE_F1, 112},
        {SDLK_F12, SDL_SCANCODE_F12, 123},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0xBA},
        {SDLK_COMMA, SDL_SCANCODE_COMMA, 0xBC},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, 0xBD},
        {SDLK_SLASH, SDL_SCANCODE_SLASH, 0xBF},
        {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 0xDB},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 0xDE},
        // A layout that puts letters elsewhere: the letter decides, as on Windows.
        {SDLK_q, SDL_SCANCODE_A, 81},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const Case& c : cases)
    {
        // The symbol and the scancode are set separately so that a row may make them disagree, as
        // the q on the A position does.
        SDL_Keysym key{};
        key.sym = c.sym;
        key.scancode = c.scancode;
        EXPECT_EQ(c.vk, ToVirtualKey(key)) << SDL_GetScancodeName(c.scancode);
    }
}

TEST(InputTranslation, KeyMessagesControlCodesAndSystemKeys)
{
    struct Case
    {
        SDL_Event event;
        std::vector<std::uint32_t> messages;
        std::vector<std::uintptr_t> wParams;
    };
    // Return, Backspace, Tab and Escape add a WM_CHAR with their control code on key down, repeats
    // included. A letter adds none, since its character comes with the separate text event and
    // would otherwise arrive twice. Alt and F10 turn the key into a system key, which gives no
    // character: Alt with Return sends one message, Return alone sends two.
    const Case cases[] = {
        {Key(SDLK_a, SDL_SCANCODE_A, true), {msg::WM_KEYDOWN}, {65}},
        {Key(SDLK_a, SDL_SCANCODE_A, false), {msg::WM_KEYUP}, {65}},
        {Key(SDLK_RETURN, SDL_SCANCODE_RETURN, true), {msg::WM_KEYDOWN, msg::WM_CHAR}, {13, 13}},
        {Key(SDLK_RETURN, SDL_SCANCODE_RETURN, true, 0, 1), {msg::WM_KEYDOWN, msg::WM_CHAR}, {13, 13}},
        {Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true), {msg::WM_KEYDOWN, msg::WM_CHAR}, {8, 8}},
        {Key(SDLK_TAB, SDL_SCANCODE_TAB, true), {msg::WM_KEYDOWN, msg::WM_CHAR}, {9, 9}},
        {Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true), {msg::WM_KEYDOWN, msg::WM_CHAR}, {27, 27}},
        {Key(SDLK_RETURN, SDL_SCANCODE_RETURN, false), {msg::WM_KEYUP}, {13}},
        {Key(SDLK_LALT, SDL_SCANCODE_LALT, true, KMOD_LALT), {msg::WM_SYSKEYDOWN}, {18}},
        {Key(SDLK_RETURN, SDL_SCANCODE_RETURN, true, KMOD_LALT), {msg::WM_SYSKEYDOWN}, {13}},
        {Key(SDLK_F10, SDL_SCANCODE_F10, true), {msg::WM_SYSKEYDOWN}, {121}},
        {Key(SDLK_F10, SDL_SCANCODE_F10, false), {msg::WM_SYSKEYUP}, {121}},
    };
    for (const Case& c : cases)
    {
        const auto got = Translate(c.event);
        // An assertion rather than an expectation, because the loop below indexes both lists by
        // the size of got.
        ASSERT_EQ(c.messages.size(), got.size()) << SDL_GetScancodeName(c.event.key.keysym.scancode);
        for (std::size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ(c.messages[i], got[i].message);
            EXPECT_EQ(c.wParams[i], got[i].wParam);
            EXPECT_EQ(5u, got[i].window);
        }
    }
    // A repeat carries the previous-state bit.
    EXPECT_NE(0, Translate(Key(SDLK_a, SDL_SCANCODE_A, true, 0, 1))[0].lParam & (std::intptr_t{1} << 30));
}

TEST(InputTranslation, TypedTextBecomesCharactersOrImeResults)
{
    // The composition state is shared by the process. One left open by another test would turn the
    // plain characters below into composition results.
    platform::ime::Reset();
    struct Case
    {
        const char* utf8;
        std::uint32_t message;
        std::uintptr_t wParam;
        const char* result; // Shift-JIS of the confirmed string
    };
    // What counts is the text left after conversion: a single byte becomes WM_CHAR, anything
    // longer a composition result. So "aé" loses its é and is sent as the plain character a. A
    // message of 0 marks a row that must produce nothing.
    const Case cases[] = {
        {"a", msg::WM_CHAR, 'a', ""},
        {"ｱ", msg::WM_CHAR, 0xB1, ""},                  // half-width katakana: one byte
        {"あ", msg::WM_IME_COMPOSITION, 0, "\x82\xA0"}, // double-byte
        {"ab", msg::WM_IME_COMPOSITION, 0, "ab"},       // several characters
        {"é", 0, 0, ""},                                // not in CP932: dropped
        {"aé", msg::WM_CHAR, 'a', ""},
    };
    for (const Case& c : cases)
    {
        const auto got = Translate(Text(c.utf8));
        if (c.message == 0)
        {
            EXPECT_TRUE(got.empty()) << c.utf8;
            continue;
        }
        ASSERT_EQ(1u, got.size()) << c.utf8;
        EXPECT_EQ(c.message, got[0].message) << c.utf8;
        if (c.message == msg::WM_CHAR)
            EXPECT_EQ(c.wParam, got[0].wParam) << c.utf8;
        else
        {
            // The message only says that a result is ready; the text itself is fetched from the
            // input method module.
            EXPECT_EQ(msg::GCS_RESULTSTR, got[0].lParam);
            EXPECT_EQ(c.result, platform::ime::GetResult()) << c.utf8;
        }
    }
}

TEST(InputTranslation, CompositionStartsUpdatesAndEndsWithTheCommit)
{
    platform::ime::Reset();
    // The cursor stands after two characters and the clause is one character long. Each kana takes
    // two Shift-JIS bytes, so the text is 6 bytes, the cursor is at 2 * 2 = 4 and the clause ends
    // at (2 + 1) * 2 = 6.
    auto got = Translate(Editing("にほん", 2, 1));
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(msg::WM_IME_STARTCOMPOSITION, got[0].message);
    EXPECT_EQ(msg::WM_IME_COMPOSITION, got[1].message);
    EXPECT_EQ(msg::GCS_COMPSTR, got[1].lParam);
    auto c = platform::ime::GetComposition();
    EXPECT_TRUE(c.composing);
    EXPECT_EQ(6u, c.text.size());
    EXPECT_EQ(4, c.cursorBytes);
    EXPECT_EQ(6, c.clauseEndBytes);

    got = Translate(Editing("日本", 2, 0));
    ASSERT_EQ(1u, got.size()); // already composing: no second start
    // A single character committed after composition is a result, not a character code.
    got = Translate(Text("a"));
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(msg::WM_IME_COMPOSITION, got[0].message);
    EXPECT_EQ(msg::WM_IME_ENDCOMPOSITION, got[1].message);
    EXPECT_FALSE(platform::ime::IsComposing());
    // An emptied composition ends it too.
    Translate(Editing("か", 1, 0));
    // Empty editing text while composing means the composition was given up, so only the end
    // message is sent, with no result before it.
    got = Translate(Editing("", 0, 0));
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(msg::WM_IME_ENDCOMPOSITION, got[0].message);
    platform::ime::Reset();
}

TEST(InputTranslation, MouseButtonsAndWheel)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    auto got = Translate(e);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(msg::WM_MOUSEWHEEL, got[0].message);
    // The distance is the signed high word of wParam, 120 for each notch, so two notches give 240.
    // The cast to 16 bits is what brings a downward turn back as a negative number.
    EXPECT_EQ(240, static_cast<std::int16_t>((got[0].wParam >> 16) & 0xFFFF));
    e.wheel.y = -1;
    EXPECT_EQ(-120, static_cast<std::int16_t>((Translate(e)[0].wParam >> 16) & 0xFFFF));
    // A flipped wheel reports the opposite sign, so y = -1 now counts as one notch up, +120.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    EXPECT_EQ(120, static_cast<std::int16_t>((Translate(e)[0].wParam >> 16) & 0xFFFF));

    // The event is a union, so it is cleared before being reused; wheel values would otherwise
    // show through in the button fields.
    SDL_zero(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_MIDDLE;
    e.button.state = SDL_PRESSED;
    e.button.x = 3;
    e.button.y = 4;
    got = Translate(e);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(msg::WM_MBUTTONDOWN, got[0].message);
    EXPECT_NE(0u, got[0].wParam & msg::MK_MBUTTON);
    // The position is packed with y in the high word and x in the low word.
    EXPECT_EQ((4 << 16) | 3, got[0].lParam);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    got = Translate(e);
    EXPECT_EQ(msg::WM_MBUTTONUP, got[0].message);
    // The button flags describe the state after the event: the middle button's own press includes
    // its flag, its release does not.
    EXPECT_EQ(0u, got[0].wParam & msg::MK_MBUTTON);
}

} // namespace
