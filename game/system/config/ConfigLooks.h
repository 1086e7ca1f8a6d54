#pragma once
// The looks of the config screen's widgets, drawn from the page picture: check buttons, radio buttons,
// slider knobs (the bars are part of the page picture) and the font entries of the text page.

#include "game/system/look/PushButtonLook.h"

#include "vexa/GUI/CGUICheckButton.h"
#include "vexa/GUI/CGUIRadioButton.h"
#include "vexa/GUI/IGUISlider.h"
#include "vexa/Graphic/Core/Driver/Windows/IFont.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace Vexa
{
class CTexture;
}

using ConfigButtonListener = PushButtonListener;

class ConfigCheckButtonListener : public Vexa::GUIToggleListener<Vexa::CGUICheckButton>
{
public:
    ConfigCheckButtonListener(Vexa::CTexture* texture, const Vexa::RECT2DI& unchecked,
                              const Vexa::RECT2DI& checked, const Vexa::RECT2DI& highlight)
        : m_pTexture(texture), m_Unchecked(unchecked), m_Checked(checked), m_Highlight(highlight)
    {
    }
    bool IsCollision(const Vexa::POINT2DI& point) override;
    void Draw(const Vexa::POINT2DI& position, Vexa::CGraphic& graphic) override;
    void OnFocusIn() override { m_IsHighlighted = 1; }
    void OnFocusOut() override { m_IsHighlighted = 0; }

    Vexa::CTexture* m_pTexture;
    Vexa::RECT2DI m_Unchecked, m_Checked, m_Highlight;
    std::uint8_t m_IsHighlighted = 0;
};

class ConfigRadioButtonListener : public Vexa::GUIToggleListener<Vexa::CGUIRadioButton>
{
public:
    ConfigRadioButtonListener(Vexa::CTexture* texture, const Vexa::RECT2DI& normal,
                              const Vexa::RECT2DI& selected, const Vexa::RECT2DI& highlighted)
        : m_pTexture(texture), m_Normal(normal), m_Selected(selected), m_Highlighted(highlighted)
    {
    }
    bool IsCollision(const Vexa::POINT2DI& point) override;
    void Draw(const Vexa::POINT2DI& position, Vexa::CGraphic& graphic) override;
    void OnFocusIn() override { m_IsHighlighted = 1; }
    void OnFocusOut() override { m_IsHighlighted = 0; }

    Vexa::CTexture* m_pTexture;
    Vexa::RECT2DI m_Normal, m_Selected, m_Highlighted;
    std::uint8_t m_IsHighlighted = 0;
};

// A slider's knob look. The bar's hit area is relative to the slider's position; the knob's is the
// knob rectangle's size centred on the knob.
class ConfigSliderListener : public Vexa::IGUISlider::Listener
{
public:
    ConfigSliderListener(Vexa::CTexture* texture, const Vexa::RECT2DI& bar, int barLength,
                         const Vexa::RECT2DI& knob, const Vexa::RECT2DI& knobHighlighted)
        : m_pTexture(texture), m_Bar(bar), m_BarLength(barLength), m_Knob(knob),
          m_KnobHighlighted(knobHighlighted)
    {
    }
    // The first page's sliders: bar 0 <= x < 250, -12 <= y < 12, 235 pixels of travel.
    static boost::shared_ptr<ConfigSliderListener> Page0(Vexa::CTexture* texture);
    // The text page's horizontal sliders (250 of travel) and the font list's scroll bar (193).
    static boost::shared_ptr<ConfigSliderListener> Horizontal2(Vexa::CTexture* texture);
    static boost::shared_ptr<ConfigSliderListener> Vertical2(Vexa::CTexture* texture);

    bool IsCollisionBar(const Vexa::POINT2DI& point) override;
    bool IsCollisionButton(const Vexa::POINT2DI& point) override;
    void Draw(const Vexa::POINT2DI& position, const Vexa::POINT2DI& knob, Vexa::CGraphic& graphic) override;
    void OnFocusIn() override { m_IsHighlighted = 1; }
    void OnFocusOut() override { m_IsHighlighted = 0; }
    int GetBarOffset() override { return 0; }
    int GetBarLength() override { return m_BarLength; }

    Vexa::CTexture* m_pTexture;
    Vexa::RECT2DI m_Bar;
    int m_BarLength;
    Vexa::RECT2DI m_Knob, m_KnobHighlighted;
    std::uint8_t m_IsHighlighted = 0;
};

using ConfigSliderListenerH2 = ConfigSliderListener;
using ConfigSliderListenerV2 = ConfigSliderListener;

// A font entry: the face name in its own font, on an orange bar while selected.
class ConfigRadioButtonListener2 : public Vexa::GUIToggleListener<Vexa::CGUIRadioButton>
{
public:
    bool IsCollision(const Vexa::POINT2DI& point) override;
    void Draw(const Vexa::POINT2DI& position, Vexa::CGraphic& graphic) override;
    void OnFocusIn() override { m_IsHighlighted = 1; }
    void OnFocusOut() override { m_IsHighlighted = 0; }

    boost::shared_ptr<Vexa::IFont> m_Font;
    std::uint8_t m_IsHighlighted = 0;
};
