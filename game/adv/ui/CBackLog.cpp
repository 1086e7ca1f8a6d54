/*
 * Shows the pages already read as a scrolling list and replays their voices. The slider's value is
 * the index of the entry in the top row; scrolling changes it and Refresh then lays the rows out
 * again. Initialize must run before Open, which uses the slider and arrows made there. Update
 * reads mouse and keys, moves the replay on and runs the GUI manager, whose messages come back
 * through OnGUIMessage.
 */
#include "game/adv/ui/CBackLog.h"

#include "game/adv/ui/UIText.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CalcStringSize.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"

#include <algorithm>
#include <boost/make_shared.hpp>

using namespace Vexa;

namespace
{
// These ids are registered with the GUI manager. The arrow ids also index m_Arrows, and the rows
// take the ids from FIRST_ROW_ID upwards, so that one must stay the highest.
constexpr int ARROW_UP = 0;
constexpr int ARROW_DOWN = 1;
constexpr int SLIDER_ID = 2;
constexpr int FIRST_ROW_ID = 3;
constexpr int BAR_LENGTH = 540;
constexpr int ROW_WIDTH = 750;
constexpr int ROW_GAP = 32;

POINT2DF At(const POINT2DI& p)
{
    return POINT2DF{static_cast<float>(p.x), static_cast<float>(p.y)};
}

// Integer halves, as in the hit tests: a cell of 35 by 25 gives 17 and 12.
POINT2DF HalfOf(const RECT2DI& cell)
{
    return POINT2DF{static_cast<float>(cell.w / 2), static_cast<float>(cell.h / 2)};
}

// The look of an arrow; its hit box lies 5 pixels right of and below the drawn cell.
class BackLogButtonListener : public CGUIButton::Listener
{
public:
    BackLogButtonListener(CTextureFile& picture, const RECT2DI& normal, const RECT2DI& focused)
        : m_Picture(picture), m_Normal(normal), m_Focused(focused)
    {
    }
    bool IsCollision(const POINT2DI& p) override
    {
        // The normal cell sets the box in both states, so it does not change with the focus. For
        // 35 by 25 it covers x from -12 to 22 and y from -7 to 17.
        const int w = m_Normal.w;
        const int h = m_Normal.h;
        return 5 - w / 2 <= p.x && p.x < 5 - w / 2 + w && 5 - h / 2 <= p.y && p.y < 5 - h / 2 + h;
    }
    void Draw(const POINT2DI& position, CGraphic& graphic) override
    {
        const RECT2DI& cell = m_Focus ? m_Focused : m_Normal;
        graphic.DrawTexture(m_Picture, At(position), cell, HalfOf(cell), 255);
    }
    void OnFocusIn() override { m_Focus = true; }
    void OnFocusOut() override { m_Focus = false; }

private:
    // Refers to the back-log's own picture, which must outlive the listener.
    CTextureFile& m_Picture;
    RECT2DI m_Normal;
    RECT2DI m_Focused;
    bool m_Focus = false;
};

// The look of the slider's knob; the track is drawn by the back-log itself.
class BackLogSliderListenerV : public IGUISlider::Listener
{
public:
    BackLogSliderListenerV(CTextureFile& picture, const RECT2DI& normal, const RECT2DI& focused)
        : m_Picture(picture), m_Normal(normal), m_Focused(focused)
    {
    }
    bool IsCollisionBar(const POINT2DI& p) override
    {
        // The track is 18 pixels wide and runs down from the slider's position for the length that
        // GetBarLength reports.
        return -9 <= p.x && p.x < 9 && 0 <= p.y && p.y < BAR_LENGTH;
    }
    bool IsCollisionButton(const POINT2DI& p) override
    {
        // Centred on the knob: a cell of 35 by 25 covers x from -17 to 17 and y from -12 to 12.
        const int w = m_Normal.w;
        const int h = m_Normal.h;
        return -w / 2 <= p.x && p.x < -w / 2 + w && -h / 2 <= p.y && p.y < -h / 2 + h;
    }
    void Draw(const POINT2DI&, const POINT2DI& knob, CGraphic& graphic) override
    {
        const RECT2DI& cell = m_Focus ? m_Focused : m_Normal;
        graphic.DrawTexture(m_Picture, At(knob), cell, HalfOf(cell), 255);
    }
    void OnFocusIn() override { m_Focus = true; }
    void OnFocusOut() override { m_Focus = false; }
    int GetBarOffset() override { return 0; }
    int GetBarLength() override { return BAR_LENGTH; }

private:
    CTextureFile& m_Picture;
    RECT2DI m_Normal;
    RECT2DI m_Focused;
    bool m_Focus = false;
};
} // namespace

