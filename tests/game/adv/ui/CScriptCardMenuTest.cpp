/*
 * Plays the card menu frame by frame and checks the timing of its phases, where its cards lie and
 * react, and what it saves and draws. Open adds cards and starts the menu, which then darkens the
 * screen (phase 1), deals (2), takes input (3) and, after a choice, runs the closing animation
 * (4). Step compares the phase before and after an update and files a change, with the sounds of
 * that update, under the frame number. A test can thus compare the whole course as one map.
 */
#include "UITestBench.h"

#include "game/adv/ui/CScriptCardMenu.h"
#include "game/adv/ui/UIText.h"
#include "game/story/records/Cards.h"

#include <gtest/gtest.h>
#include <map>

using namespace Vexa;
using uitest::A;
using uitest::Bytes;

namespace
{
// Names the sounds it is asked to play and loads instantly.
class ListeningCardMenu : public CScriptCardMenu
{
public:
    std::vector<std::string> played;

protected:
    // Sounds are told apart by address, since each is an object of its own. One that matches none
    // is logged as "?", so it breaks an exact comparison instead of going unnoticed.
    void PlaySound(CSoundObject& sound) override
    {
        std::string name = "?";
        if (&sound == &m_OpenSound)
            name = "open";
        else if (&sound == &m_HoverSound)
            name = "hover";
        else if (&sound == &m_DecideSound)
            name = "decide";
        else if (&sound == &GetChosenEffect().sound)
            name = "chosen";
        const auto& dealt = GetDealtCards();
        for (std::size_t i = 0; i < dealt.size(); ++i)
        {
            if (&sound == &dealt[i]->sound)
                name = "deal " + std::to_string(i);
        }
        played.push_back(name);
    }
    // With nothing to wait for, the phases depend on frame counts alone, which is what makes the
    // exact numbers in these tests repeatable.
    bool IsMediaLoading() override { return false; }
};

class NumberedBook : public ICardBook
{
public:
    mstring GetCardImageName(int card) const override { return CardImageName(card); }
    mstring GetCardText(int card) const override
    {
        return A(("card " + std::to_string(card) + "\nline").c_str());
    }
};

struct CardMenuTest : uitest::WindowTest
{
    NumberedBook book;
    ListeningCardMenu menu;
    int frame = 0;
    // Sounds and phase changes by frame number, from 1 for the first Update.
    std::map<int, std::vector<std::string>> events;

    CardMenuTest() { menu.Initialize(&bench.mouse, &bench.keybord, &book); }

    // Card i gets the number 20 + i, which keeps card numbers apart from positions: focus 2 is
    // card 22.
    void Open(int n)
    {
        for (int i = 0; i < n; ++i)
            menu.AddCard(20 + i);
        menu.Start();
    }
    void Step() override
    {
        ++frame;
        const int phase = menu.GetPhase();
        // Emptied before the update so that it holds the sounds of one frame. They are filed ahead
        // of the phase change, whichever came first inside Update.
        menu.played.clear();
        menu.Update();
        for (const std::string& s : menu.played)
            events[frame].push_back(s);
        if (menu.GetPhase() != phase)
            events[frame].push_back("phase " + std::to_string(menu.GetPhase()));
    }
    void RunToPhase(int phase)
    {
        // The cap of 1000 turns a phase that does not come into a failure instead of a hang. The
        // ASSERT leaves this helper, not the test that called it.
        for (int i = 0; i < 1000 && menu.GetPhase() != phase; ++i)
            Frame();
        ASSERT_EQ(menu.GetPhase(), phase);
    }
    int Focus() { return FocusOf(menu.GetGUIManager()); }
    int Shown() const
    {
        int shown = 0;
        for (const auto& card : menu.GetDealtCards())
            shown += card->delay <= 0 ? 1 : 0;
        return shown;
    }
};

using Events = std::map<int, std::vector<std::string>>;
} // namespace

