#pragma once
// The cards: numbers 0 to 139, each with a text of one or two lines and a picture
// "system\Card\no%03d.png".

#include "game/story/records/CardBook.h"

#include "vexa/Auxiliary/mstring.h"

inline constexpr int CARD_COUNT = 140;

// The card's text; "謎のカード" for a number outside 0 to 139.
Vexa::mstring GetCardText(int card);
// "system\Card\no%03d.png" of any number.
Vexa::mstring GetCardImageName(int card);

// The card book the card menus read: the table above.
class CCardBook : public ICardBook
{
public:
    Vexa::mstring GetCardImageName(int card) const override { return ::GetCardImageName(card); }
    Vexa::mstring GetCardText(int card) const override { return ::GetCardText(card); }
};