bool BackLogLabelButtonListener::IsCollision(const POINT2DI& p)
{
    return 0 <= p.x && p.x < m_Width && 0 <= p.y && p.y < m_Height;
}

COLOR_A8R8G8B8 BackLogLabelButtonListener::GetColour() const
{
    // A row that is not enabled keeps the plain colour under the mouse. Refresh enables only the
    // rows with voices, so the other colour marks what can be replayed.
    const bool enabled = GetButton() && GetButton()->IsEnable();
    return m_IsFocus && enabled ? COLOR_A8R8G8B8{0, 255, 255, 255} : COLOR_A8R8G8B8{255, 255, 255, 255};
}

// Must run before Draw and GetHeight can give the new page's values. The height comes from the
// text alone, and the width is fixed so that the whole row can be clicked, not just its letters.
void BackLogLabelButtonListener::SetPage(const mstring& name, const mstring& text)
{
    m_Name = name;
    m_Text = text;
    m_NameWidth = m_Font ? CalcStringSize(*m_Font, name).w : 0;
    m_Height = m_Font ? CalcStringSize(*m_Font, text).h : 0;
    m_Width = ROW_WIDTH;
}

void BackLogLabelButtonListener::Draw(const POINT2DI& position, CGraphic& graphic)
{
    if (!m_Font)
        return;
    const COLOR_A8R8G8B8 colour = GetColour();
    if (!m_Name.empty())
        graphic.DrawString(At(position), m_Font, colour, m_Name, -1, 0);
    // The text starts where the name ends: a name 64 pixels wide moves it 64 to the right.
    graphic.DrawString(POINT2DF{static_cast<float>(position.x + m_NameWidth), static_cast<float>(position.y)},
                       m_Font, colour, m_Text, -1, 0);
}

void CBackLog::Initialize(CMouse* mouse, CKeybord* keybord, CGraphic* graphic)
{
    m_Mouse = mouse;
    m_Keybord = keybord;
    m_GUIManager.Initialize(mouse, nullptr, nullptr);
    // The function holds this, and the listeners below hold m_Picture, so the back-log must stay
    // at its address from here on.
    m_GUIManager.SetMessageFunction([this](unsigned int id, GUIMESSAGE message)
                                    { OnGUIMessage(id, message); });
    m_Picture.LoadFile(Mstr("system\\adv\\backlog.png"));

    // Every part exists before any registers: the vectors must not move a registered part.
    m_Arrows.assign(2, CGUIButton());
    m_Arrows[ARROW_UP].SetPosition(POINT2DI{788, 10});
    m_Arrows[ARROW_UP].SetListener(
        boost::make_shared<BackLogButtonListener>(m_Picture, RECT2DI{65, 0, 35, 25}, RECT2DI{30, 0, 35, 25}));
    m_Arrows[ARROW_DOWN].SetPosition(POINT2DI{788, 590});
    m_Arrows[ARROW_DOWN].SetListener(boost::make_shared<BackLogButtonListener>(
        m_Picture, RECT2DI{65, 25, 35, 25}, RECT2DI{30, 25, 35, 25}));
    m_GUIManager.RegistParts(ARROW_UP, m_Arrows[ARROW_UP]);
    m_GUIManager.RegistParts(ARROW_DOWN, m_Arrows[ARROW_DOWN]);

    m_Slider.assign(1, CGUISliderVH());
    CGUISliderVH& slider = m_Slider[0];
    slider.SetDirection(CGUISliderVH::DIRECTION_VERTICAL);
    slider.SetPosition(POINT2DI{787, 28});
    slider.SetMinimum(0);
    // Only a starting value; Open sets the range to fit the entries.
    slider.SetRange(100);
    slider.InitValue(0);
    slider.SetListener(boost::make_shared<BackLogSliderListenerV>(m_Picture, RECT2DI{65, 50, 35, 25},
                                                                  RECT2DI{30, 50, 35, 25}));
    m_GUIManager.RegistParts(SLIDER_ID, slider);

    // Without a graphic the font stays empty: the rows then measure 0 in height and draw nothing.
    const boost::shared_ptr<IFont> font =
        graphic ? graphic->CreateDefaultFont(SIZE2DI{16, 32}, true) : nullptr;
    m_Rows.assign(ROW_COUNT, CGUIButton());
    for (int r = 0; r < ROW_COUNT; ++r)
    {
        CGUIButton& row = m_Rows[static_cast<std::size_t>(r)];
        row.SetListener(boost::make_shared<BackLogLabelButtonListener>(font));
        row.SetPosition(POINT2DI{0, 0});
        // Hidden until Refresh gives the row an entry.
        row.SetEnableVisible(false, false);
        m_GUIManager.RegistParts(FIRST_ROW_ID + r, row);
    }
}

