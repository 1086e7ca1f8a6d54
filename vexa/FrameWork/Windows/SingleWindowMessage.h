#pragma once
// Window-to-game messages: made on the window thread, queued under the application lock and taken by
// the game thread at the start of each pass of its loop.

#include "vexa/Auxiliary/mstring.h"

namespace Vexa::SingleWindowMessage
{

enum MESSAGETYPE : int
{
    MESSAGETYPE_CLOSE = 1,
    MESSAGETYPE_MAXIMIZE = 2,
    MESSAGETYPE_PAINT = 3,
    MESSAGETYPE_CHARCODE = 4,
    MESSAGETYPE_IMERESULT = 5,
    MESSAGETYPE_ACTIVATE = 6
};

struct Base
{
    explicit Base(int kind) : type(kind) {}
    virtual ~Base() = default;
    int type;
};

struct CharCode : Base
{
    explicit CharCode(unsigned int c) : Base(MESSAGETYPE_CHARCODE), code(c) {}
    unsigned int code;
};

struct ImeResult : Base
{
    explicit ImeResult(const mstring& t) : Base(MESSAGETYPE_IMERESULT), text(t) {}
    mstring text;
};

struct Activate : Base
{
    explicit Activate(bool a) : Base(MESSAGETYPE_ACTIVATE), active(a) {}
    bool active;
};

} // namespace Vexa::SingleWindowMessage
