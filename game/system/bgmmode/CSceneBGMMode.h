#pragma once
// The music room: 46 pieces on two pages of two columns, each choosable once heard in the game; the
// chosen piece plays looped, with stop, play and pause radios, previous and next piece buttons that
// step over unheard pieces and across pages, and a return button.

#include "game/app/scene/CScenePimpl.h"
#include "game/system/look/PushButtonLook.h"

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/GUI/CGUIManager.h"
#include "vexa/GUI/CGUIRadioButton.h"
#include "vexa/Graphic/CTextureFile.h"

#include <cstdint>
#include <vector>

class CSystemData;

// A round button of the picture: its highlighted rectangle while focused, the third one while
// disabled (and for a radio, while checked); the hit area a circle of radius 20.
class BGMModeRoundLook
{
public:
    BGMModeRoundLook(Vexa::CTexture* texture, const Vexa::RECT2DI& normal, const Vexa::RECT2DI& highlighted,
                     const Vexa::RECT2DI& third)
        : m_pTexture(texture), m_Normal(normal), m_Highlighted(highlighted), m_Third(third)
    {
    }
    static bool IsInCircle(const Vexa::POINT2DI& point)
    {
        return point.x * point.x + point.y * point.y < 400;
    }
    void DrawLook(const Vexa::POINT2DI& position, Vexa::CGraphic& graphic, bool third) const;

    Vexa::CTexture* m_pTexture;
    Vexa::RECT2DI m_Normal;
    Vexa::RECT2DI m_Highlighted;
    Vexa::RECT2DI m_Third;
    bool m_IsHighlighted = false;
    bool m_IsEnabled = true;
};

// Stop, play and pause.
class BGMModeRadioButtonListener : public Vexa::GUIToggleListener<Vexa::CGUIRadioButton>,
                                   public BGMModeRoundLook
{
public:
    using BGMModeRoundLook::BGMModeRoundLook;
    bool IsCollision(const Vexa::POINT2DI& point) override { return IsInCircle(point); }
    void Draw(const Vexa::POINT2DI& position, Vexa::CGraphic& graphic) override;
    void OnFocusIn() override { m_IsHighlighted = true; }
    void OnFocusOut() override { m_IsHighlighted = false; }
    void OnChangeState(bool enable, bool) override
    {
        m_IsHighlighted = false;
        m_IsEnabled = enable;
    }
};

// Previous and next piece.
class BGMModeButtonListener3 : public Vexa::CGUIButton::Listener, public BGMModeRoundLook
{
public:
    using BGMModeRoundLook::BGMModeRoundLook;
    bool IsCollision(const Vexa::POINT2DI& point) override { return IsInCircle(point); }
    void Draw(const Vexa::POINT2DI& position, Vexa::CGraphic& graphic) override;
    void OnFocusIn() override { m_IsHighlighted = true; }
    void OnFocusOut() override { m_IsHighlighted = false; }
    void OnChangeState(bool enable, bool) override
    {
        m_IsHighlighted = false;
        m_IsEnabled = enable;
    }
};

// A track entry: the piece's title from the titles picture (the placeholder while unheard), the
// playing icon while checked and the bar while focused.
class BGMModeRadioButtonListener2 : public Vexa::GUIToggleListener<Vexa::CGUIRadioButton>
{
public:
    BGMModeRadioButtonListener2(Vexa::CTexture* titles, int index) : m_pTitles(titles), m_Index(index) {}
    bool IsCollision(const Vexa::POINT2DI& point) override;
    void Draw(const Vexa::POINT2DI& position, Vexa::CGraphic& graphic) override;
    void OnFocusIn() override { m_IsHighlighted = true; }
    void OnFocusOut() override { m_IsHighlighted = false; }
    void OnChangeState(bool, bool) override { m_IsHighlighted = false; }
    // The title rectangle of the sheet for the entry on the page (not counting the checked shift).
    Vexa::RECT2DI TitleRect() const;

    Vexa::CTexture* m_pTitles;
    int m_Index;
    int m_Page = 0;
    bool m_IsHeard = false;
    bool m_IsHighlighted = false;
};

using BGMModeButtonListener = PushButtonListener;
using BGMModeButtonListener2 = PushButtonListener;

class CSceneBGMModeImpl : public CSceneImplBase
{
public:
    static constexpr int POSITIONS = 46;
    static constexpr int ENTRIES = 28;
    static constexpr int FIRST_ENTRY_ID = 8;
    static constexpr int STATE_STOPPED = 0;
    static constexpr int STATE_PLAYING = 1;
    static constexpr int STATE_PAUSED = 2;

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;

    void SetPage(int page);
    void ChooseEntry(int index);
    void StepPiece(int direction);
    void OnGUIMessage(unsigned int id, Vexa::GUIMESSAGE message);
    bool IsLoading();

    // The BGM track of list position 0 to 45; -1 for positions that do not exist.
    static int TrackAt(int position);
    static bool IsHeard(const CSystemData& data, int track);
    static Vexa::POINT2DI EntryPosition(int index)
    {
        return {index < 14 ? 241 : 569, 100 + 25 * (index % 14)};
    }
    Vexa::CGUIRadioButton& EntryButton(int index) { return m_Entries[static_cast<std::size_t>(index)]; }
    // Ids 0 to 7 as parts.
    Vexa::IGUIParts& Part(int id);

    Vexa::CLinearCounter<int> m_Fade;
    Vexa::CGUIManager m_GUI;
    std::vector<Vexa::CGUIButton> m_ReturnButton;
    std::vector<Vexa::CGUIButton> m_PageButtons;
    std::vector<Vexa::CGUIRadioButton> m_PlayButtons;
    std::vector<Vexa::CGUIButton> m_StepButtons;
    std::vector<Vexa::CGUIRadioButton> m_Entries;
    Vexa::CTextureFile m_Background;
    Vexa::CTextureFile m_Parts;
    Vexa::CTextureFile m_Titles;
    int m_Page = -1;
    int m_Selected = -1;
    int m_LastEntry = -1;
    int m_PlayingTrack = -1;
    int m_PlayState = STATE_STOPPED;
};

class CSceneBGMMode : public CScenePimpl<CSceneBGMModeImpl>
{
};
