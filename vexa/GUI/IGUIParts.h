#pragma once
// A part of the GUI toolkit (button, check button, radio button, slider, text box). The part carries
// behaviour; its look and hit area come from a listener of the screen. The screen owns its parts; a
// part leaves its manager when it is destroyed, and a manager detaches its parts when it goes first.
// A copy of a part is a part of its own: it is never registered until it is registered itself.

#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/GUI/GUIMESSAGE.h"

#include <boost/function.hpp>

namespace Vexa
{

class CGraphic;
class CGUIManager;

using GUIMessageFunction = boost::function<void(unsigned int, GUIMESSAGE)>;

class IGUIParts
{
public:
    IGUIParts() = default;
    virtual ~IGUIParts();
    IGUIParts(const IGUIParts& other);
    // Takes the other's position and switches; the registration stays as it is.
    IGUIParts& operator=(const IGUIParts& other);

    // Mouse points are relative to the part's position.
    virtual void UpdateFrame() = 0;
    virtual void Draw(const POINT2DI& screenPosition, CGraphic& graphic) = 0;
    virtual bool IsCollision(const POINT2DI& point) = 0;
    virtual void OnMouseIn(const POINT2DI& point) = 0;
    virtual void OnMouseOut(const POINT2DI& point) = 0;
    virtual void OnMouseDown(const POINT2DI& point) = 0;
    virtual void OnMouseUp(const POINT2DI& point) = 0;
    virtual void OnMouseMove(const POINT2DI& point) = 0;
    virtual void OnKeyUp(int vk) = 0;
    virtual void OnKeyDown(int vk) = 0;
    virtual void OnCharInput(const mstring& text) = 0;
    virtual void OnChangeState(bool enable, bool visible) = 0;
    virtual void OnFocusIn() {}
    virtual void OnFocusOut() {}

    void SetEnable(bool enable)
    {
        m_Enable = enable;
        OnChangeState(m_Enable, m_Visible);
    }
    void SetVisible(bool visible)
    {
        m_Visible = visible;
        OnChangeState(m_Enable, m_Visible);
    }
    void SetEnableVisible(bool enable, bool visible)
    {
        m_Enable = enable;
        m_Visible = visible;
        OnChangeState(m_Enable, m_Visible);
    }
    bool IsEnable() const { return m_Enable; }
    bool IsVisible() const { return m_Visible; }
    bool IsFocus() const { return m_Focus; }
    bool IsMouseIn() const { return m_MouseIn; }
    const POINT2DI& GetPosition() const { return m_Position; }
    void SetPosition(const POINT2DI& position) { m_Position = position; }
    int GetID() const { return m_ID; }
    CGUIManager* GetManager() const { return m_Manager; }
    const GUIMessageFunction& GetMessageFunction() const { return m_MessageFunction; }

protected:
    // Sends a notification with the part's id when it has a message function.
    void Send(GUIMESSAGE message) const;
    // Gives a part that is no manager's (an inner part of a widget) its id and message function.
    static void BindInnerPart(IGUIParts& part, int id, const GUIMessageFunction& function)
    {
        part.m_ID = id;
        part.m_MessageFunction = function;
    }

private:
    friend class CGUIManager;

    GUIMessageFunction m_MessageFunction;
    int m_ID = -1;
    CGUIManager* m_Manager = nullptr;
    POINT2DI m_Position;
    bool m_Enable = true;
    bool m_Visible = true;
    bool m_Focus = false;
    bool m_MouseIn = false;
};

} // namespace Vexa