void CBackLog::AddEntry(const LOGDATA& entry)
{
    // When the oldest entry is dropped, the indexes of the others move down by one. Open sets the
    // slider anew from the count.
    m_Entries.push_back(entry);
    while (m_Entries.size() > MAX_ENTRIES)
        m_Entries.pop_front();
}

void CBackLog::Open()
{
    m_ReplayState = 0;
    m_ReplayVoice = -1;
    m_IsClosing = false;
    CGUISliderVH& slider = m_Slider[0];
    slider.SetMinimum(0);
    const int n = GetCount();
    // With 5 entries the slider runs from 0 to 4 and starts at 4, so the newest page stands in the
    // top row. With one entry or none it is disabled, at 0 with a range of 1.
    const bool scrollable = n > 1;
    slider.SetRange(scrollable ? n - 1 : 1);
    slider.InitValue(scrollable ? n - 1 : 0);
    slider.SetEnable(scrollable);
    m_Arrows[ARROW_UP].SetEnable(scrollable);
    m_Arrows[ARROW_DOWN].SetEnable(scrollable);
    Refresh();
}

void CBackLog::Refresh()
{
    const int top = m_Slider[0].GetValue();
    // Entries left from the top one on: with 5 entries and the top at 3, two rows are filled and
    // the others hidden.
    const int rows = std::clamp(GetCount() - top, 0, ROW_COUNT);
    int y = 0;
    for (int r = 0; r < ROW_COUNT; ++r)
    {
        CGUIButton& row = m_Rows[static_cast<std::size_t>(r)];
        if (r >= rows || top < 0)
        {
            row.SetEnableVisible(false, false);
            continue;
        }
        const LOGDATA& entry = m_Entries[static_cast<std::size_t>(top + r)];
        // The cast relies on Initialize having given every row this type of listener.
        auto& look = static_cast<BackLogLabelButtonListener&>(*row.GetListener());
        look.SetPage(entry.name, entry.text);
        row.SetPosition(POINT2DI{0, y});
        // SetPage has to come first, as it measures the height. Rows 32 and 64 high are placed at
        // 0 and 64, and the next one at 160.
        y += look.GetHeight() + ROW_GAP;
        // A page without voices is shown but cannot be clicked.
        row.SetEnableVisible(!entry.voices.empty(), true);
    }
}

void CBackLog::ScrollUp()
{
    CGUISliderVH& slider = m_Slider[0];
    if (slider.GetValue() <= 0)
        return;
    slider.InitValue(
        std::clamp(slider.GetValue() - 1, slider.GetMinimum(), slider.GetMinimum() + slider.GetRange()));
    Refresh();
}

void CBackLog::ScrollDown()
{
    CGUISliderVH& slider = m_Slider[0];
    // Open starts at the newest page, so a first step down closes the list, as it does with no
    // entries.
    if (slider.GetValue() >= GetCount() - 1)
    {
        // Scrolling past the newest page closes the list.
        m_IsClosing = true;
        return;
    }
    slider.InitValue(
        std::clamp(slider.GetValue() + 1, slider.GetMinimum(), slider.GetMinimum() + slider.GetRange()));
    Refresh();
}

void CBackLog::EndReplay()
{
    m_ReplayState = 0;
    m_ReplayVoice = -1;
    m_ReplaySound.Stop();
    // Replacing the object leaves no loaded voice behind for the next replay.
    m_ReplaySound = CSoundObject();
}

void CBackLog::LoadVoice(const mstring& name)
{
    m_ReplaySound.Load(SOUNDTYPE_VOICE, name, true);
}

bool CBackLog::IsVoiceLoading()
{
    return m_ReplaySound.IsLoading();
}

void CBackLog::PlayVoice()
{
    m_ReplaySound.Play(1);
}

