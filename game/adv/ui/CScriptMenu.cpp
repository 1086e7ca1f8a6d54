/*
 * Shows up to six script choices as a column of buttons and records which one was clicked. Choices
 * are gathered first, by AddChoice or Load; Start then turns the whole list into buttons, each
 * with a ButtonListner that draws it, and makes the menu active. From there Update moves the focus
 * and runs the GUI manager, whose click message comes back through OnGUIMessage into m_Selected.
 * Initialize must come before Start, because the buttons take the font it creates, and Clear ends
 * the menu.
 */
#include "game/adv/ui/CScriptMenu.h"

#include "game/adv/ui/UIText.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CalcStringSize.h"
#include "vexa/Input/CKeybord.h"

#include <boost/make_shared.hpp>

using namespace Vexa;

namespace
{
const char SOURCE[] = ".\\adv\\ui\\CScriptMenu.cpp";

// The first button's y for 0 to 6 choices; the buttons stand 80 apart.
const int FIRST_Y[CScriptMenu::MAX_CHOICES + 1] = {0, 300, 260, 220, 180, 140, 100};
const COLOR_A8R8G8B8 FOCUS_COLOUR{53, 142, 243, 255};
} // namespace

ButtonListner::ButtonListner(const boost::shared_ptr<IFont>& font, const mstring& text)
    : m_Font(font), m_Text(text)
{
    m_Picture.LoadFile(Mstr("system\\adv\\window01.png"));
}

bool ButtonListner::IsCollision(const POINT2DI& p)
{
    // A half-open box as large as the unscaled 800 by 70 strip: x from -400 to 399 and y from -35
    // to 34.
    return -400 <= p.x && p.x < 400 && -35 <= p.y && p.y < 35;
}

ButtonListner::LOOK ButtonListner::MakeLook(const POINT2DI& position) const
{
    LOOK look;
    look.position = POINT2DF{static_cast<float>(position.x), static_cast<float>(position.y)};
    // Without the focus a strip keeps LOOK's defaults, white text and a scale of 0.9. The 2-pixel
    // shift of a press shows only together with the focus.
    if (m_IsFocus)
    {
        look.scale = 1.0f;
        look.colour = FOCUS_COLOUR;
        if (m_IsPressed)
        {
            look.position.x += 2;
            look.position.y += 2;
        }
    }
    return look;
}

void ButtonListner::Draw(const POINT2DI& position, CGraphic& graphic)
{
    const LOOK look = MakeLook(position);
    graphic.DrawTextureScaled(m_Picture, look.position, RECT2DI{0, 394, 800, 70}, POINT2DF{400, 35}, 255,
                              SIZE2DF{look.scale, look.scale});
    if (!m_Font)
        return;
    const SIZE2DI size = CalcStringSize(*m_Font, m_Text);
    // Half the measured size is taken off to centre the text on the strip. Only the strip is
    // scaled, not the text.
    const POINT2DF at{look.position.x - static_cast<float>(size.w / 2),
                      look.position.y - static_cast<float>(size.h / 2)};
    graphic.DrawString(at, m_Font, look.colour, m_Text, -1, 0);
}

void CScriptMenu::Initialize(CMouse* mouse, CKeybord* keybord, CGraphic* graphic)
{
    m_Keybord = keybord;
    m_GUIManager.Initialize(mouse, keybord, nullptr);
    m_GUIManager.SetMessageFunction([this](unsigned int id, GUIMESSAGE message)
                                    { OnGUIMessage(id, message); });
    if (graphic)
        m_Font = graphic->CreateFont(SIZE2DI{16, 32}, advui::DefaultFace());
    Clear();
}

void CScriptMenu::AddChoice(int id, const mstring& text)
{
    // Start uses the number of choices as an index into FIRST_Y, so the list must not grow past
    // MAX_CHOICES.
    if (static_cast<int>(m_Choices.size()) >= MAX_CHOICES)
    {
        CWarning(SOURCE, __LINE__) << "choice " << m_Choices.size() + 1 << " is past the last of "
                                   << MAX_CHOICES << " and is dropped";
        return;
    }
    m_Choices.push_back(MENUITEM{id, text});
}

