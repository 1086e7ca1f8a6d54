// The config screen's text page: the font list with its scroll bar, the text speed, auto-mode wait and
// window opacity sliders, and the preview that reveals a sample sentence at the chosen speed.

#include "game/app/scene/IGameApp.h"
#include "game/system/config/CSceneConfig.h"
#include "game/system/config/ConfigKeyMap.h"
#include "game/system/look/ScreenInput.h"

#include "vexa/Auxiliary/Literal.h"
#include "vexa/Graphic/CGraphicEx.h"

#include <algorithm>

using namespace Vexa;

namespace
{
// The ids must agree with the rows of ConfigPage1Target, which returns them as focus targets, and
// with the tests in OnPage1Message.
const std::vector<PUSHBUTTONROW> PAGE1_BUTTONS = {
    {0, {120, 560}, {755, 320, 190, 60}, {755, 380, 190, 60}},
    {2, {496, 560}, {755, 560, 190, 60}, {755, 620, 190, 60}},
    {3, {683, 560}, {755, 680, 190, 60}, {755, 740, 190, 60}},
    {27, {366, 127}, {850, 35, 35, 25}, {815, 35, 35, 25}},
    {28, {366, 359}, {850, 60, 35, 25}, {815, 60, 35, 25}},
};

// The three slider ids must stay consecutive, because BuildPage1 numbers the sliders ID_SPEED + i.
// ConfigPage1Target uses the same values as literals.
constexpr int ID_SCROLL = 29, ID_SPEED = 30, ID_WAIT = 31, ID_ALPHA = 32;
constexpr int MAX_SPEED = 50, MAX_WAIT = 20, MAX_ALPHA = 255;
const SIZE2DI ENTRY_CELL{12, 24};
const SIZE2DI PREVIEW_CELL{15, 30};

} // namespace

mstring ConfigPreviewText()
{
    // The sentence has 13 characters, a line feed and 8 more, 22 in all. PREVIEW_LENGTH has to
    // follow any change to it, since ResetPreview takes its timing from that constant.
    return Mstr("スクロールバーを移動させて\n調節してください");
}

bool CSceneConfigImpl::IsScrollEnabled() const
{
    return !m_ScrollBar.empty() && m_ScrollBar.front().IsEnable();
}

// Creates the widgets with provisional ranges and values; RefreshPage1 then fits them to the
// settings. The font names must already be in m_Fonts, as they decide how many entries are made.
void CSceneConfigImpl::BuildPage1()
{
    BuildPushButtons(m_GUI, m_Buttons, &m_PageTexture, PAGE1_BUTTONS, false);
    CGUISliderVH& bar = Add(m_ScrollBar, ID_SCROLL, POINT2DI{366, 146});
    bar.SetDirection(CGUISliderVH::DIRECTION_VERTICAL);
    bar.SetListener(ConfigSliderListener::Vertical2(&m_PageTexture));
    bar.SetMinimum(0);
    bar.SetRange(100);
    bar.InitValue(0);
    // From top to bottom: text speed, auto-mode wait, window opacity.
    const int ys[3] = {162, 250, 338};
    for (int i = 0; i < 3; ++i)
    {
        CGUISliderVH& slider = Add(m_Sliders, ID_SPEED + i, POINT2DI{437, ys[i]});
        slider.SetDirection(CGUISliderVH::DIRECTION_HORIZONTAL);
        slider.SetListener(ConfigSliderListener::Horizontal2(&m_PageTexture));
        slider.SetMinimum(0);
        slider.SetRange(100);
        slider.InitValue(0);
    }
    // The entries are fixed slots, ten at most, and not one per font. Scrolling leaves the widgets
    // in place and gives them other fonts.
    const int entries = std::min(static_cast<int>(m_Fonts.size()), VISIBLE_FONTS);
    auto group = boost::make_shared<CGUIRadioButtonGroup>();
    CGraphic& graphic = m_pApp->GetGraphic();
    for (int k = 0; k < entries; ++k)
    {
        // Slot 9, the last possible one, gets id 42 and y = 122 + 24 * 9 = 338.
        CGUIRadioButton& entry = Add(m_Radios, FIRST_FONT_ENTRY + k, POINT2DI{85, 122 + 24 * k});
        auto look = boost::make_shared<ConfigRadioButtonListener2>();
        look->m_Font = graphic.CreateFont(ENTRY_CELL, m_Fonts[static_cast<std::size_t>(k)]);
        entry.SetListener(look);
        entry.SetGroup(group);
    }
}

