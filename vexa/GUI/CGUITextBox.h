#pragma once
// A one-line text entry with a cursor and a limit on the text's Shift-JIS byte length. Typed characters
// and confirmed input-method strings arrive through OnCharInput; the listener draws the text, the
// cursor and, through the manager's IME record, the composition.

#include "vexa/GUI/IGUIParts.h"
#include "vexa/Input/IMEINFO.h"

#include <boost/shared_ptr.hpp>

namespace Vexa
{

class CGUITextBox : public IGUIParts
{
public:
    struct DRAWINFO
    {
        mstring text;
        int cursor = 0;
        IMEINFO* ime = nullptr;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual bool IsCollision(const POINT2DI&) { return false; }
        virtual void UpdateFrame() {}
        virtual void Draw(const POINT2DI&, CGraphic&, const DRAWINFO&) {}
        virtual void OnMouseIn() {}
        virtual void OnMouseOut() {}
        virtual void OnFocusIn() {}
        virtual void OnFocusOut() {}
    };

    void SetListener(const boost::shared_ptr<Listener>& listener) { m_Listener = listener; }
    const boost::shared_ptr<Listener>& GetListener() const { return m_Listener; }
    const mstring& GetText() const { return m_Text; }
    void SetText(const mstring& text) { m_Text = text; }
    int GetCursor() const { return m_Cursor; }
    void SetCursor(int cursor) { m_Cursor = cursor; }
    int GetMaxLength() const { return m_MaxLength; }
    // Cuts the text (and notifies) when it is now longer than the new limit.
    void SetMaxLength(int maxLength);
    // Cuts the text to the byte limit, a double-byte character that would straddle it whole.
    void TruncateText();

    void UpdateFrame() override;
    void Draw(const POINT2DI& screenPosition, CGraphic& graphic) override;
    bool IsCollision(const POINT2DI& point) override;
    void OnMouseIn(const POINT2DI& point) override;
    void OnMouseOut(const POINT2DI& point) override;
    void OnMouseDown(const POINT2DI&) override {}
    void OnMouseUp(const POINT2DI&) override {}
    void OnMouseMove(const POINT2DI&) override {}
    void OnKeyUp(int) override {}
    void OnKeyDown(int vk) override;
    // One character at a time: 8 erases before the cursor; 9, 10, 13 and 27 are ignored; other control
    // codes (below 32, and 127) are dropped; the rest is inserted. One TEXTBOXCHANGE when anything
    // changed, then the text is cut to the limit.
    void OnCharInput(const mstring& text) override;
    void OnChangeState(bool, bool) override {}
    void OnFocusIn() override;
    void OnFocusOut() override;

private:
    boost::shared_ptr<Listener> m_Listener;
    mstring m_Text;
    int m_Cursor = 0;
    int m_MaxLength = 30;
};

} // namespace Vexa
