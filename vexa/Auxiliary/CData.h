#pragma once
// One value of a data-file record: its text and whether it is a number.

#include "vexa/Auxiliary/mstring.h"

namespace Vexa
{

struct CData
{
    // The token without its quotes.
    mstring text;
    // 1 for a number, 0 for a string.
    int number = 0;
};

} // namespace Vexa
