#pragma once
// What the adventure's card menu asks of the game routine about a card: its picture and its text.
// The game routine's card table answers it; until that table exists, CStubCardBook stands in.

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

// STUB until the game routine lands: the picture name of the card number and one fixed two-line text
// for every card.
class CStubCardBook : public ICardBook
{
public:
    Vexa::mstring GetCardImageName(int card) const override { return CardImageName(card); }
    Vexa::mstring GetCardText(int) const override { return Vexa::Mstr("カード\n説明はまだありません"); }
};