// The scroll bar comes before ShowFont, which reads the top of the list from it and may scroll
// within its range. Each slider's range is likewise set before its value.
void CSceneConfigImpl::RefreshPage1()
{
    const int n = static_cast<int>(m_Fonts.size());
    if (!m_ScrollBar.empty())
    {
        CGUISliderVH& bar = m_ScrollBar.front();
        if (n > VISIBLE_FONTS)
        {
            bar.SetMinimum(0);
            // The value is the index of the font in the first slot: 25 fonts give tops from 0 to
            // 15. A list that fits leaves the bar visible but disabled.
            bar.SetRange(n - VISIBLE_FONTS);
            bar.InitValue(0);
            bar.SetEnableVisible(true, true);
        }
        else
        {
            bar.SetEnableVisible(false, true);
        }
    }
    if (CGUISliderVH* speed = Slider(ID_SPEED))
    {
        speed->SetRange(MAX_SPEED);
        // textSpeed is a delay, so the slider runs the other way: a stored 5 puts it at 45. The
        // clamp keeps an out-of-range setting on the bar. The wait slider is mirrored in the same
        // way, the opacity slider is not.
        speed->InitValue(std::clamp(MAX_SPEED - m_Work.textSpeed, 0, MAX_SPEED));
    }
    if (CGUISliderVH* wait = Slider(ID_WAIT))
    {
        wait->SetRange(MAX_WAIT);
        wait->InitValue(std::clamp(MAX_WAIT - m_Work.autoWait, 0, MAX_WAIT));
    }
    if (CGUISliderVH* alpha = Slider(ID_ALPHA))
    {
        alpha->SetRange(MAX_ALPHA);
        alpha->InitValue(std::clamp(m_Work.windowAlpha, 0, MAX_ALPHA));
    }
    ShowFont(m_Work.fontIndex);
    ResetPreview();
}

// Changes only the preview font and the working copy, and ignores an index outside the list.
// Marking the entry in the list is left to the caller.
void CSceneConfigImpl::SelectFont(int i)
{
    if (i < 0 || i >= static_cast<int>(m_Fonts.size()))
        return;
    m_PreviewFont = m_pApp->GetGraphic().CreateFont(PREVIEW_CELL, m_Fonts[static_cast<std::size_t>(i)]);
    m_Work.fontIndex = i;
}

// Loads the fonts from top onwards into the slots and stores the clamped top in the bar: with 25
// fonts and ten slots, a top of 20 becomes 15. No slot is checked afterwards, so callers must mark
// the selected one again.
void CSceneConfigImpl::ScrollFontList(int top)
{
    if (m_ScrollBar.empty())
        return;
    CGUISliderVH& bar = m_ScrollBar.front();
    const int n = static_cast<int>(m_Fonts.size());
    const int entries = static_cast<int>(m_Radios.size());
    // Only a top that keeps every entry on a face of the list.
    top = std::clamp(top, 0, std::max(0, n - entries));
    CGraphic& graphic = m_pApp->GetGraphic();
    for (int k = 0; k < entries; ++k)
    {
        CGUIRadioButton& entry = m_Radios[static_cast<std::size_t>(k)];
        if (auto* look = dynamic_cast<ConfigRadioButtonListener2*>(entry.GetListener().get()))
            look->m_Font = graphic.CreateFont(ENTRY_CELL, m_Fonts[static_cast<std::size_t>(top + k)]);
        // A check belongs to the slot and not to the font, so after a scroll it would mark the
        // wrong name.
        entry.SetCheck(false);
    }
    bar.InitValue(std::clamp(top, bar.GetMinimum(), bar.GetMinimum() + bar.GetRange()));
}

void CSceneConfigImpl::ShowFont(int i)
{
    if (i < 0 || i >= static_cast<int>(m_Fonts.size()) || m_ScrollBar.empty())
        return;
    const int top = m_ScrollBar.front().GetValue();
    const int c = static_cast<int>(m_Radios.size());
    if (c == 0)
        return;
    // A font already in view needs no scrolling, only its slot checked.
    if (i >= top && i < top + c)
    {
        m_Radios[static_cast<std::size_t>(i - top)].SetCheck(true);
    }
    else if (i >= top + c)
    {
        // Scrolls just far enough to bring the font into the last slot: font 12 with ten slots
        // gives top 3, and slot 9 shows 12.
        ScrollFontList(i - c + 1);
        m_Radios.back().SetCheck(true);
    }
    else
    {
        ScrollFontList(i);
        m_Radios.front().SetCheck(true);
    }
    SelectFont(i);
}

void CSceneConfigImpl::ResetPreview()
{
    const int length = PREVIEW_LENGTH;
    // Each character takes textSpeed frames. With a speed of 5 and a wait of 10, the reveal lasts
    // 110 frames of a cycle of 22 * 15 = 330, which leaves the full sentence standing for 220.
    m_Reveal = CLinearCounter<int>{0, length, m_Work.textSpeed * length, 0};
    m_PreviewFramesLeft = length * (m_Work.autoWait + m_Work.textSpeed);
}

int CSceneConfigImpl::PreviewCharacters() const
{
    const mstring text = ConfigPreviewText();
    // The counter includes the line feed but the count passed to DrawString does not: 14 revealed
    // becomes 13, and 22 becomes 21. The clamp keeps the loop inside the text.
    const int shown = std::clamp(m_Reveal.GetValue(), 0, static_cast<int>(text.size()));
    int count = 0;
    for (int i = 0; i < shown; ++i)
        count += text[static_cast<std::size_t>(i)] == '\n' ? 0 : 1;
    return count;
}

