/*
 * Handles a GUI part's destruction, copying and outgoing notifications; the id, message function,
 * focus and mouse-in state are never copied.
 */
#include "vexa/GUI/IGUIParts.h"

#include "vexa/GUI/CGUIManager.h"

namespace Vexa
{

IGUIParts::~IGUIParts()
{
    if (m_Manager != nullptr)
        m_Manager->DeleteParts(*this);
    m_MessageFunction.clear();
}

IGUIParts::IGUIParts(const IGUIParts& other)
    : m_Position(other.m_Position), m_Enable(other.m_Enable), m_Visible(other.m_Visible)
{
}

IGUIParts& IGUIParts::operator=(const IGUIParts& other)
{
    m_Position = other.m_Position;
    m_Enable = other.m_Enable;
    m_Visible = other.m_Visible;
    return *this;
}

void IGUIParts::Send(GUIMESSAGE message) const
{
    // An empty boost::function throws when called, so an unbound part stays silent.
    if (m_MessageFunction)
        m_MessageFunction(static_cast<unsigned int>(m_ID), message);
}

} // namespace Vexa
