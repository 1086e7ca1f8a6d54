/*
 * Answers the hit tests of the config widgets and draws their faces. The toggle looks read the
 * checked state from the widget at each draw and the highlight from the flag set by the focus
 * callbacks, so they hold no copy of the selection that could go stale. Faces cut from the picture
 * are centred on the given position, while a font entry extends right and down from it. Draw does
 * nothing without a texture or, for a font entry, without a font.
 */
#include "game/system/config/ConfigLooks.h"

#include "vexa/Graphic/CGraphic.h"

#include <boost/make_shared.hpp>

using namespace Vexa;

namespace
{
POINT2DF F(const POINT2DI& p)
{
    return POINT2DF{static_cast<float>(p.x), static_cast<float>(p.y)};
}

// The integer division keeps the origin on whole pixels: 15 by 25 gives 7 and 12.
POINT2DF Half(const RECT2DI& r)
{
    return POINT2DF{static_cast<float>(r.w / 2), static_cast<float>(r.h / 2)};
}
} // namespace

bool ConfigCheckButtonListener::IsCollision(const POINT2DI& point)
{
    // The unchecked face sizes the hit box in both states, so the clickable area stays the same
    // when the check changes.
    return IsInCentredBox(SIZE2DI{m_Unchecked.w, m_Unchecked.h}, point, 5);
}

void ConfigCheckButtonListener::Draw(const POINT2DI& position, CGraphic& graphic)
{
    if (!m_pTexture)
        return;
    // The highlight goes first so that the face lies on top of it.
    if (m_IsHighlighted)
        DrawCentred(graphic, *m_pTexture, position, m_Highlight, 255);
    const RECT2DI& face = GetWidget() && GetWidget()->GetCheck() ? m_Checked : m_Unchecked;
    const float scale = m_IsHighlighted ? 1.1f : 1.0f;
    graphic.DrawTextureScaled(*m_pTexture, F(position), face, Half(face), 255, SIZE2DF{scale, scale});
}

bool ConfigRadioButtonListener::IsCollision(const POINT2DI& point)
{
    return IsInCentredBox(SIZE2DI{m_Normal.w, m_Normal.h}, point, 5);
}

void ConfigRadioButtonListener::Draw(const POINT2DI& position, CGraphic& graphic)
{
    if (!m_pTexture)
        return;
    // Selection outranks the highlight: a selected button looks the same with and without the
    // focus.
    const bool selected = GetWidget() && GetWidget()->GetCheck();
    DrawCentred(graphic, *m_pTexture, position,
                selected          ? m_Selected
                : m_IsHighlighted ? m_Highlighted
                                  : m_Normal,
                255);
}

boost::shared_ptr<ConfigSliderListener> ConfigSliderListener::Page0(CTexture* texture)
{
    // The travel of 235 equals the bar's width of 250 less the knob's width of 15.
    return boost::make_shared<ConfigSliderListener>(texture, RECT2DI{0, -12, 250, 24}, 235,
                                                    RECT2DI{855, 240, 15, 25}, RECT2DI{870, 240, 15, 25});
}

boost::shared_ptr<ConfigSliderListener> ConfigSliderListener::Horizontal2(CTexture* texture)
{
    return boost::make_shared<ConfigSliderListener>(texture, RECT2DI{0, -14, 250, 28}, 250,
                                                    RECT2DI{785, 0, 30, 45}, RECT2DI{755, 0, 30, 45});
}

boost::shared_ptr<ConfigSliderListener> ConfigSliderListener::Vertical2(CTexture* texture)
{
    return boost::make_shared<ConfigSliderListener>(texture, RECT2DI{-9, 0, 18, 194}, 193,
                                                    RECT2DI{850, 0, 35, 35}, RECT2DI{815, 0, 35, 35});
}

bool ConfigSliderListener::IsCollisionBar(const POINT2DI& point)
{
    return IsPointInRect(m_Bar, point);
}

bool ConfigSliderListener::IsCollisionButton(const POINT2DI& point)
{
    return IsInCentredBox(SIZE2DI{m_Knob.w, m_Knob.h}, point, 0);
}

void ConfigSliderListener::Draw(const POINT2DI&, const POINT2DI& knob, CGraphic& graphic)
{
    if (m_pTexture)
        DrawCentred(graphic, *m_pTexture, knob, m_IsHighlighted ? m_KnobHighlighted : m_Knob, 255);
}

bool ConfigRadioButtonListener2::IsCollision(const POINT2DI& point)
{
    // The half-open range of 24 matches the row spacing used in BuildPage1, so a point on the
    // border of two entries hits only the lower one.
    return 0 <= point.x && point.x < 265 && 0 <= point.y && point.y < 24;
}

void ConfigRadioButtonListener2::Draw(const POINT2DI& position, CGraphic& graphic)
{
    if (!m_Font)
        return;
    COLOR_A8R8G8B8 ink{255, 255, 255, 255};
    if (GetWidget() && GetWidget()->GetCheck())
    {
        // The bar has to be filled before the name is drawn, or it would cover the text.
        const COLOR_A8R8G8B8 bar{76, 149, 218, 255};
        graphic.FillTransformed(RECT2DF{F(position).x, F(position).y, 265, 24}, POINT2DF{0, 0}, SIZE2DF{1, 1},
                                0, VECTOR3DF{0, 0, 1}, bar, bar, bar, bar);
        ink = COLOR_A8R8G8B8{0, 0, 0, 255};
    }
    else if (m_IsHighlighted)
    {
        ink = COLOR_A8R8G8B8{75, 226, 239, 255};
    }
    graphic.DrawString(POINT2DF{static_cast<float>(position.x + 5), static_cast<float>(position.y)}, m_Font,
                       ink, m_Font->GetName(), -1, CGraphic::STRINGLAYOUT_LEFT);
}
