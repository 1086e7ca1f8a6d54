/*
 * Adds one flag to the shared button owner, which supplies the inner button, the listener and the
 * hit area; a copy takes the flag along with the base's state.
 */
#pragma once
// The check button: a click toggles its check state and sends CHECKCHANGE.

#include "vexa/GUI/CGUIButtonOwner.h"

namespace Vexa
{

class CGUICheckButton;

class CGUICheckButton : public CGUIButtonOwner<CGUICheckButton, GUIToggleListener<CGUICheckButton>>
{
public:
    CGUICheckButton() = default;
    CGUICheckButton(const CGUICheckButton& other) : CGUIButtonOwner(other), m_Check(other.m_Check) {}
    CGUICheckButton& operator=(const CGUICheckButton& other)
    {
        CGUIButtonOwner::operator=(other);
        m_Check = other.m_Check;
        return *this;
    }

    bool GetCheck() const { return m_Check; }
    // Calls no listener and sends no CHECKCHANGE; a click does both.
    void SetCheck(bool check) { m_Check = check; }

protected:
    void OnButtonMessage(unsigned int id, GUIMESSAGE message) override;

private:
    bool m_Check = false;
};

} // namespace Vexa