void CSceneConfigImpl::UpdatePage1()
{
    ++m_Reveal.nowstep;
    --m_PreviewFramesLeft;
    // The cycle restarts only when the reveal has ended and the wait has run out as well.
    if (m_Reveal.IsEnd() && m_PreviewFramesLeft <= 0)
        ResetPreview();
    const auto arrows = PushedArrows(*m_pApp);
    const int focus = FocusedId(m_GUI);
    if (focus >= 0)
    {
        const int target =
            ConfigPage1Target(focus, arrows, static_cast<int>(m_Radios.size()), IsScrollEnabled());
        if (target != KEEP_FOCUS)
            MoveFocus(m_GUI, target);
    }
    m_GUI.UpdateFrame();
    // The click merely sets the flag; the page changes here, after UpdateFrame has returned, so
    // the widgets are not replaced while the manager is still working through them.
    if (m_IsPageSwitch)
        SetPage(0);
}

void CSceneConfigImpl::OnPage1Message(int id, GUIMESSAGE message)
{
    const int n = static_cast<int>(m_Fonts.size());
    switch (message)
    {
    case GUIMESSAGE_FOCUSIN:
        m_pApp->PlaySystemSound(0);
        break;
    case GUIMESSAGE_BUTTONCLICK:
        // At either end of the list the arrow buttons leave the font as it is, but the click sound
        // still plays.
        if (id == 0)
            m_IsPageSwitch = 1;
        else if (id == 27 && m_Work.fontIndex > 0)
            ShowFont(m_Work.fontIndex - 1);
        else if (id == 28 && m_Work.fontIndex + 1 < n)
            ShowFont(m_Work.fontIndex + 1);
        m_pApp->PlaySystemSound(1);
        break;
    case GUIMESSAGE_SLIDERCHANGE:
        if (id == ID_SCROLL && !m_ScrollBar.empty())
        {
            const int top = m_ScrollBar.front().GetValue();
            ScrollFontList(top);
            // The bar is read again because ScrollFontList may have clamped the top. Scrolling
            // does not change the chosen font, which is marked only while in view: font 12 with
            // top 5 is slot 7, with top 0 no slot is checked.
            const int i = m_Work.fontIndex - m_ScrollBar.front().GetValue();
            if (i >= 0 && i < static_cast<int>(m_Radios.size()))
                m_Radios[static_cast<std::size_t>(i)].SetCheck(true);
        }
        else if (id == ID_SPEED)
        {
            // Reverses the mirroring of RefreshPage1: slider position 45 stores 5. The preview
            // restarts so that the new timing shows from its beginning.
            m_Work.textSpeed = MAX_SPEED - Slider(id)->GetValue();
            ResetPreview();
        }
        else if (id == ID_WAIT)
        {
            m_Work.autoWait = MAX_WAIT - Slider(id)->GetValue();
            ResetPreview();
        }
        else if (id == ID_ALPHA)
        {
            // No restart is needed, as DrawPage1 reads the opacity at every draw.
            m_Work.windowAlpha = Slider(id)->GetValue();
        }
        break;
    case GUIMESSAGE_RADIOSELECT:
        // Turns the slot into a font index: with top 3, id 42 gives 3 + 42 - 33 = 12.
        if (id >= FIRST_FONT_ENTRY && id < FIRST_FONT_ENTRY + VISIBLE_FONTS && !m_ScrollBar.empty())
            SelectFont(m_ScrollBar.front().GetValue() + id - FIRST_FONT_ENTRY);
        m_pApp->PlaySystemSound(1);
        break;
    default:
        break;
    }
}

void CSceneConfigImpl::DrawPage1(CGraphic& graphic)
{
    // The sample window is drawn first, with the chosen opacity as its alpha, and so lies beneath
    // the page picture, the widgets and the preview text.
    graphic.DrawTexture(m_PageTexture, POINT2DF{80, 389}, RECT2DI{0, 540, 646, 107}, POINT2DF{0, 0},
                        static_cast<std::uint8_t>(std::clamp(m_Work.windowAlpha, 0, 255)));
    graphic.DrawTexture(m_PageTexture, POINT2DF{30, 17}, RECT2DI{0, 0, 756, 539}, POINT2DF{0, 0}, 255);
    graphic.DrawTexture(m_PageTexture, POINT2DF{214, 530}, RECT2DI{755, 500, 190, 60}, POINT2DF{0, 0}, 255);
    m_GUI.Draw(graphic);
    if (m_PreviewFont)
        graphic.DrawString(POINT2DF{210, 410}, m_PreviewFont, COLOR_A8R8G8B8{255, 255, 255, 255},
                           ConfigPreviewText(), PreviewCharacters(), CGraphic::STRINGLAYOUT_LEFT);
}
