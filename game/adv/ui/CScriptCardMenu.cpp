/*
 * Runs a card choice frame by frame as a state machine held in m_Phase: 0 waits for media, 1
 * darkens the scene, 2 turns the cards up, 3 takes the player's pick, 4 plays the ending.
 * Initialize comes first, then AddCard for each card, then Start, which builds the buttons and
 * dealt cards from m_Cards; Load does the adding and the Start itself. Update moves the phases on
 * up to 3, and the click message in OnGUIMessage moves to 4. Draw reads the same counters that
 * Update advances, so one Update per frame sets the speed of everything.
 */
#include "game/adv/ui/CScriptCardMenu.h"

#include "game/adv/ui/UIText.h"
#include "game/story/records/Cards.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CalcStringSize.h"
#include "vexa/Input/CKeybord.h"

#include <boost/make_shared.hpp>

using namespace Vexa;

namespace
{
constexpr float HALF_PI = 1.5707964f;
constexpr float CARD_SCALE = 2.0f / 3.0f;
constexpr float FOCUSED_SCALE = 11.0f / 15.0f;
constexpr int MAX_ARROW_ID = 5;
const COLOR_A8R8G8B8 WHITE{255, 255, 255, 255};

// Built on first use and kept until the program ends, so the pointer Initialize takes from it
// stays valid.
const CCardBook& TableBook()
{
    static const CCardBook book;
    return book;
}

// Moves a counter one frame and stops at its last step. A counter with step 0 is left alone, which
// is what Hold relies on.
template <class T> void Advance(CLinearCounter<T>& counter)
{
    if (counter.step > 0 && counter.nowstep < counter.step)
        ++counter.nowstep;
}

// Restarts a counter from its first frame. The values come in by copy, so a caller may pass the
// counter's own GetValue() to continue from where it stands. T must match in all three places: a
// float counter needs 0.0f, as a plain 0 does not compile.
template <class T> void MoveTo(CLinearCounter<T>& counter, T from, T to, int frames)
{
    counter.start = from;
    counter.end = to;
    counter.step = frames;
    counter.nowstep = 0;
}

template <class T> void Hold(CLinearCounter<T>& counter, T value)
{
    MoveTo(counter, value, value, 0);
}

// Spaces the cards 130 apart with the row centred on x 400: one card stands at 400, three at 270,
// 400 and 530.
float CardX(int i, int n)
{
    return static_cast<float>(465 - 65 * n + 130 * i);
}

// The whole picture, centred.
RECT2DI Whole(CTexture& texture)
{
    const SIZE2DI size = texture.GetSize();
    return RECT2DI{0, 0, size.w, size.h};
}

// Halves are whole numbers, so a width of 223 gives 111. The texture's size is needed here, which
// is why drawing waits for phase 0 to finish.
VECTOR3DF Centre(CTexture& texture)
{
    const SIZE2DI size = texture.GetSize();
    return VECTOR3DF{static_cast<float>(size.w / 2), static_cast<float>(size.h / 2), 0};
}
} // namespace

CardMenuButtonListner::CardMenuButtonListner(const mstring& picture)
{
    m_Picture.LoadFile(picture);
}

// The point is measured from the card's centre. The box is 120 by 172 with its right and bottom
// edges left out, so x -60 hits and 60 misses. It doesn't grow with the focused picture, and cards
// 130 apart keep a gap of 10 between their boxes.
bool CardMenuButtonListner::IsCollision(const POINT2DI& p)
{
    return -60 <= p.x && p.x < 60 && -86 <= p.y && p.y < 86;
}

// Focus enlarges the card by a tenth, from 2/3 to 11/15 of the picture's size.
float CardMenuButtonListner::GetScale() const
{
    return m_IsFocus ? FOCUSED_SCALE : CARD_SCALE;
}

void CardMenuButtonListner::Draw(const POINT2DI& position, CGraphic& graphic)
{
    const float scale = GetScale();
    graphic.DrawTexture3DScaled(m_Picture,
                                VECTOR3DF{static_cast<float>(position.x), static_cast<float>(position.y), 0},
                                Whole(m_Picture), Centre(m_Picture), 255, SIZE2DF{scale, scale});
}

