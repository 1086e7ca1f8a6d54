/*
 * Tests the mouse against a title button and draws it. StartShow loads two counters, UpdateFrame
 * advances them, and Draw reads them as sideways offset and opacity.
 */
#include "game/system/title/TitleButtonListener.h"

#include "vexa/Graphic/CGraphic.h"

using namespace Vexa;

bool TitleButtonListener::IsCollision(const POINT2DI& point)
{
    // The point is relative to the button's centre; a 200 pixel wide picture accepts x from -95 to
    // 94.
    const int halfW = m_Normal.w / 2 - 5, halfH = m_Normal.h / 2 - 5;
    return -halfW <= point.x && point.x < halfW && -halfH <= point.y && point.y < halfH;
}

void TitleButtonListener::OnChangeState(bool, bool)
{
    // Showing or hiding drops the highlight until focus comes in again.
    m_IsHighlighted = false;
}

void TitleButtonListener::UpdateFrame()
{
    ++m_Slide.nowstep;
    ++m_Alpha.nowstep;
}

void TitleButtonListener::StartShow()
{
    m_Slide = CLinearCounter<int>{SHOW_SLIDE, 0, SHOW_FRAMES, 0};
    m_Alpha = CLinearCounter<int>{0, 255, SHOW_FRAMES, 0};
}

void TitleButtonListener::Draw(const POINT2DI& position, CGraphic& graphic)
{
    if (m_pPicture == nullptr)
        return;
    const auto alpha = static_cast<std::uint8_t>(m_Alpha.GetValue());
    const float x = static_cast<float>(position.x + m_Slide.GetValue()), y = static_cast<float>(position.y);
    // The origin 108, 20 is half of SHADOW's size, centring it.
    graphic.DrawTexture(*m_pPicture, POINT2DF{x + 3, y + 5}, SHADOW, POINT2DF{108, 20}, alpha);
    const RECT2DI& look = m_IsHighlighted ? m_Highlighted : m_Normal;
    graphic.DrawTexture(*m_pPicture, POINT2DF{x, y}, look,
                        POINT2DF{static_cast<float>(look.w / 2), static_cast<float>(look.h / 2)}, alpha);
}
