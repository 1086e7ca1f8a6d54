/*
 * Checks one radio button and unchecks the rest of its group. A click on the inner button arrives
 * in OnButtonMessage, which goes through SetCheck and the group's member list. That list holds
 * plain pointers, so a button removes itself on destruction and a copy takes over its source's
 * slot.
 */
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
    // Copying B in the list A, B, C gives A, copy, C. The source keeps its group pointer but is no
    // longer listed, so destroying it removes nothing.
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
            // Unchecking skips this loop, so the recursion goes one level deep.
            if (member != this)
                member->SetCheck(false);
        }
    }
    m_Check = check;
}

void CGUIRadioButton::OnButtonMessage(unsigned int, GUIMESSAGE message)
{
    switch (message)
    {
    case GUIMESSAGE_FOCUSIN:
    case GUIMESSAGE_FOCUSOUT:
        // The manager reports the radio button's own focus change; the inner one's is not repeated.
        CallListener(message);
        break;
    case GUIMESSAGE_BUTTONUP:
    case GUIMESSAGE_BUTTONDOWN:
        CallListener(message);
        SendMessage(message);
        break;
    case GUIMESSAGE_BUTTONCLICK:
        // A click on a checked button changes no state but still notifies.
        if (!m_Check)
            SetCheck(true);
        CallListener(message);
        SendMessage(GUIMESSAGE_RADIOSELECT);
        break;
    default:
        break;
    }
}

} // namespace Vexa