// The darkening takes 36 frames, the first card sounds in frame 38 and the others follow 10 apart.
// With n cards phase 3 begins in frame 38 + 10 * (n - 1) + 20, which is 58 for one card and 88 for
// four.
TEST_F(CardMenuTest, DealsFrameByFrame)
{
    struct Case
    {
        int cards;
        Events expected;
    };
    const Case cases[] = {
        {1, {{1, {"open", "phase 1"}}, {37, {"phase 2"}}, {38, {"deal 0"}}, {58, {"phase 3"}}}},
        {3,
         {{1, {"open", "phase 1"}},
          {37, {"phase 2"}},
          {38, {"deal 0"}},
          {48, {"deal 1"}},
          {58, {"deal 2"}},
          {78, {"phase 3"}}}},
        // Four cards: the last is dealt 30 frames after the first and has turned 20 frames later.
        {4,
         {{1, {"open", "phase 1"}},
          {37, {"phase 2"}},
          {38, {"deal 0"}},
          {48, {"deal 1"}},
          {58, {"deal 2"}},
          {68, {"deal 3"}},
          {88, {"phase 3"}}}},
    };
    for (const Case& c : cases)
    {
        menu.Clear();
        Open(c.cards);
        // Reset after Open so that the first Update of each case is frame 1 again.
        frame = 0;
        events.clear();
        RunToPhase(3);
        // Five frames more, so that a stray sound or phase change after the deal would show up as
        // an extra entry.
        for (int i = 0; i < 5; ++i)
            Frame();
        EXPECT_EQ(events, c.expected) << c.cards << " cards";
    }
}

TEST_F(CardMenuTest, DarkeningAndShownCardsDuringTheDeal)
{
    Open(3);
    std::map<int, int> darkening, shown;
    for (int i = 0; i < 80; ++i)
    {
        Frame();
        darkening[frame] = menu.GetDarkening().GetValue();
        shown[frame] = Shown();
    }
    EXPECT_EQ(darkening[1], 0);
    // Frame 1 starts the ramp at 0, so by frame 19 it has made 18 of its 36 steps: 127 * 18 / 36
    // is 63 in integers.
    EXPECT_EQ(darkening[19], 127 * 18 / 36);
    EXPECT_EQ(darkening[37], 127);
    // A card shows from the frame its delay reaches 0 (the first from the start of the deal), its sound
    // plays on the next.
    const std::pair<int, int> table[] = {{37, 1}, {38, 1}, {46, 1}, {47, 2}, {56, 2}, {57, 3}, {79, 3}};
    for (const auto& [f, n] : table)
        EXPECT_EQ(shown[f], n) << "frame " << f;
    // The first card starts turning the frame after its sound.
    EXPECT_FLOAT_EQ(menu.GetDealtCards()[0]->turn.GetValue(), 0.0f);
}

TEST_F(CardMenuTest, ButtonsTakeInputOnlyOnceTheLastCardHasTurned)
{
    Open(4);
    // The first of n cards stands at x = 465 - 65 * n, here 205. The pointer rests on it through
    // the deal and still has no focus in frame 87; phase 3 begins in frame 88, and a move by one
    // pixel then focuses the card.
    bench.Move(465 - 65 * 4, 295);
    for (int i = 0; i < 87; ++i)
        Frame();
    ASSERT_EQ(menu.GetPhase(), 2);
    EXPECT_EQ(Focus(), -1);
    Frame();
    ASSERT_EQ(menu.GetPhase(), 3);
    MoveTo(206, 295);
    EXPECT_EQ(Focus(), 0);
}

// Card i of n stands at 465 - 65 * n + 130 * i, so three cards start at 270 and five at 140.
// Buttons and pictures hold their positions separately and must agree, or the pointer would miss
// what is drawn.
TEST_F(CardMenuTest, CardsStandOneHundredThirtyApartAroundTheCentre)
{
    struct Case
    {
        int cards;
        std::vector<int> x;
    };
    const Case cases[] = {{3, {270, 400, 530}}, {5, {140, 270, 400, 530, 660}}, {1, {400}}};
    for (const Case& c : cases)
    {
        menu.Clear();
        Open(c.cards);
        std::vector<int> x, dealtX;
        for (auto& button : menu.GetButtons())
        {
            x.push_back(button.GetPosition().x);
            EXPECT_EQ(button.GetPosition().y, 295);
        }
        for (const auto& card : menu.GetDealtCards())
            dealtX.push_back(static_cast<int>(card->x));
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(dealtX, c.x);
    }
}

