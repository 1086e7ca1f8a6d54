#pragma once
// The card menu: the scene darkens, the held cards are dealt face up one after another, the player
// picks one with the mouse (its text shows while it has the focus), the chosen card plays a short
// animation, and the menu reports it. Saved as the "cardmenu" element of the engine state.

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/GUI/CGUIButton.h"
#include "vexa/GUI/CGUIManager.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Graphic/Core/Driver/Windows/IFont.h"
#include "vexa/Sound/CSoundObject.h"

#include <boost/shared_ptr.hpp>
#include <vector>

class ICardBook;

namespace Vexa
{
class CGraphic;
class CKeybord;
class CMouse;
class CXMLReader;
class CXMLWriter;
} // namespace Vexa

// The look of one card button: the card's picture, larger while focused.
class CardMenuButtonListner : public Vexa::CGUIButton::Listener
{
public:
    explicit CardMenuButtonListner(const Vexa::mstring& picture);

    bool IsCollision(const Vexa::POINT2DI& point) override;
    void Draw(const Vexa::POINT2DI& position, Vexa::CGraphic& graphic) override;
    void OnFocusIn() override { m_IsFocus = true; }
    void OnFocusOut() override { m_IsFocus = false; }

    float GetScale() const;
    Vexa::CTextureFile& GetPicture() { return m_Picture; }

private:
    Vexa::CTextureFile m_Picture;
    bool m_IsFocus = false;
};

class CScriptCardMenu
{
public:
    // One dealt card.
    struct CARDANIM
    {
        Vexa::CTextureFile picture;
        Vexa::CSoundObject sound;
        float x = 0, y = 0, z = 0;
        Vexa::CLinearCounter<float> turn;
        Vexa::CLinearCounter<int> alpha;
        int delay = 0;
    };

    // The chosen card flying to the centre, pulsing and fading.
    struct CHOSENEFFECT
    {
        Vexa::CTextureFile picture;
        Vexa::CSoundObject sound;
        int step = 0;
        Vexa::CLinearCounter<float> x;
        float y = 0;
        Vexa::CLinearCounter<float> scale;
        Vexa::CLinearCounter<int> alpha;
        int timer = 0;
    };

    // The frame and flash pictures around the chosen card.
    struct FRAMEEFFECT
    {
        Vexa::CTextureFile picture;
        int step = 0;
        Vexa::CLinearCounter<float> scale;
        Vexa::CLinearCounter<int> alpha;
        int delay = 0;
    };

    CScriptCardMenu() = default;
    virtual ~CScriptCardMenu() = default;
    CScriptCardMenu(const CScriptCardMenu&) = delete;
    CScriptCardMenu& operator=(const CScriptCardMenu&) = delete;

    // Without a card book the menu uses the stand-in one.
    void Initialize(Vexa::CMouse* mouse, Vexa::CKeybord* keybord, const ICardBook* cards = nullptr);
    void AddCard(int card);
    void Start();
    void Update();
    void Draw(Vexa::CGraphic& graphic);
    bool IsLoading();
    int GetSelectedCard() const;
    void Clear();
    void OnGUIMessage(unsigned int id, Vexa::GUIMESSAGE message);

    // The reader stands on the first child of "cardmenu"; the writer is inside it.
    void Load(Vexa::CXMLReader& reader);
    void Save(Vexa::CXMLWriter& writer);

    int GetPhase() const { return m_Phase; }
    int GetFrameCount() const { return m_FrameCount; }
    int GetSelected() const { return m_Selected; }
    const Vexa::CLinearCounter<int>& GetDarkening() const { return m_Darkening; }
    const Vexa::mstring& GetCardText() const { return m_CardText; }
    const std::vector<int>& GetCards() const { return m_Cards; }
    const std::vector<boost::shared_ptr<CARDANIM>>& GetDealtCards() const { return m_Dealt; }
    std::vector<Vexa::CGUIButton>& GetButtons() { return m_Buttons; }
    const CHOSENEFFECT& GetChosenEffect() const { return m_Chosen; }
    const FRAMEEFFECT& GetFrameEffect() const { return m_Frame; }
    const FRAMEEFFECT& GetFlashEffect() const { return m_Flash; }
    Vexa::CGUIManager& GetGUIManager() { return m_GUIManager; }

protected:
    // Plays a sound once; tests listen here.
    virtual void PlaySound(Vexa::CSoundObject& sound);
    // True while any picture or sound of the menu loads.
    virtual bool IsMediaLoading();

    Vexa::CSoundObject m_HoverSound;
    Vexa::CSoundObject m_DecideSound;
    Vexa::CSoundObject m_OpenSound;

private:
    void UpdateChosenEffect();
    void UpdateFrameEffect();
    void UpdateFlashEffect();
    void DrawCards(Vexa::CGraphic& graphic, bool withAlpha);

    Vexa::CGUIManager m_GUIManager;
    std::vector<Vexa::CGUIButton> m_Buttons;
    Vexa::CTextureFile m_Panel;
    Vexa::mstring m_CardText;
    Vexa::CKeybord* m_Keybord = nullptr;
    Vexa::CMouse* m_Mouse = nullptr;
    const ICardBook* m_Book = nullptr;
    int m_Selected = -1;
    std::vector<int> m_Cards;
    int m_FrameCount = 0;
    Vexa::CLinearCounter<int> m_Darkening;
    int m_Phase = 0;
    std::vector<boost::shared_ptr<CARDANIM>> m_Dealt;
    CHOSENEFFECT m_Chosen;
    FRAMEEFFECT m_Frame;
    FRAMEEFFECT m_Flash;
    boost::shared_ptr<Vexa::IFont> m_TextFont;
};