// Must run before Start, which uses m_Book and the GUI manager. The pointers are only borrowed, so
// a card book passed in must outlive its use by the menu.
void CScriptCardMenu::Initialize(CMouse* mouse, CKeybord* keybord, const ICardBook* cards)
{
    m_Mouse = mouse;
    m_Keybord = keybord;
    m_Book = cards ? cards : &TableBook();
    m_HoverSound.Load(SOUNDTYPE_SE, Mstr("se\\system\\se0102000.wav"), false);
    m_DecideSound.Load(SOUNDTYPE_SE, Mstr("se\\system\\se0100300.wav"), false);
    m_OpenSound.Load(SOUNDTYPE_SE, Mstr("se\\system\\se1504800.wav"), false);
    m_Panel.LoadFile(Mstr("system\\Menu\\Parts01.png"));
    m_Chosen.sound.Load(SOUNDTYPE_SE, Mstr("se\\system\\se1121300.wav"), false);
    m_Chosen.step = 0;
    m_Frame.picture.LoadFile(Mstr("system\\adv\\CardMenu.png"));
    m_Frame.step = 0;
    m_Flash.picture.LoadFile(Mstr("system\\adv\\CardMenu.png"));
    m_Flash.step = 0;
    m_GUIManager.Initialize(mouse, keybord, nullptr);
    // The callback holds this, so the menu must stay at its address while the manager can send
    // messages; the deleted copy operations help to keep that so.
    m_GUIManager.SetMessageFunction([this](unsigned int id, GUIMESSAGE message)
                                    { OnGUIMessage(id, message); });
    Clear();
}

// Only notes the number; the card gets its button and picture in Start. The same number may be
// added twice, as cards are told apart by position.
void CScriptCardMenu::AddCard(int card)
{
    m_Cards.push_back(card);
}

void CScriptCardMenu::Start()
{
    const int n = static_cast<int>(m_Cards.size());
    // Every button exists before any registers: the vector must not move a registered part.
    m_Buttons.clear();
    m_Buttons.resize(m_Cards.size());
    m_Dealt.clear();
    for (int i = 0; i < n; ++i)
    {
        const mstring picture = m_Book->GetCardImageName(m_Cards[static_cast<std::size_t>(i)]);
        CGUIButton& button = m_Buttons[static_cast<std::size_t>(i)];
        button.SetPosition(POINT2DI{static_cast<int>(CardX(i, n)), 295});
        button.SetListener(boost::make_shared<CardMenuButtonListner>(picture));
        // The id is the card's index, shared by m_Cards, m_Buttons and m_Dealt. OnGUIMessage
        // depends on this match.
        m_GUIManager.RegistParts(i, button);

        auto card = boost::make_shared<CARDANIM>();
        card->picture.LoadFile(picture);
        card->sound.Load(SOUNDTYPE_SE, Mstr("se\\system\\se0716850.wav"), false);
        card->sound.SetVolume(10000, 0);
        card->x = CardX(i, n);
        card->y = 295;
        card->z = 0;
        // A quarter turn shows the card edge-on, so it opens from a thin line to its full face in
        // 20 frames.
        MoveTo(card->turn, HALF_PI, 0.0f, 20);
        Hold(card->alpha, 255);
        // Staggers the deal: cards 0, 1 and 2 wait 0, 10 and 20 frames.
        card->delay = 10 * i;
        m_Dealt.push_back(card);
    }
    m_CardText.clear();
    m_FrameCount = 0;
    m_Chosen.step = 0;
    m_Frame.step = 0;
    m_Flash.step = 0;
    m_Phase = 0;
    m_Selected = -1;
}

void CScriptCardMenu::PlaySound(CSoundObject& sound)
{
    sound.Play(1);
}

// Phase 0 lasts until this returns false, so no picture is measured or drawn before it has loaded.
bool CScriptCardMenu::IsMediaLoading()
{
    bool loading = false;
    // Every object is asked, so that each finished sound gets its volume.
    for (CGUIButton& button : m_Buttons)
    {
        if (auto* look = dynamic_cast<CardMenuButtonListner*>(button.GetListener().get()))
            loading |= look->GetPicture().IsLoading();
    }
    for (const auto& card : m_Dealt)
    {
        loading |= card->picture.IsLoading();
        loading |= card->sound.IsLoading();
    }
    loading |= m_Panel.IsLoading();
    loading |= m_HoverSound.IsLoading();
    loading |= m_DecideSound.IsLoading();
    loading |= m_OpenSound.IsLoading();
    loading |= m_Chosen.sound.IsLoading();
    loading |= m_Frame.picture.IsLoading();
    loading |= m_Flash.picture.IsLoading();
    return loading;
}

bool CScriptCardMenu::IsLoading()
{
    return IsMediaLoading();
}