// Around the centre (400, 295) the box covers x from 340 to 459 and y from 209 to 380. Cards 120
// wide stand 130 apart, so the ten columns from 330 to 339 belong to neither neighbour.
TEST_F(CardMenuTest, HitBoxIsOneHundredTwentyBy172)
{
    Open(3);
    RunToPhase(3);
    struct Case
    {
        int x, y;
        int focus;
    };
    const Case cases[] = {{340, 295, 1},  {459, 295, 1},  {400, 209, 1},  {400, 380, 1}, {400, 208, -1},
                          {400, 381, -1}, {339, 295, -1}, {460, 295, -1}, {329, 295, 0}, {330, 295, -1}};
    for (const Case& c : cases)
    {
        MoveTo(0, 0);
        MoveTo(c.x, c.y);
        EXPECT_EQ(Focus(), c.focus) << c.x << "," << c.y;
    }
}

TEST_F(CardMenuTest, FocusShowsTheCardTextAndEnlargesTheCard)
{
    Open(3);
    RunToPhase(3);
    auto look = [&](std::size_t i)
    { return static_cast<CardMenuButtonListner&>(*menu.GetButtons()[i].GetListener()).GetScale(); };
    menu.played.clear();
    MoveTo(530, 295);
    EXPECT_EQ(Bytes(menu.GetCardText()), "card 22\nline");
    EXPECT_EQ(events[frame], (std::vector<std::string>{"hover"}));
    // Focus enlarges the card by a tenth: 2/3 * 1.1 = 11/15. Its neighbour keeps 2/3.
    EXPECT_FLOAT_EQ(look(2), 11.0f / 15.0f);
    EXPECT_FLOAT_EQ(look(1), 2.0f / 3.0f);
    MoveTo(0, 0);
    EXPECT_TRUE(menu.GetCardText().empty());
    EXPECT_FLOAT_EQ(look(2), 2.0f / 3.0f);
}

// Card numbers are padded to three digits, so 7 gives no007 while 123 stands as it is.
TEST_F(CardMenuTest, TheCardTableBookGivesTheNumberedPictureAndTheTableText)
{
    const CCardBook book;
    EXPECT_EQ(Bytes(book.GetCardImageName(7)), "system\\Card\\no007.png");
    EXPECT_EQ(Bytes(book.GetCardImageName(123)), "system\\Card\\no123.png");
    EXPECT_EQ(Bytes(book.GetCardText(1)), Bytes(GetCardText(1)));
    // "謎のカード" beyond the table.
    EXPECT_EQ(Bytes(book.GetCardText(999)), "\x93\xe4\x82\xcc\x83\x4a\x81\x5b\x83\x68");
}

// The cases run on from one another, starting at focus 0. The row does not wrap at its ends, and
// up and down leave the focus alone.
TEST_F(CardMenuTest, ArrowsMoveAFocusedCardAndRightWins)
{
    Open(3);
    RunToPhase(3);
    MoveTo(270, 295);
    ASSERT_EQ(Focus(), 0);
    struct Case
    {
        std::vector<unsigned char> keys;
        int focus;
    };
    const Case cases[] = {
        {{advui::VK_LEFT}, 0},
        {{advui::VK_RIGHT}, 1},
        {{advui::VK_UP}, 1},
        {{advui::VK_DOWN}, 1},
        {{advui::VK_RIGHT}, 2},
        {{advui::VK_RIGHT}, 2},
        // On the last card right cannot move, so left does.
        {{advui::VK_LEFT, advui::VK_RIGHT}, 1},
        {{advui::VK_LEFT}, 0},
        {{advui::VK_LEFT, advui::VK_RIGHT}, 1},
    };
    for (const Case& c : cases)
    {
        Press(c.keys);
        EXPECT_EQ(Focus(), c.focus);
    }
}

