#pragma once
// The config screen: volumes and their switches, five options and the screen mode on the first page;
// the text font, text speed, auto-mode wait and window opacity with a live preview on the second. It
// works on a copy of the settings: volumes, mutes and the screen mode take effect at once; Esc or a
// right click keeps every change, cancel puts back what was set at opening (the mode excepted), and
// leaving writes the copy into the settings record and saves "system.dat".

#include "game/app/scene/CScenePimpl.h"
#include "game/system/config/ConfigLooks.h"

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/GUI/CGUIManager.h"
#include "vexa/GUI/CGUIRadioButton.h"
#include "vexa/GUI/CGUISliderVH.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSoundObject.h"

#include <cstdint>
#include <vector>

class CSystemData;

struct CONFIGDATA
{
    std::uint8_t isMasterOn = 1;
    std::uint8_t isBGMOn = 1;
    std::uint8_t isSEOn = 1;
    std::uint8_t isVoiceOn = 1;
    int masterVolume = 50;
    int bgmVolume = 50;
    int seVolume = 50;
    int voiceVolume = 50;
    std::uint8_t isVoiceAOn = 1;
    std::uint8_t isVoiceBOn = 1;
    std::uint8_t isSkipUnread = 0;
    std::uint8_t isAutoSkipRead = 0;
    std::uint8_t fieldSlowWalk = 1;
    int screenMode = 1;
    int fontIndex = 0;
    int textSpeed = 5;
    int autoWait = 10;
    int windowAlpha = 0;
};

class CSceneConfigImpl : public CSceneImplBase
{
public:
    // The preview sentence's length as the counter counts it (the line feed included).
    static constexpr int PREVIEW_LENGTH = 22;
    static constexpr int FIRST_FONT_ENTRY = 33;
    static constexpr int VISIBLE_FONTS = 10;

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;

    // The settings record into the copy (volumes / 100, truncated; the font by name, else entry 0).
    void CopyIn(const CSystemData& data, CONFIGDATA& copy) const;
    // The working copy into the application's settings record.
    void Apply();
    void SetPage(int page);
    // Sets the current page's widgets from the working copy, sending nothing.
    void Refresh();
    // The working copy's volumes and switches into the mixer.
    void SetMixer(const CONFIGDATA& copy);
    bool IsLoading();

    // Text page.
    void SelectFont(int i);
    void ScrollFontList(int top);
    void ShowFont(int i);
    void ResetPreview();
    // The number of preview characters other than line feeds the counter reveals.
    int PreviewCharacters() const;
    bool IsScrollEnabled() const;

    Vexa::CTextureFile m_PageTexture;
    int m_Page = 0;
    Vexa::CGUIManager m_GUI;
    CONFIGDATA m_Entry;
    CONFIGDATA m_Work;
    std::vector<Vexa::mstring> m_Fonts;
    Vexa::CSoundObject m_SeSample;
    Vexa::CSoundObject m_VoiceSample;
    std::vector<Vexa::CGUIButton> m_Buttons;
    std::vector<Vexa::CGUICheckButton> m_Checks;
    std::vector<Vexa::CGUIRadioButton> m_Radios;
    std::vector<Vexa::CGUISliderVH> m_Sliders;
    std::vector<Vexa::CGUISliderVH> m_ScrollBar;
    std::uint8_t m_IsPageSwitch = 0;
    boost::shared_ptr<Vexa::IFont> m_PreviewFont;
    Vexa::CLinearCounter<int> m_Reveal;
    int m_PreviewFramesLeft = 0;

    // The widget of an id on the current page; null when it has none.
    Vexa::CGUIRadioButton* Radio(int id);
    Vexa::CGUICheckButton* Check(int id);
    Vexa::CGUISliderVH* Slider(int id);

private:
    void OnMessage(unsigned int id, Vexa::GUIMESSAGE message);
    void OnPage0Message(int id, Vexa::GUIMESSAGE message);
    void OnPage1Message(int id, Vexa::GUIMESSAGE message);
    void DestroyWidgets();
    void BuildPage0();
    void BuildPage1();
    void RefreshPage0();
    void RefreshPage1();
    void UpdatePage0();
    void UpdatePage1();
    void DrawPage1(Vexa::CGraphic& graphic);
    // A widget into its vector and the manager; the vectors are reserved so none moves.
    template <class W> W& Add(std::vector<W>& widgets, int id, const Vexa::POINT2DI& position)
    {
        widgets.emplace_back();
        W& widget = widgets.back();
        widget.SetPosition(position);
        m_GUI.RegistParts(id, widget);
        return widget;
    }
};

class CSceneConfig : public CScenePimpl<CSceneConfigImpl>
{
};

// The preview sentence of the text page.
Vexa::mstring ConfigPreviewText();
