/*
 * Turns the inner button's notifications into the check button's own: a click becomes CHECKCHANGE,
 * the other handled ones go out unchanged.
 */
#include "vexa/GUI/CGUICheckButton.h"

namespace Vexa
{

void CGUICheckButton::OnButtonMessage(unsigned int, GUIMESSAGE message)
{
    switch (message)
    {
    case GUIMESSAGE_BUTTONCLICK:
        // Flipped first, so listener and receiver already read the new state.
        m_Check = !m_Check;
        CallListener(message);
        SendMessage(GUIMESSAGE_CHECKCHANGE);
        break;
    case GUIMESSAGE_MOUSEIN:
    case GUIMESSAGE_MOUSEOUT:
    case GUIMESSAGE_FOCUSIN:
    case GUIMESSAGE_FOCUSOUT:
    case GUIMESSAGE_BUTTONUP:
    case GUIMESSAGE_BUTTONDOWN:
        CallListener(message);
        SendMessage(message);
        break;
    default:
        break;
    }
}

} // namespace Vexa
