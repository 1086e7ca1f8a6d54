#include "vexa/GUI/CGUIRadioButton.h"

#include <algorithm>

namespace Vexa
{

CGUIRadioButton::CGUIRadioButton(const CGUIRadioButton& other) : CGUIButtonOwner(other)
{
    TakePlaceOf(other);
}

CGUIRadioButton& CGUIRadioButton::operator=(const CGUIRadioButton& other)
{
    if (this != &other)
    {
        CGUIButtonOwner::operator=(other);
        TakePlaceOf(other);
    }
    return *this;
}

void CGUIRadioButton::TakePlaceOf(const CGUIRadioButton& other)
{
    m_Check = other.m_Check;
    if (m_Group && m_Group != other.m_Group)
    {
        auto& members = m_Group->members;
        members.erase(std::remove(members.begin(), members.end(), this), members.end());
    }
    m_Group = other.m_Group;
    if (!m_Group)
        return;
    auto& members = m_Group->members;
    std::replace(members.begin(), members.end(), const_cast<CGUIRadioButton*>(&other), this);
}

CGUIRadioButton::~CGUIRadioButton()
{
    if (m_Group)
    {
        auto& members = m_Group->members;
        members.erase(std::remove(members.begin(), members.end(), this), members.end());
    }
    m_Group.reset();
}

void CGUIRadioButton::SetGroup(const boost::shared_ptr<CGUIRadioButtonGroup>& group)
{
    m_Group = group;
    if (m_Group)
        m_Group->members.push_back(this);
}

void CGUIRadioButton::SetCheck(bool check)
{
    if (check && m_Group)
    {
        for (CGUIRadioButton* member : m_Group->members)
        {
            if (member != this)
                member->SetCheck(false);
        }
    }
    m_Check = check;
}

void CGUIRadioButton::OnButtonMessage(unsigned int, GUIMESSAGE message)
{
    const auto& listener = ListenerPtr();
    switch (message)
    {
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
        SendMessage(GUIMESSAGE_BUTTONUP);
        break;
    case GUIMESSAGE_BUTTONDOWN:
        if (listener)
            listener->OnButtonDown();
        SendMessage(GUIMESSAGE_BUTTONDOWN);
        break;
    case GUIMESSAGE_BUTTONCLICK:
        if (!m_Check)
            SetCheck(true);
        if (listener)
            listener->OnButtonClick();
        SendMessage(GUIMESSAGE_RADIOSELECT);
        break;
    default:
        break;
    }
}

} // namespace Vexa
