#pragma once
// The push button: down on a press (mouse or the return key), up on the release, a click when the
// mouse is released on it or the return key is released. Hit area and look come from its listener.

#include "vexa/GUI/IGUIParts.h"

#include <boost/shared_ptr.hpp>

namespace Vexa
{

class CGUIButton : public IGUIParts
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual bool IsCollision(const POINT2DI&) { return false; }
        virtual void OnMouseIn() {}
        virtual void OnMouseOut() {}
        virtual void OnButtonDown() {}
        virtual void OnButtonUp() {}
        virtual void OnButtonClick() {}
        virtual void OnChangeState(bool, bool) {}
        virtual void UpdateFrame() {}
        virtual void Draw(const POINT2DI&, CGraphic&) {}
        virtual void OnFocusIn() {}
        virtual void OnFocusOut() {}

        CGUIButton* GetButton() const { return m_Button; }

    private:
        friend class CGUIButton;
        CGUIButton* m_Button = nullptr;
    };

    static constexpr int VK_RETURN = 13;

    // Whether the button is held down (m_State).
    enum STATE
    {
        STATE_UP = 0,
        STATE_DOWN = 1,
    };

    CGUIButton() = default;
    ~CGUIButton() override;
    // A copy shares the listener and takes the pressed state; it is not registered.
    CGUIButton(const CGUIButton& other);
    CGUIButton& operator=(const CGUIButton& other);

    void SetListener(const boost::shared_ptr<Listener>& listener);
    const boost::shared_ptr<Listener>& GetListener() const { return m_Listener; }
    bool IsPushed() const { return m_State != STATE_UP; }

    void UpdateFrame() override;
    void Draw(const POINT2DI& screenPosition, CGraphic& graphic) override;
    bool IsCollision(const POINT2DI& point) override;
    void OnMouseIn(const POINT2DI& point) override;
    void OnMouseOut(const POINT2DI& point) override;
    void OnMouseDown(const POINT2DI& point) override;
    void OnMouseUp(const POINT2DI& point) override;
    void OnMouseMove(const POINT2DI&) override {}
    void OnKeyUp(int vk) override;
    void OnKeyDown(int vk) override;
    void OnCharInput(const mstring&) override {}
    void OnChangeState(bool enable, bool visible) override;
    void OnFocusIn() override;
    void OnFocusOut() override;

private:
    void ReleaseIfDown();

    boost::shared_ptr<Listener> m_Listener;
    int m_State = STATE_UP;
};

} // namespace Vexa
