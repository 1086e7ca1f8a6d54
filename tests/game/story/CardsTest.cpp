/*
 * Checks the hand of cards kept in the story record and the table that gives each card its text
 * and picture name. The hand tests work on the fixture's record through R(), setting or filling
 * the list and comparing its order afterwards. The table tests turn texts into Shift-JIS bytes
 * first, so sizes and searches are in bytes of that encoding. CCardBook is held to the same
 * answers as the free functions.
 */
#include "StoryFixture.h"

#include "fixtures/TestSupport.h"
#include "game/story/records/Cards.h"
#include "tools/vexa-content/Names.h"

#include "vexa/Auxiliary/String.h"

#include "platform/text/ShiftJis.h"

#include <algorithm>

namespace storytest
{
namespace
{

std::string Bytes(const Vexa::mstring& text)
{
    return Vexa::String::ToSJIS(text);
}

TEST_F(StoryTest, RemoveCardTakesTheFirstEqualAndKeepsTheOrder)
{
    const struct
    {
        std::vector<int> held;
        int removed;
        std::vector<int> left;
    } cases[] = {{{3, 7, 3}, 3, {7, 3}}, {{3, 7, 3}, 5, {3, 7, 3}}, {{}, 1, {}}, {{7, 3, 3}, 3, {7, 3}}};
    for (const auto& c : cases)
    {
        // The hand is set directly, without going through AddCard. Removing a card that is not
        // held, or from an empty hand, changes nothing.
        R().m_Cards = c.held;
        R().RemoveCard(c.removed);
        EXPECT_EQ(R().GetCards(), c.left);
    }
    R().ClearCards();
    EXPECT_TRUE(R().GetCards().empty());
}

TEST_F(StoryTest, AddCardHoldsTenAndRefusesAnEleventhWithAWarning)
{
    vexatest::CapturedWarnings warnings;
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(R().AddCard(i == 3 ? 1 : i)); // a card may be held twice
    EXPECT_TRUE(warnings.Lines().empty());
    // The refused card leaves the hand as it was, and the one warning names its number.
    EXPECT_FALSE(R().AddCard(50));
    EXPECT_EQ(R().GetCards(), (std::vector<int>{0, 1, 2, 1, 4, 5, 6, 7, 8, 9}));
    ASSERT_EQ(warnings.Lines().size(), 1u);
    EXPECT_NE(warnings.Lines()[0].find("50"), std::string::npos);
}

TEST(Cards, TextsOfTheTable)
{
    const std::string mystery = "\x93\xe4\x82\xcc\x83\x4a\x81\x5b\x83\x68"; // 謎のカード
    // Numbers outside 0 to 139 get the mystery text instead of reading past the table.
    for (const int outside : {-1, 140, -1000, 999})
        EXPECT_EQ(Bytes(GetCardText(outside)), mystery) << outside;
    std::vector<std::string> texts;
    for (int card = 0; card < CARD_COUNT; ++card)
    {
        const std::string text = Bytes(GetCardText(card));
        EXPECT_FALSE(text.empty()) << card;
        EXPECT_LE(text.size(), 136u) << card;
        EXPECT_LE(std::count(text.begin(), text.end(), '\n'), 1) << card;
        EXPECT_NE(text, mystery);
        texts.push_back(text);
    }
    // The last text of the table, not the mystery card.
    EXPECT_EQ(Bytes(GetCardText(139)), texts.back());
    // Sorting puts equal texts side by side, where unique can find them. It must come after the
    // comparison with texts.back(), since it moves the last text.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end());
}

TEST(Cards, EachTextNamesTheWordOfTheDemoPicture)
{
    for (int card = 0; card < CARD_COUNT; ++card)
        EXPECT_NE(Bytes(GetCardText(card)).find(platform::text::Utf8ToSjis(content::CardTitle(card))),
                  std::string::npos)
            << card;
}

TEST(Cards, PictureNamesFormatEveryNumber)
{
    // Numbers are padded to three places and may grow wider; a minus sign takes one of the places,
    // so -3 gives -03. Unlike the texts, names have no range check: 140 still gets its own.
    const struct
    {
        int card;
        const char* name;
    } cases[] = {{5, "system\\Card\\no005.png"},
                 {140, "system\\Card\\no140.png"},
                 {0, "system\\Card\\no000.png"},
                 {1234, "system\\Card\\no1234.png"},
                 {-3, "system\\Card\\no-03.png"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Bytes(GetCardImageName(c.card)), c.name);
        EXPECT_EQ(Bytes(CCardBook().GetCardImageName(c.card)), c.name);
    }
    EXPECT_EQ(Bytes(CCardBook().GetCardText(12)), Bytes(GetCardText(12)));
}

} // namespace
} // namespace storytest
