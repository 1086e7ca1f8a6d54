#pragma once
// The script's choice menu: a column of wide buttons in the middle of the screen, one a choice, and
// the "menustatus" element of the engine state.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/GUI/CGUIButton.h"
#include "vexa/GUI/CGUIManager.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Graphic/Color.h"
#include "vexa/Graphic/Core/Driver/Windows/IFont.h"

#include <boost/shared_ptr.hpp>
#include <vector>

namespace Vexa
{
class CGraphic;
class CKeybord;
class CMouse;
class CXMLReader;
class CXMLWriter;
} // namespace Vexa

// The look of one choice: the strip of the window picture and the choice's text.
class ButtonListner : public Vexa::CGUIButton::Listener
{
public:
    // Where and how the strip is drawn now.
    struct LOOK
    {
        Vexa::POINT2DF position;
        float scale = 0.9f;
        Vexa::COLOR_A8R8G8B8 colour{255, 255, 255, 255};
    };

    ButtonListner(const boost::shared_ptr<Vexa::IFont>& font, const Vexa::mstring& text);

    bool IsCollision(const Vexa::POINT2DI& point) override;
    void OnMouseIn() override { m_IsMouseOver = true; }
    void OnMouseOut() override { m_IsMouseOver = false; }
    void OnButtonDown() override { m_IsPressed = true; }
    void OnButtonUp() override { m_IsPressed = false; }
    void Draw(const Vexa::POINT2DI& position, Vexa::CGraphic& graphic) override;
    void OnFocusIn() override { m_IsFocus = true; }
    void OnFocusOut() override { m_IsFocus = false; }

    LOOK MakeLook(const Vexa::POINT2DI& position) const;
    const Vexa::mstring& GetText() const { return m_Text; }

private:
    Vexa::CTextureFile m_Picture;
    bool m_IsMouseOver = false;
    bool m_IsFocus = false;
    bool m_IsPressed = false;
    boost::shared_ptr<Vexa::IFont> m_Font;
    Vexa::mstring m_Text;
};

class CScriptMenu
{
public:
    struct MENUITEM
    {
        int id = -1; // -1: shown as "？？？" and cannot be chosen
        Vexa::mstring text;
    };

    // The start table and the arrow keys serve this many choices.
    static constexpr int MAX_CHOICES = 6;

    CScriptMenu() = default;
    CScriptMenu(const CScriptMenu&) = delete;
    CScriptMenu& operator=(const CScriptMenu&) = delete;

    void Initialize(Vexa::CMouse* mouse, Vexa::CKeybord* keybord, Vexa::CGraphic* graphic);
    // A choice past the sixth is dropped with a warning.
    void AddChoice(int id, const Vexa::mstring& text);
    void AddHiddenChoice();
    void Start();
    void Update();
    void OnGUIMessage(unsigned int id, Vexa::GUIMESSAGE message);
    void Clear();

    // The reader stands on the first child of "menustatus"; the writer is inside it.
    void Load(Vexa::CXMLReader& reader);
    void Save(Vexa::CXMLWriter& writer);

    bool IsActive() const { return m_IsActive; }
    int GetSelected() const { return m_Selected; }
    const std::vector<MENUITEM>& GetChoices() const { return m_Choices; }
    std::vector<Vexa::CGUIButton>& GetButtons() { return m_Buttons; }
    Vexa::CGUIManager& GetGUIManager() { return m_GUIManager; }

private:
    Vexa::CKeybord* m_Keybord = nullptr;
    std::vector<MENUITEM> m_Choices;
    Vexa::CGUIManager m_GUIManager;
    std::vector<Vexa::CGUIButton> m_Buttons;
    bool m_IsActive = false;
    int m_Selected = -1;
    boost::shared_ptr<Vexa::IFont> m_Font;
};
