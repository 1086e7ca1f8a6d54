#pragma once
// The look of one title button: a rectangle of the title's parts picture over its shadow, the
// highlighted rectangle while the button has the focus, and a slide and fade that play when the
// button is shown. The hit box is the rectangle shrunk by 5 pixels on every side, around the button
// point.

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Auxiliary/Geometry.h"
#include "vexa/GUI/CGUIButton.h"

namespace Vexa
{
class CTexture;
}

class TitleButtonListener : public Vexa::CGUIButton::Listener
{
public:
    // The shadow's rectangle in the parts picture, drawn 3 right and 5 down of the button.
    static constexpr Vexa::RECT2DI SHADOW = {744, 640, 216, 40};
    static constexpr int SHOW_FRAMES = 10;
    static constexpr int SHOW_SLIDE = -30;

    TitleButtonListener(Vexa::CTexture* picture, const Vexa::RECT2DI& normal,
                        const Vexa::RECT2DI& highlighted)
        : m_pPicture(picture), m_Normal(normal), m_Highlighted(highlighted)
    {
    }

    bool IsCollision(const Vexa::POINT2DI& point) override;
    void OnChangeState(bool enable, bool visible) override;
    void UpdateFrame() override;
    void Draw(const Vexa::POINT2DI& position, Vexa::CGraphic& graphic) override;
    void OnFocusIn() override { m_IsHighlighted = true; }
    void OnFocusOut() override { m_IsHighlighted = false; }

    // Restarts the slide (-30 to 0) and the fade (0 to 255) over 10 frames.
    void StartShow();

    Vexa::CTexture* m_pPicture;
    Vexa::RECT2DI m_Normal;
    Vexa::RECT2DI m_Highlighted;
    bool m_IsHighlighted = false;
    Vexa::CLinearCounter<int> m_Slide{0, 0, 0, 0};
    Vexa::CLinearCounter<int> m_Alpha{255, 255, 0, 0};
};