void CScriptMenu::AddHiddenChoice()
{
    AddChoice(-1, mstring());
}

void CScriptMenu::Start()
{
    // Every button exists before any registers: the vector must not move a registered part.
    m_Buttons.clear();
    const std::size_t n = m_Choices.size();
    m_Buttons.resize(n);
    const int firstY = FIRST_Y[n];
    for (std::size_t i = 0; i < n; ++i)
    {
        CGUIButton& button = m_Buttons[i];
        const MENUITEM& choice = m_Choices[i];
        // Three choices give a firstY of 220 and buttons at 220, 300 and 380: the column is
        // centred on y = 300 for each count.
        button.SetPosition(POINT2DI{400, firstY + 80 * static_cast<int>(i)});
        const bool hidden = choice.id == -1;
        button.SetListener(boost::make_shared<ButtonListner>(m_Font, hidden ? Mstr("？？？") : choice.text));
        if (hidden)
            button.SetEnable(false);
        m_GUIManager.RegistParts(static_cast<int>(i), button);
    }
    m_IsActive = true;
    m_GUIManager.UpdateMouseFocus();
}

void CScriptMenu::Update()
{
    if (!m_IsActive)
        return;
    if (m_Keybord)
    {
        const advui::ARROWKEYS keys = advui::PushedArrows(*m_Keybord);
        const int id = advui::FocusedIdUpTo(m_GUIManager, MAX_CHOICES - 1);
        // The arrows only move a focus that exists, and they stop at both ends. If both are
        // pressed, down wins where it can move: from 1 of three choices next becomes 0, then 2.
        if (keys.Any() && id >= 0)
        {
            const int count = static_cast<int>(m_Buttons.size());
            int next = id;
            if (keys.up && id > 0)
                next = id - 1;
            if (keys.down && id < count - 1)
                next = id + 1;
            if (next != id)
                m_GUIManager.SetFocus(next);
        }
    }
    m_GUIManager.UpdateFrame();
}

void CScriptMenu::OnGUIMessage(unsigned int id, GUIMESSAGE message)
{
    // This is the index into GetChoices(), not the choice's own id. The menu stays active after a
    // click until Clear.
    if (message == GUIMESSAGE_BUTTONCLICK)
        m_Selected = static_cast<int>(id);
}

void CScriptMenu::Clear()
{
    m_Choices.clear();
    m_Buttons.clear();
    m_IsActive = false;
    m_Selected = -1;
}

void CScriptMenu::Load(CXMLReader& reader)
{
    for (; !reader.IsEnd(); reader.Next())
    {
        if (String::ToSJIS(reader.GetName()) != "menu")
            continue;
        MENUITEM item;
        reader.EnterChild();
        CXMLReader::ChildScope scope(&reader);
        for (; !reader.IsEnd(); reader.Next())
        {
            const std::string key = String::ToSJIS(reader.GetName());
            if (key == "id")
                item.id = reader.GetInt();
            else if (key == "menutext")
                item.text = reader.GetText();
        }
        // Adds to the choices already held, under the same limit of six. A menu element without an
        // id keeps -1 and so comes back hidden.
        AddChoice(item.id, item.text);
    }
    Start();
}

void CScriptMenu::Save(CXMLWriter& writer)
{
    for (const MENUITEM& choice : m_Choices)
    {
        writer.BeginChild(String::FromASCII("menu"));
        CXMLWriter::ChildScope scope(&writer);
        writer.WriteInt(String::FromASCII("id"), choice.id);
        writer.Next();
        // A hidden choice is saved by its id alone, since Start shows the fixed marks for it
        // whatever its text is.
        if (choice.id != -1)
        {
            writer.WriteText(String::FromASCII("menutext"), choice.text);
            writer.Next();
        }
    }
}
