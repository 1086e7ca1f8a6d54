#pragma once
// The base of sliders: the listener gives the hit areas of the bar and the knob, the knob's travel
// along the bar, and the look.

#include "vexa/GUI/IGUIParts.h"

#include <boost/shared_ptr.hpp>

namespace Vexa
{

class IGUISlider : public IGUIParts
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // Relative to the slider.
        virtual bool IsCollisionBar(const POINT2DI& point) = 0;
        // Relative to the knob.
        virtual bool IsCollisionButton(const POINT2DI& point) = 0;
        virtual void UpdateFrame() {}
        virtual void Draw(const POINT2DI&, const POINT2DI&, CGraphic&) {}
        virtual void OnFocusIn() {}
        virtual void OnFocusOut() {}
        virtual void OnButtonDown() {}
        virtual void OnButtonUp() {}
        virtual void OnMouseIn() {}
        virtual void OnMouseOut() {}
        virtual int GetBarOffset() = 0;
        virtual int GetBarLength() = 0;
    };

    void OnCharInput(const mstring&) override {}
    void OnChangeState(bool, bool) override {}
    void OnFocusIn() override
    {
        if (m_Listener)
            m_Listener->OnFocusIn();
    }
    void OnFocusOut() override
    {
        if (m_Listener)
            m_Listener->OnFocusOut();
    }
    const boost::shared_ptr<Listener>& GetListener() const { return m_Listener; }

protected:
    boost::shared_ptr<Listener> m_Listener;
};

} // namespace Vexa
