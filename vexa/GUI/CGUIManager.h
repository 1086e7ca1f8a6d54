#pragma once
// Drives a screen's GUI parts once per frame from the mouse, the keyboard and typed text: focus follows
// the cursor while no press is held, the first key press focuses the first enabled part, a press on
// the focused part captures the mouse until the release. Parts are registered under integer ids:
// hit tests, key focus and updates walk them by ascending id, drawing in registration order.

#include "vexa/GUI/IGUIParts.h"
#include "vexa/Input/IMEINFO.h"

#include <list>
#include <map>

namespace Vexa
{

class CMouse;
class CKeybord;

class CGUIManager
{
public:
    CGUIManager() = default;
    // Clears the handlers it installed and detaches every part still registered.
    ~CGUIManager();
    CGUIManager(const CGUIManager&) = delete;
    CGUIManager& operator=(const CGUIManager&) = delete;

    // Any may be null. Installs the manager's character and IME-result handlers, replacing others.
    void Initialize(CMouse* mouse, CKeybord* keybord, IMEINFO* ime);
    void SetMessageFunction(const GUIMessageFunction& function);

    // A part registered elsewhere leaves there first; a part already under this id is unregistered.
    void RegistParts(int id, IGUIParts& part);
    void DeleteParts(int id);
    void DeleteParts(IGUIParts& part);

    void SetFocus(int id);
    void UpdateMouseFocus();
    IGUIParts* GetPartsAt(int x, int y);
    void SendKeyDown(int vk);

    void UpdateFrame();
    void Draw(CGraphic& graphic);

    void SetEnable(bool enable) { m_Enable = enable; }
    bool IsEnable() const { return m_Enable; }
    void SetVisible(bool visible) { m_Visible = visible; }
    bool IsVisible() const { return m_Visible; }
    void SetOffset(int x, int y)
    {
        m_OffsetX = x;
        m_OffsetY = y;
    }
    int GetOffsetX() const { return m_OffsetX; }
    int GetOffsetY() const { return m_OffsetY; }
    IGUIParts* GetParts(int id) const;
    IGUIParts* GetFocusParts() const { return m_Focus; }
    IMEINFO* GetImeInfo() const { return m_Ime; }
    bool IsCaptured() const { return m_Capture != 0; }

    // The typed text waiting for a focused part, shared by all managers.
    static mstring& InputText();

    // The focus and mouse transitions of a part, with their notifications.
    static void FocusIn(IGUIParts& part);
    static void FocusOut(IGUIParts& part);
    static void MouseIn(IGUIParts& part, const POINT2DI& point);
    static void MouseOut(IGUIParts& part, const POINT2DI& point);

private:
    void OnCharCode(unsigned int code);
    void OnImeResult(const mstring& text);
    static void Detach(IGUIParts& part);
    POINT2DI Cursor() const;
    static POINT2DI Relative(const POINT2DI& point, const IGUIParts& part);

    std::map<int, IGUIParts*> m_Parts;
    IGUIParts* m_Focus = nullptr;
    std::list<IGUIParts*> m_Order;
    GUIMessageFunction m_MessageFunction;
    CMouse* m_Mouse = nullptr;
    CKeybord* m_Keybord = nullptr;
    IMEINFO* m_Ime = nullptr;
    bool m_Enable = true;
    bool m_Visible = true;
    int m_OffsetX = 0;
    int m_OffsetY = 0;
    int m_Capture = 0;
};

} // namespace Vexa
