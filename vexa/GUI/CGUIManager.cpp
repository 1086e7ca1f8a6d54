/*
 * Routes mouse, keyboard and typed text to the registered GUI parts; one part at a time has the
 * focus and, during a press, the capture. UpdateFrame runs the parts first, then delivers keys,
 * then handles the mouse, either moving the focus freely or serving the captured part. Parts are
 * not owned: the id map and the order list hold the same pointers, and RegistParts and DeleteParts
 * keep the two in step. Typed text is collected by the installed handlers and waits in the shared
 * buffer until a focused part can take it.
 */
#include "vexa/GUI/CGUIManager.h"

#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"

#include <boost/bind/bind.hpp>
#include <vector>

namespace Vexa
{

CGUIManager::~CGUIManager()
{
    // Both handlers are bound to this object's address, so they must be emptied before it is gone.
    if (m_Keybord != nullptr)
        m_Keybord->SetCharCodeFunction(boost::function<void(unsigned int)>());
    if (m_Ime != nullptr)
        m_Ime->resultHandler.clear();
    m_MessageFunction.clear();
    // Parts that outlive the manager must not call back into it.
    for (IGUIParts* part : m_Order)
        Detach(*part);
    m_Order.clear();
    m_Parts.clear();
    m_Focus = nullptr;
}

mstring& CGUIManager::InputText()
{
    static mstring text;
    return text;
}

void CGUIManager::Initialize(CMouse* mouse, CKeybord* keybord, IMEINFO* ime)
{
    m_Mouse = mouse;
    m_Keybord = keybord;
    m_Ime = ime;
    using boost::placeholders::_1;
    if (m_Keybord != nullptr)
        m_Keybord->SetCharCodeFunction(boost::bind(&CGUIManager::OnCharCode, this, _1));
    if (m_Ime != nullptr)
        m_Ime->resultHandler = boost::bind(&CGUIManager::OnImeResult, this, _1);
}

void CGUIManager::SetMessageFunction(const GUIMessageFunction& function)
{
    m_MessageFunction = function;
    // Each part keeps the function itself, so parts registered earlier have to be updated here.
    for (IGUIParts* part : m_Order)
        part->m_MessageFunction = function;
}

void CGUIManager::Detach(IGUIParts& part)
{
    part.m_MessageFunction.clear();
    part.m_ID = -1;
    part.m_Manager = nullptr;
}

void CGUIManager::RegistParts(int id, IGUIParts& part)
{
    // This also covers a part already registered here: moving it from id 3 to id 5 removes entry 3
    // first. The next call then evicts whatever else holds id 5, so neither container keeps a
    // stale pointer.
    if (part.m_Manager != nullptr)
        part.m_Manager->DeleteParts(part);
    DeleteParts(id);
    part.m_MessageFunction = m_MessageFunction;
    part.m_ID = id;
    part.m_Manager = this;
    m_Parts[id] = &part;
    m_Order.push_back(&part);
}

void CGUIManager::DeleteParts(int id)
{
    const auto found = m_Parts.find(id);
    if (found != m_Parts.end())
        DeleteParts(*found->second);
}

void CGUIManager::DeleteParts(IGUIParts& part)
{
    if (part.m_Manager != this)
        return;
    m_Order.remove(&part);
    const auto found = m_Parts.find(part.m_ID);
    if (found != m_Parts.end() && found->second == &part)
        m_Parts.erase(found);
    // The focus is dropped without FocusOut, so the leaving part is not notified; the capture ends
    // too, as it belongs to the focused part.
    if (m_Focus == &part)
    {
        m_Focus = nullptr;
        m_Capture = 0;
    }
    // Comes last because the lookup above needs the id that Detach resets to -1.
    Detach(part);
}

IGUIParts* CGUIManager::GetParts(int id) const
{
    const auto found = m_Parts.find(id);
    return found == m_Parts.end() ? nullptr : found->second;
}

POINT2DI CGUIManager::Relative(const POINT2DI& point, const IGUIParts& part)
{
    return POINT2DI{point.x - part.m_Position.x, point.y - part.m_Position.y};
}

POINT2DI CGUIManager::Cursor() const
{
    if (m_Mouse == nullptr)
        return POINT2DI{};
    // Undoes the offset that Draw adds: with an offset of 100, a mouse at 120 gives 20, the
    // coordinate system of the parts' positions.
    return POINT2DI{m_Mouse->GetX() - m_OffsetX, m_Mouse->GetY() - m_OffsetY};
}

void CGUIManager::FocusIn(IGUIParts& part)
{
    // A disabled part changes neither flag nor state and sends nothing; the other three
    // transitions refuse it as well.
    if (!part.m_Enable)
        return;
    part.m_Focus = true;
    part.OnFocusIn();
    part.Send(GUIMESSAGE_FOCUSIN);
}

void CGUIManager::FocusOut(IGUIParts& part)
{
    if (!part.m_Enable)
        return;
    part.m_Focus = false;
    part.OnFocusOut();
    part.Send(GUIMESSAGE_FOCUSOUT);
}

void CGUIManager::MouseIn(IGUIParts& part, const POINT2DI& point)
{
    if (!part.m_Enable)
        return;
    part.m_MouseIn = true;
    part.OnMouseIn(point);
    part.Send(GUIMESSAGE_MOUSEIN);
}

void CGUIManager::MouseOut(IGUIParts& part, const POINT2DI& point)
{
    // A part not marked as entered is skipped too, such as one that got the focus by key or
    // SetFocus only.
    if (!part.m_Enable || !part.m_MouseIn)
        return;
    part.OnMouseOut(point);
    part.m_MouseIn = false;
    part.Send(GUIMESSAGE_MOUSEOUT);
}

IGUIParts* CGUIManager::GetPartsAt(int x, int y)
{
    // The map ascends by id, so where parts overlap the lowest id wins, whatever the drawing
    // order.
    for (const auto& [id, part] : m_Parts)
    {
        if (part->m_Enable && part->IsCollision(Relative(POINT2DI{x, y}, *part)))
            return part;
    }
    return nullptr;
}

void CGUIManager::UpdateMouseFocus()
{
    if (m_Mouse == nullptr)
        return;
    const POINT2DI cursor = Cursor();
    IGUIParts* hit = GetPartsAt(cursor.x, cursor.y);
    if (hit == m_Focus)
        return;
    // The old part gets focus out, then mouse out; the new one mouse in, then focus in. m_Focus
    // moves only after these calls, so GetFocusParts still names the old part inside them.
    if (m_Focus != nullptr)
    {
        FocusOut(*m_Focus);
        MouseOut(*m_Focus, Relative(cursor, *m_Focus));
    }
    if (hit != nullptr)
    {
        MouseIn(*hit, Relative(cursor, *hit));
        FocusIn(*hit);
    }
    m_Focus = hit;
}

void CGUIManager::SetFocus(int id)
{
    if (id == -1)
    {
        if (m_Focus != nullptr)
            FocusOut(*m_Focus);
        m_Focus = nullptr;
        m_Capture = 0;
        return;
    }
    IGUIParts* part = GetParts(id);
    // An unknown id, or the part already focused, leaves focus and capture as they are.
    if (part == nullptr || part == m_Focus)
        return;
    if (m_Focus != nullptr)
        FocusOut(*m_Focus);
    m_Focus = part;
    FocusIn(*part);
    // A focus change by code ends a held press; the old part gets no OnMouseUp for it.
    m_Capture = 0;
}

void CGUIManager::SendKeyDown(int vk)
{
    // The part focused here also receives this same key below.
    if (m_Focus == nullptr)
    {
        for (const auto& [id, part] : m_Parts)
        {
            if (part->m_Enable)
            {
                m_Focus = part;
                FocusIn(*part);
                break;
            }
        }
        if (m_Focus == nullptr)
            return;
    }
    if (m_Focus->m_Enable)
        m_Focus->OnKeyDown(vk);
}

void CGUIManager::UpdateFrame()
{
    if (!m_Enable)
        return;
    // The map may change while parts run (a part may unregister another), so the walk takes a copy.
    std::vector<IGUIParts*> parts;
    for (const auto& [id, part] : m_Parts)
        parts.push_back(part);
    for (IGUIParts* part : parts)
    {
        if (part->m_Enable)
            part->UpdateFrame();
    }

    POINT2DI cursor;
    bool moved = false, pushed = false, released = false;
    if (m_Mouse != nullptr)
    {
        cursor = Cursor();
        moved = m_Mouse->GetDeltaX() != 0 || m_Mouse->GetDeltaY() != 0;
        const BUTTONSTATE left = m_Mouse->GetButtonState(0);
        // Only the first frame of a press counts, so holding the button pushes once.
        pushed = left.heldFrames == 1;
        released = left.released;
    }

    std::vector<int> down, up;
    if (m_Keybord != nullptr)
    {
        for (int vk = 0; vk < 255; ++vk)
        {
            // Tab (9) is not delivered from this loop.
            if (vk == 9)
                continue;
            const BUTTONSTATE key = m_Keybord->GetKeyState(vk);
            const int h = key.heldFrames;
            // Fires on the first frame, then repeats while held: frames 1, 20, 50, 80 and so on.
            if (h == 1 || (h >= 20 && (h - 20) % 30 == 0))
                down.push_back(vk);
            if (key.released)
                up.push_back(vk);
        }
    }
    // All key states were read before any part reacts, and downs go out before ups.
    for (int vk : down)
        SendKeyDown(vk);
    for (int vk : up)
    {
        if (m_Focus != nullptr && m_Focus->m_Enable)
            m_Focus->OnKeyUp(vk);
    }

    if (m_Capture == 0)
    {
        // Without movement the focus is not looked up again, so a resting cursor does not take
        // back a focus set by key or SetFocus.
        if (moved)
        {
            IGUIParts* hit = GetPartsAt(cursor.x, cursor.y);
            if (hit != m_Focus)
                UpdateMouseFocus();
            else if (hit != nullptr && hit->m_Enable)
                hit->OnMouseMove(Relative(cursor, *hit));
        }
        if (pushed && m_Focus != nullptr)
        {
            if (m_Focus->m_Enable)
                m_Focus->OnMouseDown(Relative(cursor, *m_Focus));
            m_Capture = 1;
        }
        mstring& text = InputText();
        if (m_Keybord != nullptr && m_Focus != nullptr && !text.empty())
        {
            // The buffer is emptied before the part runs, so text added during OnCharInput waits
            // for a later frame. A disabled focused part loses the text.
            const mstring taken = text;
            text.clear();
            if (m_Focus->m_Enable)
                m_Focus->OnCharInput(taken);
        }
        return;
    }

    // Kept in a local because the calls below may move the focus; the release is handled only if
    // this part still has it.
    IGUIParts* held = m_Focus;
    if (held == nullptr)
    {
        m_Capture = 0;
        return;
    }
    if (moved)
    {
        const bool was = held->m_MouseIn;
        const bool in = held->m_Enable && held->IsCollision(Relative(cursor, *held));
        // Crossing the edge gives a mouse in or out instead of a move. Otherwise the held part
        // keeps getting moves, even outside its area.
        if (was == in)
        {
            if (held->m_Enable)
                held->OnMouseMove(Relative(cursor, *held));
        }
        else if (was)
            MouseOut(*held, Relative(cursor, *held));
        else
            MouseIn(*held, Relative(cursor, *held));
    }
    if (released && m_Focus == held)
    {
        if (held->m_Enable)
            held->OnMouseUp(Relative(cursor, *held));
        m_Capture = 0;
        // The focus stood still during the press, so a release off the part passes it to whatever
        // is under the cursor now. The capture is cleared first, and OnMouseUp may already have
        // moved the focus, hence the second test.
        if (m_Focus == held && (!held->m_Enable || !held->IsCollision(Relative(cursor, *held))))
            UpdateMouseFocus();
    }
}

void CGUIManager::Draw(CGraphic& graphic)
{
    if (!m_Visible)
        return;
    // The walk takes a copy, so the order list may change while parts draw.
    const std::vector<IGUIParts*> parts(m_Order.begin(), m_Order.end());
    for (IGUIParts* part : parts)
    {
        if (part->m_Visible)
            part->Draw(POINT2DI{part->m_Position.x + m_OffsetX, part->m_Position.y + m_OffsetY}, graphic);
    }
}

void CGUIManager::OnCharCode(unsigned int code)
{
    InputText().push_back(code);
}

void CGUIManager::OnImeResult(const mstring& text)
{
    InputText() += text;
}

} // namespace Vexa
