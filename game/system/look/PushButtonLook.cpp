/*
 * Provides the common drawing and hit-testing of picture buttons. BuildPushButtons turns a table
 * of rows into buttons with a PushButtonListener each; focus changes then set the highlight flag,
 * which Draw reads to choose the source rectangle.
 */
#include "game/system/look/PushButtonLook.h"

#include "vexa/Graphic/CGraphic.h"

using namespace Vexa;

bool IsInCentredBox(const SIZE2DI& size, const POINT2DI& point, int margin)
{
    // A 74 x 32 button with margin 5 gives hw 32 and hh 11, so x runs from -32 to 31 and y from
    // -11 to 10.
    const int hw = size.w / 2 - margin, hh = size.h / 2 - margin;
    return -hw <= point.x && point.x < hw && -hh <= point.y && point.y < hh;
}

void DrawCentred(CGraphic& graphic, CTexture& texture, const POINT2DI& position, const RECT2DI& source,
                 std::uint8_t alpha)
{
    graphic.DrawTexture(texture, POINT2DF{static_cast<float>(position.x), static_cast<float>(position.y)},
                        source, POINT2DF{static_cast<float>(source.w / 2), static_cast<float>(source.h / 2)},
                        alpha);
}

void DimScreen(CGraphic& graphic, std::uint8_t alpha)
{
    const COLOR_A8R8G8B8 veil{0, 0, 0, alpha};
    graphic.FillTransformed(RECT2DF{0, 0, 800, 600}, POINT2DF{0, 0}, SIZE2DF{1, 1}, 0, VECTOR3DF{0, 0, 1},
                            veil, veil, veil, veil);
}

bool PushButtonListener::IsCollision(const POINT2DI& point)
{
    // The hit box follows the normal rectangle even while the highlighted one is drawn, so it does
    // not change with focus.
    return IsInCentredBox(SIZE2DI{m_Normal.w, m_Normal.h}, point, 5);
}

void PushButtonListener::Draw(const POINT2DI& position, CGraphic& graphic)
{
    if (m_pTexture)
        DrawCentred(graphic, *m_pTexture, position, m_IsHighlighted ? m_Highlighted : m_Normal, 255);
}

void BuildPushButtons(CGUIManager& manager, std::vector<CGUIButton>& buttons, CTexture* texture,
                      const std::vector<PUSHBUTTONROW>& rows, bool clearOnStateChange)
{
    buttons.clear();
    buttons.reserve(rows.size());
    for (const PUSHBUTTONROW& row : rows)
    {
        buttons.emplace_back();
        CGUIButton& button = buttons.back();
        button.SetListener(
            boost::make_shared<PushButtonListener>(texture, row.normal, row.highlighted, clearOnStateChange));
        button.SetPosition(row.position);
    }
    // Needs buttons and rows to have matching indices, which the loop above ensures.
    for (std::size_t i = 0; i < rows.size(); ++i)
        manager.RegistParts(rows[i].id, buttons[i]);
}

PushButtonListener* LookOf(const CGUIButton& button)
{
    return dynamic_cast<PushButtonListener*>(button.GetListener().get());
}
