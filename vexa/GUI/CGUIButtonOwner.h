#pragma once
// What check and radio buttons share: each is built on an inner push button that is not registered
// anywhere, whose notifications go to the outer widget's OnButtonMessage and whose hit area is the
// outer widget's. The outer widget forwards the manager's calls to it.

#include "vexa/GUI/CGUIButton.h"
#include "vexa/GUI/CGUIManager.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

namespace Vexa
{

template <class Widget, class ListenerType> class CGUIButtonOwner;

// The listener of a check or radio button (one shape for both).
template <class Widget> class GUIToggleListener
{
public:
    virtual ~GUIToggleListener() = default;
    virtual bool IsCollision(const POINT2DI& point) = 0;
    virtual void OnMouseIn() {}
    virtual void OnMouseOut() {}
    virtual void OnButtonDown() {}
    virtual void OnButtonUp() {}
    virtual void OnButtonClick() {}
    virtual void UpdateFrame() {}
    virtual void Draw(const POINT2DI&, CGraphic&) {}
    virtual void OnFocusIn() {}
    virtual void OnFocusOut() {}
    virtual void OnChangeState(bool, bool) {}

    Widget* GetWidget() const { return m_Widget; }

private:
    template <class, class> friend class CGUIButtonOwner;
    Widget* m_Widget = nullptr;
};

// The inner button's listener: its hit area is the owner's.
class ButtonListener : public CGUIButton::Listener
{
public:
    explicit ButtonListener(IGUIParts& owner) : m_Owner(owner) {}
    bool IsCollision(const POINT2DI& point) override { return m_Owner.IsCollision(point); }

private:
    IGUIParts& m_Owner;
};

template <class Widget, class ListenerType> class CGUIButtonOwner : public IGUIParts
{
public:
    using Listener = ListenerType;

    void SetListener(const boost::shared_ptr<Listener>& listener)
    {
        m_Listener = listener;
        if (m_Listener)
            m_Listener->m_Widget = static_cast<Widget*>(this);
    }
    const boost::shared_ptr<Listener>& GetListener() const { return m_Listener; }
    CGUIButton& GetInnerButton() { return m_Inner; }

    void UpdateFrame() override
    {
        if (m_Listener)
            m_Listener->UpdateFrame();
    }
    void Draw(const POINT2DI& screenPosition, CGraphic& graphic) override
    {
        if (m_Listener)
            m_Listener->Draw(screenPosition, graphic);
    }
    bool IsCollision(const POINT2DI& point) override { return m_Listener && m_Listener->IsCollision(point); }
    void OnMouseIn(const POINT2DI& point) override { CGUIManager::MouseIn(m_Inner, point); }
    void OnMouseOut(const POINT2DI& point) override { CGUIManager::MouseOut(m_Inner, point); }
    void OnMouseDown(const POINT2DI& point) override
    {
        if (m_Inner.IsEnable())
            m_Inner.OnMouseDown(point);
    }
    void OnMouseUp(const POINT2DI& point) override
    {
        if (m_Inner.IsEnable())
            m_Inner.OnMouseUp(point);
    }
    void OnMouseMove(const POINT2DI& point) override
    {
        if (m_Inner.IsEnable())
            m_Inner.OnMouseMove(point);
    }
    void OnKeyUp(int vk) override
    {
        if (m_Inner.IsEnable())
            m_Inner.OnKeyUp(vk);
    }
    void OnKeyDown(int vk) override
    {
        if (m_Inner.IsEnable())
            m_Inner.OnKeyDown(vk);
    }
    void OnCharInput(const mstring&) override {}
    void OnChangeState(bool enable, bool visible) override
    {
        if (m_Listener)
            m_Listener->OnChangeState(enable, visible);
    }
    void OnFocusIn() override { CGUIManager::FocusIn(m_Inner); }
    void OnFocusOut() override { CGUIManager::FocusOut(m_Inner); }

protected:
    CGUIButtonOwner() { BindInner(); }
    // A copy shares the listener; it is not registered and its inner button serves the copy.
    CGUIButtonOwner(const CGUIButtonOwner& other) : IGUIParts(other), m_Listener(other.m_Listener)
    {
        BindInner();
    }
    // The inner button takes the other's state; the outer part's place, flags and registration stay.
    CGUIButtonOwner& operator=(const CGUIButtonOwner& other)
    {
        if (this != &other)
        {
            m_Inner = other.m_Inner;
            m_Listener = other.m_Listener;
            BindInner();
        }
        return *this;
    }
    ~CGUIButtonOwner() override { m_Listener.reset(); }

    virtual void OnButtonMessage(unsigned int id, GUIMESSAGE message) = 0;
    // The listener's hook for a notification of the inner button (mouse, focus, up, down).
    void CallListener(GUIMESSAGE message) const
    {
        if (!m_Listener)
            return;
        switch (message)
        {
        case GUIMESSAGE_MOUSEIN:
            m_Listener->OnMouseIn();
            break;
        case GUIMESSAGE_MOUSEOUT:
            m_Listener->OnMouseOut();
            break;
        case GUIMESSAGE_FOCUSIN:
            m_Listener->OnFocusIn();
            break;
        case GUIMESSAGE_FOCUSOUT:
            m_Listener->OnFocusOut();
            break;
        case GUIMESSAGE_BUTTONUP:
            m_Listener->OnButtonUp();
            break;
        case GUIMESSAGE_BUTTONDOWN:
            m_Listener->OnButtonDown();
            break;
        case GUIMESSAGE_BUTTONCLICK:
            m_Listener->OnButtonClick();
            break;
        default:
            break;
        }
    }
    void SendMessage(GUIMESSAGE message) const { Send(message); }

private:
    void BindInner()
    {
        BindInnerPart(
            m_Inner, 0,
            boost::bind(&CGUIButtonOwner::Dispatch, this, boost::placeholders::_1, boost::placeholders::_2));
        m_Inner.SetListener(boost::make_shared<ButtonListener>(*this));
    }
    void Dispatch(unsigned int id, GUIMESSAGE message)
    {
        if (id == 0)
            OnButtonMessage(id, message);
    }

    CGUIButton m_Inner;
    boost::shared_ptr<Listener> m_Listener;
};

} // namespace Vexa
