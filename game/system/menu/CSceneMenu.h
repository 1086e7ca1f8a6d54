#pragma once
// The in-game menu: the dimmed game picture, a row of system buttons at the top (save, load, config,
// roster, return to title, close; in a recollection play config, end the recollection, close), the held
// cards as a row of card pictures, and a help band telling what the focused button does. Its output
// names the chosen entry.

#include "game/app/scene/CScenePimpl.h"
#include "game/system/look/PushButtonLook.h"

#include "vexa/Auxiliary/mstring.h"
#include "vexa/GUI/CGUIManager.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Graphic/Core/Driver/Windows/IFont.h"

#include <cstdint>
#include <vector>

class ICardBook;

// The look of one card button: its own card picture drawn at two thirds of its size, opaque while
// focused and half transparent otherwise.
class MenuButtonListener2 : public Vexa::CGUIButton::Listener
{
public:
    explicit MenuButtonListener2(const Vexa::mstring& picture);

    bool IsCollision(const Vexa::POINT2DI& point) override;
    void OnChangeState(bool, bool) override { m_IsHighlighted = 0; }
    void Draw(const Vexa::POINT2DI& position, Vexa::CGraphic& graphic) override;
    void OnFocusIn() override { m_IsHighlighted = 1; }
    void OnFocusOut() override { m_IsHighlighted = 0; }

    Vexa::CTextureFile m_Picture;
    std::uint8_t m_IsHighlighted = 0;
};

using MenuButtonListener = PushButtonListener;

class CSceneMenuImpl : public CSceneImplBase
{
public:
    static constexpr int CHOICE_CLOSE = 5;

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;

    bool IsLoading();
    // The centre of card button k of n.
    static Vexa::POINT2DI CardPosition(int k, int n) { return Vexa::POINT2DI{465 - 65 * n + 130 * k, 305}; }

    Vexa::CGUIManager m_GUI;
    std::vector<Vexa::CGUIButton> m_SystemButtons;
    std::vector<Vexa::CGUIButton> m_CardButtons;
    Vexa::CTextureFile m_Parts;
    std::uint8_t m_WindowAlpha = 0;
    Vexa::mstring m_HelpText;
    int m_Choice = CHOICE_CLOSE;
    std::uint8_t m_IsKaisou = 0;
    std::vector<int> m_Cards;
    // The card pictures and texts; the game routine's stand-in when null.
    const ICardBook* m_pCardBook = nullptr;
    boost::shared_ptr<Vexa::IFont> m_HelpFont;

private:
    void OnMessage(unsigned int id, Vexa::GUIMESSAGE message);
    const ICardBook& Book() const;
};

class CSceneMenu : public CScenePimpl<CSceneMenuImpl>
{
};

// The help text of a system button id 0 to 6; empty for others.
Vexa::mstring MenuHelpText(int id);
