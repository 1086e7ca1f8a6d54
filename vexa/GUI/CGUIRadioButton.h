#pragma once
// The radio button: a click checks it, unchecks the other members of its group and sends RADIOSELECT.

#include "vexa/GUI/CGUIButtonOwner.h"

#include <vector>

namespace Vexa
{

class CGUIRadioButton;

// The members of one group, in joining order; shared by the members.
class CGUIRadioButtonGroup
{
public:
    std::vector<CGUIRadioButton*> members;
};

class CGUIRadioButton : public CGUIButtonOwner<CGUIRadioButton, GUIToggleListener<CGUIRadioButton>>
{
public:
    CGUIRadioButton() = default;
    // A copy takes its source's place in the group, so a vector that grows keeps its group right.
    CGUIRadioButton(const CGUIRadioButton& other);
    CGUIRadioButton& operator=(const CGUIRadioButton& other);
    ~CGUIRadioButton() override;

    void SetGroup(const boost::shared_ptr<CGUIRadioButtonGroup>& group);
    const boost::shared_ptr<CGUIRadioButtonGroup>& GetGroup() const { return m_Group; }
    // Checking unchecks every other member first; sends nothing.
    void SetCheck(bool check);
    bool GetCheck() const { return m_Check; }

protected:
    void OnButtonMessage(unsigned int id, GUIMESSAGE message) override;

private:
    void TakePlaceOf(const CGUIRadioButton& other);

    bool m_Check = false;
    boost::shared_ptr<CGUIRadioButtonGroup> m_Group;
};

} // namespace Vexa
