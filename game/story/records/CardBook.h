#pragma once
// What the adventure's card menu asks about a card: its picture and its text. The card table
// (Cards.h) answers it; tests give their own.

#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/mstring.h"

#include <cstdio>

class ICardBook
{
public:
    virtual ~ICardBook() = default;
    // "system\Card\no%03d.png" of the card number.
    virtual Vexa::mstring GetCardImageName(int card) const = 0;
    // Two lines separated by a line feed.
    virtual Vexa::mstring GetCardText(int card) const = 0;
};

// The picture name every card book gives.
inline Vexa::mstring CardImageName(int card)
{
    char name[40];
    std::snprintf(name, sizeof name, "system\\Card\\no%03d.png", card);
    return Vexa::String::FromASCII(name);
}
