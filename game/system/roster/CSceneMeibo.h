#pragma once
// The roster: the class attendance sheet with 20 entries, each blank, with face and name plate, or with
// the stamp as well, by story variables 200 to 219 read at start. As a screen it dims the picture
// below and has a close button; as an overlay (drawn inside an adventure layer) it shows only the sheet
// and its entries, takes no input and plays nothing.

#include "game/app/scene/CScenePimpl.h"
#include "game/system/look/PushButtonLook.h"

#include "vexa/GUI/CGUIManager.h"
#include "vexa/Graphic/CTextureFile.h"

#include <cstdint>
#include <vector>

using MeiboButtonListener = PushButtonListener;

class CSceneMeiboImpl : public CSceneImplBase
{
public:
    static constexpr int ENTRY_COUNT = 20;
    static constexpr int FIRST_VARIABLE = 200;

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;

    // The top-left corner of entry i's face.
    static Vexa::POINT2DI EntryCorner(int i);

    Vexa::CGUIManager m_GUI;
    std::vector<Vexa::CGUIButton> m_Buttons;
    Vexa::CTextureFile m_Parts;
    std::uint8_t m_IsOverlay = 0;
    int m_States[ENTRY_COUNT] = {};

private:
    void OnMessage(unsigned int id, Vexa::GUIMESSAGE message);
};

class CSceneMeibo : public CScenePimpl<CSceneMeiboImpl>
{
};
