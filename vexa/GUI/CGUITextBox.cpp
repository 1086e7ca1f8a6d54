/*
 * Edits text at a cursor and holds it to a maximum length. Typed characters and backspace come
 * through OnCharInput, cursor movement and forward deletion through OnKeyDown, and edits are
 * reported as TEXTBOXCHANGE. The cursor is an index into the text, from 0 to its size, and is
 * pulled back to the end when the text is shorter. Drawing and hit tests are left to the listener.
 */
#include "vexa/GUI/CGUITextBox.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/GUI/CGUIManager.h"

namespace Vexa
{

void CGUITextBox::SetMaxLength(int maxLength)
{
    m_MaxLength = maxLength;
    if (String::GetSJISLength(m_Text) > m_MaxLength)
    {
        TruncateText();
        Send(GUIMESSAGE_TEXTBOXCHANGE);
    }
}

void CGUITextBox::TruncateText()
{
    if (String::GetSJISLength(m_Text) <= m_MaxLength)
        return;
    int sum = 0;
    std::size_t keep = 0;
    for (; keep < m_Text.size(); ++keep)
    {
        // Characters from 256 up count as two and are kept or dropped whole: with a limit of 5,
        // three of them sum to 2, 4, 6, so two stay.
        sum += m_Text[keep] < 256 ? 1 : 2;
        if (sum > m_MaxLength)
            break;
    }
    m_Text.resize(keep);
    if (m_Cursor > static_cast<int>(m_Text.size()))
        m_Cursor = static_cast<int>(m_Text.size());
}

void CGUITextBox::UpdateFrame()
{
    if (m_Listener)
        m_Listener->UpdateFrame();
}

void CGUITextBox::Draw(const POINT2DI& screenPosition, CGraphic& graphic)
{
    if (!m_Listener)
        return;
    DRAWINFO info;
    info.text = m_Text;
    info.cursor = m_Cursor;
    // An unregistered box has no manager and draws without IME data.
    info.ime = GetManager() != nullptr ? GetManager()->GetImeInfo() : nullptr;
    m_Listener->Draw(screenPosition, graphic, info);
}

bool CGUITextBox::IsCollision(const POINT2DI& point)
{
    return m_Listener && m_Listener->IsCollision(point);
}

void CGUITextBox::OnMouseIn(const POINT2DI&)
{
    if (m_Listener)
        m_Listener->OnMouseIn();
}

void CGUITextBox::OnMouseOut(const POINT2DI&)
{
    if (m_Listener)
        m_Listener->OnMouseOut();
}

void CGUITextBox::OnFocusIn()
{
    if (m_Listener)
        m_Listener->OnFocusIn();
}

void CGUITextBox::OnFocusOut()
{
    if (m_Listener)
        m_Listener->OnFocusOut();
}

void CGUITextBox::OnKeyDown(int vk)
{
    const int length = static_cast<int>(m_Text.size());
    // Without this, a cursor at 10 in a text of 3 would step left to 9 instead of 2.
    if (m_Cursor > length)
        m_Cursor = length;
    switch (vk)
    {
    case 37:
        if (m_Cursor > 0)
            --m_Cursor;
        break;
    case 39:
        if (m_Cursor < length)
            ++m_Cursor;
        break;
    // Delete removes the character after the cursor; at the end of the text it does nothing and
    // sends nothing.
    case 46:
        if (m_Cursor >= 0 && m_Cursor < length)
        {
            m_Text.erase(static_cast<std::size_t>(m_Cursor), 1);
            Send(GUIMESSAGE_TEXTBOXCHANGE);
        }
        break;
    default:
        break;
    }
}

void CGUITextBox::OnCharInput(const mstring& text)
{
    // The cursor may have been set beyond the text; inserting there must not fail.
    if (m_Cursor < 0)
        m_Cursor = 0;
    if (m_Cursor > static_cast<int>(m_Text.size()))
        m_Cursor = static_cast<int>(m_Text.size());
    // One message covers the whole input, however many characters it holds.
    bool changed = false;
    for (const mchar c : text)
    {
        if (c == 8)
        {
            // Backspace at the start of the text has no effect.
            if (m_Cursor > 0)
            {
                m_Text.erase(static_cast<std::size_t>(m_Cursor - 1), 1);
                --m_Cursor;
                changed = true;
            }
            continue;
        }
        if (c < 32 || c == 127)
            continue; // 9, 10, 13 and 27 are keys of the box's screen; other control codes are noise
        m_Text.insert(static_cast<std::size_t>(m_Cursor), 1, c);
        ++m_Cursor;
        changed = true;
    }
    if (changed)
        Send(GUIMESSAGE_TEXTBOXCHANGE);
    // The cut is made at the end of the text, not at the cursor: with a limit of 3, typing x after
    // the a of abc leaves axb.
    TruncateText();
}

} // namespace Vexa