// Turns the picked position into the card's number, or -1 before a pick. The answer is there from
// the click on, while the ending still plays.
int CScriptCardMenu::GetSelectedCard() const
{
    if (m_Selected < 0 || m_Selected >= static_cast<int>(m_Cards.size()))
        return -1;
    return m_Cards[static_cast<std::size_t>(m_Selected)];
}

// Empties the hand but leaves m_Phase as it is; Start is what sets the phase back to 0.
void CScriptCardMenu::Clear()
{
    m_Cards.clear();
    m_Buttons.clear();
    m_Dealt.clear();
    m_CardText.clear();
    m_Selected = -1;
}

void CScriptCardMenu::Update()
{
    switch (m_Phase)
    {
    case 0:
        if (IsLoading())
            return;
        MoveTo(m_Darkening, 0, 127, 36);
        PlaySound(m_OpenSound);
        m_Phase = 1;
        break;
    case 1:
        Advance(m_Darkening);
        if (m_Darkening.IsEnd())
            m_Phase = 2;
        break;
    case 2:
    {
        bool allTurned = true;
        for (const auto& card : m_Dealt)
        {
            // The delay passes 0 once, so the sound plays once; the turn starts on the next frame.
            // Card i sounds in frame 10i+1 of this phase and lies open in frame 10i+21, so three
            // cards take 41 frames.
            if (card->delay == 0)
                PlaySound(card->sound);
            if (card->delay < 0)
                Advance(card->turn);
            --card->delay;
            // A card still waiting counts as not turned, since its 20-step counter has yet to
            // move. With no cards the flag stays true and phase 3 follows at once.
            allTurned = allTurned && card->turn.IsEnd();
        }
        if (allTurned)
            m_Phase = 3;
        break;
    }
    case 3:
    {
        if (m_Keybord)
        {
            // Arrows move the focus only when a card already has it, and stop at both ends. With
            // left and right together, right wins unless the last card is focused. Without a
            // keyboard just this part is skipped.
            const advui::ARROWKEYS keys = advui::PushedArrows(*m_Keybord);
            const int id = advui::FocusedIdUpTo(m_GUIManager, MAX_ARROW_ID);
            if (keys.Any() && id >= 0)
            {
                int next = id;
                if (keys.left && id > 0)
                    next = id - 1;
                if (keys.right && id < static_cast<int>(m_Buttons.size()) - 1)
                    next = id + 1;
                if (next != id)
                    m_GUIManager.SetFocus(next);
            }
        }
        m_GUIManager.UpdateFrame();
        break;
    }
    case 4:
        for (const auto& card : m_Dealt)
        {
            Advance(card->turn);
            Advance(card->alpha);
        }
        UpdateChosenEffect();
        UpdateFrameEffect();
        UpdateFlashEffect();
        Advance(m_Darkening);
        ++m_FrameCount;
        // Tested for equality so the fade starts once. It runs through frames 211 to 270, nearly
        // in step with the chosen card, which fades from 213 to 272. Phase 4 has no way out here;
        // the count simply runs on.
        if (m_FrameCount == 210)
            MoveTo(m_Darkening, m_Darkening.GetValue(), 0, 60);
        break;
    default:
        break;
    }
}

// Counted in phase 4 frames: the card flies and grows until 10, rests until 70, shrinks until 76,
// then knocks with a sound, swelling to 0.83 and back by 80. It holds until 212 and has faded out
// at 272.
void CScriptCardMenu::UpdateChosenEffect()
{
    CHOSENEFFECT& e = m_Chosen;
    switch (e.step)
    {
    case 0:
        Advance(e.x);
        Advance(e.scale);
        if (e.x.IsEnd() && e.scale.IsEnd())
        {
            e.timer = 60;
            e.step = 1;
        }
        break;
    case 1:
        if (--e.timer <= 0)
        {
            MoveTo(e.scale, 1.0f, CARD_SCALE, 6);
            e.step = 2;
        }
        break;
    case 2:
        Advance(e.scale);
        if (e.scale.IsEnd())
        {
            PlaySound(e.sound);
            MoveTo(e.scale, e.scale.GetValue(), 0.83f, 2);
            e.step = 3;
        }
        break;
    case 3:
        Advance(e.scale);
        if (e.scale.IsEnd())
        {
            MoveTo(e.scale, e.scale.GetValue(), CARD_SCALE, 2);
            // The timer also covers the two frames of shrinking back, as step 4 runs both
            // together.
            e.timer = 134;
            e.step = 4;
        }
        break;
    case 4:
        Advance(e.scale);
        if (--e.timer <= 0)
        {
            MoveTo(e.alpha, 255, 0, 60);
            e.step = 5;
        }
        break;
    case 5:
        Advance(e.alpha);
        if (e.alpha.IsEnd())
            e.step = 6;
        break;
    default:
        break;
    }
}

