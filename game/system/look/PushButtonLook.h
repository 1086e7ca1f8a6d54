#pragma once
// The push-button look every system screen shares: one of two source rectangles of the screen's parts
// picture (normal, or highlighted while the button has the focus) drawn centred on the button's
// position, and a hit box of half the normal rectangle's size less 5 on each side.

#include "vexa/Auxiliary/Geometry.h"
#include "vexa/GUI/CGUIButton.h"
#include "vexa/GUI/CGUIManager.h"

#include <boost/make_shared.hpp>
#include <cstdint>
#include <vector>

namespace Vexa
{
class CGraphic;
class CTexture;
} // namespace Vexa

// True when the point (relative to the centre) lies in the centred box of the size shrunk by the margin
// on each side: -(w/2 - margin) <= x < w/2 - margin, likewise for y (halves toward zero).
bool IsInCentredBox(const Vexa::SIZE2DI& size, const Vexa::POINT2DI& point, int margin);

// The rectangle of a texture drawn with its centre (w/2, h/2, halves toward zero) at the position.
void DrawCentred(Vexa::CGraphic& graphic, Vexa::CTexture& texture, const Vexa::POINT2DI& position,
                 const Vexa::RECT2DI& source, std::uint8_t alpha);

// The whole 800 x 600 screen filled black with the alpha (the screens' dimming).
void DimScreen(Vexa::CGraphic& graphic, std::uint8_t alpha);

class PushButtonListener : public Vexa::CGUIButton::Listener
{
public:
    // clearOnStateChange: an enable or visibility change drops the highlight (the config screen's
    // buttons keep it).
    PushButtonListener(Vexa::CTexture* texture, const Vexa::RECT2DI& normal, const Vexa::RECT2DI& highlighted,
                       bool clearOnStateChange = true)
        : m_pTexture(texture), m_Normal(normal), m_Highlighted(highlighted),
          m_ClearOnStateChange(clearOnStateChange)
    {
    }

    bool IsCollision(const Vexa::POINT2DI& point) override;
    void OnChangeState(bool, bool) override
    {
        if (m_ClearOnStateChange)
            m_IsHighlighted = 0;
    }
    void Draw(const Vexa::POINT2DI& position, Vexa::CGraphic& graphic) override;
    void OnFocusIn() override { m_IsHighlighted = 1; }
    void OnFocusOut() override { m_IsHighlighted = 0; }

    Vexa::CTexture* m_pTexture;
    Vexa::RECT2DI m_Normal;
    Vexa::RECT2DI m_Highlighted;
    std::uint8_t m_IsHighlighted = 0;
    bool m_ClearOnStateChange;
};

// One row of a screen's button table: id, centre, normal and highlighted rectangles.
struct PUSHBUTTONROW
{
    int id;
    Vexa::POINT2DI position;
    Vexa::RECT2DI normal;
    Vexa::RECT2DI highlighted;
};

// Builds the buttons of the rows into the empty vector and registers each under its id. The vector is
// filled whole before any button is registered, so no registered button moves afterwards.
void BuildPushButtons(Vexa::CGUIManager& manager, std::vector<Vexa::CGUIButton>& buttons,
                      Vexa::CTexture* texture, const std::vector<PUSHBUTTONROW>& rows,
                      bool clearOnStateChange = true);

// The listener of a button as the look (null for another look).
PushButtonListener* LookOf(const Vexa::CGUIButton& button);