TEST_F(CardMenuTest, ChoiceAnimatesAndTheMenuEndsAfter270Frames)
{
    Open(3);
    RunToPhase(3);
    MoveTo(530, 295);
    // The choice falls on the release: the decide sound and phase 4 belong to the second of these
    // frames, not to the press.
    bench.mouseDriver->left = true;
    Frame();
    bench.mouseDriver->left = false;
    Frame();
    ASSERT_EQ(menu.GetPhase(), 4);
    EXPECT_EQ(events[frame], (std::vector<std::string>{"decide", "phase 4"}));
    EXPECT_EQ(menu.GetSelectedCard(), 22);
    // The chosen card has left the dealt ones for an effect of its own; the two that remain are
    // turned away and faded.
    EXPECT_EQ(menu.GetDealtCards().size(), 2u);
    const int click = frame;
    int ended = -1;
    // Maps the step an effect enters to the number of frames since the click. A step entered twice
    // would keep the later number.
    std::map<std::string, int> steps;
    for (int i = 1; i <= 400 && ended < 0; ++i)
    {
        const int chosen = menu.GetChosenEffect().step;
        const int frameStep = menu.GetFrameEffect().step;
        const int flash = menu.GetFlashEffect().step;
        Frame();
        if (menu.GetChosenEffect().step != chosen)
            steps["chosen " + std::to_string(menu.GetChosenEffect().step)] = i;
        if (menu.GetFrameEffect().step != frameStep)
            steps["frame " + std::to_string(menu.GetFrameEffect().step)] = i;
        if (menu.GetFlashEffect().step != flash)
            steps["flash " + std::to_string(menu.GetFlashEffect().step)] = i;
        for (const std::string& s : events[frame])
        {
            if (s == "chosen")
                steps["chosen sound"] = i;
        }
        // The test judges the end from outside: the frame count must be past 210 and the darkening
        // must have run out. The bound of 400 stops the loop if that does not happen.
        if (menu.GetPhase() == 4 && menu.GetFrameCount() > 210 && menu.GetDarkening().IsEnd())
            ended = i;
    }
    EXPECT_EQ(ended, 270);
    EXPECT_EQ(frame - click, 270);
    // Steps need not rise with time: the flash enters 5 in frame 99 and 4 in frame 139. The chosen
    // card's sound falls in frame 76, together with its step 3.
    const std::map<std::string, int> expected = {
        {"chosen 1", 10},  {"chosen 2", 70}, {"chosen 3", 76}, {"chosen sound", 76}, {"chosen 4", 78},
        {"chosen 5", 212}, {"frame 2", 74},  {"frame 3", 76},  {"frame 4", 116},     {"flash 2", 75},
        {"flash 3", 77},   {"flash 5", 99},  {"flash 4", 139},
    };
    EXPECT_EQ(steps, expected);
    // The chosen card is still fading when the menu ends.
    EXPECT_EQ(menu.GetChosenEffect().step, 5);
    // The other cards have turned away and faded out.
    for (const auto& card : menu.GetDealtCards())
    {
        EXPECT_EQ(card->alpha.GetValue(), 0);
        // 1.5707964 is a quarter turn in radians, which leaves the card edge-on.
        EXPECT_FLOAT_EQ(card->turn.GetValue(), 1.5707964f);
    }
}

// The card numbers are saved but not the phase. The menu is saved in phase 3, yet the loaded one
// begins at 0 with the third card's delay back at 2 * 10 = 20. Load sets up the buttons and dealt
// cards by itself, without a call to Start.
TEST_F(CardMenuTest, CardMenuSavesItsCardsAndALoadDealsAgain)
{
    Open(3);
    RunToPhase(3);
    const std::string saved = uitest::SaveElement("cardmenu", [&](CXMLWriter& w) { menu.Save(w); });
    EXPECT_EQ(saved.substr(saved.find("<cardmenu>")),
              "<cardmenu><cardno>20</cardno>\n<cardno>21</cardno>\n<cardno>22</cardno>\n</cardmenu>\n");
    ListeningCardMenu loaded;
    loaded.Initialize(&bench.mouse, &bench.keybord, &book);
    uitest::LoadElement(saved + "", [&](CXMLReader& r) { loaded.Load(r); });
    EXPECT_EQ(loaded.GetCards(), (std::vector<int>{20, 21, 22}));
    EXPECT_EQ(loaded.GetPhase(), 0);
    ASSERT_EQ(loaded.GetDealtCards().size(), 3u);
    EXPECT_EQ(loaded.GetDealtCards()[2]->delay, 20);
    EXPECT_EQ(loaded.GetButtons().size(), 3u);
}

TEST_F(CardMenuTest, DrawsNothingBeforeItOpensThenTheDarkening)
{
    Open(2);
    const auto drawCalls = [&]
    {
        // Clearing before each Draw keeps the count to that one picture.
        bench.g.Clear();
        menu.Draw(bench.g.graphic);
        return uitest::DrawCalls(bench.g.frame);
    };
    EXPECT_EQ(drawCalls(), 0);
    Frame();
    ASSERT_EQ(menu.GetPhase(), 1);
    // The black screen alone while it darkens.
    EXPECT_EQ(drawCalls(), 1);
    RunToPhase(2);
    // The black screen and the first card, whose delay is 0 from the start.
    EXPECT_EQ(drawCalls(), 2);
}
