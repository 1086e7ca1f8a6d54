#include "vexa/GUI/CGUICheckButton.h"

namespace Vexa
{

void CGUICheckButton::OnButtonMessage(unsigned int, GUIMESSAGE message)
{
    const auto& listener = ListenerPtr();
    switch (message)
    {
    case GUIMESSAGE_MOUSEIN:
        if (listener)
            listener->OnMouseIn();
        break;
    case GUIMESSAGE_MOUSEOUT:
        if (listener)
            listener->OnMouseOut();
        break;
    case GUIMESSAGE_FOCUSIN:
        if (listener)
            listener->OnFocusIn();
        break;
    case GUIMESSAGE_FOCUSOUT:
        if (listener)
            listener->OnFocusOut();
        break;
    case GUIMESSAGE_BUTTONUP:
        if (listener)
            listener->OnButtonUp();
        break;
    case GUIMESSAGE_BUTTONDOWN:
        if (listener)
            listener->OnButtonDown();
        break;
    case GUIMESSAGE_BUTTONCLICK:
        m_Check = !m_Check;
        if (listener)
            listener->OnButtonClick();
        SendMessage(GUIMESSAGE_CHECKCHANGE);
        return;
    default:
        return;
    }
    SendMessage(message);
}

} // namespace Vexa