// Waits unseen with alpha 0 for 74 frames, then two more at a steady scale of 1. It appears in
// full at frame 76, the same frame as the chosen card's sound, and fades over the next 40. Step 0
// means not started and 4 finished.
void CScriptCardMenu::UpdateFrameEffect()
{
    FRAMEEFFECT& e = m_Frame;
    switch (e.step)
    {
    case 1:
        if (--e.delay <= 0)
        {
            MoveTo(e.scale, e.scale.GetValue(), 1.0f, 2);
            e.step = 2;
        }
        break;
    case 2:
        Advance(e.scale);
        if (e.scale.IsEnd())
        {
            MoveTo(e.alpha, 255, 0, 40);
            e.step = 3;
        }
        break;
    case 3:
        Advance(e.alpha);
        if (e.alpha.IsEnd())
            e.step = 4;
        break;
    default:
        break;
    }
}

// Steps run 1, 2, 3, 5, 4, with 4 as the finished state. The flash shows in full from frame 75,
// begins to grow at 78, eases to alpha 219 by 99 and is gone at 139.
void CScriptCardMenu::UpdateFlashEffect()
{
    FRAMEEFFECT& e = m_Flash;
    switch (e.step)
    {
    case 1:
        if (--e.delay <= 0)
        {
            e.delay = 2;
            e.step = 2;
        }
        break;
    case 2:
        if (--e.delay <= 0)
        {
            // Growth takes 60 frames, longer than the 22 of the first fade, so step 5 must go on
            // advancing the scale.
            MoveTo(e.scale, e.scale.GetValue(), 2.5f, 60);
            MoveTo(e.alpha, e.alpha.GetValue(), 219, 22);
            e.step = 3;
        }
        break;
    case 3:
        Advance(e.scale);
        Advance(e.alpha);
        if (e.alpha.IsEnd())
        {
            MoveTo(e.alpha, e.alpha.GetValue(), 0, 40);
            e.step = 5;
        }
        break;
    case 5:
        Advance(e.scale);
        Advance(e.alpha);
        if (e.alpha.IsEnd())
            e.step = 4;
        break;
    default:
        break;
    }
}

void CScriptCardMenu::OnGUIMessage(unsigned int id, GUIMESSAGE message)
{
    const std::size_t i = id;
    if (message == GUIMESSAGE_FOCUSIN)
    {
        if (i < m_Cards.size())
            m_CardText = m_Book->GetCardText(m_Cards[i]);
        PlaySound(m_HoverSound);
    }
    else if (message == GUIMESSAGE_FOCUSOUT)
    {
        // Empty text also hides the panel in Draw. When focus moves between cards, the old card's
        // message has to come before the new one's, or the new text would be wiped.
        m_CardText.clear();
    }
    else if (message == GUIMESSAGE_BUTTONCLICK)
    {
        // Before the pick m_Dealt is as long as m_Cards, so this check covers both.
        if (i >= m_Dealt.size())
            return;
        // A reference into the entry erased below, so everything taken from the card must be read
        // before the erase.
        const CARDANIM& card = *m_Dealt[i];
        m_Chosen.picture = card.picture;
        MoveTo(m_Chosen.x, card.x, 400.0f, 10);
        m_Chosen.y = card.y;
        MoveTo(m_Chosen.scale, CARD_SCALE, 1.0f, 10);
        Hold(m_Chosen.alpha, 255);
        m_Chosen.step = 0;
        m_Frame.step = 1;
        Hold(m_Frame.scale, 1.0f);
        Hold(m_Frame.alpha, 0);
        m_Frame.delay = 74;
        m_Flash.step = 1;
        Hold(m_Flash.scale, 1.0f);
        Hold(m_Flash.alpha, 255);
        m_Flash.delay = 75;
        // Takes the chosen card out of the row, so that it isn't drawn twice. From here on indexes
        // in m_Dealt no longer match m_Cards, which is why m_Selected is looked up in m_Cards.
        m_Dealt.erase(m_Dealt.begin() + static_cast<std::ptrdiff_t>(i));
        for (const auto& other : m_Dealt)
        {
            // The cards left over turn edge-on again while they fade, the deal in reverse.
            MoveTo(other->turn, 0.0f, HALF_PI, 36);
            MoveTo(other->alpha, 255, 0, 36);
        }
        m_FrameCount = 0;
        PlaySound(m_DecideSound);
        m_Phase = 4;
        m_Selected = static_cast<int>(id);
    }
}