bool CBackLog::IsVoicePlaying()
{
    return m_ReplaySound.IsPlaying();
}

void CBackLog::OnGUIMessage(unsigned int id, GUIMESSAGE message)
{
    if (message == GUIMESSAGE_SLIDERCHANGE)
    {
        Refresh();
        return;
    }
    if (message != GUIMESSAGE_BUTTONCLICK)
        return;
    if (id == ARROW_UP)
        ScrollUp();
    else if (id == ARROW_DOWN)
        ScrollDown();
    else if (id >= FIRST_ROW_ID && id < static_cast<unsigned int>(FIRST_ROW_ID + ROW_COUNT))
    {
        // Row ids count from the top entry: id 4 with the slider at 2 gives 4 - 3 + 2 = entry 3.
        const int entry = static_cast<int>(id) - FIRST_ROW_ID + m_Slider[0].GetValue();
        if (entry < 0 || entry >= GetCount() || m_Entries[static_cast<std::size_t>(entry)].voices.empty())
            return;
        // The entry's index is kept, not the row's, so scrolling during the replay does not change
        // what is played. A click during a replay starts over with the clicked entry.
        m_ReplayEntry = entry;
        m_ReplayState = 1;
        m_ReplayVoice = 0;
        LoadVoice(m_Entries[static_cast<std::size_t>(entry)].voices[0]);
    }
}

void CBackLog::Update()
{
    // Closing comes first and ends the update, so neither the replay nor the GUI moves on in that
    // call.
    if ((m_Mouse && m_Mouse->IsRightPushed()) || (m_Keybord && m_Keybord->IsPushed(advui::VK_ESCAPE)))
    {
        m_IsClosing = true;
        return;
    }
    // State 1 waits for a voice to load, 2 for it to finish, and 0 is idle. An entry with two
    // voices goes 1, 2, 1, 2, 0, at most one step in each update.
    if (m_ReplayState == 1)
    {
        if (!IsVoiceLoading())
        {
            m_ReplayState = 2;
            PlayVoice();
        }
    }
    else if (m_ReplayState == 2)
    {
        if (!IsVoicePlaying())
        {
            ++m_ReplayVoice;
            // Looked up again and checked against the count each time, since only the index is
            // stored; an entry out of range ends the replay.
            const std::vector<mstring>* voices =
                m_ReplayEntry >= 0 && m_ReplayEntry < GetCount()
                    ? &m_Entries[static_cast<std::size_t>(m_ReplayEntry)].voices
                    : nullptr;
            if (!voices || m_ReplayVoice >= static_cast<int>(voices->size()))
                m_ReplayState = 0;
            else
            {
                LoadVoice((*voices)[static_cast<std::size_t>(m_ReplayVoice)]);
                m_ReplayState = 1;
            }
        }
    }
    if (m_Mouse)
    {
        // Only the sign counts: one update scrolls one page, however far the wheel was turned.
        const int wheel = m_Mouse->GetWheelDelta();
        if (wheel > 0)
            ScrollUp();
        else if (wheel < 0)
            ScrollDown();
    }
    if (m_Keybord)
    {
        // The page keys move by a single entry, like the arrow keys. The tests are independent, so
        // two keys pushed together scroll twice.
        if (m_Keybord->IsPushed(advui::VK_PRIOR))
            ScrollUp();
        if (m_Keybord->IsPushed(advui::VK_UP))
            ScrollUp();
        if (m_Keybord->IsPushed(advui::VK_NEXT))
            ScrollDown();
        if (m_Keybord->IsPushed(advui::VK_DOWN))
            ScrollDown();
    }
    m_GUIManager.UpdateFrame();
}

void CBackLog::Draw(CGraphic& graphic)
{
    const COLOR_A8R8G8B8 veil{0, 0, 0, 128};
    // Drawn before the loading test, so the scene is darkened even while the picture is not ready.
    graphic.FillTransformed(RECT2DF{0, 0, 800, 600}, POINT2DF{0, 0}, SIZE2DF{1, 1}, 0, VECTOR3DF{0, 0, 1},
                            veil, veil, veil, veil);
    if (m_Picture.IsLoading())
        return;
    // The track goes first so that the knob, drawn by the manager, lies on top.
    graphic.DrawTexture(m_Picture, POINT2DF{773, 0}, RECT2DI{0, 0, 30, 600}, POINT2DF{0, 0}, 255);
    m_GUIManager.Draw(graphic);
}
