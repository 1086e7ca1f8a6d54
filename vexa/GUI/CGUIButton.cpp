/*
 * Translates mouse, key and focus events into button down, up and click, telling the listener
 * first and then sending the matching GUI message. m_State links the events: a mouse press sets
 * it, and a mouse release or focus change acts only while it is down. Drawing and hit testing are
 * passed to the listener.
 */
#include "vexa/GUI/CGUIButton.h"

namespace Vexa
{

CGUIButton::~CGUIButton()
{
    m_Listener.reset();
}

CGUIButton::CGUIButton(const CGUIButton& other)
    : IGUIParts(other), m_Listener(other.m_Listener), m_State(other.m_State)
{
}

CGUIButton& CGUIButton::operator=(const CGUIButton& other)
{
    if (this != &other)
    {
        IGUIParts::operator=(other);
        m_Listener = other.m_Listener;
        m_State = other.m_State;
    }
    return *this;
}

void CGUIButton::SetListener(const boost::shared_ptr<Listener>& listener)
{
    m_Listener = listener;
    // A null listener is accepted: the button then has no hit area, so a mouse release gives no
    // click.
    if (m_Listener)
        m_Listener->m_Button = this;
}

void CGUIButton::UpdateFrame()
{
    if (m_Listener)
        m_Listener->UpdateFrame();
}

void CGUIButton::Draw(const POINT2DI& screenPosition, CGraphic& graphic)
{
    if (m_Listener)
        m_Listener->Draw(screenPosition, graphic);
}

bool CGUIButton::IsCollision(const POINT2DI& point)
{
    return m_Listener && m_Listener->IsCollision(point);
}

void CGUIButton::OnMouseIn(const POINT2DI&)
{
    if (m_Listener)
        m_Listener->OnMouseIn();
}

void CGUIButton::OnMouseOut(const POINT2DI&)
{
    if (m_Listener)
        m_Listener->OnMouseOut();
}

void CGUIButton::OnMouseDown(const POINT2DI&)
{
    // A further press while the button is down is ignored, so the listener is not told twice.
    if (m_State != STATE_UP)
        return;
    if (m_Listener)
        m_Listener->OnButtonDown();
    Send(GUIMESSAGE_BUTTONDOWN);
    // The state changes last, so IsPushed still reads false while the listener and the message are
    // handled.
    m_State = STATE_DOWN;
}

void CGUIButton::OnMouseUp(const POINT2DI& point)
{
    // The hit is taken before OnButtonUp runs, so a listener that changes its area there does not
    // affect the click.
    const bool hit = IsCollision(point);
    if (m_State == STATE_UP)
        return;
    if (m_Listener)
        m_Listener->OnButtonUp();
    Send(GUIMESSAGE_BUTTONUP);
    // A release outside the area still sends the up message, but no click.
    if (hit)
    {
        if (m_Listener)
            m_Listener->OnButtonClick();
        Send(GUIMESSAGE_BUTTONCLICK);
    }
    m_State = STATE_UP;
}

void CGUIButton::OnKeyUp(int vk)
{
    if (vk != VK_RETURN)
        return;
    // The key path does not look at m_State: a return key release gives up and then click,
    // wherever the mouse is.
    if (m_Listener)
        m_Listener->OnButtonUp();
    Send(GUIMESSAGE_BUTTONUP);
    if (m_Listener)
        m_Listener->OnButtonClick();
    Send(GUIMESSAGE_BUTTONCLICK);
    m_State = STATE_UP;
}

void CGUIButton::OnKeyDown(int vk)
{
    if (vk != VK_RETURN)
        return;
    if (m_Listener)
        m_Listener->OnButtonDown();
    Send(GUIMESSAGE_BUTTONDOWN);
    m_State = STATE_DOWN;
}

void CGUIButton::OnChangeState(bool enable, bool visible)
{
    if (m_Listener)
        m_Listener->OnChangeState(enable, visible);
}

void CGUIButton::ReleaseIfDown()
{
    // Ends a press without a click when the focus changes. A mouse release that comes later finds
    // STATE_UP and sends nothing, so up is not reported twice.
    if (m_State == STATE_UP)
        return;
    if (m_Listener)
        m_Listener->OnButtonUp();
    Send(GUIMESSAGE_BUTTONUP);
    m_State = STATE_UP;
}

void CGUIButton::OnFocusIn()
{
    if (m_Listener)
        m_Listener->OnFocusIn();
    ReleaseIfDown();
}

void CGUIButton::OnFocusOut()
{
    if (m_Listener)
        m_Listener->OnFocusOut();
    ReleaseIfDown();
}

} // namespace Vexa