void CScriptCardMenu::DrawCards(CGraphic& graphic, bool withAlpha)
{
    for (const auto& card : m_Dealt)
    {
        // Hides cards whose turn in the deal hasn't come. By phase 4 every delay is below 0, so
        // none is held back.
        if (card->delay > 0)
            continue;
        graphic.DrawTexture3DScaledRotated(
            card->picture, VECTOR3DF{card->x, card->y, card->z}, Whole(card->picture), Centre(card->picture),
            withAlpha ? card->alpha.GetValue() : 255, SIZE2DF{CARD_SCALE, CARD_SCALE}, card->turn.GetValue(),
            VECTOR3DF{0, 1, 0});
    }
}

void CScriptCardMenu::Draw(CGraphic& graphic)
{
    // The darkening counter is set only when phase 0 ends; until then it may hold values from an
    // earlier run.
    if (m_Phase == 0)
        return;
    const COLOR_A8R8G8B8 black{0, 0, 0, static_cast<std::uint8_t>(m_Darkening.GetValue())};
    graphic.FillRect(RECT2DF{0, 0, 800, 600}, black);
    if (m_Phase == 2)
    {
        DrawCards(graphic, false);
    }
    else if (m_Phase == 3)
    {
        // The buttons take over from the dealt cards at the same place and scale, so the change
        // shows only on a focused card.
        m_GUIManager.Draw(graphic);
        if (!m_CardText.empty())
        {
            graphic.DrawTexture(m_Panel, POINT2DF{0, 470}, RECT2DI{0, 330, 800, 130}, POINT2DF{0, 0}, 128);
            graphic.DrawTexture(m_Panel, POINT2DF{0, 470}, RECT2DI{0, 200, 800, 130}, POINT2DF{0, 0}, 255);
            // Made when the first text is shown, then kept for later frames.
            if (!m_TextFont)
                m_TextFont = graphic.CreateDefaultFont(SIZE2DI{16, 32}, true);
            const SIZE2DI size = CalcStringSize(*m_TextFont, m_CardText);
            graphic.DrawString(
                POINT2DF{static_cast<float>(400 - size.w / 2), static_cast<float>(534 - size.h / 2)},
                m_TextFont, WHITE, m_CardText, -1, 0);
        }
    }
    else if (m_Phase == 4)
    {
        DrawCards(graphic, true);
        // Step 1 must stay undrawn, because the flash already has alpha 255 while it waits.
        if (m_Flash.step >= 2 && m_Flash.step <= 5)
        {
            // The 200 by 150 piece becomes 810 by 607 at scale 1, just enough to cover the 800 by
            // 600 screen.
            const float s = m_Flash.scale.GetValue() * 4.05f;
            graphic.DrawTextureScaled(m_Flash.picture, POINT2DF{400, 300}, RECT2DI{0, 0, 200, 150},
                                      POINT2DF{100, 75}, static_cast<std::uint8_t>(m_Flash.alpha.GetValue()),
                                      SIZE2DF{s, s});
        }
        if (m_Frame.step != 0)
        {
            const float s = m_Frame.scale.GetValue();
            graphic.DrawTextureScaled(m_Frame.picture, POINT2DF{400, 300}, RECT2DI{0, 150, 223, 275},
                                      POINT2DF{111, 137}, static_cast<std::uint8_t>(m_Frame.alpha.GetValue()),
                                      SIZE2DF{s, s});
        }
        // Drawn last so the chosen card lies over the flash and the frame.
        const float s = m_Chosen.scale.GetValue();
        graphic.DrawTexture3DScaled(m_Chosen.picture, VECTOR3DF{m_Chosen.x.GetValue(), m_Chosen.y, 0},
                                    Whole(m_Chosen.picture), Centre(m_Chosen.picture),
                                    m_Chosen.alpha.GetValue(), SIZE2DF{s, s});
    }
}

// Adds to the cards already held, so the list should be empty beforehand. It needs Initialize
// first, because it ends in Start.
void CScriptCardMenu::Load(CXMLReader& reader)
{
    for (; !reader.IsEnd(); reader.Next())
    {
        if (String::ToSJIS(reader.GetName()) == "cardno")
            m_Cards.push_back(reader.GetInt());
    }
    Start();
}

// Stores just the card numbers, in order. Phase and pick are not kept, so a loaded menu deals the
// same hand from the beginning.
void CScriptCardMenu::Save(CXMLWriter& writer)
{
    for (const int card : m_Cards)
    {
        writer.WriteInt(String::FromASCII("cardno"), card);
        writer.Next();
    }
}
